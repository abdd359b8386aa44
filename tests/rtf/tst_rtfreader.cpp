/*
 * Feeds RTF bytes to ReadRtf and checks the QTextDocument it fills: the text, character and
 * paragraph formats, tables, damaged input, size limits and the time a view takes to lay the
 * result out. Table-driven tests flatten the document to one string through Read, while the format
 * tests keep the document and look up a piece of text with FormatAt or BlockAt. The large-input
 * tests build their expectation next to the input, from small reads or from a parallel list of
 * runs. Sample files are found through the ONDRAVELIX_SOURCE_DIR environment variable, so it must
 * point at the source tree before the run. The tests share no state; each one fills its own
 * document.
 */
#include "rtf/RtfReader.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextEdit>
#include <QTextTable>
#include <QtTest>

namespace {

// Returns the whole sample file. A file that can't be opened ends the test program through qFatal
// instead of failing one test, so a wrong source directory shows at once and isn't taken for a
// reader error.
QByteArray Fixture(const char *name)
{
    QFile f(qEnvironmentVariable("ONDRAVELIX_SOURCE_DIR") + "/tests/rtf/files/" + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return f.readAll();
}

// Flattens a read document to one string with a newline between paragraphs. It starts from
// toRawText because toPlainText would turn a no-break space into a plain space and the U+2028 of
// \line into a newline, and rows in text_data expect both characters as they are. A refused input
// gives a marker string, which differs from the empty string that a readable but textless file
// gives.
QString Read(const QByteArray &rtf)
{
    QTextDocument doc;
    if (!ReadRtf(rtf, doc))
        return QStringLiteral("<not rtf>");
    // Table cell boundaries show as U+FDD0/U+FDD1 in the raw text.
    return doc.toRawText().replace(QChar::ParagraphSeparator, u'\n').remove(QChar(0xFDD0)).remove(QChar(0xFDD1));
}

// The format of the character at the start of the first occurrence of text.
QTextCharFormat FormatAt(const QTextDocument &doc, const QString &text)
{
    // The search ignores case and stops at the first match, so the text passed in has to be
    // unambiguous in the document: a lone "a" would also match a capital A that comes earlier.
    const QTextCursor found = doc.find(text);
    // Text that isn't found gives a format with no properties set, so a check for bold, italic or
    // a colour then fails at the caller.
    if (found.isNull())
        return {};
    // QTextCursor takes a non-const document; the cast is there for reading, and nothing is edited
    // through this cursor.
    QTextCursor c(const_cast<QTextDocument *>(&doc));
    // charFormat describes the character before the cursor, so the cursor goes one past the start.
    // For a match at position 5 it stands at 6 and reports character 5; at 5 it would report the
    // character ahead of the match.
    c.setPosition(found.selectionStart() + 1);
    return c.charFormat();
}

// The paragraph format of the first match. It belongs to the whole block, so the place of the
// match within the paragraph doesn't matter. Text that isn't found leads to an invalid block and
// so to a default format: left aligned, with zero margins.
QTextBlockFormat BlockAt(const QTextDocument &doc, const QString &text)
{
    return doc.find(text).block().blockFormat();
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot whose name ends in _data fills
// the table for the slot of the same name without the ending, which then runs once per row.
class TestRtfReader : public QObject {
    Q_OBJECT
private slots:
    void text_data();
    void text();
    void notRtf_data();
    void notRtf();
    void damaged_data();
    void damaged();
    void deepNesting();
    void westernRussianFixture();
    void unicodeFixture();
    void characterFormatting();
    void breakCharactersOpenParagraphs();
    void paragraphFormatting();
    void table();
    void mergedCells();
    void largeTables();
    void largeFileReadsAsItsParts();
    void manyRunsKeepFormatsAndEdit();
    void libreOfficeExport();
    void wordStyleFixture();
    void linkAndScriptExports_data();
    void linkAndScriptExports();
    void textAfterStrayBrace();
    void lengthsFitAPage_data();
    void lengthsFitAPage();
    void hugeSpacingLaysOut();
};

// Each row is a complete RTF text and the flat text that Read must give for it. Backslashes are
// doubled for C++, so \\'cf here is \'cf in the RTF, one byte written in hex.
void TestRtfReader::text_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    // Code pages: which rule decides the meaning of \'hh and of raw 8-bit bytes.
    QTest::newRow("ansicpg1251 without fonts") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}") << u"Привет"_qs;
    // The font's charset decides over the document's code page: bytes CF F0 E8 E2 E5 F2 are
    // "Привет" in code page 1251, though \ansicpg names 1252.
    QTest::newRow("fcharset204 on a Western system")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset204 Arial;}}\\f0 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}") << u"Привет"_qs;
    QTest::newRow("raw 8-bit bytes in a Cyrillic font")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 \xcf\xf0\xe8\xe2\xe5\xf2}") << u"Привет"_qs;
    // The reverse of the row with charset 204: E9 is é in 1252 but й in 1251, so charset 0 has to
    // mean Western here and not "use the document's code page".
    QTest::newRow("fcharset0 under ansicpg1251")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 caf\\'e9}") << u"café"_qs;
    QTest::newRow("fcharset238") << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset238 Arial;}}\\f0 \\'9cwi\\'eaty}") << u"święty"_qs;
    QTest::newRow("fcharset161") << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset161 Arial;}}\\f0 \\'e1\\'e2\\'e3}") << u"αβγ"_qs;
    // Charset 1 names no script of its own, so the document's 1251 applies and E4 E0 reads as
    // "да".
    QTest::newRow("fcharset1 uses ansicpg") << QByteArray("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset1 Arial;}}\\f0 \\'e4\\'e0}") << u"да"_qs;
    QTest::newRow("cpg overrides fcharset")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0\\cpg1251 Arial;}}\\f0 \\'e4\\'e0}") << u"да"_qs;
    // With neither \ansicpg nor a font table, E4 is ä and 80 is €, as in code page 1252.
    QTest::newRow("default is 1252") << QByteArray("{\\rtf1 \\'e4\\'80}") << u"ä€"_qs;
    // A run of \'hh ends where anything else begins: a \'h of one digit, a
    // control byte among them is dropped, a line break goes unseen.
    QTest::newRow("hex run with a short one") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'e4\\'e0\\'ex\\'e4}") << u"даxд"_qs;
    // \'01 leaves nothing behind, while \'09 is a tab and stays in the text between the two
    // letters.
    QTest::newRow("hex run with control bytes") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'e4\\'01\\'09\\'e0}") << u"д\tа"_qs;
    QTest::newRow("hex run across a line break") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'e4\r\n\\'e0{\\b\\'e4}}") << u"дад"_qs;
    // The same byte E4 is read twice: in font 0 it is ä, and after \plain, which goes back to the
    // default font 1 with charset 204, it is д.
    QTest::newRow("plain returns to deff")
        << QByteArray("{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset204 B;}}\\f0\\'e4\\plain\\'e4}") << u"äд"_qs;
    QTest::newRow("font switch inside a group is scoped")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset204 B;}}\\f0 {\\f1\\'e4}\\'e4}") << u"дä"_qs;
    // One character spread over two escapes: 82 and A0 must be collected and decoded together,
    // since 82 alone is just the lead byte of a pair.
    QTest::newRow("shift-jis pair") << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 M;}}\\f0 \\'82\\'a0}") << u"あ"_qs;

    // \uN and its fallback characters.
    QTest::newRow("u with uc1 and hex fallback") << QByteArray("{\\rtf1\\uc1 \\u1076\\'e4\\u1072\\'e0}") << u"да"_qs;
    QTest::newRow("u with uc0 keeps what follows") << QByteArray("{\\rtf1\\uc0 \\u1076\\'e4}") << u"дä"_qs;
    QTest::newRow("u with uc2") << QByteArray("{\\rtf1\\uc2 \\u1076\\'e4\\'e4x}") << u"дx"_qs;
    QTest::newRow("uc2 with raw text fallback") << QByteArray("{\\rtf1\\uc2\\u1076 abc}") << u"дc"_qs;
    QTest::newRow("default uc is 1") << QByteArray("{\\rtf1 \\u1076?a}") << u"дa"_qs;
    QTest::newRow("negative u") << QByteArray("{\\rtf1 \\u-3913?}") << u"\uF0B7"_qs;
    // -10179 and -8694 are D83D and DE0A once 65536 is added, the two halves of U+1F60A. The ?
    // between them is the first half's fallback and must not break the pair apart.
    QTest::newRow("surrogate pair") << QByteArray("{\\rtf1 \\u-10179?\\u-8694?}") << u"😊"_qs;
    // A half without its partner becomes one U+FFFD, so no unpaired surrogate reaches the
    // document. The x is ordinary text because the ? has already used up the single fallback.
    QTest::newRow("lone high surrogate") << QByteArray("{\\rtf1 \\u-10179?x}") << u"\uFFFDx"_qs;
    QTest::newRow("lone low surrogate") << QByteArray("{\\rtf1 \\u-8694?x}") << u"\uFFFDx"_qs;
    QTest::newRow("out of range u") << QByteArray("{\\rtf1 \\u99999?x}") << u"\uFFFDx"_qs;
    // Inside the group two question marks are skipped. After it the count is back to 1, so one is
    // skipped and the last one is text.
    QTest::newRow("uc is scoped to the group") << QByteArray("{\\rtf1 {\\uc2 \\u1076??}\\u1076??}") << u"дд?"_qs;
    // Three fallback characters are due, but the group closes first. The rest of the count is
    // dropped, otherwise "abc" would be lost.
    QTest::newRow("a brace ends the fallback") << QByteArray("{\\rtf1\\uc3 {\\u1076}abc}") << u"дabc"_qs;
    // The skipped \par does not break the paragraph: as a fallback a control word counts as one
    // character and has no effect.
    QTest::newRow("a control word counts as one") << QByteArray("{\\rtf1\\uc1 \\u1076\\par x}") << u"дx"_qs;
    QTest::newRow("a bin block counts as one") << QByteArray("{\\rtf1\\uc1 \\u1076\\bin3 abcx}") << u"дx"_qs;
    QTest::newRow("document properties under upr")
        << QByteArray("{\\rtf1 {\\upr{\\title A}{\\*\\ud{\\title B}}}x}") << u"x"_qs;
    QTest::newRow("upr takes the ud part")
        << QByteArray("{\\rtf1 {\\upr{ansi}{\\*\\ud{\\u1070?\\u1085?}}}!}") << u"Юн!"_qs;

    // Destinations.
    QTest::newRow("unknown starred group is skipped") << QByteArray("{\\rtf1 a{\\*\\foo b{c}d}e}") << u"ae"_qs;
    // Without \* an unknown control word is dropped and the text of its group stays, in contrast
    // to the starred group in the row before.
    QTest::newRow("unknown word keeps its text") << QByteArray("{\\rtf1 a{\\foo b}c\\bar d}") << u"abcd"_qs;
    QTest::newRow("field result kept, instruction skipped")
        << QByteArray("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}}") << u"link"_qs;
    QTest::newRow("starred field result kept")
        << QByteArray("{\\rtf1 a {\\field{\\*\\fldinst {HYPERLINK \"x\"}}{\\*\\fldrslt{\\b link}}} b}") << u"a link b"_qs;
    QTest::newRow("skipped destinations")
        << QByteArray("{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}{\\header h}{\\footer f}{\\pict 0102}{\\object o}a}") << u"a"_qs;
    QTest::newRow("bin with braces in a skipped group") << QByteArray("{\\rtf1 {\\pict\\bin5 }}{{\\}x}") << u"x"_qs;
    // The block claims 100000 bytes where three are left. It takes what there is up to the end, so
    // "xyz" is binary data and not text.
    QTest::newRow("bin clamped to the end") << QByteArray("{\\rtf1 a\\bin100000 xyz") << u"a"_qs;
    // Skipping covers everything nested in the starred group, so q, r and s are gone. The
    // unstarred \w passes its inner text t through.
    QTest::newRow("nested unknown destinations")
        << QByteArray("{\\rtf1 a{\\*\\x{\\y{\\*\\z q}r}s}{\\w{\\v0 t}}b}") << u"atb"_qs;

    // Special characters and breaks.
    QTest::newRow("symbols")
        << QByteArray("{\\rtf1 \\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote\\bullet\\~\\-\\_\\\\\\{\\}}")
        << u"—–‘’“”•\u00A0\u00AD\u2011\\{}"_qs;
    // \line stays within the paragraph as U+2028, unlike \par, which begins a new one.
    QTest::newRow("tab and line") << QByteArray("{\\rtf1 a\\tab b\\line c}") << u"a\tb\u2028c"_qs;
    QTest::newRow("backslash newline is par") << QByteArray("{\\rtf1 a\\\nb\\\r\nc}") << u"a\nb\nc"_qs;
    QTest::newRow("raw line breaks ignored") << QByteArray("{\\rtf1 a\r\nb\nc}") << u"abc"_qs;
    // A \par with nothing after it ends the last paragraph without opening an empty one. The next
    // row shows that an empty paragraph between two texts does count.
    QTest::newRow("closing par adds no line") << QByteArray("{\\rtf1 a\\par b\\par }") << u"a\nb"_qs;
    QTest::newRow("empty paragraphs kept") << QByteArray("{\\rtf1 a\\par\\par b}") << u"a\n\nb"_qs;
    QTest::newRow("page and sect") << QByteArray("{\\rtf1 a\\page b\\sect c}") << u"a\nb\nc"_qs;
    // One space after a control word belongs to the word, so of the two after \b the second is
    // text. The line break after \b0 ends that word and adds nothing.
    QTest::newRow("delimiting space eaten once") << QByteArray("{\\rtf1 \\b  x\\b0\r\ny}") << u" xy"_qs;
    QTest::newRow("hidden text dropped") << QByteArray("{\\rtf1 a{\\v b}c}") << u"ac"_qs;
    QTest::newRow("long control word") << QByteArray("{\\rtf1 a\\abcdefghijklmnopqrstuvwxyzabcdefghijklmnop b}") << u"ab"_qs;
    // Both parameters are far beyond a 32-bit int. The text must come through whatever becomes of
    // the values.
    QTest::newRow("huge parameter") << QByteArray("{\\rtf1 \\fs99999999999999999 a\\uc99999999999 }") << u"a"_qs;
    QTest::newRow("leading BOM and whitespace") << QByteArray("\xEF\xBB\xBF \r\n{\\rtf1 a}") << u"a"_qs;
    QTest::newRow("nested cells flattened")
        << QByteArray("{\\rtf1 \\pard\\intbl\\itap2 a\\nestcell b\\nestcell{\\*\\nesttableprops\\trowd\\nestrow}{\\nonesttables\\par}\\pard\\intbl\\itap1\\cell\\row}")
        << u"a\nb\n"_qs;
}

