#include "encodings/CodePages.h"
#include "encodings/Utf8Display.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <random>

namespace {

QString Strays(std::initializer_list<int> list)
{
    QString s;
    for (int x : list)
        s.append(QChar(StrayByteCharacter(std::uint8_t(x))));
    return s;
}

// What a real text widget holds after the display text went in, back as bytes.
QByteArray ThroughWidget(const QString &shown)
{
    QPlainTextEdit edit;
    edit.setPlainText(shown);
    QStringList lines;
    for (QTextBlock b = edit.document()->begin(); b.isValid(); b = b.next())
        lines << b.text();
    return Utf8FromDisplay(lines.join(QLatin1Char('\n')));
}

} // namespace

class TstUtf8Display : public QObject {
    Q_OBJECT
private slots:
    void shownAs_data();
    void shownAs();
    void everyHighByteAloneRoundTrips_data();
    void everyHighByteAloneRoundTrips();
    void randomBytesRoundTrip();
    void survivesEditing();
    void halfCharactersBecomeReplacementMark();
    void dispatchedByEncoding();
};

void TstUtf8Display::shownAs_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");

    QTest::newRow("Cyrillic") << QStringLiteral("Привет, мир").toUtf8() << QStringLiteral("Привет, мир");
    QTest::newRow("three and four bytes") << QStringLiteral("€ 中 😀").toUtf8() << QStringLiteral("€ 中 😀");
    QTest::newRow("line ends and tab") << QByteArray("a\r\nb\tc\rd\n") << QStringLiteral("a\r\nb\tc\rd\n");
    QTest::newRow("control bytes as pictures")
        << QByteArray::fromHex("00 01 1b 7f") << QStringLiteral("\u2400\u2401\u241B\u2421");
    QTest::newRow("C1 control is a character") << QByteArray::fromHex("c2 85") << QStringLiteral("\u0085");
    QTest::newRow("stray continuation")
        << QByteArray::fromHex("61 80 62") << QStringLiteral("a") + Strays({0x80}) + QStringLiteral("b");
    QTest::newRow("lead without continuation")
        << QByteArray::fromHex("d0 78") << Strays({0xD0}) + QStringLiteral("x");
    QTest::newRow("cut at the end") << QByteArray::fromHex("61 e2 82")
                                    << QStringLiteral("a") + Strays({0xE2, 0x82});
    QTest::newRow("overlong slash") << QByteArray::fromHex("c0 af") << Strays({0xC0, 0xAF});
    QTest::newRow("overlong three bytes") << QByteArray::fromHex("e0 80 af") << Strays({0xE0, 0x80, 0xAF});
    QTest::newRow("encoded surrogate") << QByteArray::fromHex("ed a0 80") << Strays({0xED, 0xA0, 0x80});
    QTest::newRow("above U+10FFFF") << QByteArray::fromHex("f4 90 80 80") << Strays({0xF4, 0x90, 0x80, 0x80});
    QTest::newRow("never a lead") << QByteArray::fromHex("f5 ff fe") << Strays({0xF5, 0xFF, 0xFE});
    QTest::newRow("highest character") << QByteArray::fromHex("f4 8f bf bf") << QStringLiteral("\U0010FFFF");
    // Characters the widget would turn into something else show as bytes.
    QTest::newRow("a real control picture")
        << QStringLiteral("\u2401").toUtf8() << Strays({0xE2, 0x90, 0x81});
    QTest::newRow("a control picture of nothing")
        << QStringLiteral("\u2409\u2424").toUtf8() << QStringLiteral("\u2409\u2424");
    QTest::newRow("paragraph separator") << QStringLiteral("\u2029").toUtf8() << Strays({0xE2, 0x80, 0xA9});
    QTest::newRow("frame marks") << QStringLiteral("\uFDD0\uFDD1").toUtf8()
                                 << Strays({0xEF, 0xB7, 0x90, 0xEF, 0xB7, 0x91});
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFx")
                                     << Strays({0xEF, 0xBB, 0xBF}) + QStringLiteral("x");
    QTest::newRow("line separator stays")
        << QStringLiteral("a\u2028b").toUtf8() << QStringLiteral("a\u2028b");
}

void TstUtf8Display::shownAs()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QCOMPARE(Utf8ToDisplay(bytes), shown);
    QCOMPARE(Utf8FromDisplay(shown), bytes);
}

void TstUtf8Display::everyHighByteAloneRoundTrips_data()
{
    QTest::addColumn<int>("byte");
    for (int b = 0x80; b <= 0xFF; ++b)
        QTest::newRow(qPrintable(QString::number(b, 16))) << b;
}

