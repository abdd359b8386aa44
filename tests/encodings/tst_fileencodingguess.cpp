#include "support/IconvText.h"
#include "RussianTexts.h"
#include "encodings/FileEncodingGuess.h"

#include <QTest>

Q_DECLARE_METATYPE(Encoding)

class TstFileEncodingGuess : public QObject {
    Q_OBJECT
private slots:
    void guess_data();
    void guess();
    void russianInThePagesIsNeverUtf8_data();
    void russianInThePagesIsNeverUtf8();
    void readsTheFirstMegabyteOnly();
};

void TstFileEncodingGuess::guess_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Encoding>("expected");

    const QByteArray russian = QStringLiteral("Привет, мир. Съешь же ещё этих мягких булок.\r\n").toUtf8();
    QTest::newRow("empty") << QByteArray() << Win1251;
    QTest::newRow("byte-order mark alone") << QByteArray("\xEF\xBB\xBF") << Utf8;
    QTest::newRow("byte-order mark before 1251 bytes")
        << QByteArray("\xEF\xBB\xBF") + IconvFromUnicode(QStringLiteral("Привет"), Win1251) << Utf8;
    QTest::newRow("Russian") << russian << Utf8;
    QTest::newRow("one letter in ASCII") << QByteArray("price: 5 ") + QStringLiteral("€").toUtf8() << Utf8;
    QTest::newRow("four bytes") << QStringLiteral("ok 😀").toUtf8() << Utf8;
    QTest::newRow("ASCII only") << QByteArray("plain text\r\nonly\r\n") << Win1251;
    QTest::newRow("one stray byte") << russian + char(0xFF) + russian << Dos866;
    QTest::newRow("overlong form") << russian + "\xC0\xAF" << Dos866;
    QTest::newRow("encoded surrogate") << russian + "\xED\xA0\x80" << Dos866;
    QTest::newRow("cut in the middle of a sequence") << russian + "\xD0" << Utf8;
    QTest::newRow("cut in the middle of four bytes") << russian + "\xF0\x9F\x98" << Utf8;
    QTest::newRow("only the cut sequence") << QByteArray("abc\xD0") << Win1251;
    QTest::newRow("1251 Привет, мир") << IconvFromUnicode(QStringLiteral("Привет, мир"), Win1251) << Win1251;
    QTest::newRow("866 Привет, мир") << IconvFromUnicode(QStringLiteral("Привет, мир"), Dos866) << Dos866;
    QTest::newRow("KOI8-R Привет, мир")
        << IconvFromUnicode(QStringLiteral("Он сказал: Привет, мир"), Koi8r) << Koi8r;
}

void TstFileEncodingGuess::guess()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Encoding, expected);
    QCOMPARE(GuessFileEncoding(bytes), expected);
    QCOMPARE(LooksLikeUtf8(bytes), expected == Utf8);
}

void TstFileEncodingGuess::russianInThePagesIsNeverUtf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Encoding>("page");
    const QStringList texts = RussianTexts();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        for (Encoding page : {Win1251, Dos866, Koi8r}) {
            const QByteArray bytes = IconvFromUnicode(texts[i], page);
            const char *name = IconvEncodingName(page);
            QVERIFY(!bytes.isEmpty());
            QTest::addRow("%s text %d", name, int(i)) << bytes << page;
            // Every start and end of it, as a file may be cut anywhere.
            for (qsizetype k = 1; k < bytes.size(); k += 7)
                QTest::addRow("%s text %d from %d", name, int(i), int(k)) << bytes.mid(k) << page;
        }
    }
}

// Russian in the three pages, read by the system's own converter: never taken
// for UTF-8, and a long text is still recognised as its page.
void TstFileEncodingGuess::russianInThePagesIsNeverUtf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Encoding, page);
    QVERIFY(!LooksLikeUtf8(bytes));
    if (bytes.size() > 150)
        QCOMPARE(GuessFileEncoding(bytes), page);
    else
        QVERIFY(GuessFileEncoding(bytes) != Utf8);
}

void TstFileEncodingGuess::readsTheFirstMegabyteOnly()
{
    const QByteArray letter = QStringLiteral("ж").toUtf8();
    QByteArray head(Utf8GuessLength - 1, 'a');
    head.replace(0, letter.size(), letter);
    // A sequence cut by the end of the first megabyte, and a stray byte after.
    const QByteArray file = head + letter + QByteArray(100, 'b') + char(0xFF);
    QVERIFY(LooksLikeUtf8(file));
    QCOMPARE(GuessFileEncoding(file), Utf8);
    // The same stray byte inside the first megabyte decides.
    QByteArray early = file;
    early[Utf8GuessLength - 10] = char(0xFF);
    QVERIFY(!LooksLikeUtf8(early));
    // A first megabyte of ASCII proves nothing, whatever follows.
    QByteArray ascii(Utf8GuessLength, 'a');
    QVERIFY(!LooksLikeUtf8(ascii + letter));
}

QTEST_MAIN(TstFileEncodingGuess)
#include "tst_fileencodingguess.moc"
