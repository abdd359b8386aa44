/*
 * Checks the command table against everything that offers its commands: menus, tool bar, keys,
 * sliders and stored settings. Each test gets a fresh window over an emptied test home and a
 * default AppState, sends a command by number, key or menu action, and then reads the result from
 * the widgets, from AppState or from the settings. The static tests go through the table itself,
 * so a command added there is checked without new rows, apart from the fixed total. Tests that
 * depend on focus or geometry must show the window and wait until it is exposed first.
 */
#include "core/AppState.h"
#include "core/MainThread.h"
#include "core/SettingsStore.h"
#include "editor/DocumentFiles.h"
#include "editor/EditorControl.h"
#include "encodings/CodePages.h"
#include "reading/VoiceControls.h"
#include "shell/Accelerators.h"
#include "shell/CommandTable.h"
#include "shell/KeyPosition.h"
#include "shell/MainWindowProc.h"
#include "shell/MediaBar.h"
#include "shell/MenuBuilder.h"
#include "shell/MenuLayout.h"
#include "shell/MenuStates.h"
#include "shell/SpeechControls.h"
#include "shell/StatusBar.h"
#include "shell/ToolBar.h"
#include "support/Bytes.h"
#include "support/TestHome.h"
#include "support/TestWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDockWidget>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <QtTest>
#include <map>
#include <memory>
#include <set>

