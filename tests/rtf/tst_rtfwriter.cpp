/*
 * Checks WriteRtf() in three ways: against literal RTF bytes, by reading its output back with
 * ReadRtf() and comparing the two documents, and by passing it through an external word processor.
 * WriteText() supplies the body bytes for the character table, while Describe() flattens a
 * document's formatting into text so that two documents can be compared as strings. The test
 * methods share no state, so each builds its own documents and can run alone. The external check
 * is skipped where the program is absent.
 */
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>
#include <QtTest>

namespace {

// Cutting at the colour table keeps font names and other header text out of what the character
// tests compare.
QByteArray WriteText(const QString &text)
{
    QTextDocument doc;
    QTextCursor(&doc).insertText(text);
    const QByteArray rtf = WriteRtf(doc);
    // The body follows the colour table.
    return rtf.mid(rtf.indexOf("\\colortbl"));
}

// Every property the reader and writer carry, for comparing two documents.
QString Describe(const QTextDocument &doc)
{
    // Gives one line per paragraph: block properties in square brackets, then a braced group for
    // each run of equal character format. Anything left out here can differ after a round trip
    // without a comparison noticing, so a newly supported property has to be added.
    QString out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat bf = b.blockFormat();
        out += QStringLiteral("[%1 a%2 l%3 r%4 i%5 t%6 b%7 %8]")
                   .arg(b.text())
                   .arg(int(bf.alignment() & Qt::AlignHorizontal_Mask))
                   .arg(bf.leftMargin())
                   .arg(bf.rightMargin())
                   .arg(bf.textIndent())
                   .arg(bf.topMargin())
                   .arg(bf.bottomMargin())
                   .arg(bool(b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore));
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            // A run with no family of its own is described by the document's default family, so it
            // equals a run that names that family outright. Colours go the other way: an unset
            // brush gives an empty string, which keeps "no colour" distinct from explicit black.
            out += QStringLiteral("{%1 w%2 i%3 u%4 s%5 p%6 v%7 f%8 c%9 g%10}")
                       .arg(it.fragment().text())
                       .arg(f.fontWeight())
                       .arg(f.fontItalic())
                       .arg(f.fontUnderline())
                       .arg(f.fontStrikeOut())
                       .arg(f.fontPointSize())
                       .arg(int(f.verticalAlignment()))
                       .arg(f.fontFamilies().toStringList().value(0, doc.defaultFont().family()))
                       .arg(f.foreground().style() == Qt::NoBrush ? QString() : f.foreground().color().name())
                       .arg(f.background().style() == Qt::NoBrush ? QString() : f.background().color().name());
        }
        out += u'\n';
    }
    return out;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs each as a test;
// characters_data() is instead called to supply the rows for characters().
class TestRtfWriter : public QObject {
    Q_OBJECT
private slots:
    void header();
    void characters_data();
    void characters();
    void roundTrip();
    void roundTripTable();
    void roundTripMergedCells();
    void roundTripStable();
    void roundTripManyFormats();
    void otherProgramOpensIt();
};

