#include "core/AppState.h"
#include "core/SettingsStore.h"
#include "editor/EditorControl.h"
#include "shell/InstanceChannel.h"
#include "shell/InstanceMessages.h"
#include "support/ProgramProcess.h"
#include "support/TestHome.h"
#include "support/TestWindow.h"

#include <QDialog>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

#include <sys/stat.h>

// The receiving side of a handed-over file, in this process with the real
// editor, fed by the real program started as a second instance.
class TestFileHandover : public QObject {
    Q_OBJECT

    TestWindow *window_ = nullptr;
    std::unique_ptr<InstanceServer> server_;
    QTemporaryDir dir_;

    static bool WriteFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

    bool RunSecond(const QStringList &args, const QString &cwd)
    {
        QProcess second;
        second.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        second.setWorkingDirectory(cwd);
        second.start(ProgramBinary(), args);
        // The answers come from this process's event loop.
        QElapsedTimer t;
        t.start();
        while (second.state() != QProcess::NotRunning && t.elapsed() < 15000)
            QTest::qWait(10);
        return second.state() == QProcess::NotRunning && second.exitCode() == 0;
    }

private slots:
    void init()
    {
        ResetTestHome();
        AppState = AppStateRecord();
        window_ = new TestWindow;
        QVERIFY(window_->CreateWindows());
        server_ = std::make_unique<InstanceServer>(
            [this](const QByteArray &message) { return HandleInstanceMessage(*window_, message); });
        QVERIFY(server_->Listen());
    }

    void cleanup()
    {
        server_.reset();
        delete window_;
        window_ = nullptr;
    }