namespace {

// Writes one menu level as strings: a separator as a dash, a submenu in brackets. Mnemonic marks
// and the key after the tab stay in the text, and hidden items are listed too, so positions do not
// shift with visibility.
QStringList Texts(const QWidget *menu)
{
    QStringList out;
    for (QAction *a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("—") : a->menu() ? QStringLiteral("[") + a->text() + "]" : a->text());
    return out;
}

// Gives null when no item under root carries the command. Tests use that to prove an item is
// absent, so a use that dereferences the result relies on the item being there.
QAction *First(const QWidget *root, int command)
{
    const QList<QAction *> found = FindCommandActions(root, CommandOf(command));
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

// The window is replaced for every test function and for every data row, so no test may count on
// what an earlier one left behind.
class TestCommands : public QObject {
    Q_OBJECT
    TestWindow *window = nullptr;
    // Taken from the window, so a test that builds a second window has to fetch it again.
    EditorControl *editor = nullptr;

private slots:
    void init()
    {
        // The settings are cleared before the window is built, since creating it reads them: the
        // word wrap stored by one test would otherwise turn up in the next.
        ResetTestHome();
        AppState = AppStateRecord{};
        window = new TestWindow;
        QVERIFY(window->CreateWindows());
        editor = window->Editor();
    }
    void cleanup()
    {
        // Deletes whatever the member holds at the end, which may be a second window the test made
        // itself.
        delete window;
        window = nullptr;
        AppState = AppStateRecord{};
    }

    void everyPlacedCommandHasAnAction_data()
    {
        QTest::addColumn<int>("number");
        for (const CommandInfo &c : CommandTable()) {
            // places is a set of bits, and one of these five is enough. A command reached only by
            // a key has none of them and gets no row.
            const bool placed = c.places & (InMainMenu | InContextMenu | InTrayMenu | OnToolBar | OnPanel);
            // The context menu's empty item promises nothing.
            if (placed && c.command != Command::ContextMenuBlank)
                QTest::addRow("%d", CommandNumber(c.command)) << CommandNumber(c.command);
        }
    }
    void everyPlacedCommandHasAnAction()
    {
        QFETCH(int, number);
        // Asks whether a handler is registered without running it, so commands that open dialogs
        // can be checked too.
        QVERIFY(window->Dispatcher()->Handles(CommandOf(number)));
    }

    // Within one menu no two items share a mnemonic's key, in the English or
    // the Russian layout, so Alt and a key always mean one item.
    void mnemonicsAreUniqueInEachMenu()
    {
        // Collects the bars and every submenu beneath them. A popup may be listed twice, which
        // does no harm because each pass starts with an empty map.
        QList<const QWidget *> menus{window->menuBar(), window->TrayMenu()};
        for (QAction *top : window->menuBar()->actions())
            if (top->menu())
                menus << top->menu();
        for (QMenu *sub : window->menuBar()->findChildren<QMenu *>())
            menus << sub;
        menus << window->ContextMenu();
        for (QMenu *sub : window->ContextMenu()->findChildren<QMenu *>())
            menus << sub;
        for (const QWidget *menu : menus) {
            std::map<int, QString> seen;
            for (QAction *a : menu->actions()) {
                const QString text = a->text();
                const qsizetype amp = text.indexOf(QLatin1Char('&'));
                // Items without a mnemonic, or with the mark as their last character, have no key
                // to compare.
                if (a->isSeparator() || amp < 0 || amp + 1 >= text.size())
                    continue;
                // Compares keys, not letters: a Cyrillic and a Latin letter that share a key
                // clash, as Ч and X do.
                const int key = KeyPositionOf(text.at(amp + 1));
                // The context menu's "Остановить" and "Отменить" share their
                // letter in the program's own texts; Alt+О goes to each in turn.
                const bool known = menu == window->ContextMenu() && key == KeyPositionOf(QChar(u'о'));
                QVERIFY2(known || !seen.count(key),
                         qPrintable(QStringLiteral("%1 and %2").arg(seen[key], text)));
                // Keeps the text of the item last seen with this key, so that a later clash can
                // name both items.
                seen[key] = text;
            }
        }
    }

    void tableHasNoOtherCommands()
    {
        std::set<int> numbers;
        for (const CommandInfo &c : CommandTable())
            QVERIFY2(numbers.insert(CommandNumber(c.command)).second, "a command twice");
        // The duplicates were refused above, so the size is the real number of commands. Whoever
        // adds or removes one must change the 60.
        QCOMPARE(int(numbers.size()), 60 + 10);   // 60 listed above, 900-909
        for (int n = 900; n <= 909; ++n)
            QVERIFY(numbers.count(n));
    }

    // Every key of the table reaches its command, with its modifiers exactly.
    void everyKeyReachesItsCommand()
    {
        for (const CommandInfo &c : CommandTable())
            for (QKeyCombination key : c.keys) {
                // The event goes straight to the lookup, so neither a focused widget nor a
                // window's state can affect the result.
                const QKeyEvent event(QEvent::KeyPress, key.key(), key.keyboardModifiers());
                QCOMPARE(AcceleratorCommand(event), c.command);
            }
    }

    // The key a menu item shows reaches its command. The editor keeps Ctrl+A
    // and Del for itself, and Esc is the escape key's own command.
    void shownKeysReachTheirCommands()
    {
        // Shown keys whose lookup gives something other than the item's own command. 0 means the
        // lookup finds no command.
        const std::map<QString, int> elsewhere = {{"Ctrl+A", 0}, {"Del", 0}, {"Esc", 98}};
        for (const CommandInfo &c : CommandTable()) {
            const qsizetype tab = c.mainText.indexOf(QLatin1Char('\t'));
            if (tab < 0)
                continue;
            // The key is the part after the tab: "&Найти...\tCtrl+F" gives "Ctrl+F".
            const QString shown = c.mainText.mid(tab + 1).trimmed();
            const QKeySequence keys = QKeySequence::fromString(shown, QKeySequence::PortableText);
            // An empty text gives no key and a chord more than one. Only with exactly one may
            // keys[0] be read below.
            QVERIFY2(keys.count() == 1, qPrintable(c.mainText));
            const auto known = elsewhere.find(shown);
            const int expected = known != elsewhere.end() ? known->second : CommandNumber(c.command);
            QVERIFY2(CommandNumber(AcceleratorCommand(keys[0])) == expected, qPrintable(c.mainText));
        }
    }

    void keysMatchByPositionAndModifiers_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<int>("command");
        const int C = Qt::ControlModifier, S = Qt::ShiftModifier, N = 0;
        // An expected 0 means that no command answers the key.
        QTest::newRow("Ctrl+A is the editor's own") << int(Qt::Key_A) << C << 0;
        QTest::newRow("plain X") << int(Qt::Key_X) << N << 0;
        // Modifiers must match exactly: Shift added to a known Ctrl key makes it unknown.
        QTest::newRow("Ctrl+Shift+X") << int(Qt::Key_X) << (C | S) << 0;
        QTest::newRow("Delete alone") << int(Qt::Key_Delete) << N << 0;
        // On a Russian layout the event carries the Cyrillic letter's code as its key. 0x0427 is
        // Ч, on the X key, 0x042B is Ы, on S, and 0x041A below is К, on R. Each must give the
        // command of the Latin letter in that place.
        QTest::newRow("Ctrl+Ч on a Russian layout") << 0x0427 << C << 1;
        QTest::newRow("Ctrl+Ы on a Russian layout") << 0x042B << C << 9;
        // Replace has the key its menu item shows and the function key too.
        QTest::newRow("Ctrl+R") << int(Qt::Key_R) << C << 14;
        QTest::newRow("Ctrl+К on a Russian layout") << 0x041A << C << 14;
        QTest::newRow("Ctrl+F7") << int(Qt::Key_F7) << C << 14;
        QTest::newRow("F7 is find") << int(Qt::Key_F7) << N << 13;
        QTest::newRow("Ctrl+Shift+R") << int(Qt::Key_R) << (C | S) << 0;
    }
    void keysMatchByPositionAndModifiers()
    {
        QFETCH(int, key);
        QFETCH(int, mods);
        const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(mods));
        QTEST(CommandNumber(AcceleratorCommand(event)), "command");
    }