void TestRtfReader::text()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QCOMPARE(Read(rtf), expected);
}

// Inputs that must be refused. The signature has to come first: an x before it is enough to refuse
// the file, whereas a byte order mark and blanks are accepted by a row in text_data.
void TestRtfReader::notRtf_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("plain text") << QByteArray("Привет, мир");
    QTest::newRow("rtf later in the file") << QByteArray("x{\\rtf1 a}");
    QTest::newRow("brace only") << QByteArray("{");
    QTest::newRow("other control word") << QByteArray("{\\rtx1 a}");
}

void TestRtfReader::notRtf()
{
    QFETCH(QByteArray, data);
    QTextDocument doc;
    // The document is filled beforehand to show that a refused read leaves the earlier content in
    // place and doesn't hand back an emptied document.
    doc.setPlainText("previous");
    QVERIFY(!ReadRtf(data, doc));
    QCOMPARE(doc.toPlainText(), u"previous"_qs);
}

// These inputs all begin as valid RTF, so ReadRtf must accept them and keep the text that came
// before and around the damage. A refusal would show as the marker string from Read.
void TestRtfReader::damaged_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");
    QTest::newRow("truncated in a word") << QByteArray("{\\rtf1 abc\\par de\\pa") << u"abc\nde"_qs;
    QTest::newRow("truncated in hex") << QByteArray("{\\rtf1\\ansicpg1251 \\'e4\\'") << u"д"_qs;
    QTest::newRow("truncated after backslash") << QByteArray("{\\rtf1 ab\\") << u"ab"_qs;
    // Font names are not document text, so the result is empty. It is still a successful read,
    // which Read tells apart from a refusal.
    QTest::newRow("truncated in a font table") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Ari") << QString();
    // Four fallback characters are due and the input ends; the letter itself must already have
    // been kept.
    QTest::newRow("truncated inside u fallback") << QByteArray("{\\rtf1\\uc4 x\\u1076") << u"xд"_qs;
    QTest::newRow("missing closing braces") << QByteArray("{\\rtf1 {\\b a{\\i b") << u"ab"_qs;
    QTest::newRow("extra closing braces") << QByteArray("{\\rtf1 a}}}b}") << u"ab"_qs;
    // After the outermost group has closed, blanks between words are still text, while those
    // around the last stray brace up to the end add nothing.
    QTest::newRow("blanks between words after the document")
        << QByteArray("{\\rtf1\\ansicpg1251 a} \\'e4\\'e0 \\'ed\\'e5\\tab\\'f2 } \t ") << u"a да не\tт"_qs;
    // With no hex digit after it, \' is dropped and the letters stay as text. In \'4 the lone
    // digit is dropped too, so no 4 appears.
    QTest::newRow("bad hex digits") << QByteArray("{\\rtf1 \\'zzq\\'4}") << u"zzq"_qs;
    // The length is given because the literal contains a zero byte, where the plain constructor
    // would stop. 14 bytes reach as far as the b, so the closing brace is left out and the group
    // stays open as well.
    QTest::newRow("binary garbage")
        << QByteArray("{\\rtf1 a\x01\x02\x00\x1f b}", 14) << u"a b"_qs;
    // A negative length skips nothing: the b after the delimiting space is text.
    QTest::newRow("negative bin") << QByteArray("{\\rtf1 a\\bin-5 b}") << u"ab"_qs;
}

