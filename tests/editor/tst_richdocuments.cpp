#include "support/EditorFixture.h"

#include "editor/DocumentFiles.h"
#include "rtf/RtfReader.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

// Rich-text documents in the editor: files in and out, and the clipboard.
class TestRichDocuments : public QObject {
    Q_OBJECT
    EditorFixture f;
    QTemporaryDir dir;

    QString Path(const QString &name) const { return dir.filePath(name); }

    // The format of the character after position pos of the editor's document.
    QTextCharFormat FormatAfter(int pos)
    {
        QTextCursor c(f.Editor().Document());
        c.setPosition(pos + 1);
        return c.charFormat();
    }

private slots:
    void init() { f.SetUp(); }
    void cleanup() { f.TearDown(); }

    void loadShowsRussianTextWithFormatting()
    {
        const QString path = Path(QStringLiteral("doc.rtf"));
        QVERIFY(WriteBytes(path, "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 "
                                 "\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2, {\\b \\'ec\\'e8\\'f0}\\par}"));
        QVERIFY(f.files->LoadDocument(path, RichText));
        QVERIFY(f.Editor().IsRich());
        QCOMPARE(f.document.DocumentFormat(), RichText);
        QCOMPARE(f.document.CurrentFile(), path);
        QCOMPARE(f.Shown(), u"Привет, мир"_qs);
        QCOMPARE(FormatAfter(8).fontWeight(), int(QFont::Bold));
        QVERIFY(!f.Editor().IsModified());
        QVERIFY(f.messages.isEmpty());
    }

    void notRtfIsRefusedWithAMessage()
    {
        const QString before = Path(QStringLiteral("before.txt"));
        QVERIFY(WriteBytes(before, "previous"));
        QVERIFY(f.files->LoadDocument(before, PlainText));
        const QString path = Path(QStringLiteral("fake.rtf"));
        QVERIFY(WriteBytes(path, "\xcf\xf0\xe8\xe2\xe5\xf2 plain text"));
        QVERIFY(!f.files->LoadDocument(path, RichText));
        QCOMPARE(f.messages.size(), 1);
        QVERIFY(f.messages[0].contains(path));
        QVERIFY(f.messages[0].contains(u"RTF"_qs));
        QCOMPARE(f.document.CurrentFile(), before);
        QCOMPARE(f.document.DocumentFormat(), PlainText);
        QCOMPARE(f.Shown(), u"previous"_qs);
    }

    void saveWritesRtfThatReadsBack()
    {
        const QString path = Path(QStringLiteral("doc.rtf"));
        QVERIFY(WriteBytes(path, "{\\rtf1\\ansi\\ansicpg1251 \\'e4\\'e0 {\\i \\'ed\\'e5\\'f2}\\par}"));
        QVERIFY(f.files->LoadDocument(path, RichText));
        QTextCursor c(f.Editor().Document());
        c.movePosition(QTextCursor::End);
        c.insertText(u" € α"_qs);
        QVERIFY(f.Editor().IsModified());
        QVERIFY(f.files->SaveDocument());
        QVERIFY(!f.Editor().IsModified());
        const QByteArray saved = ReadBytes(path);
        QVERIFY(saved.startsWith("{\\rtf1\\ansi\\ansicpg1251"));
        QTextDocument back;
        QVERIFY(ReadRtf(saved, back));
        QCOMPARE(back.toPlainText(), u"да нет € α"_qs);
        QVERIFY(back.find(u"нет"_qs).charFormat().fontItalic());
        QVERIFY(f.messages.isEmpty());
    }

    void copyOffersRtfAndPasteReadsIt()
    {
        const QString path = Path(QStringLiteral("doc.rtf"));
        QVERIFY(WriteBytes(path, "{\\rtf1\\ansi\\ansicpg1251 a{\\b \\'e6\\'e8\\'f0}b}"));
        QVERIFY(f.files->LoadDocument(path, RichText));
        QTextCursor c(f.Editor().Document());
        c.setPosition(1);
        c.setPosition(4, QTextCursor::KeepAnchor);
        f.Editor().SetTextCursor(c);
        f.Editor().Copy();
        const QMimeData *data = QApplication::clipboard()->mimeData();
        QVERIFY(data);
        QTextDocument copied;
        QVERIFY(ReadRtf(data->data(u"text/rtf"_qs), copied));
        QCOMPARE(copied.toPlainText(), u"жир"_qs);

        // RTF from another program (no Qt form beside it) goes through the reader.
        auto *foreign = new QMimeData;
        foreign->setData(u"text/rtf"_qs, "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 X;}}\\f0 {\\i \\'ea\\'f3\\'f0\\'f1\\'e8\\'e2}}");
        foreign->setText(u"wrong"_qs);
        QApplication::clipboard()->setMimeData(foreign);
        c.movePosition(QTextCursor::End);
        f.Editor().SetTextCursor(c);
        f.Editor().Paste();
        QCOMPARE(f.Shown(), u"aжирbкурсив"_qs);
        QVERIFY(FormatAfter(5).fontItalic());
        QCOMPARE(FormatAfter(2).fontWeight(), int(QFont::Bold));
    }