    void keypadDigitsAreNotRecentFiles()
    {
        // The keypad's 1 has the same key code as the 1 of the upper row. Only KeypadModifier
        // tells them apart, so the lookup must not ignore it.
        const QKeyEvent event(QEvent::KeyPress, Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier);
        QCOMPARE(AcceleratorCommand(event), Command::None);
    }

    void keysActOnlyInTheEditor()
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const std::uint32_t before = AppState.RTFWordWrap;
        editor->setFocus();
        // The focus may land on a child of the editor, such as its viewport. The key is therefore
        // sent to whichever widget holds the focus, as a real key press would be.
        QTRY_VERIFY(QApplication::focusWidget() && editor->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
        QVERIFY(AppState.RTFWordWrap != before);
        // The choice is stored as soon as it is made, not when the window closes.
        QCOMPARE(ReadSettingDword(QStringLiteral("RTFWordWrap"), 7), AppState.RTFWordWrap);

        // The same key with the focus elsewhere in the same window must change nothing, which a
        // window-wide shortcut would fail.
        window->EngineListWindow()->setFocus();
        QTRY_VERIFY(window->EngineListWindow()->hasFocus());
        const std::uint32_t now = AppState.RTFWordWrap;
        QTest::keyClick(window->EngineListWindow(), Qt::Key_F8);
        QCOMPARE(AppState.RTFWordWrap, now);
        // Nor in a dialog.
        QDialog dialog(window);
        // The dialog is a child of the window, so the key must not reach the command through its
        // parent either.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::keyClick(&dialog, Qt::Key_F8);
        QCOMPARE(AppState.RTFWordWrap, now);
    }