void TestRtfReader::damaged()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QCOMPARE(Read(rtf), expected);
}

void TestRtfReader::deepNesting()
{
    // 10,000 nested groups closed again: the text inside survives as flat text.
    QByteArray nested = "{\\rtf1 a";
    // The b lies 10,000 groups deep and the c is back in the outermost one. Getting "abc" means
    // that no text is lost on the way down or up.
    nested += QByteArray(10000, '{') + "\\b b" + QByteArray(10000, '}') + "c}";
    QCOMPARE(Read(nested), u"abc"_qs);

    // 100,000 groups that never close.
    QByteArray open = "{\\rtf1 a";
    for (int i = 0; i < 100000; ++i)
        open += "{x";
    const QString text = Read(open);
    // One a and 100,000 times x: no letter may be lost, however deep the groups go and though none
    // of them is closed.
    QCOMPARE(text.size(), 100001);
    QVERIFY(text.startsWith(u"ax"));

    // Formatting restores correctly around the depth limit.
    QByteArray mixed = "{\\rtf1 " + QByteArray(1200, '{') + "\\b x" + QByteArray(1200, '}') + "y}";
    QTextDocument doc;
    QVERIFY(ReadRtf(mixed, doc));
    QCOMPARE(doc.toPlainText(), u"xy"_qs);
    // The \b was set in the innermost of 1200 groups, and y comes after all of them have closed.
    // If opening and closing braces were not counted alike past the limit, y would come out bold.
    QCOMPARE(FormatAt(doc, "y").fontWeight(), int(QFont::Normal));
}

void TestRtfReader::westernRussianFixture()
{
    QTextDocument doc;
    QVERIFY(ReadRtf(Fixture("western-russian.rtf"), doc));
    QCOMPARE(doc.toRawText().replace(QChar::ParagraphSeparator, u'\n'),
             u"Заголовок\nПривет, мир! Hello été.\nТекст зачёркнут H2O x2"_qs);
    QCOMPARE(FormatAt(doc, "Заголовок").fontWeight(), int(QFont::Bold));
    QCOMPARE(FormatAt(doc, "Заголовок").fontPointSize(), 16.0);
    QCOMPARE(FormatAt(doc, "Заголовок").fontFamilies().toStringList(), QStringList{"Calibri"});
    QCOMPARE(BlockAt(doc, "Заголовок").alignment(), Qt::AlignHCenter);
    QCOMPARE(FormatAt(doc, "мир").foreground().color(), QColor(255, 0, 0));
    QVERIFY(FormatAt(doc, "мир").fontItalic());
    QVERIFY(!FormatAt(doc, "Привет").fontItalic());
    QCOMPARE(FormatAt(doc, "Hello").fontFamilies().toStringList(), QStringList{"Arial"});
    QVERIFY(FormatAt(doc, "Текст").fontUnderline());
    QVERIFY(FormatAt(doc, "зачёркнут").fontStrikeOut());
    QCOMPARE(BlockAt(doc, "Текст").alignment(), Qt::AlignJustify);
    // Lengths arrive in pixels at 15 twips each, so 48, 24, -24, 8 and 16 correspond to 720, 360,
    // -360, 120 and 240 twips. The negative first-line indent makes a hanging paragraph.
    QCOMPARE(BlockAt(doc, "Текст").leftMargin(), 48.0);
    QCOMPARE(BlockAt(doc, "Текст").rightMargin(), 24.0);
    QCOMPARE(BlockAt(doc, "Текст").textIndent(), -24.0);
    QCOMPARE(BlockAt(doc, "Текст").topMargin(), 8.0);
    QCOMPARE(BlockAt(doc, "Текст").bottomMargin(), 16.0);
}

