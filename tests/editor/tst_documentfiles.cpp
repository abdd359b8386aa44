#include "support/EditorFixture.h"
#include "support/SmallDisk.h"

#include "editor/DocumentFiles.h"
#include "editor/RecentFiles.h"
#include "encodings/CodePages.h"
#include "editor/SetEncoding.h"
#include "core/SettingsStore.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QDir>
#include <csignal>
#include <fcntl.h>
#include <cstring>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/resource.h>
#include <unistd.h>

// The "user" bits say what this process may do, not what the file's mode is.
const QFile::Permissions UserBits = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;

class TestDocumentFiles : public QObject {
    Q_OBJECT
    EditorFixture f;
    QTemporaryDir dir;

    QString Path(const QString &name) const { return dir.filePath(name); }

    // Puts a string of Windows-1251 text into the document as if typed.
    void TypeWin1251(const QString &text) { f.Editor().TypeText(text); }

    // Saves while the process may write files of 4 KB at most: a write that
    // fails midway, for any user.
    bool SaveWithSmallFileSizeLimit()
    {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old {};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        small.rlim_cur = 4096;
        if (setrlimit(RLIMIT_FSIZE, &small) != 0)
            qFatal("the file size limit cannot be lowered");
        const bool saved = f.files->SaveDocument();
        setrlimit(RLIMIT_FSIZE, &old);
        return saved;
    }

private slots:
    void init() { f.SetUp(); }
    void cleanup() { f.TearDown(); }

    void unchangedDocumentSavesSameBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("CR LF") << QByteArray("one\r\ntwo\r\n");
        QTest::newRow("LF") << QByteArray("one\ntwo\n");
        QTest::newRow("lone CR") << QByteArray("one\rtwo\r");
        QTest::newRow("mixed") << QByteArray("a\r\nb\nc\rd\n\r\n\r\r\n");
        QTest::newRow("no final line end") << QByteArray("first\r\nlast");
        QTest::newRow("only line ends") << QByteArray("\n\n\r\r\n\r");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("NUL bytes") << QByteArray("\0a\0\r\n\0\0", 7);
        QTest::newRow("0x1A and controls") << QByteArray("text\x1a\x1c\x7f\x01\t\x0b\x0c end\x1a");
        QTest::newRow("KOI8-R words") << QByteArray("\xf0\xd2\xc9\xcd\xc5\xd2 \xf4\xc5\xcb\xd3\xd4\r\n");
        QTest::newRow("no-break spaces") << QByteArray("\xa0\xff\x9a x\xa0\n");
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        QTest::newRow("all 256 bytes") << all;
        QByteArray twice = all + "\r\n" + all;
        std::reverse(twice.begin(), twice.end());
        QTest::newRow("all 256 bytes backwards") << twice;
    }
    void unchangedDocumentSavesSameBytes()
    {
        QFETCH(QByteArray, bytes);
        const QString path = Path(QStringLiteral("doc.txt"));
        QVERIFY(WriteBytes(path, bytes));
        QVERIFY(f.files->LoadDocument(path, PlainText));
        QCOMPARE(f.document.CurrentEncoding(), GuessEncoding(bytes.left(4092)));
        QVERIFY(!f.Editor().IsModified());
        // Showing the bytes in every page never changes them. Each time the
        // file is written behind the program's back, which it may overwrite.
        f.answer = PromptAnswer::Yes;
        for (Encoding e : {f.document.CurrentEncoding(), Win1251, Dos866, Koi8r, Win1251}) {
            SetEncoding(f.Editor(), f.document, e);
            QVERIFY(!f.Editor().IsModified());
            QVERIFY(WriteBytes(path, "something else"));
            QVERIFY(f.files->SaveDocument());
            QCOMPARE(ReadBytes(path), bytes);
        }
        QVERIFY(f.messages.isEmpty());
    }

    void koi8FileShowsKoi8Letters()
    {
        const QString path = Path(QStringLiteral("koi.txt"));
        QVERIFY(WriteBytes(path, "\xf0\xd2\xc9\xcd\xc5\xd2 \xf4\xc5\xcb\xd3\xd4"));
        QVERIFY(f.files->LoadDocument(path, PlainText));
        QCOMPARE(f.document.CurrentEncoding(), Koi8r);
        QCOMPARE(f.Shown(), QStringLiteral("Пример Текст"));
    }

    void editedDocumentKeepsUntouchedLineEnds()
    {
        const QString path = Path(QStringLiteral("mixed.txt"));
        QVERIFY(WriteBytes(path, "one\r\ntwo\nthree\rfour\n"));
        QVERIFY(f.files->LoadDocument(path, PlainText));
        QTextCursor c(f.Editor().Document()->findBlockByNumber(1));
        c.movePosition(QTextCursor::EndOfBlock);
        f.Editor().SetTextCursor(c);
        TypeWin1251(QStringLiteral("X"));            // an edited line keeps its end
        c = QTextCursor(f.Editor().Document()->findBlockByNumber(2));
        c.movePosition(QTextCursor::EndOfBlock);
        c.insertBlock();                             // a new line gets the dominant end
        c.insertText(QStringLiteral("new"));
        QVERIFY(f.Editor().IsModified());
        QVERIFY(f.files->SaveDocument());
        QCOMPARE(ReadBytes(path), QByteArray("one\r\ntwoX\nthree\rnew\nfour\n"));
        QVERIFY(!f.Editor().IsModified());

        // After the save the written ends are the ones kept.
        c = QTextCursor(f.Editor().Document()->findBlockByNumber(0));
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        QVERIFY(f.files->SaveDocument());
        QCOMPARE(ReadBytes(path), QByteArray("\r\ntwoX\nthree\rnew\nfour\n"));
    }

    // Files with one kind of line end: a new line gets it too, before and
    // after a save; a file without any gets CR LF.
    void uniformLineEndsFollowNewLines_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("saved");
        QTest::addColumn<QByteArray>("savedAgain");
        QTest::newRow("LF") << QByteArray("a\nb\n") << QByteArray("a\nnew\nb\n") << QByteArray("a\nnew\nnew\nb\n");
        QTest::newRow("CR") << QByteArray("a\rb") << QByteArray("a\rnew\rb") << QByteArray("a\rnew\rnew\rb");
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nnew\r\nb\r\n")
                               << QByteArray("a\r\nnew\r\nnew\r\nb\r\n");
        QTest::newRow("none") << QByteArray("a") << QByteArray("a\r\nnew") << QByteArray("a\r\nnew\r\nnew");
    }
    void uniformLineEndsFollowNewLines()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, saved);
        QFETCH(QByteArray, savedAgain);
        const QString path = Path(QStringLiteral("uniform.txt"));
        QVERIFY(WriteBytes(path, file));
        QVERIFY(f.files->LoadDocument(path, PlainText));
        for (const QByteArray &expected : {saved, savedAgain}) {
            QTextCursor c(f.Editor().Document()->findBlockByNumber(0));
            c.movePosition(QTextCursor::EndOfBlock);
            c.insertBlock();
            c.insertText(QStringLiteral("new"));
            QVERIFY(f.files->SaveDocument());
            QCOMPARE(ReadBytes(path), expected);
        }
    }

    void failedLoadLeavesPreviousDocument_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("reported");
        QTest::addColumn<QString>("message"); // checked when not empty
        const QString notAFile = QStringLiteral("Не удаётся открыть %1: это не файл");
        QTest::newRow("missing file") << QStringLiteral("/nonexistent/dir/x.txt") << false << QString();
        // Never waited on, never read.
        QTest::newRow("a directory") << QStringLiteral("/tmp") << true << notAFile.arg(u"/tmp"_qs);
        const QString pipe = Path(QStringLiteral("pipe"));
        QFile::remove(pipe);
        QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QTest::newRow("a named pipe") << pipe << true << notAFile.arg(pipe);
        QTest::newRow("a device") << QStringLiteral("/dev/zero") << true << notAFile.arg(u"/dev/zero"_qs);
        // There, but it cannot be opened: the system's reason.
        const QString loop = Path(QStringLiteral("loop"));
        QFile::remove(loop);
        QVERIFY(QFile::link(loop, loop));
        QTest::newRow("a link to itself")
            << loop << true << QStringLiteral("Не удаётся открыть %1: %2").arg(loop, QString::fromLocal8Bit(strerror(ELOOP)));
        // Readable to open, failing on the first read.
        QTest::newRow("read error") << QStringLiteral("/proc/self/mem") << true << QString();
    }
    void failedLoadLeavesPreviousDocument()
    {
        QFETCH(QString, path);
        QFETCH(bool, reported);
        QFETCH(QString, message);
        const QString good = Path(QStringLiteral("good.txt"));
        QVERIFY(WriteBytes(good, "kept text\r\n"));
        QVERIFY(f.files->LoadDocument(good, 3));
        TypeWin1251(QStringLiteral("!"));
        const qint64 limit = f.Editor().TextLimit();
        f.Editor().SetTextLimit(1 << 20); // what a device would pour in stays small
        const bool loaded = f.files->LoadDocument(path, PlainText);
        f.Editor().SetTextLimit(limit);
        QVERIFY(!loaded);
        QCOMPARE(f.messages.size(), reported ? 1 : 0);
        if (!message.isEmpty())
            QCOMPARE(f.messages[0], message);
        QCOMPARE(f.document.CurrentFile(), good);
        QCOMPARE(f.document.DocumentFormat(), 3u);
        QCOMPARE(f.Shown(), QStringLiteral("!kept text\n"));
        QVERIFY(f.Editor().IsModified());
    }

    void fileOverTheTextLimitIsRefused()
    {
        f.Editor().SetTextLimit(100);
        const QString exact = Path(QStringLiteral("exact.txt")), over = Path(QStringLiteral("over.txt"));
        QVERIFY(WriteBytes(exact, QByteArray(100, 'a')));
        QVERIFY(WriteBytes(over, QByteArray(101, 'b')));
        QVERIFY(f.files->LoadDocument(exact, PlainText));
        QVERIFY(!f.files->LoadDocument(over, PlainText));
        QVERIFY(f.messages.isEmpty());
        QCOMPARE(f.document.CurrentFile(), exact);
        QCOMPARE(f.Shown(), QString(100, QLatin1Char('a')));
    }

    void failedWriteLeavesFileAsItWas()
    {
        // A write that fails midway: the file size limit of the process.
        const QString path = Path(QStringLiteral("limit.txt"));
        QVERIFY(WriteBytes(path, "original\r\n"));
        QVERIFY(f.files->LoadDocument(path, PlainText));
        f.Editor().ReplaceSelection(QByteArray(20000, 'x'));
        const bool saved = SaveWithSmallFileSizeLimit();
        QVERIFY(!saved);
        QCOMPARE(f.messages.size(), 1);
        QCOMPARE(f.messages.first(), QString::fromLocal8Bit(strerror(EFBIG)));
        QCOMPARE(ReadBytes(path), QByteArray("original\r\n"));
        QVERIFY(f.Editor().IsModified());
        // No temporary file is left behind.
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("limit.txt*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("limit.txt")});
    }

    void fullDiskLeavesFileAsItWas()
    {
        QTemporaryDir mount;
        if (!MountSmallDisk(mount.path(), QStringLiteral("size=64k")))
            QSKIP("no tmpfs can be mounted here");
        const QString path = mount.filePath(QStringLiteral("full.txt"));
        QVERIFY(WriteBytes(path, "original"));
        QVERIFY(f.files->LoadDocument(path, PlainText));
        // Fill what is left of the disk.
        QFile filler(mount.filePath(QStringLiteral("filler")));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        while (filler.write(QByteArray(4096, 'f')) == 4096 && filler.flush()) {
        }
        filler.close();
        f.Editor().ReplaceSelection(QByteArray(8192, 'y'));
        const bool saved = f.files->SaveDocument();
        const QByteArray after = ReadBytes(path);
        UnmountSmallDisk(mount.path());
        QVERIFY(!saved);
        QCOMPARE(f.messages.size(), 1);
        QCOMPARE(after, QByteArray("original"));
        QVERIFY(f.Editor().IsModified());
    }

    void unwritablePlaceIsReported()
    {
        // The folder of the file is gone: nothing can be created there.
        const QString path = Path(QStringLiteral("gone/doc.txt"));
        QVERIFY(QDir().mkpath(Path(QStringLiteral("gone"))));
        QVERIFY(WriteBytes(path, "x"));
        QVERIFY(f.files->LoadDocument(path, PlainText));
        QVERIFY(QDir(Path(QStringLiteral("gone"))).removeRecursively());
        TypeWin1251(QStringLiteral("y"));
        QVERIFY(!f.files->SaveDocument());
        QCOMPARE(f.messages.size(), 1);
        QVERIFY(f.Editor().IsModified());
        QVERIFY(!QFile::exists(path));
    }

    void readOnlyFileAsksBeforeOverwriting()
    {
        const QString path = Path(QStringLiteral("ro.txt"));
        QVERIFY(WriteBytes(path, "old"));
        QVERIFY(f.files->LoadDocument(path, PlainText));
        const auto readOnly = QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther;
        QVERIFY(QFile::setPermissions(path, readOnly));
        TypeWin1251(QStringLiteral("new "));

        f.answer = PromptAnswer::No;
        QVERIFY(!f.files->SaveDocument());
        QCOMPARE(f.questions, QStringList{QStringLiteral("Файл: ") + path
                                          + QStringLiteral(" : только для чтения\nПерезаписать?")});
        QCOMPARE(ReadBytes(path), QByteArray("old"));
        QVERIFY(f.Editor().IsModified());

        f.answer = PromptAnswer::Yes;
        QVERIFY(f.files->SaveDocument());
        QCOMPARE(ReadBytes(path), QByteArray("new old"));
        QCOMPARE(QFile::permissions(path) & ~UserBits, readOnly & ~UserBits);
        QVERIFY(!f.Editor().IsModified());
    }

    void saveKeepsPermissionsOfTheFile()
    {
        const QString path = Path(QStringLiteral("perm.txt"));
        QVERIFY(WriteBytes(path, "x"));
        const auto perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser
                           | QFile::ExeOwner | QFile::ExeUser | QFile::ReadGroup;
        QVERIFY(QFile::setPermissions(path, perms));
        QVERIFY(f.files->LoadDocument(path, PlainText));
        TypeWin1251(QStringLiteral("y"));
        QVERIFY(f.files->SaveDocument());
        QCOMPARE(QFile::permissions(path) & ~UserBits, perms & ~UserBits);
    }

    void saveThroughSymbolicLinkWritesTheTarget()
    {
        const QString target = Path(QStringLiteral("target.txt")), link = Path(QStringLiteral("link.txt"));
        QVERIFY(WriteBytes(target, "t"));
        QVERIFY(QFile::link(target, link));
        QVERIFY(f.files->LoadDocument(link, PlainText));
        TypeWin1251(QStringLiteral("s"));
        QVERIFY(f.files->SaveDocument());
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(ReadBytes(target), QByteArray("st"));
    }

    void querySaveChangesAnswers_data()
    {
        QTest::addColumn<bool>("modify");
        QTest::addColumn<PromptAnswer>("answer");
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QByteArray>("onDisk");
        QTest::newRow("unchanged") << false << PromptAnswer::Cancel << true << false << QByteArray("abc");
        QTest::newRow("Cancel") << true << PromptAnswer::Cancel << false << true << QByteArray("abc");
        QTest::newRow("No") << true << PromptAnswer::No << true << true << QByteArray("abc");
        QTest::newRow("Yes") << true << PromptAnswer::Yes << true << true << QByteArray("Zabc");
    }
    void querySaveChangesAnswers()
    {
        QFETCH(bool, modify);
        QFETCH(PromptAnswer, answer);
        QFETCH(bool, result);
        QFETCH(bool, asked);
        QFETCH(QByteArray, onDisk);
        const QString path = Path(QStringLiteral("q.txt"));
        QVERIFY(WriteBytes(path, "abc"));
        RecentFiles recent({});
        f.files->SetRecentFiles(&recent);
        QVERIFY(f.files->LoadDocument(path, PlainText));
        // The recent-file slot of this document, reached by another path; the
        // name in other letter case is another file.
        WriteSettingString(QStringLiteral("0F"), QString());
        WriteSettingString(QStringLiteral("1F"), path.toUpper());
        WriteSettingString(QStringLiteral("2F"), QStringLiteral("/nothing"));
        WriteSettingString(QStringLiteral("4F"), QFileInfo(path).path() + QStringLiteral("/./q.txt"));
        if (modify)
            TypeWin1251(QStringLiteral("Z"));
        QTextCursor c = f.Editor().TextCursor();
        c.setPosition(1);
        f.Editor().SetTextCursor(c);
        f.answer = answer;
        QCOMPARE(f.files->QuerySaveChanges(), result);
        QCOMPARE(f.questions.size(), asked ? 1 : 0);
        if (asked)
            QCOMPARE(f.questions.first(), QStringLiteral("Сохранить изменения в ") + path + QStringLiteral(" ?"));
        QCOMPARE(ReadBytes(path), onDisk);
        QCOMPARE(ReadSettingDword(QStringLiteral("4FC"), 99), 1u);
        QCOMPARE(ReadSettingDword(QStringLiteral("2FC"), 99), 99u);
        QCOMPARE(ReadSettingDword(QStringLiteral("1FC"), 99), 99u);
        f.files->SetRecentFiles(nullptr);
    }

    // A save that fails or is given up stops what asked for it: the document
    // stays as it was, modified, under its name.
    void querySaveChangesStopsWhenTheSaveDoesNot_data()
    {
        QTest::addColumn<bool>("named");
        QTest::addColumn<bool>("chooses");   // the Save As dialog answers with a path
        QTest::addColumn<int>("messages");
        QTest::newRow("the save fails") << true << false << 1;
        QTest::newRow("Save As cancelled") << false << false << 0;
        QTest::newRow("Save As fails") << false << true << 1;
    }
    void querySaveChangesStopsWhenTheSaveDoesNot()
    {
        QFETCH(bool, named);
        QFETCH(bool, chooses);
        QFETCH(int, messages);
        // A plain file where the folder should be: nothing can be written below it.
        const QString blocked = Path(QStringLiteral("blocked"));
        QVERIFY(WriteBytes(blocked, "not a folder"));
        QString name = NonameFile;
        if (named) {
            name = Path(QStringLiteral("away/doc.txt"));
            QVERIFY(QDir().mkpath(Path(QStringLiteral("away"))));
            QVERIFY(WriteBytes(name, "doc"));
            QVERIFY(f.files->LoadDocument(name, PlainText));
            QVERIFY(QDir().rename(Path(QStringLiteral("away")), Path(QStringLiteral("moved"))));
            QVERIFY(WriteBytes(Path(QStringLiteral("away")), "not a folder"));
        } else {
            f.files->NewDocument();
        }
        const QString title = f.host.title;
        TypeWin1251(QStringLiteral("правка "));
        f.answer = PromptAnswer::Yes;
        if (chooses)
            f.fileChoice = FileChoice{blocked + QStringLiteral("/new.txt"), PlainText};
        QVERIFY(!f.files->QuerySaveChanges());
        QCOMPARE(f.questions.size(), 1);
        QCOMPARE(f.messages.size(), messages);
        QVERIFY(f.Editor().IsModified());
        QCOMPARE(f.Shown(), named ? u"правка doc"_qs : u"правка "_qs);
        QCOMPARE(f.document.CurrentFile(), name);
        QCOMPARE(f.host.title, title);
        QCOMPARE(ReadBytes(blocked), QByteArray("not a folder"));
    }

    // A Save As that could not write its file changes neither the document's
    // name nor its type; the next Save writes the file it came from.
    void failedSaveAsKeepsNameAndType_data()
    {
        QTest::addColumn<uint>("from");
        QTest::addColumn<uint>("to");
        QTest::newRow("plain as rich") << uint(PlainText) << uint(RichText);
        QTest::newRow("rich as plain") << uint(RichText) << uint(PlainText);
        QTest::newRow("plain as plain") << uint(PlainText) << uint(PlainText);
    }
    void failedSaveAsKeepsNameAndType()
    {
        QFETCH(uint, from);
        QFETCH(uint, to);
        const QString path = Path(QStringLiteral("kept"));
        QVERIFY(WriteBytes(path, from == RichText ? "{\\rtf1 kept}" : "kept"));
        QVERIFY(f.files->LoadDocument(path, from));
        const QString title = f.host.title;
        TypeWin1251(QStringLiteral("new "));
        const QString blocked = Path(QStringLiteral("blocked"));
        QVERIFY(WriteBytes(blocked, "not a folder"));
        f.fileChoice = FileChoice{blocked + QStringLiteral("/other"), to};
        QCOMPARE(f.files->SaveDocumentAs(), SaveResult::Failed);
        QCOMPARE(f.messages.size(), 1);
        QCOMPARE(f.document.CurrentFile(), path);
        QCOMPARE(f.document.DocumentFormat(), from);
        QCOMPARE(f.Editor().IsRich(), from == RichText);
        QCOMPARE(f.host.title, title);
        QVERIFY(f.Editor().IsModified());

        QVERIFY(f.files->SaveDocument());
        if (from == RichText)
            QVERIFY(ReadBytes(path).startsWith("{\\rtf"));
        else
            QCOMPARE(ReadBytes(path), QByteArray("new kept"));
        QCOMPARE(ReadBytes(blocked), QByteArray("not a folder"));
    }

    // Another program wrote the file after it was opened here: saving over it
    // asks first; what this program saved itself is not asked about again.
    void fileChangedBehindIsOverwrittenOnlyWhenAgreed_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("asked");
        QTest::newRow("nothing") << "none" << false;
        QTest::newRow("written over") << "write" << true;
        QTest::newRow("same length, other bytes") << "same length" << true;
        QTest::newRow("only its time") << "touch" << true;
        QTest::newRow("replaced by another file") << "replace" << true;
        QTest::newRow("removed") << "remove" << false;
    }
    void fileChangedBehindIsOverwrittenOnlyWhenAgreed()
    {
        QFETCH(QString, change);
        QFETCH(bool, asked);
        const QString path = Path(QStringLiteral("shared.txt"));
        QVERIFY(WriteBytes(path, "abc"));
        QVERIFY(f.files->LoadDocument(path, PlainText));
        TypeWin1251(QStringLiteral("mine "));
        QByteArray theirs = "abc";
        if (change == QLatin1String("write")) {
            theirs = "their longer text";
            QVERIFY(WriteBytes(path, theirs));
        } else if (change == QLatin1String("same length")) {
            theirs = "xyz";
            QVERIFY(WriteBytes(path, theirs));
            // However coarse the file system's clock, the time differs.
            const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        } else if (change == QLatin1String("touch")) {
            const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        } else if (change == QLatin1String("replace")) {
            theirs = "new";
            QVERIFY(WriteBytes(path + QStringLiteral(".new"), theirs));
            QVERIFY(::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(),
                             QFile::encodeName(path).constData()) == 0);
        } else if (change == QLatin1String("remove")) {
            QVERIFY(QFile::remove(path));
        }
        const QString question = QStringLiteral("Файл изменён другой программой. Перезаписать?");
        if (asked) {
            f.answer = PromptAnswer::No;
            QVERIFY(!f.files->SaveDocument());
            QCOMPARE(f.questions, QStringList{question});
            QCOMPARE(ReadBytes(path), theirs);
            QVERIFY(f.Editor().IsModified());
            // Nor does a "save?" prompt answered yes let the document go.
            f.host.answering = [&](const QString &text) { return text == question ? PromptAnswer::No : PromptAnswer::Yes; };
            QVERIFY(!f.files->QuerySaveChanges());
            QCOMPARE(f.questions.size(), 3);
            QCOMPARE(f.questions.last(), question);
            QCOMPARE(ReadBytes(path), theirs);
            f.host.answering = {};
            f.questions.clear();
        }
        f.answer = PromptAnswer::Yes;
        QVERIFY(f.files->SaveDocument());
        QCOMPARE(f.questions, asked ? QStringList{question} : QStringList());
        QCOMPARE(ReadBytes(path), QByteArray("mine abc"));
        QVERIFY(!f.Editor().IsModified());
        // The state just written is the one that counts from now on.
        f.questions.clear();
        TypeWin1251(QStringLiteral("again "));
        QVERIFY(f.files->SaveDocument());
        QVERIFY(f.questions.isEmpty());
        QCOMPARE(ReadBytes(path), QByteArray("mine again abc"));
    }

    // A file with two names stays one file with both: written in place, with
    // its owner and permissions, and no copy left beside it.
    void hardLinkedFileStaysOneFile()
    {
        const QString path = Path(QStringLiteral("linked.txt")), other = Path(QStringLiteral("other-name.txt"));
        QVERIFY(WriteBytes(path, "one text, two names"));
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
        const QByteArray name = QFile::encodeName(path);
        QCOMPARE(::chmod(name.constData(), 0640), 0);
        if (geteuid() == 0)
            QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
        struct stat before {};
        QCOMPARE(::stat(name.constData(), &before), 0);
        QVERIFY(f.files->LoadDocument(path, PlainText));
        TypeWin1251(QStringLiteral("edited: "));
        QVERIFY(f.files->SaveDocument());
        QVERIFY(f.messages.isEmpty());
        struct stat after {}, viaOther {};
        QCOMPARE(::stat(name.constData(), &after), 0);
        QCOMPARE(::stat(QFile::encodeName(other).constData(), &viaOther), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(viaOther.st_ino, before.st_ino);
        QCOMPARE(after.st_nlink, nlink_t(2));
        QCOMPARE(after.st_mode & 07777, mode_t(0640));
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        QCOMPARE(ReadBytes(other), QByteArray("edited: one text, two names"));
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("linked.txt*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("linked.txt")});
        // A shorter text leaves nothing of the longer one behind.
        f.Editor().SelectAll();
        f.Editor().ReplaceSelection("short");
        QVERIFY(f.files->SaveDocument());
        QCOMPARE(ReadBytes(other), QByteArray("short"));
    }

    // The copy written first cannot be finished: the file and its other name
    // are left as they were, and no copy stays behind.
    void hardLinkedFileIsUntouchedWhenTheCopyFails()
    {
        const QString path = Path(QStringLiteral("limit-linked.txt")), other = Path(QStringLiteral("limit-other.txt"));
        QVERIFY(WriteBytes(path, "original\r\n"));
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
        QVERIFY(f.files->LoadDocument(path, PlainText));
        f.Editor().ReplaceSelection(QByteArray(20000, 'x'));
        const bool saved = SaveWithSmallFileSizeLimit();
        QVERIFY(!saved);
        QCOMPARE(f.messages, QStringList{QString::fromLocal8Bit(strerror(EFBIG))});
        QCOMPARE(ReadBytes(other), QByteArray("original\r\n"));
        QCOMPARE(QFileInfo(path).size(), 10);
        QVERIFY(f.Editor().IsModified());
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("limit-*")}, QDir::Files | QDir::Hidden),
                 QStringList({QStringLiteral("limit-linked.txt"), QStringLiteral("limit-other.txt")}));
    }

    // The disk takes no new file, so the copy is made in the runtime folder;
    // writing over the file then fails for want of room, and the message names
    // the copy that holds the whole text.
    void hardLinkedFileNamesItsCopyWhenTheWriteFails()
    {
        QTemporaryDir mount;
        if (!MountSmallDisk(mount.path(), QStringLiteral("size=64k,nr_inodes=16")))
            QSKIP("no tmpfs can be mounted here");
        const QString path = mount.filePath(QStringLiteral("linked.txt"));
        const bool written = WriteBytes(path, "original")
                             && ::link(QFile::encodeName(path).constData(),
                                       QFile::encodeName(mount.filePath(QStringLiteral("other.txt"))).constData()) == 0;
        const bool loaded = written && f.files->LoadDocument(path, PlainText);
        // Fill the disk's room, then its files.
        QFile filler(mount.filePath(QStringLiteral("filler")));
        if (filler.open(QIODevice::WriteOnly)) {
            while (filler.write(QByteArray(4096, 'f')) == 4096 && filler.flush()) {
            }
            filler.close();
        }
        int files = 0;
        while (files < 100 && WriteBytes(mount.filePath(QString::number(files)), QByteArray()))
            ++files;
        f.Editor().ReplaceSelection(QByteArray(16384, 'y'));
        const bool saved = f.files->SaveDocument();
        // With room again the next save goes through without asking: the
        // half-written file is this program's own doing.
        filler.remove();
        const QStringList messagesBefore = f.messages;
        const bool savedAgain = f.files->SaveDocument();
        const QByteArray again = ReadBytes(path);
        UnmountSmallDisk(mount.path());
        QVERIFY(savedAgain);
        QCOMPARE(f.questions, QStringList());
        QCOMPARE(again, QByteArray(16384, 'y') + "original");
        f.messages = messagesBefore;
        QVERIFY(loaded);
        QVERIFY(files < 100);
        QVERIFY(!saved);
        QCOMPARE(f.messages.size(), 1);
        const QString lead = QString::fromLocal8Bit(strerror(ENOSPC)) + QStringLiteral("\nТекст документа сохранён в ");
        QVERIFY2(f.messages.first().startsWith(lead), qPrintable(f.messages.first()));
        const QString copy = f.messages.first().mid(lead.size());
        QVERIFY2(copy.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/linked.txt.")),
                 qPrintable(copy));
        QCOMPARE(ReadBytes(copy), QByteArray(16384, 'y') + "original");
    }

    // A pipe or a device in the chosen place stays what it is.
    void savingOverAPipeOrDeviceIsRefused_data()
    {
        QTest::addColumn<bool>("device");
        QTest::newRow("a pipe") << false;
        QTest::newRow("a device") << true;
    }
    void savingOverAPipeOrDeviceIsRefused()
    {
        QFETCH(bool, device);
        const QString path = Path(QStringLiteral("special.txt"));
        const QByteArray name = QFile::encodeName(path);
        if (device) {
            if (::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)   // as /dev/null
                QSKIP("no device node can be made here");
        } else {
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        }
        TypeWin1251(QStringLiteral("текст"));
        f.fileChoice = FileChoice{path, PlainText};
        f.answer = PromptAnswer::Yes;
        QCOMPARE(f.files->SaveDocumentAs(), SaveResult::Failed);
        QCOMPARE(f.messages, QStringList{QStringLiteral("Не удаётся сохранить ") + path + QStringLiteral(": это не файл")});
        struct stat after {};
        QCOMPARE(::stat(name.constData(), &after), 0);
        QVERIFY(device ? S_ISCHR(after.st_mode) : S_ISFIFO(after.st_mode));
        QVERIFY(f.Editor().IsModified());
        QVERIFY(f.document.CurrentFile() != path);
    }

    void unnamedDocumentSavesThroughTheDialog()
    {
        TypeWin1251(QStringLiteral("Привет"));
        f.fileChoice = FileChoice{Path(QStringLiteral("new.bat")), 3};
        f.answer = PromptAnswer::Yes;
        QVERIFY(f.files->QuerySaveChanges());
        QCOMPARE(f.document.CurrentFile(), Path(QStringLiteral("new.bat")));
        QCOMPARE(f.document.DocumentFormat(), 3u);
        QCOMPARE(ReadBytes(f.document.CurrentFile()), QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2"));
        QVERIFY(!f.Editor().IsModified());
    }

    void saveAsRichTypeWritesRtfWhateverTheName()
    {
        const QString path = Path(QStringLiteral("rich.txt"));
        QVERIFY(WriteBytes(path, " \xf0\xd2\xc9\xcd\xc5\xd2\r\n"));   // KOI8-R
        QVERIFY(f.files->LoadDocument(path, PlainText));
        QCOMPARE(f.document.CurrentEncoding(), Koi8r);
        f.fileChoice = FileChoice{path, RichText};
        f.files->SaveDocumentAs();
        QCOMPARE(f.document.DocumentFormat(), RichText);
        QVERIFY(f.Editor().IsRich());
        QVERIFY(ReadBytes(path).startsWith("{\\rtf"));
        QVERIFY(!f.Editor().IsModified());
        QVERIFY(f.messages.isEmpty());
        // Read back as rich text, the letters are those the bytes stood for.
        f.files->NewDocument();
        QVERIFY(f.files->LoadDocument(path, RichText));
        QCOMPARE(f.Editor().Document()->firstBlock().text(), QStringLiteral(" Пример"));
        // And back to plain text: the letters become bytes of the current page.
        f.document.SetCurrentEncoding(Dos866);
        f.fileChoice = FileChoice{Path(QStringLiteral("plain.txt")), PlainText};
        f.files->SaveDocumentAs();
        QVERIFY(!f.Editor().IsRich());
        QVERIFY(ReadBytes(Path(QStringLiteral("plain.txt"))).startsWith(" \x8f\xe0\xa8\xac\xa5\xe0"));
    }

    // A line break inside a paragraph (\line) is a line end in plain text,
    // not a character the page lacks.
    void richLineBreakBecomesAPlainLineEnd()
    {
        const QString path = Path(QStringLiteral("lines.rtf"));
        QVERIFY(WriteBytes(path, "{\\rtf1\\ansi\\ansicpg1251 \\'ec\\'e8\\'f0!\\line \\'e4\\'e2\\'e0\\par}"));
        QVERIFY(f.files->LoadDocument(path, RichText));
        f.fileChoice = FileChoice{Path(QStringLiteral("lines.txt")), PlainText};
        f.files->SaveDocumentAs();
        QVERIFY(!f.Editor().IsRich());
        QVERIFY(ReadBytes(Path(QStringLiteral("lines.txt"))).startsWith("\xec\xe8\xf0!\r\n\xe4\xe2\xe0"));
    }

    void newDocumentStartsEmpty()
    {
        const QString path = Path(QStringLiteral("n.txt"));
        QVERIFY(WriteBytes(path, "a\nb\n"));
        QVERIFY(f.files->LoadDocument(path, 5));
        const Encoding e = f.document.CurrentEncoding();
        f.files->NewDocument();
        QCOMPARE(f.document.CurrentFile(), NonameFile);
        QCOMPARE(f.document.DocumentFormat(), PlainText);
        QCOMPARE(f.document.CurrentEncoding(), e);
        QCOMPARE(f.Shown(), QString());
        QVERIFY(!f.Editor().IsModified());
        // A new document's line breaks are CR LF.
        TypeWin1251(QStringLiteral("x"));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(f.Editor().View(), &enter);
        TypeWin1251(QStringLiteral("y"));
        QCOMPARE(f.Editor().PlainBytes(), QByteArray("x\r\ny"));
    }

    void titleFollowsTheFileSystem()
    {
        const QString path = Path(QStringLiteral("Title.TXT"));
        QVERIFY(WriteBytes(path, "t"));
        QVERIFY(f.files->LoadDocument(path, PlainText));
        QCOMPARE(f.host.title, QStringLiteral("Title.TXT - Ondravelix"));
        f.files->SetWindowTitle(Path(QStringLiteral("missing.txt")));
        QCOMPARE(f.host.title, Path(QStringLiteral("missing.txt")) + QStringLiteral(" - Ondravelix"));
        f.files->NewDocument();
        QCOMPARE(f.host.title, QStringLiteral("Noname.txt - Ondravelix"));
    }
};

QTEST_MAIN(TestDocumentFiles)
#include "tst_documentfiles.moc"
