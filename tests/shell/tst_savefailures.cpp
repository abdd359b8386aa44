#include "core/AppState.h"
#include "core/MainThread.h"
#include "editor/DocumentFiles.h"
#include "editor/EditorControl.h"
#include "platform/FileMount.h"
#include "shell/InstanceMessages.h"
#include "support/Bytes.h"
#include "support/TestHome.h"
#include "support/TestWindow.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTextDocument>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

// A save that fails or is given up stops whatever asked for it, in the real
// window: leaving the program, a new document, another file, a hand-over.
// The text stays on screen, modified, under its name.
class TestSaveFailures : public QObject {
    Q_OBJECT
    TestWindow *window = nullptr;
    QString dir;

    QString Path(const QString &name) const { return dir + QLatin1Char('/') + name; }
    QString Shown() const { return window->Editor()->Document()->toPlainText(); }

    // Loads a document from a folder of its own and types into it.
    QString OpenAndEdit(const QString &folder)
    {
        QDir().mkpath(Path(folder));
        const QString path = Path(folder + QStringLiteral("/doc.txt"));
        if (!WriteBytes(path, "doc") || !window->Files()->LoadDocument(path, PlainText))
            return {};
        window->Editor()->TypeText(QStringLiteral("правка "));
        return path;
    }

    // The folder of the document is gone and a plain file has its name:
    // nothing can be written there, whoever asks.
    static bool BlockFolder(const QString &folder)
    {
        return QDir().rename(folder, folder + QStringLiteral(".moved")) && WriteBytes(folder, "not a folder");
    }
    static bool UnblockFolder(const QString &folder)
    {
        return QFile::remove(folder) && QDir().rename(folder + QStringLiteral(".moved"), folder);
    }

    void AnswerSaveWithYes()
    {
        window->answering = [] { return PromptAnswer::Yes; };
    }

private slots:
    void initTestCase()
    {
        dir = TestHome() + QStringLiteral("/files");
        std::signal(SIGXFSZ, SIG_IGN);
    }

    void init()
    {
        ResetTestHome();
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        AppState = AppStateRecord{};
        AppState.EscapeExit = true;
        window = new TestWindow;
        QVERIFY(window->CreateWindows());
        window->show();
    }

    void cleanup()
    {
        delete window;
        window = nullptr;
        AppState = AppStateRecord{};
    }

