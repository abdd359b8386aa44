#include "shell/StatusBar.h"
#include "shell/ToolBar.h"
#include "shell/Accelerators.h"
#include "editor/EditorControl.h"
#include "editor/EditorSetup.h"
#include "core/AppState.h"
#include "shell/CommandTable.h"
#include "shell/EditorWiring.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowProc.h"
#include "shell/MenuBuilder.h"
#include "shell/MenuLayout.h"
#include "shell/MenuStates.h"
#include "core/SettingsStore.h"
#include "shell/SpeechControls.h"
#include "shell/MediaBar.h"
#include "support/TestHome.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTextBlock>
#include <QtTest>
#include <set>

namespace {

QStringList Texts(const QWidget *menu)
{
    QStringList out;
    for (QAction *a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("—") : a->menu() ? QStringLiteral("[") + a->text() + "]" : a->text());
    return out;
}

QAction *First(const QWidget *root, int command)
{
    const QList<QAction *> found = FindCommandActions(root, command);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

class TestCommands : public QObject {
    Q_OBJECT
    TMainWindow *window = nullptr;
    EditorControl *editor = nullptr;

private slots:
    void init()
    {
        ResetTestHome();
        AppState = AppStateRecord{};
        window = new TMainWindow;
        AppState.MainWindow = window;
        BuildMainMenu(window->menuBar());
        QVERIFY(CreateStatusBar());
        QVERIFY(CreateToolBar());
        QVERIFY(CreateEditor(window));
        editor = AppState.EditorWindow;
        AppState.ContextMenu = BuildPopupMenu(ContextMenuLayout(), window);
        AppState.TrayMenu = BuildPopupMenu(TrayMenuLayout(), window);
        ConnectEditor();
    }
    void cleanup()
    {
        delete window;
        AppState = AppStateRecord{};
    }

    void tableHoldsEveryCommandWithItsTexts_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("main");
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("tray");
        QTest::addColumn<QString>("where");
        auto row = [](int n, const char *m, const char *c, const char *t, const char *where) {
            QTest::addRow("%d", n) << n << QString::fromUtf8(m) << QString::fromUtf8(c) << QString::fromUtf8(t)
                                   << QString::fromLatin1(where);
        };
        row(1, "&Вырезать\tCtrl+X", "&Вырезать\tCtrl+X", "", "MCB");
        row(2, "&Копировать\tCtrl+C", "&Копировать\tCtrl+C", "", "MCB");
        row(3, "Вст&авить \tCtrl+V", "Вст&авить \tCtrl+V", "", "MCB");
        row(4, "&Отменить\tCtrl+Z", "&Отменить\tCtrl+Z", "", "MCB");
        row(5, "", "", "", "B");
        row(6, "&Удалить  \tDel", "&Удалить  \tDel", "", "MC");
        row(7, "&Новый\tCtrl+N", "", "", "MB");
        row(8, "&Открыть...\tCtrl+O", "", "", "MB");
        row(9, "&Сохранить\tCtrl+S", "", "", "MB");
        row(13, "&Найти...\tCtrl+F", "", "", "MB");
        row(14, "&Заменить\tCtrl+R", "", "", "MB");
        row(16, "&Читать текст файла", "&Читать", "Читать текст файла", "MCTBP");
        row(17, "Читать &буфер обмена", "", "Читать буфер обмена", "MTBP");
        row(18, "&Остановить чтение", "&Остановить", "Остановить чтение", "MCTBP");
        row(19, "&Windows-1251\tCtrl+W", "&Windows-1251\tCtrl+W", "", "MCB");
        row(20, "&DOS (OEM-866)\tCtrl+D", "&DOS (OEM-866)\tCtrl+D", "", "MCB");
        row(21, "&KOI-8r\tCtrl+K", "&KOI-8r\tCtrl+K", "", "MCB");
        row(22, "&Настройки...", "&Настройки...", "", "MC");
        row(23, "Цвет фона", "", "", "M");
        row(24, "&Справка\tF1", "", "", "M");
        row(25, "&О программе...", "", "", "M");
        row(26, "Н&айти далее\tF3", "", "", "MB");
        row(27, "Сохранить &как...\tShift+F2", "", "", "MB");
        row(28, "", "", "Показать окно", "T");
        row(29, "П&еренос по словам", "П&еренос по словам", "", "MCB");
        row(30, "В&ыход\tEsc", "", "Выход", "MT");
        row(35, "Начать &запись", "", "", "MBP");
        row(50, "&Редактировать словарь", "", "", "M");
        row(51, "В&ыделить все\tCtrl+A", "В&ыделить все\tCtrl+A", "", "MC");
        row(52, "По &ширине", "", "", "M");
        row(53, "По &центру", "", "", "M");
        row(54, "По &левому краю", "", "", "M");
        row(55, "По &правому краю", "", "", "M");
        row(56, "Windows-1251", "", "", "M");
        row(57, "DOS (OEM-866)", "", "", "M");
        row(58, "KOI-8r", "", "", "M");
        row(59, "Панель инструментов", "", "", "M");
        row(60, "Панель регуляторов", "", "", "M");
        row(61, "Строка состояния", "", "", "M");
        row(62, "Цвет читаемого текста", "", "", "M");
        row(63, "&Перейти на строку...\tAlt+F8", "", "", "M");
        row(64, "Цвет текста", "Цвет текста", "", "MC");
        row(65, "DOS (OEM-866)", "DOS (OEM-866)", "", "MC");
        row(66, "KOI-8r", "KOI-8r", "", "MC");
        row(67, "Транслит", "Транслит", "", "MC");
        for (int n : {98, 99, 100, 101, 102, 103, 104, 105, 106})
            row(n, "", "", "", "");
        row(12345, "", "", "", "C");
    }
    void tableHoldsEveryCommandWithItsTexts()
    {
        QFETCH(int, number);
        const CommandInfo *c = FindCommand(number);
        QVERIFY(c);
        QFETCH(QString, main);
        QFETCH(QString, where);
        QString places;
        const std::pair<unsigned, char> letters[] = {
            {InMainMenu, 'M'}, {InContextMenu, 'C'}, {InTrayMenu, 'T'}, {OnToolBar, 'B'}, {OnPanel, 'P'}};
        for (auto [bit, letter] : letters)
            if (c->places & bit)
                places += QLatin1Char(letter);
        QCOMPARE(places, where);
        QCOMPARE(MainMenuText(number), main);
        QTEST(c->places & InContextMenu ? c->contextText : QString(), "context");
        QTEST(c->places & InTrayMenu ? c->trayText : QString(), "tray");
        const bool speech = number == 16 || number == 17 || number == 18 || number == 35
                            || (number >= 100 && number <= 106);
        QCOMPARE(c->speechOnly, speech);
    }

    void tableHasNoOtherCommands()
    {
        std::set<int> numbers;
        for (const CommandInfo &c : CommandTable())
            QVERIFY2(numbers.insert(c.number).second, "a command twice");
        QCOMPARE(int(numbers.size()), 55 + 10);   // 55 listed above, 900-909
        for (int n = 900; n <= 909; ++n)
            QVERIFY(numbers.count(n));
    }

    void acceleratorsMatchTheTable_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<int>("command");
        const int C = Qt::ControlModifier, S = Qt::ShiftModifier, A = Qt::AltModifier, N = 0;
        auto row = [](const char *name, int key, int mods, int command) {
            QTest::newRow(name) << key << mods << command;
        };
        row("Ctrl+X", Qt::Key_X, C, 1);
        row("Shift+Delete", Qt::Key_Delete, S, 1);
        row("Ctrl+C", Qt::Key_C, C, 2);
        row("Ctrl+Insert", Qt::Key_Insert, C, 2);
        row("Ctrl+V", Qt::Key_V, C, 3);
        row("Shift+Insert", Qt::Key_Insert, S, 3);
        row("Ctrl+Z", Qt::Key_Z, C, 4);
        row("Alt+Backspace", Qt::Key_Backspace, A, 4);
        row("Ctrl+N", Qt::Key_N, C, 7);
        row("Ctrl+O", Qt::Key_O, C, 8);
        row("Ctrl+S", Qt::Key_S, C, 9);
        row("F2", Qt::Key_F2, N, 9);
        row("Ctrl+F", Qt::Key_F, C, 13);
        row("F7", Qt::Key_F7, N, 13);
        row("Ctrl+F7", Qt::Key_F7, C, 14);
        row("Ctrl+R has no key", Qt::Key_R, C, 0);
        row("Ctrl+W", Qt::Key_W, C, 19);
        row("Ctrl+D", Qt::Key_D, C, 20);
        row("Ctrl+K", Qt::Key_K, C, 21);
        row("Ctrl+P", Qt::Key_P, C, 22);
        row("F1", Qt::Key_F1, N, 24);
        row("F3", Qt::Key_F3, N, 26);
        row("Shift+F2", Qt::Key_F2, S, 27);
        row("F8", Qt::Key_F8, N, 29);
        row("Alt+F8", Qt::Key_F8, A, 63);
        row("Esc", Qt::Key_Escape, N, 98);
        row("F4", Qt::Key_F4, N, 99);
        row("Alt+Up", Qt::Key_Up, A, 100);
        row("Alt+Down", Qt::Key_Down, A, 101);
        row("Ctrl+Alt+Up", Qt::Key_Up, C | A, 102);
        row("Ctrl+Alt+Down", Qt::Key_Down, C | A, 103);
        row("Alt+Left", Qt::Key_Left, A, 104);
        row("Alt+Right", Qt::Key_Right, A, 105);
        row("Ctrl+Down", Qt::Key_Down, C, 106);
        row("Ctrl+0", Qt::Key_0, C, 900);
        row("Ctrl+9", Qt::Key_9, C, 909);
        row("Ctrl+A is the editor's own", Qt::Key_A, C, 0);
        row("plain X", Qt::Key_X, N, 0);
        row("Ctrl+Shift+X", Qt::Key_X, C | S, 0);
        row("Delete alone", Qt::Key_Delete, N, 0);
        row("Ctrl+Ч on a Russian layout", 0x0427, C, 1);
        row("Ctrl+Ы on a Russian layout", 0x042B, C, 9);
    }
    void acceleratorsMatchTheTable()
    {
        QFETCH(int, key);
        QFETCH(int, mods);
        const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(mods));
        QTEST(AcceleratorCommand(event), "command");
    }

    void keypadDigitsAreNotRecentFiles()
    {
        const QKeyEvent event(QEvent::KeyPress, Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier);
        QCOMPARE(AcceleratorCommand(event), 0);
    }

    void keysActOnlyInTheEditor()
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const std::uint32_t before = AppState.RTFWordWrap;
        editor->setFocus();
        QTRY_VERIFY(QApplication::focusWidget() && editor->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
        QVERIFY(AppState.RTFWordWrap != before);
        QCOMPARE(ReadSettingDword(QStringLiteral("RTFWordWrap"), 7), AppState.RTFWordWrap);

        AppState.EngineListWindow->setFocus();
        QTRY_VERIFY(AppState.EngineListWindow->hasFocus());
        const std::uint32_t now = AppState.RTFWordWrap;
        QTest::keyClick(AppState.EngineListWindow, Qt::Key_F8);
        QCOMPARE(AppState.RTFWordWrap, now);
        // Nor in a dialog.
        QDialog dialog(window);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::keyClick(&dialog, Qt::Key_F8);
        QCOMPARE(AppState.RTFWordWrap, now);
    }

    void aKeyOfADisabledItemDoesNothing()
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        editor->TypeText(QStringLiteral("слово"));
        editor->setFocus();
        QTRY_VERIFY(QApplication::focusWidget() && editor->isAncestorOf(QApplication::focusWidget()));
        // Nothing selected: Ctrl+X neither cuts nor reaches the text widget's own cut.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(editor->Document()->toRawText(), QStringLiteral("слово"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(editor->Document()->toRawText(), QStringLiteral("слов"));
    }

    void noKeyServesTwoCommands()
    {
        std::set<int> keys;
        for (const CommandInfo &c : CommandTable())
            for (QKeyCombination k : c.keys)
                QVERIFY2(keys.insert(k.toCombined()).second, qPrintable(QKeySequence(k).toString()));
    }

    void mainMenuHasItsPopupsInOrder()
    {
        QCOMPARE(Texts(window->menuBar()),
                 QStringList({"[&Файл]", "[&Правка]", "[Вы&равнивание]", "[&Вид]", "[&Синтезатор]", "[П&оиск]", "[&?]"}));
        QStringList file = Texts(MainMenuPopup(0));
        QCOMPARE(file.size(), 19);
        QCOMPARE(file.mid(0, 7), QStringList({"&Новый\tCtrl+N", "&Открыть...\tCtrl+O", "&Редактировать словарь", "—",
                                              "&Сохранить\tCtrl+S", "Сохранить &как...\tShift+F2", "—"}));
        QCOMPARE(file.mid(17), QStringList({"—", "В&ыход\tEsc"}));
        QCOMPARE(Texts(MainMenuPopup(1)),
                 QStringList({"&Отменить\tCtrl+Z", "—", "&Вырезать\tCtrl+X", "&Копировать\tCtrl+C", "Вст&авить \tCtrl+V",
                              "&Удалить  \tDel", "—", "В&ыделить все\tCtrl+A", "П&еренос по словам", "—",
                              "&Настройки..."}));
        QCOMPARE(Texts(MainMenuPopup(3)),
                 QStringList({"Панель инструментов", "Панель регуляторов", "Строка состояния", "—", "Цвет фона",
                              "Цвет текста", "Цвет читаемого текста", "[Шрифт]", "—", "[Кодировка]",
                              "[Перекодировать в ...]"}));
        QCOMPARE(Texts(MainMenuPopup(4)), QStringList({"&Читать текст файла", "Читать &буфер обмена",
                                                        "&Остановить чтение", "Начать &запись"}));
        QCOMPARE(Texts(MainMenuPopup(5)), QStringList({"&Найти...\tCtrl+F", "Н&айти далее\tF3", "&Заменить\tCtrl+R",
                                                        "&Перейти на строку...\tAlt+F8"}));
        QCOMPARE(Texts(MainMenuPopup(6)), QStringList({"&Справка\tF1", "&О программе..."}));
        // 64 shows twice: as the text colour and as the first recoding target.
        const QList<QAction *> recode = FindCommandActions(window->menuBar(), 64);
        QCOMPARE(recode.size(), 2);
        QCOMPARE(recode[1]->text(), QStringLiteral("Windows-1251"));
        for (int n = 900; n <= 909; ++n)
            QVERIFY(!First(window->menuBar(), n)->isVisible());
        for (int n : {59, 60, 61})
            QVERIFY(First(window->menuBar(), n)->isChecked());
        // No item carries a shortcut of its own: keys act in the editor only.
        for (QAction *a : window->menuBar()->findChildren<QAction *>())
            QVERIFY(a->shortcut().isEmpty());
    }

    void contextAndTrayMenus()
    {
        QCOMPARE(Texts(AppState.ContextMenu),
                 QStringList({"&Читать", "&Остановить", "", "[Кодировка текста]", "[Перекодировать в ...]", "—",
                              "&Отменить\tCtrl+Z", "—", "&Вырезать\tCtrl+X", "&Копировать\tCtrl+C",
                              "Вст&авить \tCtrl+V", "&Удалить  \tDel", "—", "В&ыделить все\tCtrl+A",
                              "П&еренос по словам", "—", "&Настройки..."}));
        QCOMPARE(Texts(AppState.TrayMenu), QStringList({"Показать окно", "—", "Читать буфер обмена",
                                                         "Читать текст файла", "Остановить чтение", "—", "Выход"}));
    }

    void withoutSpeechItsControlsGo()
    {
        RemoveSpeechControls();
        QCOMPARE(Texts(window->menuBar()),
                 QStringList({"[&Файл]", "[&Правка]", "[Вы&равнивание]", "[&Вид]", "[П&оиск]", "[&?]"}));
        QVERIFY(!First(window->menuBar(), 60));
        QVERIFY(First(window->menuBar(), 59));
        for (int n : {16, 18, 12345})
            QVERIFY(!First(AppState.ContextMenu, n));
        QVERIFY(First(AppState.TrayMenu, 16));
        auto *bar = qobject_cast<TToolBar *>(AppState.ToolBarWindow);
        for (int n : {16, 17, 18, 35})
            QVERIFY(!bar->ButtonAction(n)->isVisible());
        QVERIFY(bar->ButtonAction(7)->isVisible());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(!AppState.EngineListWindow->isVisible());
    }

    void menuStatesFollowTheEditor()
    {
        QApplication::clipboard()->clear();
        QTRY_VERIFY(QApplication::clipboard()->text().isEmpty());
        editor->Document()->setPlainText(QStringLiteral("Привет, мир"));
        editor->SetModified(false);
        AppState.CurrentEncoding = Dos866;
        AppState.RTFWordWrap = 0;
        QMenu *edit = MainMenuPopup(1);
        UpdateMenuStates(edit);
        for (int n : {3, 1, 2, 6})
            QVERIFY2(!First(edit, n)->isEnabled(), qPrintable(QString::number(n)));
        QVERIFY(First(edit, 4)->isEnabled());
        QVERIFY(First(edit, 29)->isChecked());
        QVERIFY(First(AppState.ContextMenu, 20)->isChecked());
        QVERIFY(!First(AppState.ContextMenu, 19)->isChecked());

        QTextCursor c = editor->TextCursor();
        c.setPosition(0);
        c.setPosition(6, QTextCursor::KeepAnchor);
        editor->SetTextCursor(c);
        QApplication::clipboard()->setText(QStringLiteral("x"));
                QTRY_VERIFY(CommandEnabled(3));
        editor->TypeText(QStringLiteral("Пока"));
        editor->SelectAll();
        UpdateMenuStates(edit);
        for (int n : {3, 1, 2, 6})
            QVERIFY(First(edit, n)->isEnabled());
        QMenu *file = MainMenuPopup(0);
        UpdateMenuStates(file);
        QVERIFY(First(file, 9)->isEnabled());
    }

    void encodingCheckMarkWaitsForTheFirstMenus()
    {
        AppState.CurrentEncoding = Win1251;
        UpdateMenuStates(MainMenuPopup(0));
        AppState.CurrentEncoding = Koi8r;
        // Opening "&Вид" does not bring it up to date; "&Файл" does.
        QVERIFY(First(window->menuBar(), 19)->isChecked());
        UpdateMenuStates(MainMenuPopup(0));
        QVERIFY(First(window->menuBar(), 21)->isChecked());
        QVERIFY(!First(window->menuBar(), 19)->isChecked());
    }

    void choosingACheckedItemLeavesItsMarkToTheProgram()
    {
        AppState.CurrentEncoding = Win1251;
        UpdateMenuStates(nullptr);
        First(window->menuBar(), 20)->trigger();
        QVERIFY(!First(window->menuBar(), 20)->isChecked());
        QVERIFY(First(window->menuBar(), 19)->isChecked());
    }

    void barCommandsToggleAndStore_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("setting");
        QTest::newRow("tool bar") << 59 << "ToolBar";
        QTest::newRow("media bar") << 60 << "MediaBar";
        QTest::newRow("status bar") << 61 << "StatusBar";
    }
    void barCommandsToggleAndStore()
    {
        QFETCH(int, command);
        QFETCH(QString, setting);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        MainWindowProc(command);
        QCOMPARE(ReadSettingDword(setting, 7), 0u);
        QVERIFY(!First(window->menuBar(), command)->isChecked());
        MainWindowProc(command);
        QCOMPARE(ReadSettingDword(setting, 7), 1u);
        QVERIFY(First(window->menuBar(), command)->isChecked());
    }

    void hiddenBarsTakeNoRoom()
    {
        window->resize(700, 500);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY(editor->geometry().top() >= AppState.ToolBarWindow->geometry().bottom());
        const int full = editor->height();
        MainWindowProc(59);
        QTRY_COMPARE(editor->geometry().top(), window->menuBar()->geometry().bottom() + 1);
        MainWindowProc(61);
        QTRY_VERIFY(editor->height() > full + AppState.StatusBarWindow->sizeHint().height());
        // Without speech MediaBar takes no room, even when it is "shown".
        AppState.MediaBarDialog = new QWidget(AppState.MediaBarHost);
        QVERIFY(AppState.MediaBarVisible);
        MainWindowProc(60);
        MainWindowProc(60);
        QVERIFY(!AppState.MediaBarHost->isVisible());
        QTRY_COMPARE(editor->width(), window->width());
    }

    void escapeClosesOnlyWithEscapeExit()
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        AppState.EscapeExit = false;
        MainWindowProc(98);
        QVERIFY(window->isVisible());
    }

    void f4TogglesMaximized()
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        MainWindowProc(99);
        QTRY_VERIFY(window->isMaximized());
        QCOMPARE(ReadSettingDword(QStringLiteral("ShowWindow"), 0), 3u);
        MainWindowProc(99);
        QTRY_VERIFY(!window->isMaximized());
        QCOMPARE(ReadSettingDword(QStringLiteral("ShowWindow"), 0), 9u);
    }

    void sliderStepsStopAtTheEnds_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("slider");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("Alt+Up on volume at 5") << 100 << 102 << 5 << 0;
        QTest::newRow("Alt+Down on volume") << 101 << 102 << 100 << 110;
        QTest::newRow("Ctrl+Alt+Up on pitch at 3") << 102 << 103 << 3 << 0;
        QTest::newRow("Ctrl+Alt+Down on pitch at 250") << 103 << 103 << 250 << 255;
        QTest::newRow("Alt+Left on speed") << 104 << 101 << 128 << 118;
        QTest::newRow("Alt+Right on speed at 250") << 105 << 101 << 250 << 255;
    }
    void sliderStepsStopAtTheEnds()
    {
        QFETCH(int, command);
        QFETCH(int, slider);
        QFETCH(int, from);
        auto *media = qobject_cast<TMediaBar *>(AppState.MediaBarDialog);
        QVERIFY(media);
        media->SetPosition(slider, from);
        MainWindowProc(command);   // without speech: nothing
        QCOMPARE(media->Position(slider), from);
        AppState.SpeechAvailable = true;
        MainWindowProc(command);
        QTEST(media->Position(slider), "to");
    }

    void voiceMessagesSetTheSliders()
    {
        auto *media = qobject_cast<TMediaBar *>(AppState.MediaBarDialog);
        window->SetSpeed(200);
        QCOMPARE(media->Position(TMediaBar::SpeedSlider), 128);   // without speech: nothing
        AppState.SpeechAvailable = true;
        window->SetSpeed(200);
        QCOMPARE(media->Position(TMediaBar::SpeedSlider), 55);
        window->SetVolume(0);
        QCOMPARE(media->Position(TMediaBar::VolumeSlider), 255);
        window->SetPitch(255);
        QCOMPARE(media->Position(TMediaBar::PitchSlider), 0);
    }

    void alignmentActsOnRichParagraphsOnly()
    {
        editor->TypeText(QStringLiteral("абзац"));
        MainWindowProc(53);
        QCOMPARE(editor->Document()->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                 Qt::AlignLeft);
        editor->SetRich(true);
        editor->TypeText(QStringLiteral("абзац"));
        MainWindowProc(53);
        QCOMPARE(editor->TextCursor().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        MainWindowProc(55);
        QCOMPARE(editor->TextCursor().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    }

    void undoAndRedo()
    {
        editor->TypeText(QStringLiteral("слово"));
        MainWindowProc(4);
        QCOMPARE(editor->Document()->toRawText(), QString());
        MainWindowProc(5);
        QCOMPARE(editor->Document()->toRawText(), QStringLiteral("слово"));
    }

    void engineListOpensOnlyWithSpeech()
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        editor->setFocus();
        MainWindowProc(106);
        QVERIFY(!AppState.EngineListWindow->hasFocus());
    }
};

QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
