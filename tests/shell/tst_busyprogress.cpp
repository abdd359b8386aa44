// A large file opening in the window: the status bar shows how far it got,
// the window takes no input but Отмена and Esc, commands from elsewhere do
// nothing meanwhile, and closing the window gives the open up.
#include "core/AppState.h"
#include "core/MainThread.h"
#include "editor/DocumentFiles.h"
#include "editor/EditorControl.h"
#include "editor/RecentFiles.h"
#include "core/SettingsStore.h"
#include "shell/BusyProgress.h"
#include "support/TestHome.h"
#include "support/TestWindow.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

class TestBusyProgress : public QObject {
    Q_OBJECT
    TestWindow *window = nullptr;
    QTemporaryDir dir;

private slots:
    void init()
    {
        ResetTestHome();
        AppState = AppStateRecord{};
        window = new TestWindow;
        QVERIFY(window->CreateWindows());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    void cleanup()
    {
        delete window;
        window = nullptr;
        AppState = AppStateRecord{};
    }

    void onlyTheWayOutTakesInput()
    {
        int cancelled = 0;
        BusyProgress *progress = window->Progress();
        window->BeginProgress(QStringLiteral("Открытие big.txt"), [&] { ++cancelled; });
        window->SetProgress(40);
        QVERIFY(progress->Bar()->isVisible());
        QCOMPARE(progress->Bar()->value(), 40);
        QVERIFY(window->IsBusy());

        // Typing, commands and closing do nothing but give the work up.
        EditorControl *editor = window->Editor();
        editor->setFocus();
        QTest::keyClicks(editor->View()->viewport(), QStringLiteral("abc"));
        QCOMPARE(editor->Document()->toPlainText(), QString());
        const std::uint32_t wrap = AppState.RTFWordWrap;
        Send(Command::WordWrap);
        QCOMPARE(AppState.RTFWordWrap, wrap);
        QVERIFY(!window->close());
        QVERIFY(window->isVisible());
        QCOMPARE(cancelled, 1);

        // The button gives it up once; so does Esc, for the next piece of work.
        window->BeginProgress(QStringLiteral("Открытие big.txt"), [&] { ++cancelled; });
        QTest::mouseClick(progress->CancelButton(), Qt::LeftButton);
        QCOMPARE(cancelled, 2);
        QTest::mouseClick(progress->CancelButton(), Qt::LeftButton);
        QCOMPARE(cancelled, 2);
        window->BeginProgress(QStringLiteral("Открытие big.txt"), [&] { ++cancelled; });
        QTest::keyClick(editor->View()->viewport(), Qt::Key_Escape);
        QCOMPARE(cancelled, 3);

        window->EndProgress();
        QVERIFY(!progress->Bar()->isVisible());
        QVERIFY(!window->IsBusy());
        QTest::keyClicks(editor->View()->viewport(), QStringLiteral("abc"));
        QCOMPARE(editor->Document()->toPlainText(), QStringLiteral("abc"));
        Send(Command::WordWrap);
        QVERIFY(AppState.RTFWordWrap != wrap);
    }

    void aLargeFileOpensInTheWindow()
    {
        QByteArray bytes;
        for (int i = 0; bytes.size() < (6 << 20); ++i)
            bytes += "\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0 " + QByteArray::number(i) + "\r\n";
        const QString path = dir.filePath(QStringLiteral("big.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        // The window answers while the file opens: a timer of its event loop runs.
        int ticks = 0, busyTicks = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, [&] {
            ++ticks;
            busyTicks += window->IsBusy();
        });
        tick.start(0);
        QVERIFY(window->Files()->LoadDocument(path, PlainText));
        tick.stop();
        QVERIFY(busyTicks > 0);
        QVERIFY(!window->IsBusy());
        QCOMPARE(window->windowTitle(), QStringLiteral("big.txt - Ondravelix"));
        QCOMPARE(window->Editor()->Document()->firstBlock().text(), QStringLiteral("Привет, мир 0"));
        QCOMPARE(window->Editor()->PlainBytes(), bytes);

        // Given up when opened again from the recent files, it stays listed.
        QVERIFY(window->Files()->LoadDocument(dir.filePath(QStringLiteral("none.txt")), PlainText) == false);
        window->Files()->NewDocument();
        QTimer::singleShot(0, [this] { window->Progress()->CancelButton()->click(); });
        window->Recent()->OpenRecentFile(0);
        QCOMPARE(window->windowTitle(), QStringLiteral("Noname.txt - Ondravelix"));
        QCOMPARE(ReadSettingString(QStringLiteral("0F"), 261), path);
    }

    // A word list: a piece holds hundreds of thousands of lines, and the
    // window still answers between a few thousand of them. The bound only
    // tells an answering window (about 0.1 s here at worst) from one held
    // for the whole piece (1.3 s).
    void aFileOfShortLinesKeepsTheWindowAnswering()
    {
        const QString path = dir.filePath(QStringLiteral("words.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(QByteArray("1\n").repeated(750000)) == 1500000);
        file.close();
        window->Files()->SetPiecesFrom(0);
        QElapsedTimer since;
        qint64 longest = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, [&] {
            if (window->IsBusy())
                longest = qMax(longest, since.restart());
            else
                since.restart();
        });
        since.start();
        tick.start(0);
        QVERIFY(window->Files()->LoadDocument(path, PlainText));
        tick.stop();
        QCOMPARE(window->Editor()->Document()->blockCount(), 750001);
        QVERIFY2(longest < 800, qPrintable(QStringLiteral("held for %1 ms").arg(longest)));
    }
};

QTEST_MAIN(TestBusyProgress)
#include "tst_busyprogress.moc"