void TestRtfWriter::header()
{
    QTextDocument doc;
    // The run below sets no size, so it takes this one. RTF counts font sizes in half points,
    // which is why 11 appears as \fs22.
    doc.setDefaultFont(QFont("DejaVu Sans", 11));
    QTextCursor c(&doc);
    QTextCharFormat red;
    red.setForeground(QColor(255, 0, 0));
    red.setFontFamilies({"Arial"});
    c.insertText("x", red);
    const QByteArray rtf = WriteRtf(doc);
    QVERIFY2(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1251\\deff0"), rtf.constData());
    QVERIFY(rtf.contains("\\uc1"));
    QVERIFY(rtf.contains("{\\f0\\fnil\\fcharset204 DejaVu Sans;}"));
    QVERIFY(rtf.contains("{\\f1\\fnil\\fcharset204 Arial;}"));
    // The empty entry before the first semicolon is colour 0, the automatic colour, so red gets
    // index 1 and the run refers to it as \cf1.
    QVERIFY(rtf.contains("{\\colortbl;\\red255\\green0\\blue0;}"));
    QVERIFY(rtf.contains("\\f1\\fs22\\cf1 x"));
    QVERIFY(rtf.trimmed().endsWith('}'));
}

void TestRtfWriter::characters_data()
{
    // Each expected value is the tail of the document, closing brace included. Its leading space
    // is the delimiter that ends the last control word and is not part of the text.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("ascii") << u"Hello 1"_qs << QByteArray(" Hello 1}");
    QTest::newRow("escapes") << u"a\\b{c}"_qs << QByteArray(" a\\\\b\\{c\\}}");
    QTest::newRow("russian") << u"Да"_qs << QByteArray(" \\u1044\\'c4\\u1072\\'e0}");
    QTest::newRow("euro has a 1251 byte") << u"€"_qs << QByteArray(" \\u8364\\'88}");
    QTest::newRow("greek falls back to ?") << u"α"_qs << QByteArray(" \\u945?}");
    QTest::newRow("negative for high code units") << u"\uF0B7"_qs << QByteArray(" \\u-3913?}");
    QTest::newRow("surrogate pair") << u"😊"_qs << QByteArray(" \\u-10179?\\u-8694?}");
    QTest::newRow("tab and line") << u"a\tb\u2028c"_qs << QByteArray(" a\\tab b\\line c}");
    QTest::newRow("special spaces and hyphens") << u"a\u00A0b\u00ADc\u2011d"_qs << QByteArray(" a\\~b\\-c\\_d}");
    // The newline becomes a new block, and the second paragraph restates its alignment, font and
    // size after \pard and \plain have reset them.
    QTest::newRow("paragraphs") << u"a\nb"_qs << QByteArray(" a\\par\n\\pard\\ql\\plain\\f0\\fs18 b}");
}

void TestRtfWriter::characters()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    QByteArray body = WriteText(text);
    body = body.trimmed();
    // The default font size depends on the machine, so its half-point number is replaced by the 18
    // used in the table. With a 10 point default, \fs20 becomes \fs18.
    body.replace(QByteArray::number(int(std::lround(QTextDocument().defaultFont().pointSizeF() * 2))), "18");
    QVERIFY2(body.endsWith(expected), body.replace('\n', ' ').constData());
}

void TestRtfWriter::roundTrip()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    centred.setTopMargin(8);
    centred.setBottomMargin(16);
    c.setBlockFormat(centred);
    QTextCharFormat title;
    title.setFontWeight(QFont::Bold);
    title.setFontPointSize(18);
    title.setFontFamilies({"Liberation Serif"});
    c.insertText("Заголовок", title);

    QTextBlockFormat indented;
    indented.setAlignment(Qt::AlignJustify);
    indented.setLeftMargin(48);
    indented.setRightMargin(24);
    // A negative indent makes a hanging first line, so this also covers signed values.
    indented.setTextIndent(-24);
    c.insertBlock(indented);
    QTextCharFormat f;
    f.setFontPointSize(12);
    c.insertText("обычный ", f);
    QTextCharFormat g = f;
    g.setFontItalic(true);
    g.setFontUnderline(true);
    g.setForeground(QColor(0, 128, 0));
    c.insertText("курсив", g);
    // Starting again from f stops the italics, underline and colour of the previous run from
    // carrying over.
    g = f;
    g.setFontStrikeOut(true);
    g.setBackground(QColor(255, 255, 0));
    c.insertText(" зачёркнут", g);
    g = f;
    g.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    c.insertText("2", g);
    g.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    c.insertText("3", g);
    c.insertText(" {\\} € α 😊\tтаб", f);

    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    right.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.insertBlock(right);
    c.insertText("справа", f);
    // Default block formats must clear the right alignment and page break set above. The first of
    // these two blocks stays empty, to show that an empty paragraph survives.
    c.insertBlock(QTextBlockFormat());
    c.insertBlock(QTextBlockFormat());
    c.insertText("после пустой", f);

    const QByteArray rtf = WriteRtf(doc);
    // The run after the scripts ends them in so many words: some readers
    // do not take \plain as the end of a script.
    QCOMPARE(rtf.count("\\nosupersub"), 1);
    QTextDocument back;
    QVERIFY(ReadRtf(rtf, back));
    QCOMPARE(back.toRawText(), doc.toRawText());
    // Comparing line by line makes a failure show just the paragraph that differs. The size check
    // must come first, since the loop indexes both lists by the length of one.
    const QStringList got = Describe(back).split(u'\n'), want = Describe(doc).split(u'\n');
    QCOMPARE(got.size(), want.size());
    for (qsizetype i = 0; i < got.size(); ++i)
        QVERIFY2(got[i] == want[i], qPrintable(got[i] + "\n" + want[i]));
}