void TestRtfReader::unicodeFixture()
{
    QTextDocument doc;
    QVERIFY(ReadRtf(Fixture("unicode-upr.rtf"), doc));
    // Comparing the whole text, not a part of it, also catches text leaking in from groups that
    // should be skipped.
    QCOMPARE(doc.toRawText().replace(QChar::ParagraphSeparator, u'\n'),
             u"Юникод\n•\tПункт\nссылка\nafter pict\nαεταkept\nконец"_qs);
    QCOMPARE(FormatAt(doc, "ссылка").foreground().color(), QColor(0, 128, 0));
    QVERIFY(FormatAt(doc, "ссылка").fontUnderline());
    QCOMPARE(FormatAt(doc, "Юникод").fontFamilies().toStringList(), QStringList{"Times New Roman"});
    QCOMPARE(BlockAt(doc, "Пункт").leftMargin(), 48.0);
}

void TestRtfReader::characterFormatting()
{
    // Each small group sets one property or switches it off again and holds a single letter, so a
    // wrong format points straight at its control word. The groups also keep the properties from
    // leaking into the next letter.
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}"
                           "{\\colortbl;\\red10\\green20\\blue30;\\red200\\green100\\blue0;}"
                           "\\f0 {\\b b}{\\b\\b0 n}{\\i i}{\\ul u}{\\ul\\ul0 v}{\\ulnone w}{\\uldb d}{\\strike s}{\\fs40 f}"
                           "{\\f1 c}{\\cf1 k}{\\cb2 g}{\\highlight1 h}{\\chcbpat2 p}{\\super x}{\\sub y}{\\super\\nosupersub z}"
                           "{\\up8 r}{\\dn4 t}{\\up\\up0 o}{\\b\\i\\plain q}}";
    QTextDocument doc;
    QVERIFY(ReadRtf(rtf, doc));
    // The checks below address letters by their index in this string of 21, so they mean something
    // only if the text is exactly this.
    QCOMPARE(doc.toPlainText(), u"bniuvwdsfckghpxyzrtoq"_qs);
    // Takes a letter's index, 0 for b up to 20 for q. The cursor goes behind the letter because
    // charFormat looks at the character before it.
    auto at = [&](int pos) {
        QTextCursor c(&doc);
        c.setPosition(pos + 1);
        return c.charFormat();
    };
    QCOMPARE(at(0).fontWeight(), int(QFont::Bold));
    QCOMPARE(at(1).fontWeight(), int(QFont::Normal));
    QVERIFY(at(2).fontItalic());
    QVERIFY(at(3).fontUnderline());
    QVERIFY(!at(4).fontUnderline());
    QVERIFY(!at(5).fontUnderline());
    QVERIFY(at(6).fontUnderline());
    QVERIFY(at(7).fontStrikeOut());
    // \fs counts half-points: 40 is 20 points. The letter before it has no \fs and shows the
    // default of 12.
    QCOMPARE(at(8).fontPointSize(), 20.0);
    QCOMPARE(at(7).fontPointSize(), 12.0);
    QCOMPARE(at(9).fontFamilies().toStringList(), QStringList{"Courier New"});
    QCOMPARE(at(8).fontFamilies().toStringList(), QStringList{"Arial"});
    // The colour table opens with a bare semicolon, which is entry 0, the automatic colour. So
    // \cf1 is 10,20,30, and index 2 below is 200,100,0.
    QCOMPARE(at(10).foreground().color(), QColor(10, 20, 30));
    // \cb, \highlight and \chcbpat are three ways to colour the ground behind text, and all of
    // them end up in the background brush.
    QCOMPARE(at(11).background().color(), QColor(200, 100, 0));
    QCOMPARE(at(12).background().color(), QColor(10, 20, 30));
    QCOMPARE(at(13).background().color(), QColor(200, 100, 0));
    QCOMPARE(at(14).verticalAlignment(), QTextCharFormat::AlignSuperScript);
    QCOMPARE(at(15).verticalAlignment(), QTextCharFormat::AlignSubScript);
    QCOMPARE(at(16).verticalAlignment(), QTextCharFormat::AlignNormal);
    // raised and lowered baselines, as other word processors save scripts
    QCOMPARE(at(17).verticalAlignment(), QTextCharFormat::AlignSuperScript);
    QCOMPARE(at(18).verticalAlignment(), QTextCharFormat::AlignSubScript);
    QCOMPARE(at(19).verticalAlignment(), QTextCharFormat::AlignNormal);
    // \plain takes back the \b and \i set just before it in the same group.
    QCOMPARE(at(20).fontWeight(), int(QFont::Normal));
    QVERIFY(!at(20).fontItalic());
    QCOMPARE(at(20).background().style(), Qt::NoBrush);
}

void TestRtfReader::breakCharactersOpenParagraphs()
{
    // Line feeds, returns and paragraph separators given as \uN are
    // paragraph ends in the document, not characters inside a line.
    const QByteArray rtf = "{\\rtf1 a\\u8233?b{\\b c\\u10?d\\u13?e}f}";
    QTextDocument doc;
    QVERIFY(ReadRtf(rtf, doc));
    QStringList blocks;
    // Going block by block shows real paragraphs. In a flat string, a separator character left
    // inside a line could look the same as a paragraph end.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        blocks << b.text();
    QCOMPARE(blocks, (QStringList{u"a"_qs, u"bc"_qs, u"d"_qs, u"ef"_qs}));
    // The break that opens d's paragraph lies inside the bold group, so the character format must
    // carry over it. It ends with the group, which is why f is normal.
    QCOMPARE(FormatAt(doc, u"d"_qs).fontWeight(), int(QFont::Bold));
    QCOMPARE(FormatAt(doc, u"f"_qs).fontWeight(), int(QFont::Normal));
}

void TestRtfReader::paragraphFormatting()
{
    const QByteArray rtf = "{\\rtf1 \\pard\\qc\\qr a\\par \\ql b\\par\\pard\\qj c\\par\\pard\\li1500\\fi-300 d\\par\\pard e}";
    QTextDocument doc;
    QVERIFY(ReadRtf(rtf, doc));
    QCOMPARE(BlockAt(doc, "a").alignment(), Qt::AlignRight); // the last one wins
    QCOMPARE(BlockAt(doc, "b").alignment(), Qt::AlignLeft);
    QCOMPARE(BlockAt(doc, "c").alignment(), Qt::AlignJustify);
    // 1500 twips / 15 = 100 pixels, and -300 / 15 = -20.
    QCOMPARE(BlockAt(doc, "d").leftMargin(), 100.0);
    QCOMPARE(BlockAt(doc, "d").textIndent(), -20.0);
    // \pard resets the paragraph, so the margin of d does not reach e.
    QCOMPARE(BlockAt(doc, "e").leftMargin(), 0.0);
}

