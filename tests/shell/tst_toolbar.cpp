#include "shell/ToolBar.h"
#include "shell/ToolBarArrangement.h"
#include "dialogs/ToolBarCustomizeDialog.h"
#include "shell/ToolBarImages.h"
#include "shell/ToolTipText.h"
#include "editor/EditorControl.h"
#include "editor/EditorSetup.h"
#include "core/AppState.h"
#include "core/Settings.h"
#include "shell/IdleUpdate.h"
#include "shell/MainWindow.h"
#include "core/SettingsStore.h"
#include "support/TestHome.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QListWidget>
#include <QtTest>

namespace {

std::vector<int> Visible(const ToolBar *bar)
{
    std::vector<int> out;
    for (QAction *a : bar->actions()) {
        if (a->isSeparator())
            out.push_back(0);
        else if (a->data().isValid())
            out.push_back(a->data().toInt());
    }
    return out;
}

QByteArray Bytes(std::initializer_list<int> v)
{
    QByteArray b;
    for (int x : v)
        b.append(char(x));
    return b;
}

} // namespace

class TestToolBar : public QObject {
    Q_OBJECT
    MainWindow *window = nullptr;
    EditorControl *editor = nullptr;

    ToolBar *Bar() { return window->ToolBarWindow(); }
    void Start()
    {
        window = new MainWindow;
        QVERIFY(window->CreateWindows());
        editor = window->Editor();
    }

private slots:
    void init()
    {
        ResetTestHome();
        AppState = AppStateRecord{};
    }
    void cleanup()
    {
        delete window;
        window = nullptr;
        AppState = AppStateRecord{};
    }

    void defaultTableIsTheBarOfAFirstStart()
    {
        const std::vector<int> expected = {7, 8, 9, 27, 0, 1, 2, 3, 0, 4, 5, 0, 13, 26,
                                           14, 0, 19, 20, 21, 68, 0, 29, 0, 16, 17, 18, 35};
        QCOMPARE(DefaultToolBarButtons(), expected);
        QCOMPARE(EncodeToolBarButtons(expected).size(), 27);
        Start();
        QCOMPARE(Visible(Bar()), expected);
        // EngineList sits at the right end, after every button.
        QVERIFY(window->EngineListWindow());
        QCOMPARE(window->EngineListWindow()->width(), 200);
        QCOMPARE(Bar()->actions().last(), Bar()->actions().last());
        QVERIFY(Bar()->widgetForAction(Bar()->actions().last()) == window->EngineListWindow());
        for (int command : expected)
            if (command)
                QVERIFY2(!ToolBarIcon(command).isNull(), qPrintable(QString::number(command)));
        // UTF-8's button has an image of its own, past the strip of the others.
        const QImage utf8 = ToolBarIcon(68).pixmap(16, 16).toImage();
        for (int command : expected)
            if (command && command != 68)
                QVERIFY(ToolBarIcon(command).pixmap(16, 16).toImage() != utf8);
    }

