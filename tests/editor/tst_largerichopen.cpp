// RTF files opened on a thread of their own while the window goes on: the
// document is the one a whole open gives, and belongs to the window's thread;
// giving up, or a file that is not RTF, leaves the document before as it was.
#include "support/EditorFixture.h"

#include "editor/DocumentFiles.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QThread>
#include <algorithm>

namespace {

// Russian paragraphs in Windows-1251 with runs of bold, italic and colour,
// and, when tables is set, a two-cell row after every tenth paragraph;
// until size bytes.
QByteArray Rtf(qsizetype size, bool tables)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fcharset204 Arial;}}"
                     "{\\colortbl;\\red200\\green0\\blue0;}\\pard\\plain\\fs24 ";
    const char *runs[] = {"{\\b ", "{\\i ", "{\\cf1 "};
    for (int n = 0; rtf.size() < size; ++n) {
        rtf += runs[n % 3];
        rtf += "\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2} \\'ec\\'e8\\'f0 ";
        rtf += QByteArray::number(n);
        rtf += "\\par\n";
        if (tables && n % 10 == 9)
            rtf += "\\trowd\\cellx2000\\cellx4000\\intbl \\'e4\\'e0\\cell {\\b \\'ed\\'e5\\'f2}\\cell\\row\\pard ";
    }
    return rtf + "}";
}

} // namespace

class TestLargeRichOpen : public QObject {
    Q_OBJECT
    EditorFixture f;
    QTemporaryDir dir;

    QString Path(const QString &name) const { return dir.filePath(name); }

    // What OpenTypedPlainDocument left, as it left it.
    void VerifyTypedPlainDocumentKept(const QString &title)
    {
        QCOMPARE(f.Shown(), QStringLiteral("firstЁЖ line\nsecond line\n"));
        QCOMPARE(f.host.title, title);
        QCOMPARE(f.document.CurrentFile(), Path("small.txt"));
        QCOMPARE(f.document.DocumentFormat(), std::uint32_t(PlainText));
        QVERIFY(!f.Editor().IsRich());
        QVERIFY(f.Editor().IsModified());
        QCOMPARE(f.Editor().TextCursor().anchor(), 7);
        QCOMPARE(f.Editor().TextCursor().position(), 2);
    }

private slots:
    void init() { f.SetUp(); }
    void cleanup() { f.TearDown(); }

    void aLargeOpenGivesWhatAWholeOpenGives_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::newRow("runs and paragraphs") << Rtf(3 << 20, false);
        QTest::newRow("tables among paragraphs") << Rtf(3 << 20, true);
        // Small enough to be read before the building starts.
        QTest::newRow("small") << Rtf(64 << 10, true);
    }
    void aLargeOpenGivesWhatAWholeOpenGives()
    {
        QFETCH(QByteArray, rtf);
        QVERIFY(WriteBytes(Path("big.rtf"), rtf));
        f.files->SetPiecesFrom(qint64(1) << 40);
        QVERIFY(f.files->LoadDocument(Path("big.rtf"), RichText));
        const QString whole = f.Editor().Document()->toHtml();
        QVERIFY(f.host.progressShown.isEmpty());

        f.files->SetPiecesFrom(0);
        f.files->NewDocument();
        QVERIFY(f.files->LoadDocument(Path("big.rtf"), RichText));
        QCOMPARE(f.host.progressShown, QStringList{QStringLiteral("Открытие big.rtf")});
        QCOMPARE(f.host.progressEnded, 1);
        QVERIFY(!f.host.progress.isEmpty());
        QCOMPARE(f.host.progress.last(), 100);
        QVERIFY(std::is_sorted(f.host.progress.begin(), f.host.progress.end()));
        QVERIFY(f.messages.isEmpty());

        QTextDocument *doc = f.Editor().Document();
        QCOMPARE(doc->thread(), QThread::currentThread());
        QVERIFY(f.Editor().IsRich());
        QCOMPARE(f.document.DocumentFormat(), std::uint32_t(RichText));
        QVERIFY(doc->toHtml() == whole);
        QVERIFY(!f.Editor().IsModified());
        QVERIFY(!doc->isUndoAvailable());
        QCOMPARE(f.host.title, QStringLiteral("big.rtf - Ondravelix"));

        // It edits and undoes as any other document, and lays out here.
        QTextCursor c(doc);
        c.movePosition(QTextCursor::End);
        f.Editor().SetTextCursor(c);
        f.Editor().TypeText(QStringLiteral("ж"));
        QVERIFY(f.Editor().IsModified());
        f.Editor().show();
        QCoreApplication::processEvents();
        doc->undo();
        QVERIFY(doc->toHtml() == whole);
    }

    void givingUpLeavesTheDocumentBefore_data()
    {
        QTest::addColumn<int>("at");   // the percentage at which the user gives up
        QTest::newRow("as soon as it shows") << -1;
        QTest::newRow("while it is built") << 40;
    }
    void givingUpLeavesTheDocumentBefore()
    {
        QFETCH(int, at);
        QVERIFY(WriteBytes(Path("big.rtf"), Rtf(16 << 20, true)));
        QVERIFY(f.OpenTypedPlainDocument(Path("small.txt")));
        const QString title = f.host.title;
        f.host.GiveUpAt(at);
        QVERIFY(!f.files->LoadDocument(Path("big.rtf"), RichText));
        QCOMPARE(f.host.progressEnded, 1);
        QVERIFY(f.messages.isEmpty());
        VerifyTypedPlainDocumentKept(title);
    }

    // A file given as RTF that is not: the user is told, nothing else changes.
    void aFileThatIsNotRtfIsRefused()
    {
        QVERIFY(WriteBytes(Path("plain.rtf"), QByteArray("not rich at all\r\n").repeated(1000)));
        QVERIFY(f.OpenTypedPlainDocument(Path("small.txt")));
        const QString title = f.host.title;
        QVERIFY(!f.files->LoadDocument(Path("plain.rtf"), RichText));
        QCOMPARE(f.host.progressEnded, 1);
        QCOMPARE(f.messages.size(), 1);
        QVERIFY(f.messages.first().contains(QStringLiteral("не является документом в формате RTF")));
        VerifyTypedPlainDocumentKept(title);
    }
};

QTEST_MAIN(TestLargeRichOpen)
#include "tst_largerichopen.moc"
