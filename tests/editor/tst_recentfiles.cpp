#include "support/EditorFixture.h"

#include "core/SettingsStore.h"
#include "editor/DocumentFiles.h"
#include "editor/PlaceCaret.h"
#include "editor/RecentFiles.h"
#include "platform/FileMount.h"

#include <QDir>
#include <QFileInfo>
#include <QTextBlock>
#include <QTest>
#include <memory>
#include <sys/stat.h>

namespace {

// What tells whether the settings file was written: its inode (a rewrite
// replaces it), its time and its bytes.
struct WrittenStamp {
    ino_t inode = 0;
    timespec changed {};
    QByteArray bytes;
    bool operator==(const WrittenStamp &o) const
    {
        return inode == o.inode && changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec
               && bytes == o.bytes;
    }
};

WrittenStamp Stamp(const QString &path)
{
    WrittenStamp s;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        s.inode = st.st_ino;
        s.changed = st.st_mtim;
    }
    s.bytes = ReadBytes(path);
    return s;
}

QString Slot(char digit)
{
    return ReadSettingString(QString(QLatin1Char(digit)) + QLatin1Char('F'), 261);
}

} // namespace

class TestRecentFiles : public QObject {
    Q_OBJECT
    EditorFixture f;
    QString dir;
    QString shmPrefix;
    int changes = 0;
    bool saveCaret = true;
    std::unique_ptr<RecentFiles> recent;

    QString Path(const QString &name) const { return dir + QLatin1Char('/') + name; }

    // Every successful load records the file.
    bool Load(const QString &path, std::uint32_t format) { return f.files->LoadDocument(path, format); }

    // Leaving the document: QuerySaveChanges stores its caret.
    void Leave() { QVERIFY(f.files->QuerySaveChanges()); }

    static void MakeFile(const QString &path)
    {
        if (!QFileInfo::exists(path))
            QVERIFY(WriteBytes(path, "text of " + QFile::encodeName(QFileInfo(path).fileName()) + "\r\n"));
    }

    // The name of a slot's file as the rows give it: relative to the test's
    // folder, "" for an empty slot.
    QString NameOf(const QString &stored) const
    {
        return stored.startsWith(dir + QLatin1Char('/')) ? stored.mid(dir.size() + 1) : stored;
    }

