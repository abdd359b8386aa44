#include "support/EditorFixture.h"

#include "editor/DocumentFiles.h"
#include "rtf/RtfReader.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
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
};

QTEST_MAIN(TestRichDocuments)
#include "tst_richdocuments.moc"