    void aKeyOfADisabledItemDoesNothing()
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Typing leaves the caret at the end and nothing selected, which is the state that
        // disables cutting.
        editor->TypeText(QStringLiteral("слово"));
        editor->setFocus();
        QTRY_VERIFY(QApplication::focusWidget() && editor->isAncestorOf(QApplication::focusWidget()));
        // Nothing selected: Ctrl+X neither cuts nor reaches the text widget's own cut.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(editor->Document()->toRawText(), QStringLiteral("слово"));
        // Selects the last letter, "о". The same key now has an enabled command, and the cut
        // leaves "слов".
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
        // Each entry of the bar is a popup, so all of them appear in brackets.
        QCOMPARE(Texts(window->menuBar()),
                 QStringList({"[&Файл]", "[&Правка]", "[Вы&равнивание]", "[&Вид]", "[&Синтезатор]", "[П&оиск]", "[&?]"}));
        QStringList file = Texts(MainMenuPopup(window->menuBar(), 0));
        // 8 items checked at the front and 2 at the end leave positions 8 to 17 uncompared, as
        // many as there are recent-file entries, 900 to 909.
        QCOMPARE(file.size(), 20);
        QCOMPARE(file.mid(0, 8), QStringList({"&Новый\tCtrl+N", "&Открыть...\tCtrl+O", "&Редактировать словарь", "—",
                                              "&Сохранить\tCtrl+S", "Сохранить &как...\tShift+F2",
                                              "Сохранить &в MP3...", "—"}));
        QCOMPARE(file.mid(18), QStringList({"—", "В&ыход\tEsc"}));
        QCOMPARE(Texts(MainMenuPopup(window->menuBar(), 1)),
                 QStringList({"&Отменить\tCtrl+Z", "—", "&Вырезать\tCtrl+X", "&Копировать\tCtrl+C", "Вст&авить \tCtrl+V",
                              "&Удалить  \tDel", "—", "В&ыделить все\tCtrl+A", "П&еренос по словам", "—",
                              "&Настройки..."}));
        QCOMPARE(Texts(MainMenuPopup(window->menuBar(), 3)),
                 QStringList({"Панель инструментов", "Панель регуляторов", "Строка состояния",
                              "Настроить панель инструментов...", "—", "Цвет фона",
                              "Цвет текста", "Цвет читаемого текста", "[Шрифт]", "—", "[Кодировка]",
                              "[Перекодировать в ...]"}));
        QCOMPARE(Texts(MainMenuPopup(window->menuBar(), 4)), QStringList({"&Читать текст файла", "Читать &буфер обмена",
                                                        "&Остановить чтение", "Начать &запись"}));
        QCOMPARE(Texts(MainMenuPopup(window->menuBar(), 5)), QStringList({"&Найти...\tCtrl+F", "Н&айти далее\tF3", "&Заменить\tCtrl+R",
                                                        "&Перейти на строку...\tAlt+F8"}));
        QCOMPARE(Texts(MainMenuPopup(window->menuBar(), 6)), QStringList({"&Справка\tF1", "&О программе..."}));
        QMenu *view = MainMenuPopup(window->menuBar(), 3);
        // Positions count separators as well: 10 is "Кодировка" and 11 "Перекодировать в ...".
        const QList<QAction *> viewItems = view->actions();
        QCOMPARE(Texts(viewItems[10]->menu()),
                 QStringList({"&Windows-1251\tCtrl+W", "&DOS (OEM-866)\tCtrl+D", "&KOI-8r\tCtrl+K", "&UTF-8"}));
        QCOMPARE(Texts(viewItems[11]->menu()),
                 QStringList({"Windows-1251", "DOS (OEM-866)", "KOI-8r", "UTF-8", "Транслит"}));
        // "Цвет текста" is 64 alone; the recoding items have numbers of their own.
        QCOMPARE(FindCommandActions(window->menuBar(), CommandOf(64)).size(), 1);
        // Each recoding command must occur exactly once in the submenu; a second item with the
        // same number would make the lookup ambiguous.
        for (int n : {69, 65, 66, 70, 67})
            QCOMPARE(FindCommandActions(viewItems[11]->menu(), CommandOf(n)).size(), 1);
        // The entries exist from the start, which First() needs here, but stay hidden while the
        // list of recent files is empty.
        for (int n = 900; n <= 909; ++n)
            QVERIFY(!First(window->menuBar(), n)->isVisible());
        // On a fresh start all three bars count as shown, even the media bar, which takes no room
        // without speech.
        for (int n : {59, 60, 61})
            QVERIFY(First(window->menuBar(), n)->isChecked());
        // No item carries a shortcut of its own: keys act in the editor only.
        for (QAction *a : window->menuBar()->findChildren<QAction *>())
            QVERIFY(a->shortcut().isEmpty());
    }

    void contextAndTrayMenus()
    {
        // The third entry is an item with an empty text. A separator would appear as a dash, so
        // the two cannot be confused.
        QCOMPARE(Texts(window->ContextMenu()),
                 QStringList({"&Читать", "&Остановить", "", "[Кодировка текста]", "[Перекодировать в ...]", "—",
                              "&Отменить\tCtrl+Z", "—", "&Вырезать\tCtrl+X", "&Копировать\tCtrl+C",
                              "Вст&авить \tCtrl+V", "&Удалить  \tDel", "—", "В&ыделить все\tCtrl+A",
                              "П&еренос по словам", "—", "&Настройки..."}));
        // Index 3 is the submenu for reading the text in another encoding, index 4 the one for
        // recoding it.
        const QList<QAction *> items = window->ContextMenu()->actions();
        QCOMPARE(Texts(items[3]->menu()),
                 QStringList({"&Windows-1251\tCtrl+W", "&DOS (OEM-866)\tCtrl+D", "&KOI-8r\tCtrl+K", "&UTF-8"}));
        QCOMPARE(Texts(items[4]->menu()),
                 QStringList({"Windows-1251", "DOS (OEM-866)", "KOI-8r", "UTF-8", "Транслит"}));
        // 64 is the text colour, which this menu does not offer. Finding it here would mean that a
        // recoding item had been given its number.
        QVERIFY(!First(window->ContextMenu(), 64));
        QCOMPARE(Texts(window->TrayMenu()), QStringList({"Показать окно", "—", "Читать буфер обмена",
                                                         "Читать текст файла", "Остановить чтение", "—", "Выход"}));
    }

    void withoutSpeechItsControlsGo()
    {
        // Called before the window is shown, and the popup after "&Вид" disappears from the bar,
        // so later popups move up one place.
        RemoveSpeechControls(*window);
        QCOMPARE(Texts(window->menuBar()),
                 QStringList({"[&Файл]", "[&Правка]", "[Вы&равнивание]", "[&Вид]", "[П&оиск]", "[&?]"}));
        QVERIFY(!First(window->menuBar(), 60));
        QVERIFY(First(window->menuBar(), 59));
        // Items that belong to speech are removed from the context menu, so the lookup gives null.
        for (int n : {16, 18, 12345})
            QVERIFY(!First(window->ContextMenu(), n));
        // The tray menu is left as it was and keeps its reading command.
        QVERIFY(First(window->TrayMenu(), 16));
        auto *bar = window->ToolBarWindow();
        // The tool bar hides its buttons instead of removing them: ButtonAction() must still give
        // an action to ask.
        for (int n : {16, 17, 18, 35})
            QVERIFY(!bar->ButtonAction(CommandOf(n))->isVisible());
        QVERIFY(bar->ButtonAction(Command::NewDocument)->isVisible());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Checked only after the window is shown, since a child of a hidden window is invisible
        // anyway.
        QVERIFY(!window->EngineListWindow()->isVisible());
    }

    void menuStatesFollowTheEditor()
    {
        // The clipboard belongs to the system and may change with a delay, so the test waits until
        // it reads as empty.
        QApplication::clipboard()->clear();
        QTRY_VERIFY(QApplication::clipboard()->text().isEmpty());
        editor->Document()->setPlainText(QStringLiteral("Привет, мир"));
        editor->SetModified(false);
        window->Document().SetCurrentEncoding(Dos866);
        // In this field 0 means that lines are wrapped, which is why item 29 must be checked
        // below.
        AppState.RTFWordWrap = 0;
        QMenu *edit = MainMenuPopup(window->menuBar(), 1);
        // Only the edit popup is refreshed here, yet the marks of the context menu are expected to
        // be right as well.
        UpdateMenuStates(*window, edit);
        // With nothing selected and an empty clipboard these four have nothing to work on. They
        // are enabled further down, once there is a selection and a text to paste.
        for (int n : {3, 1, 2, 6})
            QVERIFY2(!First(edit, n)->isEnabled(), qPrintable(QString::number(n)));
        // Undo does not depend on the selection or the clipboard and is enabled in this state.
        QVERIFY(First(edit, 4)->isEnabled());
        QVERIFY(First(edit, 29)->isChecked());
        QVERIFY(First(window->ContextMenu(), 20)->isChecked());
        QVERIFY(!First(window->ContextMenu(), 19)->isChecked());

        // Positions 0 to 6 select "Привет", which the typing below replaces with "Пока".
        QTextCursor c = editor->TextCursor();
        c.setPosition(0);
        c.setPosition(6, QTextCursor::KeepAnchor);
        editor->SetTextCursor(c);
        QApplication::clipboard()->setText(QStringLiteral("x"));
                // A text put on the clipboard may arrive late, and updating the menu too early
                // would still find pasting disabled.
                QTRY_VERIFY(CommandEnabled(*window, Command::Paste));
        editor->TypeText(QStringLiteral("Пока"));
        // Typing used up the selection, so a new one is needed for the items that act on it.
        editor->SelectAll();
        UpdateMenuStates(*window, edit);
        for (int n : {3, 1, 2, 6})
            QVERIFY(First(edit, n)->isEnabled());
        QMenu *file = MainMenuPopup(window->menuBar(), 0);
        UpdateMenuStates(*window, file);
        QVERIFY(First(file, 9)->isEnabled());
    }

    // The marks of 19-21 in "&Вид" > "Кодировка" and in the context menu,
    // and the code-page part, follow the keys without any menu opened.
    void codePageMarksFollowTheKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("label");
        // The labels start with a blank because the status bar part holds its text that way.
        QTest::newRow("Ctrl+D") << int(Qt::Key_D) << 20 << QStringLiteral(" OEM-866");
        QTest::newRow("Ctrl+K") << int(Qt::Key_K) << 21 << QStringLiteral(" KOI-8r");
    }
    void codePageMarksFollowTheKeys()
    {
        QFETCH(int, key);
        QFETCH(int, command);
        QFETCH(QString, label);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        editor->setFocus();
        QTRY_VERIFY(QApplication::focusWidget() && editor->isAncestorOf(QApplication::focusWidget()));
        // A fresh window starts with 19, so the key really has to move the mark in both rows.
        QVERIFY(First(window->menuBar(), 19)->isChecked());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::ControlModifier);
        // Comparing each of the three with n == command proves both that the right item is marked
        // and that the other two are not.
        for (const QWidget *root : {static_cast<const QWidget *>(window->menuBar()),
                                    static_cast<const QWidget *>(window->ContextMenu())})
            for (int n = 19; n <= 21; ++n)
                QCOMPARE(First(root, n)->isChecked(), n == command);
        QCOMPARE(window->StatusPartText(StatusPart::CodePage), label);
    }

    // A rich document gets no display font, and still its code page shows.
    void aRichDocumentShowsItsOwnCodePage()
    {
        const QString dir = TestHome();
        const QString plain = dir + QStringLiteral("/koi.txt"), rich = dir + QStringLiteral("/doc.rtf");
        // A KOI8-R text; then an RTF in Windows-1251.
        WriteBytes(plain, FromWin1251(UnicodeToWin1251(u"Съешь же ещё этих мягких французских булок, да выпей чаю. Привет!\r\n"), Koi8r));
        WriteBytes(rich, "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}");
        // The KOI8-R file comes first on purpose. A fresh window already stands at Windows-1251,
        // so without this step the checks of the RTF would pass even if loading it changed
        // nothing.
        QVERIFY(window->Files()->LoadDocument(plain, 1));
        QCOMPARE(window->StatusPartText(StatusPart::CodePage), QStringLiteral(" KOI-8r"));
        QVERIFY(window->Files()->LoadDocument(rich, 2));
        QCOMPARE(window->Document().CurrentEncoding(), Win1251);
        QCOMPARE(window->StatusPartText(StatusPart::CodePage), QStringLiteral(" ANSI-1251"));
        QVERIFY(First(window->menuBar(), 19)->isChecked());
        QVERIFY(!First(window->menuBar(), 21)->isChecked());
        // The command must also work on a rich document, and the context menu's mark must follow
        // without being opened.
        Send(Command::CodePageDos866);
        QCOMPARE(window->StatusPartText(StatusPart::CodePage), QStringLiteral(" OEM-866"));
        QVERIFY(First(window->ContextMenu(), 20)->isChecked());
    }

    void choosingACheckedItemLeavesItsMarkToTheProgram()
    {
        window->Document().SetCurrentEncoding(Win1251);
        // A click on the checked item would take its mark away; the program keeps it.
        First(window->menuBar(), 19)->trigger();
        QVERIFY(First(window->menuBar(), 19)->isChecked());
        // Choosing another item moves the mark: the new one gets it and the old one loses it.
        First(window->menuBar(), 20)->trigger();
        QVERIFY(First(window->menuBar(), 20)->isChecked());
        QVERIFY(!First(window->menuBar(), 19)->isChecked());
    }

    // A plain click on "Начать запись" records nothing: its tip and its hint
    // in the status bar say that Ctrl must be held.
    void recordingTellsThatCtrlIsWanted()
    {
        const QString hint = QStringLiteral("Удерживайте Ctrl, чтобы начать запись");
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QAction *item = First(window->menuBar(), 35);
        QCOMPARE(item->statusTip(), hint);
        QMenu *synthesizer = MainMenuPopup(window->menuBar(), 4);
        // Opens the popup as the user would. Making an item active in the open popup then sends
        // its hint to the status bar.
        window->menuBar()->setActiveAction(synthesizer->menuAction());
        QTRY_VERIFY(synthesizer->isVisible());
        synthesizer->setActiveAction(item);
        QCOMPARE(window->statusBar()->currentMessage(), hint);
        synthesizer->close();
        // Removes the menu's hint. Otherwise the check of the button below would be met by the old
        // message.
        window->statusBar()->clearMessage();

        QAction *button = window->ToolBarWindow()->ButtonAction(Command::StartRecording);
        // The tip is the command's name, a line end and the same hint as in the menu.
        QCOMPARE(button->toolTip(), QStringLiteral("Начать запись\n") + hint);
        // An action has no place on the screen. The mouse has to be moved over the widget that
        // stands for it.
        QWidget *buttonWidget = window->ToolBarWindow()->widgetForAction(button);
        QTest::mouseMove(buttonWidget);
        // The hover is handled by the event loop, so the message may come a little later.
        QTRY_COMPARE(window->statusBar()->currentMessage(), hint);
        // Other commands have no hint.
        QCOMPARE(First(window->menuBar(), 16)->statusTip(), QString());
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
        // The bars start as shown, so the first command hides and stores 0 and the second shows
        // and stores 1. The setting and the menu mark must agree after each.
        Send(CommandOf(command));
        QCOMPARE(ReadSettingDword(setting, 7), 0u);
        QVERIFY(!First(window->menuBar(), command)->isChecked());
        Send(CommandOf(command));
        QCOMPARE(ReadSettingDword(setting, 7), 1u);
        QVERIFY(First(window->menuBar(), command)->isChecked());
    }

    void wordWrapComesBackAtTheNextStart()
    {
        // A fresh installation does not wrap; the choice stored is the next start's.
        QVERIFY(!editor->WordWrap());
        QVERIFY(!First(window->menuBar(), 29)->isChecked());
        Send(Command::WordWrap);
        QVERIFY(editor->WordWrap());
        // Stands for a restart: window and AppState are both thrown away, so only the stored
        // setting can carry the choice over.
        delete window;
        AppState = AppStateRecord{};
        window = new TestWindow;
        QVERIFY(window->CreateWindows());
        editor = window->Editor();
        // 0 is the value for wrapping, so this line and the next one say the same of the state and
        // of the editor.
        QCOMPARE(AppState.RTFWordWrap, 0u);
        QVERIFY(editor->WordWrap());
        QVERIFY(First(window->menuBar(), 29)->isChecked());
    }

    void hiddenBarsTakeNoRoom()
    {
        // A fixed size, so that the heights measured before and after hiding can be compared.
        window->resize(700, 500);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Waits until the layout has put the editor below the tool bar. A height taken earlier
        // would be meaningless.
        QTRY_VERIFY(editor->geometry().top() >= window->ToolBarWindow()->geometry().bottom());
        const int full = editor->height();
        Send(CommandOf(59));
        // bottom() of a QRect is its last row of pixels, so a widget directly below the menu bar
        // starts at bottom() + 1.
        QTRY_COMPARE(editor->geometry().top(), window->menuBar()->geometry().bottom() + 1);
        Send(CommandOf(61));
        // Two bars are gone by now. The status bar alone accounts for its own height, so the gain
        // must be more than that.
        QTRY_VERIFY(editor->height() > full + window->StatusBarWindow()->sizeHint().height());
        // Without speech MediaBar takes no room, even when it is "shown".
        QVERIFY(AppState.MediaBarVisible);
        // Twice, so that the bar ends as shown again after passing through both the hiding and the
        // showing code.
        Send(CommandOf(60));
        Send(CommandOf(60));
        QVERIFY(!window->MediaBarHost()->isVisible());
        // The editor must span the whole window, with no empty strip left where the bar would be.
        QTRY_COMPARE(editor->width(), window->width());
    }

    // "О программе..." comes up modal over the window; Esc closes it.
    void aboutBoxIsModalOverTheWindow()
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        struct Seen {
            QString title;
            QWidget *parent = nullptr;
            bool modal = false;
        };
        // Shared, so that a box that never came leaves nothing dangling.
        auto seen = std::make_shared<Seen>();
        // Queued first because Send() comes back only after the box is closed. The lambda runs in
        // the box's event loop and waits there until a modal widget is active.
        QTimer::singleShot(0, this, [seen] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            QWidget *box = QApplication::activeModalWidget();
            seen->title = box->windowTitle();
            seen->parent = box->parentWidget();
            seen->modal = box->isModal() && box->isVisible();
            // Esc is what is being tested and also what ends the box, so that Send() can return.
            QTest::keyClick(box, Qt::Key_Escape);
        });
        Send(Command::About);
        QCOMPARE(seen->title, QStringLiteral("О программе..."));
        QCOMPARE(seen->parent, window);
        QVERIFY(seen->modal);
        // The box has to be gone while the window below it stays: the Esc must not have closed
        // both.
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(window->isVisible());
    }

    void escapeClosesOnlyWithEscapeExit()
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // 98 is the command of the Esc key. With this option off it must leave the window open.
        AppState.EscapeExit = false;
        Send(CommandOf(98));
        QVERIFY(window->isVisible());
    }

    void f4TogglesMaximized()
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        Send(CommandOf(99));
        QTRY_VERIFY(window->isMaximized());
        // 3 is stored for a maximized window and 9 once it is restored.
        QCOMPARE(ReadSettingDword(QStringLiteral("ShowWindow"), 0), 3u);
        Send(CommandOf(99));
        QTRY_VERIFY(!window->isMaximized());
        QCOMPARE(ReadSettingDword(QStringLiteral("ShowWindow"), 0), 9u);
    }

    void sliderStepsStopAtTheEnds_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("slider");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        // A step is 10 and the range 0 to 255. At 5 a step up would give -5 and stops at 0; at 250
        // a step down would give 260 and stops at 255. Up lowers the position. The first number is
        // a command and the second a slider, so 102 and 103 mean different things in the two
        // columns.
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
        auto *media = window->MediaBarDialog();
        QVERIFY(media);
        // Positions are set directly, which works without speech; only the commands depend on it.
        media->SetPosition(slider, from);
        Send(CommandOf(command));   // without speech: nothing
        QCOMPARE(media->Position(slider), from);
        // Sends the same command again with only this flag changed, so the difference must come
        // from speech being available.
        AppState.SpeechAvailable = true;
        Send(CommandOf(command));
        QTEST(media->Position(slider), "to");
    }

    void voiceMessagesSetTheSliders()
    {
        auto *media = window->MediaBarDialog();
        window->SetSpeed(200);
        // 128 is where the slider stands in a fresh window, so the refused message has left it
        // alone.
        QCOMPARE(media->Position(VoiceControls::SpeedSlider), 128);   // without speech: nothing
        AppState.SpeechAvailable = true;
        window->SetSpeed(200);
        // The sliders run opposite to the values: the position is 255 minus the value, so speed
        // 200 gives 55, volume 0 gives 255 and pitch 255 gives 0.
        QCOMPARE(media->Position(VoiceControls::SpeedSlider), 55);
        window->SetVolume(0);
        QCOMPARE(media->Position(VoiceControls::VolumeSlider), 255);
        window->SetPitch(255);
        QCOMPARE(media->Position(VoiceControls::PitchSlider), 0);
    }

    void alignmentActsOnRichParagraphsOnly()
    {
        // The editor starts with plain text, where 53 must leave the paragraph at the left.
        editor->TypeText(QStringLiteral("абзац"));
        Send(CommandOf(53));
        QCOMPARE(editor->Document()->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                 Qt::AlignLeft);
        // The same word and the same command again, with only the kind of text changed.
        editor->SetRich(true);
        editor->TypeText(QStringLiteral("абзац"));
        Send(CommandOf(53));
        // The mask leaves out the vertical bits of the alignment, which would spoil the
        // comparison.
        QCOMPARE(editor->TextCursor().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        Send(CommandOf(55));
        QCOMPARE(editor->TextCursor().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    }

    // A document too large for the page layout is shown by the line layout;
    // the commands reach its paragraphs all the same.
    void alignmentReachesALargeRichDocument()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("large.rtf"));
        // 150000 short paragraphs, enough to go over the size at which the editor changes its
        // layout.
        QVERIFY(WriteBytes(path, "{\\rtf1\\ansi\\ansicpg1251 "
                                     + QByteArray("\\'e4\\'e0 \\'ed\\'e5\\'f2 \\par ").repeated(150000) + "}"));
        QVERIFY(window->Files()->LoadDocument(path, RichText));
        // Without this check the test could pass on the ordinary layout if that size were ever
        // raised.
        QVERIFY(editor->IsLargeRich());
        Send(CommandOf(55));
        QCOMPARE(editor->TextCursor().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        // A second command proves that an alignment already set can be changed, not just set once.
        Send(CommandOf(53));
        QCOMPARE(editor->Document()->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                 Qt::AlignHCenter);
    }

    void undoAndRedo()
    {
        editor->TypeText(QStringLiteral("слово"));
        // One undo removes the whole word, so TypeText() has to enter it as a single step.
        Send(CommandOf(4));
        QCOMPARE(editor->Document()->toRawText(), QString());
        Send(CommandOf(5));
        QCOMPARE(editor->Document()->toRawText(), QStringLiteral("слово"));
    }

    void engineListOpensOnlyWithSpeech()
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Puts the focus in a known place inside an exposed window. In a hidden one no list could
        // take it, and the check would prove nothing.
        editor->setFocus();
        Send(CommandOf(106));
        QVERIFY(!window->EngineListWindow()->hasFocus());
    }
};

QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