    // One step of a row; the snapshot of the settings is taken just before the
    // list itself may be touched (after the caret of the document left).
    void Run(const QString &step, const std::function<void()> &beforeListUse)
    {
        const QStringList w = step.split(QLatin1Char(' '));
        const QString verb = w.value(0);
        if (verb == QLatin1String("open") || verb == QLatin1String("shm")) {
            const QString path = verb == QLatin1String("open") ? Path(w.value(1)) : shmPrefix + w.value(1);
            MakeFile(path);
            Leave();
            beforeListUse();
            QVERIFY2(Load(path, PlainText), qPrintable(path));
            QCOMPARE(f.document.CurrentFile(), path);
        } else if (verb == QLatin1String("long")) {
            const QString path = Path(QString(qMax(1, 261 - int(dir.size()) - 1), QLatin1Char('x')));
            QCOMPARE(path.size(), 261);
            MakeFile(path);
            Leave();
            beforeListUse();
            QVERIFY(Load(path, PlainText));
        } else if (verb == QLatin1String("choose")) {
            const int k = w.value(1).toInt();
            const QString target = RecentFiles::PathAt(k);
            const QString before = f.document.CurrentFile(), shown = f.Shown();
            Leave();
            beforeListUse();
            recent->OpenRecentFile(k);
            if (!target.isEmpty() && QFileInfo::exists(target)) {
                QCOMPARE(f.document.CurrentFile(), target);
            } else {
                // A failed open leaves the document as it was.
                QCOMPARE(f.document.CurrentFile(), before);
                QCOMPARE(f.Shown(), shown);
            }
        } else if (verb == QLatin1String("link")) {
            QVERIFY(QFile::link(Path(w.value(2)), Path(w.value(1))));
        } else if (verb == QLatin1String("delete")) {
            QVERIFY(QFile::remove(Path(w.value(1))));
        } else if (verb == QLatin1String("list")) {
            beforeListUse();
            WriteSettingString(QStringLiteral("List"), w.value(1));
        } else if (verb == QLatin1String("caret")) {
            WriteSettingDword(w.value(1) + QLatin1String("FC"), w.value(2).toUInt());
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }

private slots:
    void initTestCase()
    {
        dir = TestHome() + QStringLiteral("/files");
        shmPrefix = QStringLiteral("/dev/shm/ondravelix-tst-recentfiles-%1-").arg(QCoreApplication::applicationPid());
        QDir().mkpath(dir);
        if (MountKindOf(dir) != MountKind::Fixed)
            QSKIP("the test's files are not on a fixed disk here");
    }

    void init()
    {
        f.SetUp();
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        changes = 0;
        saveCaret = true;
        RecentFiles::Hooks hooks;
        hooks.loadDocument = [this](const QString &path, std::uint32_t format) { return Load(path, format); };
        hooks.placeCaret = [this](int position) { PlaceCaret(f.Editor(), position); };
        hooks.listChanged = [this] { ++changes; };
        hooks.saveCaretPos = [this] { return saveCaret; };
        recent = std::make_unique<RecentFiles>(hooks);
        f.files->SetRecentFiles(recent.get());
    }

    void cleanup()
    {
        f.files->SetRecentFiles(nullptr);
        recent.reset();
        f.TearDown();
        const QDir shm(QStringLiteral("/dev/shm"));
        for (const QString &name : shm.entryList({QFileInfo(shmPrefix).fileName() + QLatin1Char('*')}, QDir::Files))
            QFile::remove(shm.filePath(name));
    }

    void cleanupTestCase() { QDir(dir).removeRecursively(); }

    void edgeCases_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("slotNames");    // "d=name …", "d=" for an empty slot
        QTest::addColumn<QString>("carets");   // "d=n …"
        QTest::addColumn<bool>("lastStepWrites");

        QStringList ten;
        for (int i = 0; i < 10; ++i)
            ten << QStringLiteral("open f%1").arg(i);

        QTest::newRow("fresh list fills 0, 1, 2") << QStringList{"open a", "open b", "open c"} << "210"
                                                 << "0=a 1=b 2=c 3=" << "0=0 1=0 2=0" << true;
        QTest::newRow("same file twice: one slot, moved to the front")
            << QStringList{"open a", "open b", "open a"} << "01" << "0=a 1=b 2=" << "" << true;
        QTest::newRow("the first file again writes nothing")
            << QStringList{"open a", "open b", "open b"} << "10" << "0=a 1=b" << "" << false;
        QTest::newRow("ten files") << ten << "9876543210" << "0=f0 9=f9" << "" << true;
        QTest::newRow("the eleventh file takes the least recent slot")
            << (ten + QStringList{"caret 0 123", "open f10"}) << "0987654321" << "0=f10 1=f1 9=f9" << "0=0"
            << true;
        QTest::newRow("with ten files, a freed slot goes before the least recent")
            << (ten + QStringList{"delete f3", "choose 6", "open new"}) << "3987654210" << "0=f0 3=new" << "3=0"
            << true;
        QTest::newRow("a deleted file chosen frees its slot")
            << QStringList{"open a", "open b", "open c", "delete b", "choose 1"} << "210" << "0=a 1= 2=c" << ""
            << true;
        QTest::newRow("the freed slot is reused first, its digit once in the list")
            << QStringList{"open a", "open b", "open c", "delete b", "choose 1", "open d"} << "120"
            << "0=a 1=d 2=c" << "1=0" << true;
        QTest::newRow("freed slots are reused lowest digit first")
            << QStringList{"open a", "open b", "open c", "delete b", "delete c", "choose 0", "choose 1", "open d",
                           "open e"}
            << "210" << "0=a 1=d 2=e" << "" << true;
        QTest::newRow("a List of 11 characters reads as empty")
            << QStringList{"open a", "open b", "list 01234567890", "open c"} << "0" << "0=c 1=b" << "" << true;
        QTest::newRow("a List of 10 characters is kept")
            << QStringList{"open a", "list 0123456789", "open a"} << "0123456789" << "0=a" << "" << false;
        QTest::newRow("a file on tmpfs is opened, not listed")
            << QStringList{"open a", "shm x"} << "0" << "0=a 1=" << "" << false;
        QTest::newRow("the same file through a symlink")
            << QStringList{"open a", "open b", "link l a", "open l"} << "01" << "0=a 1=b 2=" << "" << true;
        QTest::newRow("the link first, then the file itself, writes nothing")
            << QStringList{"link l a", "open a", "open l", "open a"} << "0" << "0=a 1=" << "" << false;
        QTest::newRow("letter case makes another file")
            << QStringList{"open book.txt", "open Book.txt"} << "10" << "0=book.txt 1=Book.txt" << "" << true;
        QTest::newRow("a path with $ is not listed") << QStringList{"open a", "open a$b.txt"} << "0" << "0=a 1="
                                                     << "" << false;
        QTest::newRow("a path too long for its value is not listed")
            << QStringList{"open a", "long"} << "0" << "0=a 1=" << "" << false;
        QTest::newRow("a position past the list opens nothing")
            << QStringList{"open a", "choose 5"} << "0" << "0=a" << "" << false;
        QTest::newRow("reopening the first file writes nothing")
            << QStringList{"open a", "open b", "choose 0"} << "10" << "0=a 1=b" << "" << false;
        QTest::newRow("reopening a file moves it to the front")
            << QStringList{"open a", "open b", "open c", "choose 2"} << "021" << "0=a 1=b 2=c" << "" << true;
    }
    void edgeCases()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, list);
        QFETCH(QString, slotNames);
        QFETCH(QString, carets);
        QFETCH(bool, lastStepWrites);

        WrittenStamp before;
        int changesBefore = 0;
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const bool last = i == steps.size() - 1;
            Run(steps[i], [&] {
                if (!last)
                    return;
                // Coarse file times must be able to tell a rewrite.
                QTest::qWait(20);
                before = Stamp(SettingsFilePath());
                changesBefore = changes;
            });
            if (QTest::currentTestFailed())
                return;
        }

        QCOMPARE(ReadSettingString(QStringLiteral("List"), 261), list);
        for (const QString &s : slotNames.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            QCOMPARE(QString(s[0]) + QLatin1Char('=') + NameOf(Slot(s[0].toLatin1())), s);
        for (const QString &c : carets.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            QCOMPARE(QString(c[0]) + QLatin1Char('=')
                         + QString::number(qint32(ReadSettingDword(c[0] + QLatin1String("FC"), 0xFFFFFFFFu))),
                     c);
        if (lastStepWrites) {
            QVERIFY(changes > changesBefore);
            QVERIFY(!(Stamp(SettingsFilePath()) == before));
        } else {
            QCOMPARE(changes, changesBefore);
            QVERIFY(Stamp(SettingsFilePath()) == before);
        }
    }

    // Leave a book at line 40, read another, reopen the book from the menu.
    void caretMemory_data()
    {
        QTest::addColumn<bool>("saveCaretPos");
        QTest::newRow("SaveCaretPos on") << true;
        QTest::newRow("SaveCaretPos off") << false;
    }
    void caretMemory()
    {
        QFETCH(bool, saveCaretPos);
        saveCaret = saveCaretPos;
        QByteArray book;
        for (int i = 1; i <= 100; ++i)
            book += "line " + QByteArray::number(i) + "\r\n";
        QVERIFY(WriteBytes(Path(QStringLiteral("book.txt")), book));
        QVERIFY(WriteBytes(Path(QStringLiteral("other.txt")), "other\r\n"));

        Run(QStringLiteral("open book.txt"), [] {});
        // A newly recorded file opens at the start.
        QCOMPARE(f.Editor().TextCursor().position(), 0);
        QTextCursor c(f.Editor().Document());
        const int line40 = f.Editor().Document()->findBlockByNumber(39).position() + 2;
        c.setPosition(line40);
        c.setPosition(line40 + 3, QTextCursor::KeepAnchor);   // a selection: its start is kept
        f.Editor().SetTextCursor(c);

        Run(QStringLiteral("open other.txt"), [] {});
        QCOMPARE(qint32(ReadSettingDword(QStringLiteral("0FC"), 0xFFFFFFFFu)), saveCaretPos ? line40 : 0);
        QCOMPARE(RecentFiles::PathAt(1), Path(QStringLiteral("book.txt")));
        Run(QStringLiteral("choose 1"), [] {});

        QCOMPARE(f.document.CurrentFile(), Path(QStringLiteral("book.txt")));
        const QTextCursor back = f.Editor().TextCursor();
        QVERIFY(!back.hasSelection());
        QCOMPARE(back.blockNumber(), saveCaretPos ? 39 : 0);
        QCOMPARE(back.position(), saveCaretPos ? line40 : 0);
    }

    void caretPastAShrunkFileGoesToItsEnd()
    {
        Run(QStringLiteral("open a"), [] {});
        Run(QStringLiteral("open b"), [] {});
        WriteSettingDword(QStringLiteral("0FC"), 100000);   // as another instance left it
        Run(QStringLiteral("choose 1"), [] {});
        QCOMPARE(f.document.CurrentFile(), Path(QStringLiteral("a")));
        QCOMPARE(f.Editor().TextCursor().position(), f.Editor().Document()->characterCount() - 1);
    }

    void noCaretIsKeptForAnUnlistedFile()
    {
        Run(QStringLiteral("open a"), [] {});
        recent->RememberCaret(Path(QStringLiteral("elsewhere.txt")), 7);
        QCOMPARE(qint32(ReadSettingDword(QStringLiteral("0FC"), 0xFFFFFFFFu)), 0);
        // The caret goes to the first slot with the file, listed or not.
        WriteSettingString(QStringLiteral("List"), QString());
        recent->RememberCaret(Path(QStringLiteral("a")), 7);
        QCOMPARE(qint32(ReadSettingDword(QStringLiteral("0FC"), 0xFFFFFFFFu)), 7);
    }

    // Only the lower-case ".rtf" anywhere in the path opens rich text.
    void formatOfARecentFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<quint32>("format");
        QTest::newRow("book.rtf") << "/home/ann/book.rtf" << quint32(RichText);
        QTest::newRow("BOOK.RTF") << "/home/ann/BOOK.RTF" << quint32(PlainText);
        QTest::newRow("a.rtf.txt") << "/home/ann/a.rtf.txt" << quint32(RichText);
        QTest::newRow("book.txt") << "/home/ann/book.txt" << quint32(PlainText);
    }
    void formatOfARecentFile()
    {
        QFETCH(QString, path);
        QFETCH(quint32, format);
        WriteSettingString(QStringLiteral("List"), QStringLiteral("3"));
        WriteSettingString(QStringLiteral("3F"), path);
        QString asked;
        std::uint32_t askedFormat = 0;
        RecentFiles::Hooks hooks;
        hooks.loadDocument = [&](const QString &p, std::uint32_t fmt) {
            asked = p;
            askedFormat = fmt;
            return true;
        };
        RecentFiles(hooks).OpenRecentFile(0);
        QCOMPARE(asked, path);
        QCOMPARE(askedFormat, format);
        QCOMPARE(Slot('3'), path);
    }
};

QTEST_MAIN(TestRecentFiles)
#include "tst_recentfiles.moc"