void TestRtfReader::table()
{
    QTextDocument doc;
    QVERIFY(ReadRtf(Fixture("table.rtf"), doc));
    QTextTable *table = nullptr;
    // Child frames can be of other kinds, for which the cast gives null. The condition keeps the
    // first table found.
    for (QTextFrame *f : doc.rootFrame()->childFrames())
        table = table ? table : qobject_cast<QTextTable *>(f);
    QVERIFY(table);
    QCOMPARE(table->rows(), 2);
    QCOMPARE(table->columns(), 2);
    // Selects from the first to the last position inside the cell, so a cell of several paragraphs
    // comes back whole, with newlines between them. The cell "1\n2" below depends on that.
    auto cellText = [&](int r, int c) {
        const QTextTableCell cell = table->cellAt(r, c);
        QTextCursor cur(&doc);
        cur.setPosition(cell.firstPosition());
        cur.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
        return cur.selection().toRawText().replace(QChar::ParagraphSeparator, u'\n');
    };
    QCOMPARE(cellText(0, 0), u"АБ"_qs);
    QCOMPARE(cellText(0, 1), u"ВГ"_qs);
    QCOMPARE(cellText(1, 0), u"1\n2"_qs);
    QCOMPARE(cellText(1, 1), u"3"_qs);
    QCOMPARE(FormatAt(doc, "3").fontWeight(), int(QFont::Bold));
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 2);
    QCOMPARE(widths[1].rawValue(), 200.0); // 3000 twips
    // The text around the table stays outside it, as the first and the last block of the document.
    QCOMPARE(doc.begin().text(), u"До"_qs);
    QCOMPARE(doc.lastBlock().text(), u"После"_qs);
}

void TestRtfReader::mergedCells()
{
    // Merges across (\clmgf, \clmrg), down (\clvmgf, \clvmrg) and both, as
    // word processors save them: each covered place keeps an empty cell.
    const QByteArray rtf = "{\\rtf1\\ansi\n"
                           "\\trowd\\clmgf\\cellx3000\\clmrg\\cellx6000\\cellx9000\\pard\\intbl A\\cell\\cell C\\cell\\row\n"
                           "\\trowd\\clvmgf\\cellx3000\\cellx6000\\cellx9000\\pard\\intbl D\\cell E\\cell F\\cell\\row\n"
                           "\\trowd\\clvmrg\\cellx3000\\cellx6000\\cellx9000\\pard\\intbl \\cell H\\cell I\\cell\\row\n"
                           "\\trowd\\cellx3000\\clvmgf\\clmgf\\cellx6000\\clmrg\\cellx9000\\pard\\intbl J\\cell K\\cell\\cell\\row\n"
                           "\\trowd\\cellx3000\\clvmrg\\clmgf\\cellx6000\\clvmrg\\clmrg\\cellx9000\\pard\\intbl L\\cell\\cell\\cell\\row\n"
                           "\\pard after\\par}";
    QTextDocument doc;
    QVERIFY(ReadRtf(rtf, doc));
    // The covered places add no empty lines.
    QCOMPARE(doc.toPlainText(), u"\nA\nC\nD\nE\nF\nH\nI\nJ\nK\nL\nafter"_qs);
    // value(0) gives null when there are no frames, which the next check reports before the table
    // is used.
    QTextTable *table = qobject_cast<QTextTable *>(doc.rootFrame()->childFrames().value(0));
    QVERIFY(table);
    QCOMPARE(table->rows(), 5);
    QCOMPARE(table->columns(), 3);
    // Describes the cell that covers a place as "row,column rows x columns". For a covered place
    // cellAt returns the covering cell, so (0,1) answers with 0,0 when the first cell spans two
    // columns. The lambda holds table by reference: assigning another document's table to it
    // further down makes span describe that one.
    auto span = [&](int r, int c) {
        const QTextTableCell cell = table->cellAt(r, c);
        return QStringLiteral("%1,%2 %3x%4").arg(cell.row()).arg(cell.column()).arg(cell.rowSpan()).arg(cell.columnSpan());
    };
    QCOMPARE(span(0, 1), u"0,0 1x2"_qs);
    QCOMPARE(span(0, 2), u"0,2 1x1"_qs);
    QCOMPARE(span(2, 0), u"1,0 2x1"_qs);
    QCOMPARE(span(2, 1), u"2,1 1x1"_qs);
    // K begins at 3,1 and goes on across and down, so the far corner 4,2 belongs to it.
    QCOMPARE(span(4, 2), u"3,1 2x2"_qs);
    QCOMPARE(span(4, 0), u"4,0 1x1"_qs);

    // Merges across shown only by the cells' edges: each cell goes under the
    // columns of the other rows that its edges span, with its formats.
    const QByteArray byEdges = "{\\rtf1\\ansi\n"
                               "\\trowd\\cellx6000\\pard\\intbl\\qc{\\b Top}\\cell\\row\n"
                               "\\trowd\\cellx3000\\cellx6000\\pard\\intbl a\\cell b\\cell\\row\n"
                               "\\trowd\\cellx3000\\cellx4500\\cellx6000\\pard\\intbl x\\cell y\\cell z\\cell\\row\n"
                               "\\trowd\\cellx4500\\cellx6000\\pard\\intbl m\\cell\\pard\\intbl\\qr{\\b right}\\par w\\cell\\row\n"
                               "\\pard end\\par}";
    QTextDocument edgeDoc;
    QVERIFY(ReadRtf(byEdges, edgeDoc));
    QCOMPARE(edgeDoc.toPlainText(), u"\nTop\na\nb\nx\ny\nz\nm\nright\nw\nend"_qs);
    table = qobject_cast<QTextTable *>(edgeDoc.rootFrame()->childFrames().value(0));
    QVERIFY(table);
    QCOMPARE(table->rows(), 4);
    // The grid is the union of the edges in all rows: 3000, 4500 and 6000 make three columns,
    // though just one row has three cells.
    QCOMPARE(table->columns(), 3);
    QCOMPARE(span(0, 2), u"0,0 1x3"_qs);
    QCOMPARE(span(1, 0), u"1,0 1x1"_qs);
    // b runs from edge 3000 to 6000 and so covers the second and third columns; m in the last row
    // ends at 4500 and covers the first and second.
    QCOMPARE(span(1, 2), u"1,1 1x2"_qs);
    QCOMPARE(span(2, 1), u"2,1 1x1"_qs);
    QCOMPARE(span(3, 1), u"3,0 1x2"_qs);
    QCOMPARE(span(3, 2), u"3,2 1x1"_qs);
    // This cell is the second of its row but lands in the third column. Its two paragraphs must
    // arrive together, with the alignment and the bold text they were read with.
    QTextCursor moved = table->cellAt(3, 2).firstCursorPosition();
    QCOMPARE(moved.block().text(), u"right"_qs);
    QCOMPARE(moved.blockFormat().alignment(), Qt::AlignRight);
    QCOMPARE(FormatAt(edgeDoc, "right").fontWeight(), int(QFont::Bold));
    QCOMPARE(moved.block().next().text(), u"w"_qs);
    QCOMPARE(table->format().columnWidthConstraints().value(1).rawValue(), 100.0); // 1500 twips

    // Down and across at once, the width given by edges; a row that ends
    // short of the others gets no empty cells at its end.
    const QByteArray both = "{\\rtf1\\ansi\n"
                            "\\trowd\\clvmgf\\cellx6000\\cellx9000\\pard\\intbl big\\cell r\\cell\\row\n"
                            "\\trowd\\clvmrg\\cellx6000\\cellx9000\\pard\\intbl \\cell s\\cell\\row\n"
                            "\\trowd\\cellx3000\\cellx6000\\cellx9000\\pard\\intbl t\\cell u\\cell v\\cell\\row\n"
                            "\\trowd\\cellx3000\\cellx6000\\pard\\intbl p\\cell q\\cell\\row}";
    QTextDocument bothDoc;
    QVERIFY(ReadRtf(both, bothDoc));
    QCOMPARE(bothDoc.toPlainText(), u"\nbig\nr\ns\nt\nu\nv\np\nq\n"_qs); // the line after a table
    table = qobject_cast<QTextTable *>(bothDoc.rootFrame()->childFrames().value(0));
    QVERIFY(table);
    // "big" gets two rows from its merge words and two columns from its edge at 6000, since a
    // later row splits that stretch at 3000.
    QCOMPARE(span(1, 1), u"0,0 2x2"_qs);
    QCOMPARE(span(1, 2), u"1,2 1x1"_qs);
    // The last row ends at 6000 while the table goes on to 9000. The place at the end belongs to
    // q, which is widened over it.
    QCOMPARE(span(3, 2), u"3,1 1x2"_qs);

    // A continuation that makes no rectangle with the cell it continues
    // leaves every cell its own.
    const QByteArray odd = "{\\rtf1\\ansi\n"
                           "\\trowd\\cellx3000\\cellx6000\\pard\\intbl X\\cell Y\\cell\\row\n"
                           "\\trowd\\clvmrg\\cellx3000\\clmrg\\cellx6000\\pard\\intbl \\cell\\cell\\row}";
    QTextDocument oddDoc;
    QVERIFY(ReadRtf(odd, oddDoc));
    table = qobject_cast<QTextTable *>(oddDoc.rootFrame()->childFrames().value(0));
    QVERIFY(table);
    // X continued by both cells below it would form an L around Y, which a table can't show. A
    // span product of 1 at each of the four places means nothing was merged.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            QCOMPARE(table->cellAt(r, c).rowSpan() * table->cellAt(r, c).columnSpan(), 1);
}