void TestRtfWriter::roundTripTable()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText("до");
    QTextTableFormat tf;
    tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 100), QTextLength(QTextLength::FixedLength, 200)});
    QTextTable *table = c.insertTable(2, 2, tf);
    table->cellAt(0, 0).firstCursorPosition().insertText("один");
    table->cellAt(0, 1).firstCursorPosition().insertText("два");
    QTextCursor cell = table->cellAt(1, 1).firstCursorPosition();
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cell.insertText("три", bold);
    // A second paragraph inside the cell must not be taken for a new cell or row. Cell (1, 0) is
    // left empty on purpose of coverage, as its text is never set.
    cell.insertBlock();
    cell.insertText("четыре");
    // insertTable() left the cursor inside the first cell, so a fresh one is moved to the end to
    // write after the table.
    c = QTextCursor(&doc);
    c.movePosition(QTextCursor::End);
    c.insertText("после");

    QTextDocument back;
    QVERIFY(ReadRtf(WriteRtf(doc), back));
    QCOMPARE(back.toRawText(), doc.toRawText());
    QTextTable *t = nullptr;
    for (QTextFrame *f : back.rootFrame()->childFrames())
        t = t ? t : qobject_cast<QTextTable *>(f);
    QVERIFY(t);
    QCOMPARE(t->rows(), 2);
    QCOMPARE(t->columns(), 2);
    QCOMPARE(t->cellAt(1, 1).firstCursorPosition().block().text(), u"три"_qs);
    QTextCursor inCell = t->cellAt(1, 1).firstCursorPosition();
    // charFormat() describes the character before the cursor, so the cursor first steps past one
    // letter of the bold word.
    inCell.movePosition(QTextCursor::NextCharacter);
    QCOMPARE(inCell.charFormat().fontWeight(), int(QFont::Bold));
    QCOMPARE(t->format().columnWidthConstraints().value(1).rawValue(), 200.0);
}

void TestRtfWriter::roundTripMergedCells()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextTable *table = c.insertTable(4, 3);
    const QString names = u"абвгдежзиклм"_qs;
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 3; ++col)
            table->cellAt(r, col).firstCursorPosition().insertText(names.mid(r * 3 + col, 1));
    // The three merges do not overlap: row 0 keeps column 2 single, row 1 keeps columns 0 and 1
    // single, and the rest of the grid belongs to the spans.
    table->mergeCells(0, 0, 1, 2); // across
    table->mergeCells(1, 2, 3, 1); // down
    table->mergeCells(2, 0, 2, 2); // both
    QTextDocument back;
    QVERIFY(ReadRtf(WriteRtf(doc), back));
    QCOMPARE(back.toPlainText(), doc.toPlainText());
    QTextTable *t = qobject_cast<QTextTable *>(back.rootFrame()->childFrames().value(0));
    QVERIFY(t);
    QCOMPARE(t->rows(), 4);
    QCOMPARE(t->columns(), 3);
    // cellAt() returns the merged cell for every position it covers, so (3, 1) must report row 2,
    // column 0 and spans of 2 by 2. Visiting all positions checks both the spans and where they
    // start.
    for (int r = 0; r < 4; ++r) {
        for (int col = 0; col < 3; ++col) {
            const QTextTableCell want = table->cellAt(r, col), got = t->cellAt(r, col);
            QCOMPARE(QList<int>({got.row(), got.column(), got.rowSpan(), got.columnSpan()}),
                     QList<int>({want.row(), want.column(), want.rowSpan(), want.columnSpan()}));
        }
    }
}

void TestRtfWriter::roundTripStable()
{
    // Written, read and written again: the same bytes.
    QTextDocument doc;
    doc.setPlainText(u"Строка один\n\nСтрока { три }\tтаб"_qs);
    const QByteArray first = WriteRtf(doc);
    QTextDocument back;
    QVERIFY(ReadRtf(first, back));
    // The default font is written as font 0, so both documents need the same one for the bytes to
    // match.
    back.setDefaultFont(doc.defaultFont());
    QCOMPARE(WriteRtf(back), first);
}