    void storedArrangements_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("usable");
        QTest::newRow("reordered") << Bytes({8, 7, 0, 35}) << true;
        QTest::newRow("UTF-8 first") << Bytes({68, 0, 19}) << true;
        QTest::newRow("separators only") << Bytes({0, 0}) << true;
        QTest::newRow("unknown command") << Bytes({7, 8, 99}) << false;
        QTest::newRow("a button twice") << Bytes({7, 8, 7}) << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("text noise") << QByteArray("\x01\x02garbage") << false;
    }
    void storedArrangements()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, usable);
        WriteSettingBlock(QStringLiteral("ToolBarButton"), stored);
        std::vector<int> expected = DefaultToolBarButtons();
        if (usable)
            expected = *DecodeToolBarButtons(stored);
        QCOMPARE(LoadToolBarButtons(), expected);
        Start();
        QCOMPARE(Visible(Bar()), expected);
    }

    void aWrongKindOfValueGivesTheDefault()
    {
        WriteSettingDword(QStringLiteral("ToolBarButton"), 7);
        QCOMPARE(LoadToolBarButtons(), DefaultToolBarButtons());
    }

    void customiseStoresEveryChangeAtOnce()
    {
        Start();
        std::vector<int> changed;
        {
        ToolBarCustomizeDialog dialog(Bar()->Customizing(), window);
        QCOMPARE(dialog.AvailableList()->count(), 1);   // a separator, nothing more
        QCOMPARE(dialog.CurrentList()->count(), 27);
        dialog.CurrentList()->setCurrentRow(0);
        dialog.RemoveSelected();   // 7 goes
        QCOMPARE(*DecodeToolBarButtons(*ReadSettingBlock(QStringLiteral("ToolBarButton"))), Bar()->Buttons());
        QCOMPARE(Bar()->Buttons().front(), 8);
        dialog.CurrentList()->setCurrentRow(0);
        dialog.MoveSelected(1);   // 8 after 9
        QCOMPARE(Bar()->Buttons()[0], 9);
        QCOMPARE(Bar()->Buttons()[1], 8);
        dialog.AddSelected();   // a separator before 8
        QCOMPARE(Bar()->Buttons()[1], 0);
        QCOMPARE(Visible(Bar()), Bar()->Buttons());
        changed = Bar()->Buttons();
        QCOMPARE(*DecodeToolBarButtons(*ReadSettingBlock(QStringLiteral("ToolBarButton"))), changed);
        }

        // The next start shows it.
        delete window;
        window = nullptr;
        AppState = AppStateRecord{};
        Start();
        QCOMPARE(Visible(Bar()), changed);

        // Reset goes back to what the dialog opened with, stored too.
        ToolBarCustomizeDialog again(Bar()->Customizing(), window);
        again.CurrentList()->setCurrentRow(3);
        again.RemoveSelected();
        again.Reset();
        QCOMPARE(Bar()->Buttons(), changed);
        QCOMPARE(*DecodeToolBarButtons(*ReadSettingBlock(QStringLiteral("ToolBarButton"))), changed);
    }

    void tips_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("7") << 7 << "Новый   Ctrl+N" << "Новый";
        QTest::newRow("8") << 8 << "Открыть...   Ctrl+O" << "Открыть";
        QTest::newRow("3") << 3 << "Вставить   Ctrl+V" << "Вставить ";
        QTest::newRow("27") << 27 << "Сохранить как...   Shift+F2" << "Сохранить как";
        QTest::newRow("19") << 19 << "Windows-1251   Ctrl+W" << "Кодировка windows";
        QTest::newRow("20") << 20 << "DOS (OEM-866)   Ctrl+D" << "Кодировка dos";
        QTest::newRow("21") << 21 << "KOI-8r   Ctrl+K" << "Кодировка koi8";
        QTest::newRow("68") << 68 << "UTF-8" << "Кодировка UTF-8";
        QTest::newRow("29") << 29 << "Перенос по словам" << "Перенос по словам";
        QTest::newRow("16") << 16 << "Читать текст файла" << "Читать текст файла";
        QTest::newRow("5") << 5 << "Повторить" << "";
    }
    void tips()
    {
        QFETCH(int, command);
        QTEST(ToolTipText(CommandOf(command)), "shown");
        QTEST(SpokenTipText(CommandOf(command)), "spoken");
    }

    void idleUpdateFollowsTheEditor()
    {
        Start();
        QApplication::clipboard()->clear();
        QTRY_VERIFY(QApplication::clipboard()->text().isEmpty());
        AppState.RTFWordWrap = NoWordWrap;
        IdleUpdate(*window);
        for (int command : {1, 2, 3, 4, 9})
            QVERIFY2(!Bar()->ButtonAction(CommandOf(command))->isEnabled(), qPrintable(QString::number(command)));
        QVERIFY(!Bar()->ButtonAction(CommandOf(29))->isChecked());
        QVERIFY(Bar()->ButtonAction(CommandOf(7))->isEnabled());

        editor->TypeText(QStringLiteral("текст"));
        editor->SelectAll();
        QApplication::clipboard()->setText(QStringLiteral("буфер"));
        AppState.RTFWordWrap = 0;
        QTRY_VERIFY((IdleUpdate(*window), Bar()->ButtonAction(CommandOf(3))->isEnabled()));
        for (int command : {1, 2, 4, 9})
            QVERIFY(Bar()->ButtonAction(CommandOf(command))->isEnabled());
        QVERIFY(Bar()->ButtonAction(CommandOf(29))->isChecked());
    }

    void wordWrapButtonShowsTheProgramsState()
    {
        Start();
        AppState.RTFWordWrap = NoWordWrap;
        Bar()->ButtonAction(CommandOf(29))->trigger();
        QVERIFY(!Bar()->ButtonAction(CommandOf(29))->isChecked());
    }
};

QTEST_MAIN(TestToolBar)
#include "tst_toolbar.moc"