void TestRtfReader::largeTables()
{
    // Rows arrive in batches; the table ends with exactly the rows read.
    QByteArray rtf = "{\\rtf1 ";
    for (int r = 0; r < 300; ++r)
        rtf += "\\trowd\\cellx1000\\cellx2000\\pard\\intbl r" + QByteArray::number(r) + "\\cell x\\cell\\row ";
    // A row wider than any word processor makes: the extra cells share the last column.
    rtf += "\\pard after\\par\\pard\\intbl ";
    for (int c = 0; c < 70; ++c)
        rtf += "c" + QByteArray::number(c) + "\\cell ";
    rtf += "\\row}";
    QTextDocument doc;
    QVERIFY(ReadRtf(rtf, doc));
    QList<QTextTable *> tables;
    for (QTextFrame *f : doc.rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(f))
            tables << t;
    // The paragraph "after" stands between the rows, so the wide row starts a table of its own.
    QCOMPARE(tables.size(), 2);
    QCOMPARE(tables[0]->rows(), 300);
    QCOMPARE(tables[0]->cellAt(299, 0).firstCursorPosition().block().text(), u"r299"_qs);
    QCOMPARE(tables[1]->rows(), 1);
    QCOMPARE(tables[1]->columns(), 64);
    // 70 cells go into 64 columns: c0 to c62 have a column each, and the last column holds c63 to
    // c69 as seven paragraphs, checked at its first and last.
    QCOMPARE(tables[1]->cellAt(0, 63).firstCursorPosition().block().text(), u"c63"_qs);
    QCOMPARE(tables[1]->cellAt(0, 63).lastCursorPosition().block().text(), u"c69"_qs);
    QVERIFY(Read(rtf).contains(u"after"_qs));
}

namespace {

// Each paragraph of a document as its block format and its runs of text
// with their formats, in reading order (table cells included).
struct Paragraph {
    QTextBlockFormat format;
    // Runs in step with formats: texts[i] is written in formats[i].
    QStringList texts;
    QList<QTextCharFormat> formats;
};

// Walking the blocks from the beginning also passes through table cells. Formats are taken as
// values, not as indexes into a document's own list, so paragraphs of different documents can be
// compared.
QList<Paragraph> Paragraphs(const QTextDocument &doc)
{
    QList<Paragraph> list;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        Paragraph p;
        p.format = b.blockFormat();
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            p.texts << it.fragment().text();
            p.formats << it.fragment().charFormat();
        }
        list << p;
    }
    return list;
}

} // namespace

void TestRtfReader::largeFileReadsAsItsParts()
{
    // A file large enough to be read alongside the building of its document
    // gives the same document as its parts read one by one: the same text,
    // paragraphs, runs, formats and tables. The parts vary a font size so
    // that formats keep arriving after the first ones.
    const QByteArray header = "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}"
                              "{\\colortbl;\\red10\\green20\\blue30;}";
    auto part = [](int i) {
        return "\\pard\\qc {\\b \\'e4\\'e0}{\\i\\f1 n" + QByteArray::number(i) + "}\\u8364\\'88 {\\cf1\\fs"
               + QByteArray::number(10 + i % 150) + " k}\\par\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell "
               "{\\ul b}\\cell\\row\\pard\\li720\\fi-300 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 words\\line more\\par ";
    };
    QByteArray large = header;
    QList<Paragraph> expected;
    QStringList expectedText;
    int tables = 0;
    // Grows the large input past 600 KB and reads each part by itself with the same header, so
    // both sides share the fonts, colours and code page.
    for (int i = 0; large.size() < 600 * 1024; ++i) {
        large += part(i);
        const QByteArray small = header + part(i) + "}";
        QTextDocument doc;
        QVERIFY(ReadRtf(small, doc));
        expected << Paragraphs(doc);
        expectedText << Read(small);
        ++tables;
    }
    large += "}";
    QTextDocument doc;
    QVERIFY(ReadRtf(large, doc));
    // Joining with one newline matches the \par at the end of each part, which becomes a real
    // paragraph end once another part follows.
    QCOMPARE(Read(large), expectedText.join(u'\n'));
    const QList<Paragraph> got = Paragraphs(doc);
    QCOMPARE(got.size(), expected.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        // The message gives the paragraph's index, which leads back to the part that went wrong.
        QVERIFY2(got[i].format == expected[i].format, qPrintable(QString::number(i)));
        QCOMPARE(got[i].texts, expected[i].texts);
        QVERIFY2(got[i].formats == expected[i].formats, qPrintable(QString::number(i)));
    }
    int found = 0;
    for (QTextFrame *f : doc.rootFrame()->childFrames())
        found += qobject_cast<QTextTable *>(f) ? 1 : 0;
    QCOMPARE(found, tables);
}