    void fileOpensInTheRunningInstance_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<uint>("format");
        const QByteArray rtf = "{\\rtf1\\ansi Hello}";
        QTest::newRow("plain") << "kniga.txt" << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2.\r\n") << uint(PlainText);
        QTest::newRow("blanks in the name") << "my book.txt" << QByteArray("text") << uint(PlainText);
        QTest::newRow(".rtf") << "rich.rtf" << rtf << uint(RichText);
        QTest::newRow(".rtf anywhere") << "rich.rtf.bak" << rtf << uint(RichText);
        QTest::newRow(".RTF in capitals is plain") << "КНИГА.RTF" << rtf << uint(PlainText);
    }

    void fileOpensInTheRunningInstance()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(uint, format);
        QVERIFY(QDir(dir_.path()).mkpath("sub"));
        const QString path = dir_.path() + "/" + name;
        QVERIFY(WriteFile(path, bytes));
        QVERIFY(!window_->isVisible());
        QVERIFY(RunSecond({"../" + name}, dir_.path() + "/sub"));   // relative to the sender
        QCOMPARE(window_->Document().CurrentFile(), QFileInfo(path).absoluteFilePath());
        QCOMPARE(window_->Document().DocumentFormat(), std::uint32_t(format));
        QVERIFY(window_->isVisible());   // "ShowWindow" 5
        QVERIFY(window_->questions.isEmpty());
        if (format == PlainText)
            QCOMPARE(window_->Editor()->Document()->toPlainText().isEmpty(), bytes.isEmpty());
    }

    void aChangedDocumentIsAskedAboutWhileTheSenderWaits_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("cancel keeps the document") << int(PromptAnswer::Cancel) << false;
        QTest::newRow("no drops it") << int(PromptAnswer::No) << true;
    }

    void aChangedDocumentIsAskedAboutWhileTheSenderWaits()
    {
        QFETCH(int, answer);
        QFETCH(bool, loaded);
        const QString path = dir_.path() + "/other.txt";
        QVERIFY(WriteFile(path, "other"));
        window_->Editor()->SetModified(true);
        bool senderWaited = false;
        window_->answering = [&] {
            // The second start must still be waiting for this message's answer.
            QTest::qWait(300);
            senderWaited = !QDir(dir_.path()).exists("sender-done");
            return PromptAnswer(answer);
        };
        QVERIFY(RunSecond({"other.txt"}, dir_.path()));
        QVERIFY(WriteFile(dir_.path() + "/sender-done", {}));
        QCOMPARE(window_->questions.size(), 1);
        QVERIFY(senderWaited);
        QCOMPARE(window_->Document().CurrentFile(), loaded ? path : NonameFile);
        QVERIFY(window_->isVisible());   // shown after a file either way
        QVERIFY(QFile::remove(dir_.path() + "/sender-done"));
    }

    // A second start hands a file over while the first one's "save?" prompt
    // is still open: its own prompt comes after the first one closed, asked
    // about the document as it is then.
    void aHandOverDuringAPromptWaitsForIt()
    {
        const QString first = dir_.path() + "/first.txt", second = dir_.path() + "/second.txt";
        QVERIFY(WriteFile(first, "first"));
        QVERIFY(WriteFile(second, "second"));
        window_->Editor()->SetModified(true);
        QProcess later;
        int open = 0, deepest = 0;
        window_->answering = [&] {
            deepest = std::max(deepest, ++open);
            if (window_->questions.size() == 1) {
                later.setProcessChannelMode(QProcess::ForwardedErrorChannel);
                later.setWorkingDirectory(dir_.path());
                later.start(ProgramBinary(), {"second.txt"});
                // The prompt's own event loop, long enough for the message to come.
                QTest::qWait(1000);
            }
            --open;
            return window_->questions.size() == 1 ? PromptAnswer::Cancel : PromptAnswer::No;
        };
        QVERIFY(RunSecond({"first.txt"}, dir_.path()));
        QTRY_COMPARE_WITH_TIMEOUT(later.state(), QProcess::NotRunning, 15000);
        QCOMPARE(later.exitCode(), 0);
        QCOMPARE(deepest, 1);
        QCOMPARE(window_->questions.size(), 2);
        QCOMPARE(window_->Document().CurrentFile(), second);
    }

    // Any modal dialog holds a hand-over back until it closes.
    void aHandOverWaitsForAnOpenDialog()
    {
        const QString path = dir_.path() + "/waited.txt";
        QVERIFY(WriteFile(path, "waited"));
        QLocalSocket peer;
        QString duringDialog;
        QDialog dialog(window_);
        QTimer::singleShot(0, &dialog, [&] {
            peer.connectToServer(InstanceSocketPath());
            QVERIFY(peer.waitForConnected(2000));
            peer.write("open " + path.toUtf8() + "\n");
            peer.flush();
            QTest::qWait(500);
            duringDialog = window_->Document().CurrentFile();
            dialog.accept();
        });
        dialog.exec();
        QCOMPARE(duringDialog, NonameFile);
        QTRY_COMPARE(window_->Document().CurrentFile(), path);
        QTRY_VERIFY(peer.canReadLine());
        QCOMPARE(peer.readLine(), QByteArray("ok\n"));
    }

    void aFileThatCannotBeLoadedChangesNothing()
    {
        const QString path = dir_.path() + "/first.rtf";
        QVERIFY(WriteFile(path, "{\\rtf1 first}"));
        QCOMPARE(HandleInstanceMessage(*window_, "open " + path.toUtf8()), QByteArray("ok"));
        QCOMPARE(window_->Document().CurrentFile(), path);
        QCOMPARE(HandleInstanceMessage(*window_, "open " + dir_.path().toUtf8() + "/missing.txt"), QByteArray("ok"));
        QCOMPARE(window_->Document().CurrentFile(), path);
        QCOMPARE(window_->Document().DocumentFormat(), RichText);
    }

    void aNamedPipeDoesNotHoldTheInstance()
    {
        const QString fifo = dir_.path() + "/pipe.txt";
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(RunSecond({"pipe.txt"}, dir_.path()));   // answered, not stuck waiting for a writer
        QCOMPARE(window_->Document().CurrentFile(), NonameFile);
    }

    void windowIsShownAsStoredAfterAFile_data()
    {
        QTest::addColumn<uint>("showWindow");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("maximized");
        QTest::newRow("0 hides") << 0u << false << false;
        QTest::newRow("3 maximizes") << 3u << true << true;
        QTest::newRow("5 shows") << 5u << true << false;
    }

    void windowIsShownAsStoredAfterAFile()
    {
        QFETCH(uint, showWindow);
        QFETCH(bool, visible);
        QFETCH(bool, maximized);
        WriteSettingDword("ShowWindow", showWindow);
        window_->show();
        const QString path = dir_.path() + "/shown.txt";
        QVERIFY(WriteFile(path, "x"));
        QCOMPARE(HandleInstanceMessage(*window_, "open " + path.toUtf8()), QByteArray("ok"));
        QCOMPARE(window_->isVisible(), visible);
        QCOMPARE(window_->isMaximized(), maximized);
    }

    void exitDoesNotAskAboutAChangedDocument()
    {
        window_->show();
        window_->Editor()->SetModified(true);
        QVERIFY(RunSecond({"-exit"}, dir_.path()));
        QVERIFY(window_->questions.isEmpty());
        QVERIFY(!window_->isVisible());
        QCOMPARE(ReadSettingBlock("WindowPos").value_or(QByteArray()).size(), 44);   // Shutdown ran
    }
};

QTEST_MAIN(TestFileHandover)
#include "tst_filehandover.moc"
