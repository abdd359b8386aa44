#include "editor/FileWrite.h"
#include "support/Bytes.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Saving as a user who is not root, where permissions bite: run as root, the
// write is made by a child process that has become nobody.
const uid_t Nobody = 65534;

class TestFileWrite : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString Path(const QString &name) const { return dir.filePath(name); }

    // The user the write is made as, and that user's group.
    static uid_t Writer() { return ::geteuid() == 0 ? Nobody : ::geteuid(); }
    static gid_t WriterGroup() { return ::geteuid() == 0 ? Nobody : ::getegid(); }

    // A folder of the writer's own, for the copy kept when a folder takes no new file.
    QString PrivatePlace() const
    {
        const QString place = Path(QStringLiteral("run"));
        QDir().mkpath(place);
        const QByteArray name = QFile::encodeName(place);
        if (::chown(name.constData(), Writer(), WriterGroup()) != 0 && ::geteuid() == 0)
            qFatal("the private place cannot be given to the writer");
        ::chmod(name.constData(), 0700);
        return place;
    }

    // WriteWholeFile(path, bytes) in a child process that runs as the writer
    // with runtime as its XDG_RUNTIME_DIR; its result comes back through a pipe.
    static std::optional<FileWriteResult> WriteAsWriter(const QString &path, const QByteArray &bytes,
                                                        const QString &runtime)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return std::nullopt;
        const QByteArray runtimeName = QFile::encodeName(runtime);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0))
                ::_exit(2);
            ::setenv("XDG_RUNTIME_DIR", runtimeName.constData(), 1);
            const FileWriteResult r = WriteWholeFile(path, bytes);
            const QByteArray report = QByteArray(r.ok ? "1" : "0") + '\n' + r.error.toUtf8() + '\n'
                                      + QFile::encodeName(r.keptCopy);
            ::_exit(::write(fds[1], report.constData(), std::size_t(report.size())) == report.size() ? 0 : 3);
        }
        ::close(fds[1]);
        if (child < 0) {
            ::close(fds[0]);
            return std::nullopt;
        }
        QByteArray report;
        char buffer[4096];
        for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
            if (n > 0)
                report.append(buffer, n);
            else if (errno != EINTR)
                break;
        }
        ::close(fds[0]);
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        const QList<QByteArray> parts = report.split('\n');
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || parts.size() != 3)
            return std::nullopt;
        FileWriteResult r;
        r.ok = parts[0] == "1";
        r.error = QString::fromUtf8(parts[1]);
        r.keptCopy = QFile::decodeName(parts[2]);
        return r;
    }

    static struct stat StatOf(const QString &path)
    {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            st.st_ino = 0;
        return st;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // The writer must reach the folders inside.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                      | QFile::ExeOther));
    }

    // A file a new one could not replace as it is stays the same file, with
    // its owner, group and permissions, and nothing is left beside it or in
    // the private place.
    void fileThatCannotBeReplacedIsWrittenInPlace_data()
    {
        QTest::addColumn<bool>("othersFile");    // root's, not the writer's
        QTest::addColumn<bool>("othersGroup");   // the writer's, with root's group
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<int>("folderMode");
        QTest::newRow("another user's 666 file in a 777 folder") << true << false << 0666 << 0777;
        QTest::newRow("another user's 666 file in a sticky 1777 folder") << true << false << 0666 << 01777;
        QTest::newRow("another user's 666 file in a 555 folder") << true << false << 0666 << 0555;
        QTest::newRow("own file in a 555 folder") << false << false << 0640 << 0555;
        QTest::newRow("own file of another group in a 777 folder") << false << true << 0664 << 0777;
    }
    void fileThatCannotBeReplacedIsWrittenInPlace()
    {
        QFETCH(bool, othersFile);
        QFETCH(bool, othersGroup);
        QFETCH(int, fileMode);
        QFETCH(int, folderMode);
        if ((othersFile || othersGroup) && ::geteuid() != 0)
            QSKIP("only root can give a file to another user or group");
        const QString folder = Path(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(folder));
        const auto restore = qScopeGuard([&] { ::chmod(QFile::encodeName(folder).constData(), 0700); });
        const QString path = folder + QStringLiteral("/doc.txt");
        QVERIFY(WriteBytes(path, "old text, longer than the new"));
        const QByteArray name = QFile::encodeName(path);
        if (!othersFile)
            QCOMPARE(::chown(name.constData(), Writer(), othersGroup ? 0 : WriterGroup()), 0);
        QCOMPARE(::chmod(name.constData(), mode_t(fileMode)), 0);
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)), 0);
        const struct stat before = StatOf(path);
        const QString place = PrivatePlace();

        const std::optional<FileWriteResult> written = WriteAsWriter(path, "new text", place);
        QVERIFY2(written, "the write could not be made as another user");
        QCOMPARE(written->error, QString());
        QVERIFY(written->ok);
        QCOMPARE(ReadBytes(path), QByteArray("new text"));
        const struct stat after = StatOf(path);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        QCOMPARE(after.st_mode & 07777, mode_t(fileMode));
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("doc.txt")});
        QCOMPARE(QDir(place).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    // In a folder that takes no new file the copy goes to the private place;
    // when writing over the file then fails (its disk is full), that copy is
    // kept, whole and the writer's alone, and named.
    void copyInThePrivatePlaceIsKeptWhenTheWriteFails()
    {
        QTemporaryDir mount(Path(QStringLiteral("disk-XXXXXX")));
        if (!MountSmallDisk(mount.path(), QStringLiteral("size=64k,mode=0755")))
            QSKIP("no tmpfs can be mounted here");
        const auto unmount = qScopeGuard([&] { UnmountSmallDisk(mount.path()); });
        const QString folder = mount.filePath(QStringLiteral("docs"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/doc.txt");
        QVERIFY(WriteBytes(path, "original"));
        QCOMPARE(::chown(QFile::encodeName(path).constData(), Nobody, Nobody), 0);
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
        QFile filler(mount.filePath(QStringLiteral("filler")));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        while (filler.write(QByteArray(4096, 'f')) == 4096 && filler.flush()) {
        }
        filler.close();
        const QString place = PrivatePlace();
        const QByteArray text(16384, 'y');

        const std::optional<FileWriteResult> written = WriteAsWriter(path, text, place);
        QVERIFY2(written, "the write could not be made as another user");
        QVERIFY(!written->ok);
        QCOMPARE(written->error, QString::fromLocal8Bit(std::strerror(ENOSPC)));
        QVERIFY2(written->keptCopy.startsWith(place + QStringLiteral("/doc.txt.")), qPrintable(written->keptCopy));
        QCOMPARE(ReadBytes(written->keptCopy), text);
        const struct stat copy = StatOf(written->keptCopy);
        QCOMPARE(copy.st_uid, Nobody);
        QCOMPARE(copy.st_mode & 07777, mode_t(0600));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("doc.txt")});
    }

    // No copy can be made anywhere: the file is left as it was.
    void fileIsUntouchedWhenNoCopyCanBeMade()
    {
        const QString folder = Path(QStringLiteral("nowhere"));
        QVERIFY(QDir().mkpath(folder));
        const auto restore = qScopeGuard([&] { ::chmod(QFile::encodeName(folder).constData(), 0700); });
        const QString path = folder + QStringLiteral("/doc.txt");
        QVERIFY(WriteBytes(path, "original"));
        if (::geteuid() == 0)
            QCOMPARE(::chown(QFile::encodeName(path).constData(), Nobody, Nobody), 0);
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
        // The private place cannot be made and the temporary folder takes no file.
        const QString place = Path(QStringLiteral("closed-temp"));
        QVERIFY(QDir().mkpath(place));
        QCOMPARE(::chmod(QFile::encodeName(place).constData(), 0555), 0);
        const QByteArray oldTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(place));
        const auto temp = qScopeGuard([&] {
            if (oldTemp.isNull())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", oldTemp);
        });

        const std::optional<FileWriteResult> written =
            WriteAsWriter(path, "new text", place + QStringLiteral("/run"));
        QVERIFY2(written, "the write could not be made as another user");
        QVERIFY(!written->ok);
        QCOMPARE(written->error, QString::fromLocal8Bit(std::strerror(EACCES)));
        QCOMPARE(written->keptCopy, QString());
        QCOMPARE(ReadBytes(path), QByteArray("original"));
        QCOMPARE(QDir(place).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestFileWrite)
#include "tst_filewrite.moc"