void TestRtfReader::manyRunsKeepFormatsAndEdit()
{
    // A long text of many short runs and no table, before one and after it:
    // every run keeps its own text and format, and the document then takes
    // edits anywhere and undoes them.
    struct Expected {
        QString text;
        bool bold;
        bool italic;
        // In points, half the number that \fs carries.
        double size;
    };
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\plain\\fs24 ";
    QList<QList<Expected>> paragraphs;
    // Adds one paragraph to the RTF and the runs expected from it to paragraphs, so the two stay
    // in step.
    const auto addParagraph = [&](int i) {
        QList<Expected> runs;
        for (int r = 0; r < 12; ++r) {
            // Neighbouring words differ in kind: 0 is bold, 1 italic, 2 has its own size and 3 is
            // plain. The bold word has no space after it, so two formats also meet without a blank
            // between them.
            const int kind = (i + r) % 4;
            // Gives 16 to 35 half-points, that is 8 to 17.5 points. Now and then it is 24, the
            // size of the plain text: for i = 1 and r = 5 the kind is 2 and the size 16 + 8 = 24,
            // so that word and the plain one after it are expected as a single run.
            const int size = 16 + (i * 3 + r) % 20; // half-points
            const QByteArray word = "\\'e4\\'ee\\'ec" + QByteArray::number(i) + "_" + QByteArray::number(r);
            const QString text = u"дом"_qs + QString::number(i) + u'_' + QString::number(r) + (kind ? u" "_qs : QString());
            rtf += kind == 0 ? "{\\b " + word + "}" : kind == 1 ? "{\\i " + word + " }"
                 : kind == 2 ? "{\\fs" + QByteArray::number(size) + " " + word + " }" : word + " ";
            const Expected e{text, kind == 0, kind == 1, kind == 2 ? size / 2.0 : 12.0};
            if (!runs.isEmpty() && runs.last().bold == e.bold && runs.last().italic == e.italic
                && runs.last().size == e.size)
                runs.last().text += e.text; // a size of 12 points is the plain text's
            else
                runs << e;
        }
        rtf += "\\par\n";
        paragraphs << runs;
    };
    int i = 0;
    for (; rtf.size() < 400 * 1024; ++i)
        addParagraph(i);
    rtf += "\\trowd\\cellx1000\\pard\\intbl a\\cell\\row\\pard ";
    // The end is fixed once, before the loop, while i counts on from the first part. So the 200
    // paragraphs after the table have words of their own.
    for (const int end = i + 200; i < end; ++i)
        addParagraph(i);
    rtf += "}";
    QTextDocument doc;
    QVERIFY(ReadRtf(rtf, doc));

    QList<QList<Expected>> got;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b.text() == u"a"_qs || b.text().isEmpty())
            continue; // the table's cell, the block after it
        QList<Expected> runs;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            const Expected e{it.fragment().text(), f.fontWeight() == QFont::Bold, f.fontItalic(), f.fontPointSize()};
            // Runs of one format that meet are one piece of text.
            if (!runs.isEmpty() && runs.last().bold == e.bold && runs.last().italic == e.italic
                && runs.last().size == e.size)
                runs.last().text += e.text;
            else
                runs << e;
        }
        got << runs;
    }
    QCOMPARE(got.size(), paragraphs.size());
    for (qsizetype p = 0; p < got.size(); ++p) {
        QCOMPARE(got[p].size(), paragraphs[p].size());
        for (qsizetype r = 0; r < got[p].size(); ++r) {
            // Comparing the sizes with == is exact here, because whole and half points have exact
            // binary values.
            const Expected &g = got[p][r], &e = paragraphs[p][r];
            QCOMPARE(g.text, e.text);
            QVERIFY2(g.bold == e.bold && g.italic == e.italic && g.size == e.size, qPrintable(e.text));
        }
    }

    // Edits all over the document, each checked against the same edit on a string.
    const QString before = doc.toPlainText();
    // The string stands in for the document: toPlainText has one character per cursor position,
    // with newlines for paragraph ends and cell edges, so a position in the document is also an
    // index into the model.
    QString model = before;
    doc.setUndoRedoEnabled(true);
    // A fixed seed repeats the same edits on each run, so a failure can be reproduced.
    QRandomGenerator random(7);
    QTextCursor c(&doc);
    for (int edit = 0; edit < 3000; ++edit) {
        const int at = random.bounded(int(model.size()));
        c.setPosition(at);
        // Two edits in three insert a letter and the third removes 1 to 4 characters: 2000
        // insertions and 1000 removals in all.
        if (edit % 3) {
            c.insertText(u"щ"_qs);
            model.insert(at, u'щ');
        } else {
            // Near the end the count is cut to what is left, so the cursor isn't sent past the
            // document and the model loses the same characters.
            const int n = qMin(1 + random.bounded(4), int(model.size()) - at);
            c.setPosition(at + n, QTextCursor::KeepAnchor);
            c.removeSelectedText();
            model.remove(at, n);
        }
    }
    QCOMPARE(doc.toPlainText(), model);
    // Undoing until nothing is left must stop at the text as it was read. If reading itself had
    // left undo steps, this loop would take the text away too.
    while (doc.isUndoAvailable())
        doc.undo();
    QCOMPARE(doc.toPlainText(), before);
    QCOMPARE(FormatAt(doc, u"дом0_0"_qs).fontWeight(), int(QFont::Bold));
    QVERIFY(FormatAt(doc, u"дом0_1"_qs).fontItalic());
}

void TestRtfReader::libreOfficeExport()
{
    // Saved once by a word processor from a page of our own text.
    QTextDocument doc;
    QVERIFY(ReadRtf(Fixture("libreoffice-export.rtf"), doc));
    QCOMPARE(doc.toPlainText(),
             u"Заголовок документа\nОбычный текст, курсив, подчёркнутый и красный. Ελληνικά € 😊\n"
             "Ячейка 1\nЯчейка 2\nЯчейка 3\nЯчейка 4\nСправа"_qs);
    QCOMPARE(FormatAt(doc, "Заголовок").fontWeight(), int(QFont::Bold));
    QCOMPARE(BlockAt(doc, "Заголовок").alignment(), Qt::AlignHCenter);
    QVERIFY(FormatAt(doc, "курсив").fontItalic());
    QVERIFY(FormatAt(doc, "подчёркнутый").fontUnderline());
    QCOMPARE(FormatAt(doc, "красный").foreground().color(), QColor(255, 0, 0));
    QCOMPARE(FormatAt(doc, "Ячейка 3").fontWeight(), int(QFont::Normal));
    QCOMPARE(FormatAt(doc, "Ячейка 4").fontWeight(), int(QFont::Bold));
    QCOMPARE(BlockAt(doc, "Справа").alignment(), Qt::AlignRight);
    int tables = 0;
    // The comparison counts as 1 for a table and 0 for another frame.
    for (QTextFrame *f : doc.rootFrame()->childFrames())
        tables += qobject_cast<QTextTable *>(f) != nullptr;
    QCOMPARE(tables, 1);
}

void TestRtfReader::linkAndScriptExports_data()
{
    QTest::addColumn<QString>("file");
    // Both saved from the same page: one stars the link's field result, the
    // other raises and lowers the baseline for scripts.
    QTest::newRow("abiword") << u"abiword-export.rtf"_qs;
    QTest::newRow("libreoffice") << u"libreoffice-scripts.rtf"_qs;
}

void TestRtfReader::linkAndScriptExports()
{
    QFETCH(QString, file);
    QTextDocument doc;
    QVERIFY(ReadRtf(Fixture(qPrintable(file)), doc));
    // Just the beginning is compared, so whatever an export adds after these lines doesn't matter.
    QVERIFY2(doc.toPlainText().startsWith(u"Заголовок\nСсылка на сайт в тексте.\nФормула x2 и H2O, потом обычный текст."_qs),
             qPrintable(doc.toPlainText()));
    QCOMPARE(FormatAt(doc, "Заголовок").fontWeight(), int(QFont::Bold));
    // Gives the vertical alignment of the character right after the given text: "Формула x" leads
    // to the 2 of x2, " и H" to the 2 of H2O, and "H2" to the O behind it.
    const auto script = [&](const QString &after) {
        QTextCursor c(&doc);
        c.setPosition(doc.find(after).selectionEnd() + 1);
        return c.charFormat().verticalAlignment();
    };
    QCOMPARE(script(u"Формула x"_qs), QTextCharFormat::AlignSuperScript);
    QCOMPARE(script(u" и H"_qs), QTextCharFormat::AlignSubScript);
    QCOMPARE(script(u"H2"_qs), QTextCharFormat::AlignNormal);
}

