#include "platform/x11/KeyboardLayout.h"
#include "shell/StatusBar.h"
#include "shell/StatusFormat.h"
#include "shell/StatusParts.h"
#include "editor/EditorControl.h"
#include "editor/EditorSetup.h"
#include "core/AppState.h"
#include "reading/RecordingControl.h"
#include "shell/MainWindow.h"
#include "support/TestHome.h"

#include "editor/DocumentFiles.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

class TestStatusBar : public QObject {
    Q_OBJECT
    MainWindow *window = nullptr;
    EditorControl *editor = nullptr;

private slots:
    void init()
    {
        ResetTestHome();
        AppState = AppStateRecord{};
        window = new MainWindow;
        QVERIFY(window->CreateWindows());
        editor = window->Editor();
    }
    void cleanup()
    {
        delete window;
        AppState = AppStateRecord{};
    }

    void sizeFormat_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << " 0";
        QTest::newRow("100") << qint64(100) << " 100";
        QTest::newRow("32768") << qint64(32768) << " 32768";
        QTest::newRow("32769") << qint64(32769) << " 32.0 Kb";
        QTest::newRow("40000") << qint64(40000) << " 39.1 Kb";
        QTest::newRow("1048576") << qint64(1048576) << " 1024.0 Kb";
        QTest::newRow("1048577") << qint64(1048577) << " 1.0 Mb";
        QTest::newRow("3x1048576") << qint64(3 * 1048576) << " 3.0 Mb";
        QTest::newRow("rounded up") << qint64(1024 * 99 + 973) << " 100.0 Kb";
        QTest::newRow("30 M") << qint64(30'000'000) << " 28.6 Mb";
    }
    void sizeFormat()
    {
        QFETCH(qint64, n);
        QTEST(FormatSize(n), "text");
    }

    void percentAndProgress()
    {
        QCOMPARE(FormatPercent(0, 0), QStringLiteral(" 0 %"));
        QCOMPARE(FormatPercent(1, 3), QStringLiteral(" 33 %"));
        QCOMPARE(FormatPercent(50'000'000, 50'000'000), QStringLiteral(" 100 %"));
        // cpMin × 100 past 32 bits
        QCOMPARE(FormatPercent(2'000'000'000, 4'000'000'000), QStringLiteral(" 50 %"));
        QCOMPARE(FormatRecordProgress(1536), QStringLiteral(" Идет запись: 1.5 Kb"));
        QCOMPARE(FormatRecordProgress(0), QStringLiteral(" Идет запись: 0.0 Kb"));
        window->RecordProgress(10 * 1024 + 100);
        QCOMPARE(window->StatusPartText(StatusPart(6)), QStringLiteral(" Идет запись: 10.1 Kb"));
    }

    void emptyDocument()
    {
        UpdatePositionParts(*window);
        QCOMPARE(window->StatusPartText(StatusPart(0)), QStringLiteral(" 1 [1] : 1 [0]"));
        QCOMPARE(window->StatusPartText(StatusPart(1)), QStringLiteral(" 0"));
        QCOMPARE(window->StatusPartText(StatusPart(2)), QStringLiteral(" 0 %"));
    }

    void caretAndSelection()
    {
        editor->Document()->setPlainText(QStringLiteral("первая\nвторая строка\nтретья"));
        QTextCursor c(editor->Document()->findBlockByNumber(1));
        c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
        editor->SetTextCursor(c);
        UpdatePositionParts(*window);
        QCOMPARE(window->StatusPartText(StatusPart(0)), QStringLiteral(" 2 [3] : 4 [13]"));
        QCOMPARE(window->StatusPartText(StatusPart(1)), QStringLiteral(" 27"));
        QCOMPARE(window->StatusPartText(StatusPart(2)), QStringLiteral(" 37 %"));   // 10 × 100 / 27
        c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        editor->SetTextCursor(c);
        UpdatePositionParts(*window);
        QCOMPARE(window->StatusPartText(StatusPart(0)), QStringLiteral(" 17"));
    }

    // Whichever way a file comes in, the parts show it at once, not the
    // document before.
    void anOpenedFileShowsItsOwnFigures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<std::uint32_t>("format");
        QTest::newRow("plain") << QByteArray("\xef\xe5\xf0\xe2\xe0\xff\r\n\xe2\xf2\xee\xf0\xe0\xff")
                               << std::uint32_t(PlainText);
        QTest::newRow("RTF") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 {\\b \\'ef\\'e5\\'f0\\'e2\\'e0\\'ff}\\par "
                                           "\\'e2\\'f2\\'ee\\'f0\\'e0\\'ff}")
                             << std::uint32_t(RichText);
    }
    void anOpenedFileShowsItsOwnFigures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(std::uint32_t, format);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("two lines")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        editor->Document()->setPlainText(QStringLiteral("a longer document before it\nof two lines"));
        QCoreApplication::processEvents();   // what the window's start asked for
        UpdatePositionParts(*window);
        QCOMPARE(window->StatusPartText(StatusPart(1)), QStringLiteral(" 40"));
        QVERIFY(window->Files()->LoadDocument(file.fileName(), format));
        QTRY_COMPARE(window->StatusPartText(StatusPart(1)), QStringLiteral(" 13"));
        QCOMPARE(window->StatusPartText(StatusPart(0)), QStringLiteral(" 1 [2] : 1 [6]"));
        QCOMPARE(window->StatusPartText(StatusPart(2)), QStringLiteral(" 0 %"));
    }

    void wrappedLinesCountAsOne()
    {
        editor->SetWordWrap(true);
        editor->resize(120, 200);
        editor->Document()->setPlainText(QString(500, QLatin1Char('a')));
        QTextCursor end = editor->TextCursor();
        end.movePosition(QTextCursor::End);
        editor->SetTextCursor(end);
        UpdatePositionParts(*window);
        QCOMPARE(window->StatusPartText(StatusPart(0)), QStringLiteral(" 1 [1] : 501 [500]"));
    }

    void caretAtTheEndOfAHugeDocument()
    {
        QString line(999, QChar(0x0436));
        line += QLatin1Char('\n');
        QString text;
        text.reserve(30'000'000);
        for (int i = 0; i < 30'000; ++i)
            text += line;
        QTextDocument doc;
        doc.setPlainText(text);
        QTextCursor c(&doc);
        c.movePosition(QTextCursor::End);
        UpdatePositionParts(*window, c);
        QCOMPARE(window->StatusPartText(StatusPart(2)), QStringLiteral(" 100 %"));
        QCOMPARE(window->StatusPartText(StatusPart(1)), QStringLiteral(" 28.6 Mb"));
        QCOMPARE(window->StatusPartText(StatusPart(0)), QStringLiteral(" 30001 [30001] : 1 [0]"));
    }

    void insertPartAndRaisedParts()
    {
        UpdateInsertPart(*window);
        QCOMPARE(window->StatusPartText(StatusPart(5)), QStringLiteral(" Вставка"));
        AppState.OverwriteMode = true;
        UpdateInsertPart(*window);
        QCOMPARE(window->StatusPartText(StatusPart(5)), QStringLiteral(" Замена"));
        auto *bar = window->StatusBarWindow();
        for (int i = 0; i < StatusBar::PartCount; ++i)
            QCOMPARE(bar->PartLabel(i)->frameShadow(), (i == 3 || i == 5) ? QFrame::Raised : QFrame::Sunken);
    }

    void partsSitAtTheirEdges()
    {
        window->resize(900, 400);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto *bar = window->StatusBarWindow();
        const int origin = bar->PartLabel(0)->geometry().left();
        const int rights[] = {160, 230, 300, 340, 430, 500};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(bar->PartLabel(i)->geometry().right() + 1 - origin, rights[i]);
        QVERIFY(bar->PartLabel(6)->width() > 300);
    }

    void keyboardLanguage_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("language");
        const int O = int(KeyboardLanguage::Other), E = int(KeyboardLanguage::English),
                  R = int(KeyboardLanguage::Russian);
        QTest::newRow("US") << "English (US)" << "us" << E;
        QTest::newRow("US international") << "English (US, intl., with dead keys)" << "us(intl)" << E;
        QTest::newRow("Russian") << "Russian" << "ru" << R;
        QTest::newRow("Russian phonetic") << "Russian (phonetic)" << "ru(phonetic)" << R;
        QTest::newRow("German") << "German" << "de" << O;
        QTest::newRow("Ukrainian") << "Ukrainian" << "ua" << O;
        QTest::newRow("unnamed us") << "" << "us" << E;
        QTest::newRow("unnamed ru") << "" << "ru(winkeys)" << R;
        QTest::newRow("unnamed de") << "" << "de" << O;
    }
    void keyboardLanguage()
    {
        QFETCH(QString, group);
        QFETCH(QString, code);
        QTEST(int(LanguageOfLayout(group, code)), "language");
    }

    void withoutX11TheKeyboardPartIsEmpty()
    {
        QVERIFY(!UpdateKeyboardPart(*window));
        QCOMPARE(window->StatusPartText(StatusPart(3)), QString());
    }

    void withoutAStatusBarNothingHappens()
    {
        MainWindow bare;   // its windows never made
        UpdatePositionParts(bare);
        UpdateInsertPart(bare);
        bare.SetStatusPart(StatusPart::Activity, QStringLiteral("x"));
        QCOMPARE(bare.StatusPartText(StatusPart::Activity), QString());
    }
};

QTEST_MAIN(TestStatusBar)
#include "tst_statusbar.moc"