    // Esc, "Да" to saving, and the save cannot be made: the program goes on.
    // Once the cause is gone, the same keys save and leave.
    void leavingAfterAFailedSaveKeepsTheProgram_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("full disk") << "full disk";
        QTest::newRow("file size limit") << "size limit";
        QTest::newRow("folder gone") << "folder gone";
    }
    void leavingAfterAFailedSaveKeepsTheProgram()
    {
        QFETCH(QString, failure);
        QString path;
        rlimit old {};
        getrlimit(RLIMIT_FSIZE, &old);
        bool mounted = false;
        // Whatever the checks find, no mount and no limit outlive the case.
        const auto restore = qScopeGuard([&] {
            setrlimit(RLIMIT_FSIZE, &old);
            if (mounted)
                QProcess::execute(QStringLiteral("umount"), {Path(QStringLiteral("disk"))});
        });
        if (failure == QLatin1String("full disk")) {
            // A disk of 64 KB of its own, filled up.
            QDir().mkpath(Path(QStringLiteral("disk")));
            if (geteuid() != 0
                || QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                                               QStringLiteral("-o"), QStringLiteral("size=64k"),
                                                               QStringLiteral("tmpfs"), Path(QStringLiteral("disk"))})
                       != 0)
                QSKIP("no tmpfs can be mounted here");
            mounted = true;
            path = OpenAndEdit(QStringLiteral("disk"));
            window->Editor()->ReplaceSelection(QByteArray(16384, 'y'));
            QFile filler(Path(QStringLiteral("disk/filler")));
            QVERIFY(filler.open(QIODevice::WriteOnly));
            while (filler.write(QByteArray(4096, 'f')) == 4096 && filler.flush()) {
            }
            filler.close();
        } else if (failure == QLatin1String("size limit")) {
            path = OpenAndEdit(QStringLiteral("limited"));
            window->Editor()->ReplaceSelection(QByteArray(20000, 'y'));
            rlimit small = old;
            small.rlim_cur = 4096;
            QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        } else {
            path = OpenAndEdit(QStringLiteral("gone"));
            QVERIFY(BlockFolder(Path(QStringLiteral("gone"))));
        }
        QVERIFY(!path.isEmpty());
        const QString text = Shown();
        AnswerSaveWithYes();
        Send(Command::EscapeKey);
        const bool visible = window->isVisible();

        // The cause goes away, so that the same keys can save and leave.
        if (failure == QLatin1String("full disk")) {
            QVERIFY(QFile::remove(Path(QStringLiteral("disk/filler"))));
        } else if (failure == QLatin1String("size limit")) {
            setrlimit(RLIMIT_FSIZE, &old);
        } else {
            QVERIFY(UnblockFolder(Path(QStringLiteral("gone"))));
        }
        const QByteArray onDisk = ReadBytes(path);
        QVERIFY(visible);
        QCOMPARE(window->questions.size(), 1);
        QCOMPARE(window->messages.size(), 1);
        QCOMPARE(Shown(), text);
        QVERIFY(window->Editor()->IsModified());
        QCOMPARE(window->Document().CurrentFile(), path);
        QCOMPARE(onDisk, QByteArray("doc"));

        const QByteArray edited = window->Editor()->PlainBytes();
        Send(Command::EscapeKey);
        const bool leftAfterSaving = !window->isVisible();
        const QByteArray saved = ReadBytes(path);
        QVERIFY(leftAfterSaving);
        QCOMPARE(window->messages.size(), 1);
        QCOMPARE(saved, edited);
    }

    // A new document, Esc, "Да": the Save As dialog is cancelled or its file
    // cannot be written. The program goes on, the document keeps its name.
    void leavingANewDocumentWithoutAFile_data()
    {
        QTest::addColumn<bool>("chooses");
        QTest::addColumn<int>("messages");
        QTest::newRow("Save As cancelled") << false << 0;
        QTest::newRow("Save As fails") << true << 1;
    }
    void leavingANewDocumentWithoutAFile()
    {
        QFETCH(bool, chooses);
        QFETCH(int, messages);
        QVERIFY(WriteBytes(Path(QStringLiteral("blocked")), "not a folder"));
        if (chooses)
            window->fileChoice = FileChoice{Path(QStringLiteral("blocked/new.txt")), PlainText};
        window->Editor()->TypeText(QStringLiteral("новый текст"));
        const QString title = window->windowTitle();
        AnswerSaveWithYes();
        Send(Command::EscapeKey);
        QVERIFY(window->isVisible());
        QCOMPARE(window->messages.size(), messages);
        QCOMPARE(Shown(), u"новый текст"_qs);
        QVERIFY(window->Editor()->IsModified());
        QVERIFY(window->Document().IsUnnamed());
        QCOMPARE(window->windowTitle(), title);
    }

    // Each way of replacing the document stops at a failed save.
    void whatAskedForTheSaveStops_data()
    {
        QTest::addColumn<QString>("asker");
        QTest::newRow("new document") << "new";
        QTest::newRow("open") << "open";
        QTest::newRow("recent file") << "recent";
        QTest::newRow("hand-over") << "hand-over";
    }
    void whatAskedForTheSaveStops()
    {
        QFETCH(QString, asker);
        const QString other = Path(QStringLiteral("other.txt"));
        QVERIFY(WriteBytes(other, "other"));
        // The other file first, so that it is the second recent file.
        QVERIFY(window->Files()->LoadDocument(other, PlainText));
        const QString path = OpenAndEdit(QStringLiteral("gone"));
        QVERIFY(!path.isEmpty());
        const QString text = Shown();
        QVERIFY(BlockFolder(Path(QStringLiteral("gone"))));
        AnswerSaveWithYes();
        window->fileChoice = FileChoice{other, PlainText};
        if (asker == QLatin1String("new")) {
            Send(Command::NewDocument);
        } else if (asker == QLatin1String("open")) {
            Send(Command::OpenDocument);
        } else if (asker == QLatin1String("recent")) {
            if (MountKindOf(dir) != MountKind::Fixed)
                QSKIP("the test's files are not on a fixed disk here: no recent files");
            Send(RecentFileCommand(1));
        } else {
            QCOMPARE(HandleInstanceMessage(*window, "open " + other.toUtf8()), QByteArray("ok"));
        }
        QVERIFY(UnblockFolder(Path(QStringLiteral("gone"))));
        QCOMPARE(window->questions.size(), 1);
        QCOMPARE(window->messages.size(), 1);
        QCOMPARE(window->Document().CurrentFile(), path);
        QCOMPARE(Shown(), text);
        QVERIFY(window->Editor()->IsModified());
    }
};

QTEST_MAIN(TestSaveFailures)
#include "tst_savefailures.moc"