    void largeDocumentsUseTheLineLayout_data()
    {
        QTest::addColumn<QByteArray>("paragraph");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("large");
        QTest::newRow("a letter") << QByteArray("\\qc\\sa200 \\'cf\\'e8\\'f1\\'fc\\'ec\\'ee\\par ") << 20 << false;
        QTest::newRow("many short paragraphs") << QByteArray("\\'e4\\'e0\\par ") << 50000 << false;
        QTest::newRow("over a million characters") << QByteArray("\\'e4\\'e0 \\'ed\\'e5\\'f2 \\par ") << 150000 << true;
        QTest::newRow("tall by spacing") << QByteArray("\\sb600 \\'e4\\'e0\\par ") << 120000 << true;
    }

    void largeDocumentsUseTheLineLayout()
    {
        QFETCH(QByteArray, paragraph);
        QFETCH(int, count);
        QFETCH(bool, large);
        const QString path = Path(QStringLiteral("doc.rtf"));
        QVERIFY(WriteBytes(path, "{\\rtf1\\ansi\\ansicpg1251 " + paragraph.repeated(count) + "}"));
        QVERIFY(f.files->LoadDocument(path, RichText));
        QCOMPARE(f.Editor().IsLargeRich(), large);
        QCOMPARE(qobject_cast<QPlainTextEdit *>(f.Editor().View()) != nullptr, large);
        QCOMPARE(f.Editor().Document()->blockCount(), count);
        // The alignment commands reach the paragraph in either view.
        f.Editor().SetAlignment(Qt::AlignRight);
        QCOMPARE(f.Editor().Document()->begin().blockFormat().alignment(), Qt::AlignRight);
    }

    void endOfATallDocumentIsReached()
    {
        // Spacing that takes the page layout past eight million pixels made it
        // spin; the line layout reaches the end at once. The limit is far
        // above what it takes.
        const QString path = Path(QStringLiteral("tall.rtf"));
        QVERIFY(WriteBytes(path, "{\\rtf1\\ansi\\ansicpg1251 " + QByteArray("\\sb600 \\'e4\\'e0\\par ").repeated(300000)
                                     + "{\\b \\'ea\\'ee\\'ed\\'e5\\'f6}}"));
        QVERIFY(f.files->LoadDocument(path, RichText));
        EditorControl &editor = f.Editor();
        editor.resize(600, 400);
        editor.show();
        QCoreApplication::processEvents();
        QElapsedTimer t;
        t.start();
        QTest::keyClick(editor.View(), Qt::Key_End, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QVERIFY2(t.elapsed() < 60000, qPrintable(QString::number(t.elapsed())));
        QVERIFY(editor.TextCursor().atEnd());
        QTextCursor last = editor.TextCursor();
        last.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
        QCOMPARE(last.selectedText(), u"конец"_qs);

        // Formats the view does not show stay in the document and the file.
        editor.SetTextCursor(last);
        editor.Copy();
        QTextDocument copied;
        QVERIFY(ReadRtf(QApplication::clipboard()->mimeData()->data(u"text/rtf"_qs), copied));
        QCOMPARE(copied.toPlainText(), u"конец"_qs);
        QCOMPARE(copied.find(u"конец"_qs).charFormat().fontWeight(), int(QFont::Bold));
        QTextCursor c(editor.Document());
        c.insertText(u"x"_qs);
        QVERIFY(f.files->SaveDocument());
        QTextDocument back;
        QVERIFY(ReadRtf(ReadBytes(path), back));
        QCOMPARE(back.blockCount(), 300001);
        QCOMPARE(back.findBlockByNumber(1).blockFormat().topMargin(), 40.0);
        QVERIFY(back.toPlainText().startsWith(u"xда\nда"_qs));
    }

    void previousDocumentIsDropped()
    {
        const QString path = Path(QStringLiteral("doc.rtf"));
        QVERIFY(WriteBytes(path, "{\\rtf1 a}"));
        QVERIFY(f.files->LoadDocument(path, RichText));
        QPointer<QTextDocument> first = f.Editor().Document();
        QVERIFY(f.files->LoadDocument(path, RichText));
        QVERIFY(f.Editor().Document() != first);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());
        QCOMPARE(f.Shown(), u"a"_qs);
    }
};

QTEST_MAIN(TestRichDocuments)
#include "tst_richdocuments.moc"