void TestRtfReader::wordStyleFixture()
{
    // Hand-written in the shape of a word processor that writes every
    // property, list text, fields, pictures, headers and a table row whose
    // definition follows its cells.
    QTextDocument doc;
    QVERIFY(ReadRtf(Fixture("word-style.rtf"), doc));
    QCOMPARE(doc.toPlainText(), u"Отчёт\nСм. сайт.\n·\tПункт \nа\nб\nCafé № 5"_qs);
    QCOMPARE(FormatAt(doc, "Отчёт").fontWeight(), int(QFont::Bold));
    QCOMPARE(FormatAt(doc, "Отчёт").fontPointSize(), 14.0);
    QCOMPARE(BlockAt(doc, "Отчёт").alignment(), Qt::AlignHCenter);
    QCOMPARE(FormatAt(doc, "сайт").foreground().color(), QColor(0, 0, 255));
    QVERIFY(FormatAt(doc, "сайт").fontUnderline());
    QCOMPARE(FormatAt(doc, "Пункт").foreground().color(), QColor(255, 0, 0));
    QCOMPARE(BlockAt(doc, "Пункт").leftMargin(), 48.0);
    QCOMPARE(BlockAt(doc, "Пункт").textIndent(), -24.0);
    // 200 twips are not a whole number of pixels; the fraction, about 13.33, is kept and not
    // rounded.
    QCOMPARE(BlockAt(doc, "Пункт").bottomMargin(), 200 / 15.0);
    QTextTable *table = nullptr;
    for (QTextFrame *f : doc.rootFrame()->childFrames())
        table = table ? table : qobject_cast<QTextTable *>(f);
    QVERIFY(table);
    QCOMPARE(table->rows(), 1);
    QCOMPARE(table->columns(), 2);
    QCOMPARE(table->cellAt(0, 1).firstCursorPosition().block().text(), u"б"_qs);
}

void TestRtfReader::textAfterStrayBrace()
{
    // The outermost group closes after the second paragraph; the text after it
    // keeps the document's code page, its spaces and the last character state.
    QTextDocument doc;
    QVERIFY(ReadRtf(Fixture("stray-brace.rtf"), doc));
    QCOMPARE(doc.toPlainText(), u"До скобки\nЖирный\nПосле скобки текст\nСырой текст тоже."_qs);
    QCOMPARE(FormatAt(doc, "После").fontWeight(), int(QFont::Bold));
    QCOMPARE(BlockAt(doc, "Сырой").bottomMargin(), 120 / 15.0);
}

void TestRtfReader::lengthsFitAPage_data()
{
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("right");
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("before");
    QTest::addColumn<double>("after");
    // 22 inches are 31680 twips, 2112 pixels.
    QTest::newRow("ordinary") << QByteArray("\\li720\\ri360\\fi-360\\sb120\\sa240") << 48.0 << 24.0 << -24.0 << 8.0 << 16.0;
    QTest::newRow("largest int") << QByteArray("\\li2147483647\\ri2147483647\\fi2147483647\\sb2147483647\\sa2147483647")
                                 << 2112.0 << 2112.0 << 2112.0 << 2112.0 << 2112.0;
    // Indents may be negative and stop at -2112, while space before and after a paragraph can't go
    // below 0.
    QTest::newRow("smallest int") << QByteArray("\\li-2147483648\\ri-2147483648\\fi-2147483648\\sb-2147483648\\sa-2147483648")
                                  << -2112.0 << -2112.0 << -2112.0 << 0.0 << 0.0;
    // 31681 twips is one over the bound and 31680 exactly on it, and both give 2112. Properties
    // that aren't set stay at 0.
    QTest::newRow("just over a page") << QByteArray("\\li31681\\sb31681\\sa31680") << 2112.0 << 0.0 << 0.0 << 2112.0 << 2112.0;
}

void TestRtfReader::lengthsFitAPage()
{
    QFETCH(QByteArray, words);
    QFETCH(double, left);
    QFETCH(double, right);
    QFETCH(double, first);
    QFETCH(double, before);
    QFETCH(double, after);
    QTextDocument doc;
    QVERIFY(ReadRtf("{\\rtf1\\pard" + words + " x\\par}", doc));
    const QTextBlockFormat f = BlockAt(doc, "x");
    QCOMPARE(f.leftMargin(), left);
    QCOMPARE(f.rightMargin(), right);
    QCOMPARE(f.textIndent(), first);
    QCOMPARE(f.topMargin(), before);
    QCOMPARE(f.bottomMargin(), after);

    // Cell edges are lengths too: a column is at most a page wide.
    QVERIFY(ReadRtf("{\\rtf1\\trowd\\cellx1000\\cellx2147483647\\pard\\intbl a\\cell b\\cell\\row}", doc));
    QTextTable *table = nullptr;
    for (QTextFrame *frame : doc.rootFrame()->childFrames())
        table = table ? table : qobject_cast<QTextTable *>(frame);
    QVERIFY(table);
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 2);
    // It is the cell edge that is bounded, not the width: the second edge comes down to 31680, and
    // the column is what lies between it and 1000.
    QCOMPARE(widths[1].rawValue(), (31680 - 1000) / 15.0);
}

void TestRtfReader::hugeSpacingLaysOut()
{
    // A thousand paragraphs spaced by the largest number RTF can write: the
    // view lays them out and reaches the end (before the bound, Qt's layout
    // spun for many minutes). The limit is far above what it takes.
    QByteArray rtf = "{\\rtf1 ";
    for (int i = 0; i < 1000; ++i)
        rtf += "\\sb2147483647\\sa2147483647 p" + QByteArray::number(i) + "\\par ";
    rtf += "}";
    auto *doc = new QTextDocument;
    QVERIFY(ReadRtf(rtf, *doc));
    QElapsedTimer t;
    // The clock starts after reading, so only the view's work is measured.
    t.start();
    QTextEdit view;
    // Makes the view the owner of the document, which is then deleted along with it.
    doc->setParent(&view);
    view.setDocument(doc);
    view.resize(600, 400);
    view.show();
    QTextCursor end(doc);
    // Putting the cursor at the very end and asking to see it makes the layout go through all the
    // paragraphs, not just the first screenful.
    end.movePosition(QTextCursor::End);
    view.setTextCursor(end);
    view.ensureCursorVisible();
    QCoreApplication::processEvents();
    // A lower limit of one 2112-pixel gap per paragraph. It holds even where the space after one
    // paragraph and the space before the next are merged into the larger of the two, and it shows
    // that the bounded spacing was really applied.
    QVERIFY(doc->documentLayout()->documentSize().height() > 1000 * 2112.0);
    QVERIFY2(t.elapsed() < 60000, qPrintable(QString::number(t.elapsed())));
}

// Not the GUI-less main: the test that shows a QTextEdit needs a full widget application.
QTEST_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"
