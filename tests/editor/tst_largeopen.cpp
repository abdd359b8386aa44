// Plain files opened in pieces while the window goes on: what arrives is
// what a whole open shows, byte for byte on saving; giving up leaves the
// document before as it was; a file changing while read is no fault.
#include "support/EditorFixture.h"

#include "editor/DocumentFiles.h"

#include <QFile>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Russian words in Windows-1251, lines ended by end, until size bytes.
QByteArray Lines(qsizetype size, QByteArray end)
{
    QRandomGenerator rng(866);
    QByteArray out;
    out.reserve(size + 100);
    while (out.size() < size) {
        for (int w = 3 + int(rng.bounded(10)); w > 0; --w) {
            for (int c = 2 + int(rng.bounded(8)); c > 0; --c)
                out += char(0xE0 + rng.bounded(32));
            out += ' ';
        }
        out += end;
    }
    return out;
}

bool Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TestLargeOpen : public QObject {
    Q_OBJECT
    EditorFixture f;
    QTemporaryDir dir;

    QString Path(const QString &name) const { return dir.filePath(name); }

private slots:
    void init()
    {
        f.SetUp();
        f.files->SetPiecesFrom(0);
    }
    void cleanup() { f.TearDown(); }

    void piecesGiveWhatAWholeOpenGives_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<bool>("shown");   // a view laid out (slow for lines of megabytes)
        QTest::newRow("1251, CR LF") << Lines(3 << 20, "\r\n") << int(Win1251) << true;
        QTest::newRow("1251, lone CR, no line end for megabytes")
            << Lines(6 << 20, "\r") << int(Win1251) << false;
        QTest::newRow("one line of 6 MB") << QByteArray(6 << 20, char(0xE0)) << int(Win1251) << false;
        QByteArray utf8 = "\xEF\xBB\xBF" + QString::fromUtf8("Привет, мир — ёж\n").repeated(200000).toUtf8();
        utf8.insert(utf8.size() / 2, "\xFF\xC3");   // bytes of no sequence stay bytes
        QTest::newRow("UTF-8 with mark and stray bytes") << utf8 << int(Utf8) << true;
        QByteArray mixed = Lines(2 << 20, "\n");
        mixed += Lines(2 << 20, "\r\n");
        mixed += "last line without an end";
        QTest::newRow("LF, then CR LF, last line open") << mixed << int(Win1251) << true;
        // Longer than a piece looks for its end: cut inside, its LF kept.
        QByteArray longLine = QByteArray(6 << 20, char(0xEE)) + "\n";
        longLine += Lines(1 << 20, "\r\n");
        QTest::newRow("a 6 MB line ending in LF among CR LF lines") << longLine << int(Win1251) << false;
        // A piece of short lines goes in a few thousand lines at a time.
        QTest::newRow("short lines") << QByteArray("ab\r\n").repeated(100000) << int(Win1251) << true;
    }
    void piecesGiveWhatAWholeOpenGives()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, encoding);
        QFETCH(bool, shown);
        QVERIFY(Write(Path("big.txt"), bytes));
        // Shown, the view scrolls only until its last line is at the bottom.
        f.Editor().resize(400, 300);
        f.Editor().setVisible(shown);
        QScrollBar *scroll = f.Editor().View()->verticalScrollBar();

        f.files->SetPiecesFrom(qint64(1) << 40);
        QVERIFY(f.files->LoadDocument(Path("big.txt"), PlainText));
        const QString whole = f.Shown();
        QCoreApplication::processEvents();
        const int wholeScroll = scroll->maximum();
        QVERIFY(f.host.progressShown.isEmpty());

        f.files->SetPiecesFrom(0);
        f.files->NewDocument();
        QVERIFY(f.files->LoadDocument(Path("big.txt"), PlainText));
        QCOMPARE(f.host.progressShown.size(), 1);
        QCOMPARE(f.host.progressEnded, 1);
        QVERIFY(!f.host.progress.isEmpty());
        QCOMPARE(f.host.progress.last(), 100);
        QVERIFY(std::is_sorted(f.host.progress.begin(), f.host.progress.end()));
        QCOMPARE(int(f.document.CurrentEncoding()), encoding);
        QVERIFY(f.Shown() == whole);
        QCoreApplication::processEvents();
        QCOMPARE(scroll->maximum(), wholeScroll);
        QVERIFY(!f.Editor().IsModified());
        QVERIFY(!f.Editor().IsReadOnly());
        QVERIFY(!f.Editor().Document()->isUndoAvailable());
        QCOMPARE(f.host.title, QStringLiteral("big.txt - Ondravelix"));

        // Saved unchanged: the same bytes.
        QVERIFY(f.files->SaveDocument());
        QFile saved(Path("big.txt"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll() == bytes);

        // And the document edits and undoes as any other.
        QTextCursor c(f.Editor().Document());
        c.movePosition(QTextCursor::End);
        f.Editor().SetTextCursor(c);
        f.Editor().TypeText(QStringLiteral("x"));
        QVERIFY(f.Editor().IsModified());
        f.Editor().Document()->undo();
        QVERIFY(f.Shown() == whole);
    }

    void givingUpLeavesTheDocumentBefore_data()
    {
        QTest::addColumn<int>("at");   // the percentage at which the user gives up
        QTest::newRow("as soon as it shows") << -1;
        QTest::newRow("halfway") << 50;
    }
    void givingUpLeavesTheDocumentBefore()
    {
        QFETCH(int, at);
        QVERIFY(Write(Path("big.txt"), Lines(8 << 20, "\r\n")));
        QVERIFY(f.OpenTypedPlainDocument(Path("small.txt")));
        const QString before = f.Shown();
        const QString title = f.host.title;

        f.host.GiveUpAt(at);
        QVERIFY(!f.files->LoadDocument(Path("big.txt"), PlainText));
        QCOMPARE(f.host.progressEnded, 1);
        QVERIFY(f.messages.isEmpty());
        QCOMPARE(f.Shown(), before);
        QCOMPARE(f.host.title, title);
        QCOMPARE(f.document.CurrentFile(), Path("small.txt"));
        QVERIFY(f.Editor().IsModified());
        QVERIFY(!f.Editor().IsReadOnly());
        QCOMPARE(f.Editor().TextCursor().anchor(), 7);
        QCOMPARE(f.Editor().TextCursor().position(), 2);
        f.Editor().Document()->undo();
        QCOMPARE(f.Shown(), QStringLiteral("first line\nsecond line\n"));
        QVERIFY(f.files->SaveDocument());
        QFile saved(Path("small.txt"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("first line\r\nsecond line\r\n"));
    }

    void aFileChangingWhileReadIsNoFault_data()
    {
        QTest::addColumn<bool>("grows");
        QTest::newRow("grows") << true;
        QTest::newRow("shrinks") << false;
    }
    void aFileChangingWhileReadIsNoFault()
    {
        QFETCH(bool, grows);
        const QByteArray original = Lines(24 << 20, "\r\n");
        QVERIFY(Write(Path("moving.txt"), original));
        std::atomic<bool> stop{false};
        // Another program appends lines, or cuts the file shorter and
        // shorter, all the while.
        std::thread other([&] {
            QFile file(Path("moving.txt"));
            if (!file.open(QIODevice::ReadWrite))
                return;
            qint64 size = original.size();
            while (!stop) {
                if (grows) {
                    file.seek(file.size());
                    file.write("добавлено\r\n");
                    file.flush();
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                } else if (size > 1024) {
                    size -= size / 64;
                    file.resize(size);
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                std::this_thread::yield();
            }
        });
        const bool loaded = f.files->LoadDocument(Path("moving.txt"), PlainText);
        stop = true;
        other.join();
        QVERIFY(loaded);
        QFile now(Path("moving.txt"));
        QVERIFY(now.open(QIODevice::ReadOnly));
        const QByteArray final = now.readAll();
        // What is shown is the file as some moment of it had it.
        const QByteArray shown = f.Editor().PlainBytes();
        if (grows)
            QVERIFY(shown.startsWith(original) && final.startsWith(shown));
        else
            QVERIFY(original.startsWith(shown));
        QCOMPARE(f.host.progress.last(), 100);
        // Saving over a file that changed since it was read asks first.
        if (final != shown) {
            f.answer = PromptAnswer::No;
            f.Editor().TypeText(QStringLiteral("x"));
            QVERIFY(!f.files->SaveDocument());
            QCOMPARE(f.questions.size(), 1);
        }
    }
};

QTEST_MAIN(TestLargeOpen)
#include "tst_largeopen.moc"