namespace {

// Converts an RTF file with the word processor, when it is installed.
bool Convert(const QString &soffice, const QTemporaryDir &dir, const QString &file, const QString &filter)
{
    QProcess p;
    p.setWorkingDirectory(dir.path());
    // A profile inside the temporary directory keeps the run apart from the user's own settings
    // and from an instance already open. The result lands in "out" under the input's base name, so
    // an RTF to RTF conversion does not overwrite its source.
    p.start(soffice, {"-env:UserInstallation=file://" + dir.filePath("profile"), "--headless", "--convert-to",
                      filter, "--outdir", dir.filePath("out"), file});
    // False covers a failed start, a run longer than three minutes and a non-zero exit code.
    return p.waitForFinished(180000) && p.exitCode() == 0;
}

} // namespace

void TestRtfWriter::roundTripManyFormats()
{
    // More formats than the writer keeps the words of, each met again after
    // many others, with scripts among them.
    QTextDocument doc;
    QTextCursor c(&doc);
    for (int round = 0; round < 3; ++round) {
        if (round > 0)
            c.insertBlock();
        for (int i = 0; i < 80; ++i) {
            QTextCharFormat f;
            f.setFontPointSize(8 + i % 10);
            f.setFontWeight(i % 2 ? QFont::Bold : QFont::Normal);
            // Keeps the 80 formats of a round distinct: i * 3 reaches at most 237, so both
            // channels stay in range and no colour repeats. The next round then meets the same 80
            // again.
            f.setForeground(QColor(i * 3, 0, 255 - i * 3));
            if (i % 7 == 0)
                f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
            // The text starts with a digit, which would be read as part of the preceding control
            // word's number if the delimiting space were lost.
            c.insertText(QString::number(i) + u"ф "_qs, f);
        }
    }
    QTextDocument back;
    QVERIFY(ReadRtf(WriteRtf(doc), back));
    QCOMPARE(Describe(back), Describe(doc));
}

void TestRtfWriter::otherProgramOpensIt()
{
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty())
        QSKIP("LibreOffice is not installed");
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(u"Привет, "_qs);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(u"мир"_qs, bold);
    c.insertBlock();
    // The explicit empty format stops the new paragraph from inheriting bold from the word before
    // it.
    c.insertText(u"Αλφα € 😊"_qs, QTextCharFormat());
    QTemporaryDir dir;
    QFile f(dir.filePath("doc.rtf"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(WriteRtf(doc));
    // Closing flushes the data to disk before the other process opens the file.
    f.close();

    QVERIFY(Convert(soffice, dir, f.fileName(), "txt:Text (encoded):UTF8"));
    QFile txt(dir.filePath("out/doc.txt"));
    QVERIFY(txt.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(txt.readAll());
    // The byte order mark and line endings of the exported text depend on the converter and
    // platform, so both are normalised before comparing.
    text.remove(QChar(0xFEFF));
    QCOMPARE(text.trimmed().replace("\r\n", "\n"), u"Привет, мир\nΑλφα € 😊"_qs);

    // Saved back as RTF by the other program, it reads with text and formatting.
    QVERIFY(Convert(soffice, dir, f.fileName(), "rtf:Rich Text Format"));
    QFile rtf(dir.filePath("out/doc.rtf"));
    QVERIFY(rtf.open(QIODevice::ReadOnly));
    QTextDocument back;
    QVERIFY(ReadRtf(rtf.readAll(), back));
    QCOMPARE(back.toPlainText(), u"Привет, мир\nΑλφα € 😊"_qs);
    // find() returns a cursor selecting the match, so the weight is read from the word's last
    // letter. Checking the plain word as well shows that bold has not spread over the line.
    QCOMPARE(back.find(u"мир"_qs).charFormat().fontWeight(), int(QFont::Bold));
    QCOMPARE(back.find(u"Привет"_qs).charFormat().fontWeight(), int(QFont::Normal));
}

// The test class is declared in a .cpp file, so its generated meta-object code has to be included
// at the end, after the class definition.
QTEST_MAIN(TestRtfWriter)
#include "tst_rtfwriter.moc"