// A byte that begins or continues no sequence of its own, inside Russian
// text: one distinct character of its own, the text around it intact, and the
// same bytes back, also from a real text widget.
void TstUtf8Display::everyHighByteAloneRoundTrips()
{
    QFETCH(int, byte);
    const QByteArray before = QStringLiteral("Привет ").toUtf8(),
                     after = QStringLiteral(" мир\r\nконец").toUtf8();
    const QByteArray bytes = before + char(byte) + after;
    const QString shown = Utf8ToDisplay(bytes);
    QCOMPARE(shown,
             QStringLiteral("Привет ") + QChar(StrayByteCharacter(std::uint8_t(byte)))
                 + QStringLiteral(" мир\r\nконец"));
    QCOMPARE(Utf8FromDisplay(shown), bytes);

    QPlainTextEdit edit;
    edit.setPlainText(shown);
    QCOMPARE(edit.document()->blockCount(), 2);
    QCOMPARE(Utf8FromDisplay(edit.document()->toRawText()),
             QByteArray(bytes).replace("\r\n", "\xE2\x80\xA9"));
    QCOMPARE(ThroughWidget(Utf8ToDisplay(before + char(byte) + " мир")), before + char(byte) + " мир");
}

// Any bytes at all, valid UTF-8 or not: the same bytes back, directly and
// through a text widget (line ends aside, which the editor keeps itself).
void TstUtf8Display::randomBytesRoundTrip()
{
    std::mt19937 rng(8);
    // Pieces likely to make sequences, broken ones included.
    const QList<QByteArray> pieces
        = {QByteArray("\xD0\x9F"),     QByteArray("\xE2\x82\xAC"), QByteArray("\xF0\x9F\x98\x80"),
           QByteArray("\xEF\xBB\xBF"), QByteArray("\xE2\x90\x80"), QByteArray("\xE2\x80\xA9"),
           QByteArray("\xEF\xB7\x90"), QByteArray("\xED\xA0\x80"), QByteArray("a")};
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes;
        const int n = int(rng() % 40);
        for (int i = 0; i < n; ++i) {
            if (rng() % 3 == 0) {
                QByteArray piece = pieces[rng() % pieces.size()];
                bytes += piece.left(1 + int(rng() % piece.size()));
            } else {
                bytes += char(rng() % 256);
            }
        }
        const QString shown = Utf8ToDisplay(bytes);
        QCOMPARE(Utf8FromDisplay(shown), bytes);
        QVERIFY(shown.size() <= bytes.size());
        if (round % 10 == 0) {
            const QByteArray lines = QByteArray(bytes).replace('\r', "");
            QCOMPARE(ThroughWidget(Utf8ToDisplay(lines)), lines);
        }
    }
}

// Typing between, and deleting, the characters of stray bytes in a real
// widget changes only those bytes.
void TstUtf8Display::survivesEditing()
{
    const QByteArray bytes = QByteArray("\xD0\x9F\xD1\x80\xC3\x28\xFF\xE2\x82") + "\xF0\x9F\x98\x80!";
    QPlainTextEdit edit;
    edit.setPlainText(Utf8ToDisplay(bytes));
    QTextCursor c(edit.document());
    c.setPosition(3);   // after "Пр" and the stray C3
    c.insertText(Utf8ToDisplay(QStringLiteral("α").toUtf8()));
    c.setPosition(5);
    c.deleteChar();   // the stray FF
    QCOMPARE(Utf8FromDisplay(edit.document()->toRawText()),
             QByteArray("\xD0\x9F\xD1\x80\xC3\xCE\xB1\x28\xE2\x82\xF0\x9F\x98\x80!"));
    // The caret passes a stray byte one at a time and a pair as one character.
    QTextCursor walk(edit.document());
    int steps = 0;
    while (walk.movePosition(QTextCursor::NextCharacter))
        ++steps;
    QCOMPARE(steps, 9);
}

void TstUtf8Display::halfCharactersBecomeReplacementMark()
{
    QCOMPARE(Utf8FromDisplay(QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b")),
             QByteArray("a\xEF\xBF\xBD"
                        "b"));
    QCOMPARE(Utf8FromDisplay(QString(QChar(0xDC10))), QByteArray("\xEF\xBF\xBD"));
    // A character the display never holds as itself still keeps its bytes.
    QCOMPARE(Utf8FromDisplay(QStringLiteral("\u2029\uFEFF")), QByteArray("\xE2\x80\xA9\xEF\xBB\xBF"));
}

void TstUtf8Display::dispatchedByEncoding()
{
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + QStringLiteral("Ёж\x01").toUtf8() + char(0xC0);
    QCOMPARE(DecodeForDisplay(bytes, Utf8), Utf8ToDisplay(bytes));
    QCOMPARE(EncodeForDisplay(DecodeForDisplay(bytes, Utf8), Utf8), bytes);
}

QTEST_MAIN(TstUtf8Display)
#include "tst_utf8display.moc"
