#include "support/IconvText.h"
#include "encodings/CodePageNames.h"
#include "encodings/CodePages.h"

#include <QFile>
#include <QTest>

Q_DECLARE_METATYPE(Encoding)

namespace {

QByteArray Bytes(std::initializer_list<int> list)
{
    QByteArray b;
    for (int x : list)
        b.append(char(x));
    return b;
}

QByteArray AllAscii()
{
    QByteArray b;
    for (int c = 0; c < 0x80; ++c)
        b.append(char(c));
    return b;
}

const char *IconvName(Encoding e)
{
    return e == Dos866 ? "CP866" : e == Koi8r ? "KOI8-R" : "CP1251";
}

// A paragraph of ordinary Russian prose in the given page.
QByteArray Prose(const char *page)
{
    const QByteArray utf8 =
        "Вечером мы вышли к реке. Туман стоял над водой, и было слышно, как на том "
        "берегу кто-то рубит дрова. Старик сказал, что завтра будет дождь, и мы решили "
        "не ждать утра: собрали вещи, погасили костёр и пошли к станции по старой "
        "дороге через лес.";
    return IconvText("UTF-8", page, utf8);
}

} // namespace

class TstCodePages : public QObject {
    Q_OBJECT
private slots:
    void conversions_data();
    void conversions();
    void charMatchesString();
    void lettersMatchPublishedPages_data();
    void lettersMatchPublishedPages();
    void longTextMatchesScalarRule();
    void guess_data();
    void guess();
    void guessSampleFile();
    void names();
};

void TstCodePages::conversions_data()
{
    QTest::addColumn<bool>("fromWin1251");
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    for (Encoding e : {Win1251, Dos866, Koi8r}) {
        QTest::addRow("ascii into %d", e) << true << e << AllAscii() << AllAscii();
        QTest::addRow("ascii from %d", e) << false << e << AllAscii() << AllAscii();
    }
    const QByteArray primer = Bytes({0xCF, 0xF0, 0xE8, 0xEC, 0xE5, 0xF0});
    const QByteArray primer866 = Bytes({0x8F, 0xE0, 0xA8, 0xAC, 0xA5, 0xE0});
    const QByteArray primerKoi = Bytes({0xF0, 0xD2, 0xC9, 0xCD, 0xC5, 0xD2});
    QTest::newRow("Пример into 866") << true << Dos866 << primer << primer866;
    QTest::newRow("Пример into KOI8") << true << Koi8r << primer << primerKoi;
    QTest::newRow("Пример from 866") << false << Dos866 << primer866 << primer;
    QTest::newRow("Пример from KOI8") << false << Koi8r << primerKoi << primer;
    QTest::newRow("Пример stays in 1251") << true << Win1251 << primer << primer;

    const QByteArray quotes = Bytes({0xAB, 0xBB, 0x20, 0x97});
    QTest::newRow("guillemets, dash into KOI8")
        << true << Koi8r << quotes << Bytes({0x94, 0x94, 0x20, 0x94});
    QTest::newRow("guillemets, dash into 866")
        << true << Dos866 << quotes << Bytes({0x3F, 0x3F, 0x20, 0x3F});

    QTest::newRow("no-break space into 866") << true << Dos866 << Bytes({0xA0}) << Bytes({0xFF});
    QTest::newRow("866 no-break space back") << false << Dos866 << Bytes({0xFF}) << Bytes({0x3F});
    QTest::newRow("no-break space via KOI8")
        << true << Koi8r << Bytes({0xA0}) << Bytes({0x9A});
    QTest::newRow("KOI8 no-break space back")
        << false << Koi8r << Bytes({0x9A}) << Bytes({0xA0});

    QTest::newRow("1251 signs into 866")
        << true << Dos866
        << Bytes({0xA1, 0xA2, 0xA4, 0xA8, 0xAA, 0xAD, 0xAF, 0xB0, 0xB7, 0xB8, 0xB9, 0xBA, 0xBF})
        << Bytes({0xF6, 0xF7, 0xFD, 0xF0, 0xF2, 0x2D, 0xF4, 0xF8, 0xF9, 0xF1, 0xFC, 0xF3, 0xF5});
    QTest::newRow("866 signs back")
        << false << Dos866
        << Bytes({0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC,
                  0xFD, 0xFE})
        << Bytes({0xA8, 0xB8, 0xAA, 0xBA, 0xAF, 0xBF, 0xA1, 0xA2, 0xB0, 0xB7, 0x3F, 0x3F, 0xB9,
                  0xA4, 0x3F});
    QTest::newRow("866 box drawing back")
        << false << Dos866 << Bytes({0xB0, 0xC4, 0xDB, 0xDF}) << Bytes({0x3F, 0x3F, 0x3F, 0x3F});
    QTest::newRow("1251 signs into KOI8")
        << true << Koi8r << Bytes({0x95, 0xA8, 0xA9, 0xB0, 0xB7, 0xB8, 0x80, 0xFF})
        << Bytes({0x95, 0xB3, 0xBF, 0x9C, 0x9E, 0xA3, 0x94, 0xD1});
    QTest::newRow("KOI8 signs back")
        << false << Koi8r << Bytes({0x95, 0x9C, 0x9E, 0xA3, 0xB3, 0xBF, 0x80, 0x94, 0xC0})
        << Bytes({0x95, 0xB0, 0xB7, 0xB8, 0xA8, 0xA9, 0x3F, 0x3F, 0xFE});
    QTest::newRow("empty") << true << Koi8r << QByteArray() << QByteArray();
}

void TstCodePages::conversions()
{
    QFETCH(bool, fromWin1251);
    QFETCH(Encoding, encoding);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    const QByteArray before = input;
    const QByteArray out = fromWin1251 ? FromWin1251(input, encoding) : ToWin1251(input, encoding);
    QCOMPARE(out, expected);
    QCOMPARE(input, before);
}

void TstCodePages::charMatchesString()
{
    for (Encoding e : {Win1251, Dos866, Koi8r})
        for (int b = 0; b < 256; ++b) {
            const char c = char(b);
            QCOMPARE(CharFromWin1251(c, e), FromWin1251(QByteArrayView(&c, 1), e).at(0));
        }
}

// Every Cyrillic letter (А..я, Ё, ё) both ways against the system's converter.
void TstCodePages::lettersMatchPublishedPages_data()
{
    QTest::addColumn<Encoding>("encoding");
    QTest::newRow("866") << Dos866;
    QTest::newRow("KOI8") << Koi8r;
}

void TstCodePages::lettersMatchPublishedPages()
{
    QFETCH(Encoding, encoding);
    QByteArray letters;
    for (int b = 0xC0; b <= 0xFF; ++b)
        letters.append(char(b));
    letters.append(char(0xA8)).append(char(0xB8));
    const QByteArray page = IconvText("CP1251", IconvName(encoding), letters);
    QCOMPARE(page.size(), letters.size());
    QCOMPARE(FromWin1251(letters, encoding), page);
    QCOMPARE(ToWin1251(page, encoding), letters);
}

// The vectorised path must agree with the one-byte rule at every offset and
// every length, including the tails.
void TstCodePages::longTextMatchesScalarRule()
{
    QByteArray text;
    quint32 seed = 12345;
    for (int i = 0; i < 4099; ++i) {
        seed = seed * 1103515245u + 12345u;
        text.append(char(seed >> 24));
    }
    for (Encoding e : {Dos866, Koi8r})
        for (int offset : {0, 1, 7, 31, 33})
            for (int length : {0, 5, 31, 32, 63, 64, 65, 300, 4000}) {
                const QByteArrayView slice = QByteArrayView(text).sliced(offset, length);
                const QByteArray into = FromWin1251(slice, e);
                const QByteArray back = ToWin1251(slice, e);
                QCOMPARE(into.size(), slice.size());
                for (qsizetype i = 0; i < slice.size(); ++i) {
                    const char c = slice[i];
                    QCOMPARE(into[i], CharFromWin1251(c, e));
                    const char rev = ToWin1251(QByteArray(1, c), e).at(0);
                    QCOMPARE(back[i], rev);
                }
            }
}

void TstCodePages::guess_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Encoding>("expected");

    QTest::newRow("empty") << QByteArray() << Win1251;
    QTest::newRow("plain ascii") << QByteArray("Hello, world.") << Win1251;
    QTest::newRow("W = D is not 866") << Bytes({0xF2, 0x80}) << Win1251;
    QTest::newRow("D > W") << Bytes({0xF2, 0x80, 0xB0}) << Dos866;
    QTest::newRow("аБ after a blank is KOI8") << Bytes({0x20, 0xE0, 0xC1}) << Koi8r;
    QTest::newRow("аБ after punctuation is KOI8") << Bytes({0x2C, 0xE0, 0xC1}) << Koi8r;
    QTest::newRow("after a small Latin letter") << Bytes({0x61, 0xE0, 0xC1}) << Win1251;
    QTest::newRow("capital-small at the very start") << Bytes({0xE0, 0xC1}) << Win1251;
    QTest::newRow("pair cut by the end") << Bytes({0x20, 0xE0}) << Win1251;
    QTest::newRow("866 beats one KOI8 pair") << Bytes({0x20, 0xE0, 0xC1, 0x80}) << Dos866;
    QTest::newRow("W wins over D, KOI8 pair decides")
        << Bytes({0xF2, 0xF2, 0x80, 0x20, 0xE0, 0xC1}) << Koi8r;
    QByteArray late(4092, ' ');
    late += Bytes({0x80, 0x80, 0x80});
    QTest::newRow("only the first 4092 bytes count") << late << Win1251;
    QByteArray edge(4091, ' ');
    edge += Bytes({0xE0, 0xC1});
    QTest::newRow("pair across the sample end") << edge << Win1251;

    QTest::newRow("prose in 1251") << Prose("CP1251") << Win1251;
    QTest::newRow("prose in 866") << Prose("CP866") << Dos866;
    QTest::newRow("prose in KOI8") << Prose("KOI8-R") << Koi8r;
}

void TstCodePages::guess()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Encoding, expected);
    QCOMPARE(GuessEncoding(bytes), expected);
}

// The sample document shipped with the program, as it is and in the other pages.
void TstCodePages::guessSampleFile()
{
    QFile f(qEnvironmentVariable("ONDRAVELIX_SOURCE_DIR") +
            QStringLiteral("/resources/samples/sample-1251.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.size() > 100);
    QCOMPARE(GuessEncoding(bytes), Win1251);
    QCOMPARE(GuessEncoding(FromWin1251(bytes, Dos866)), Dos866);
    QCOMPARE(GuessEncoding(FromWin1251(bytes, Koi8r)), Koi8r);
}

void TstCodePages::names()
{
    QCOMPARE(CodePageLabel(Win1251), QStringLiteral(" ANSI-1251"));
    QCOMPARE(CodePageLabel(Dos866), QStringLiteral(" OEM-866"));
    QCOMPARE(CodePageLabel(Koi8r), QStringLiteral(" KOI-8r"));
    QCOMPARE(CodePageSpokenName(Win1251), QStringLiteral("Кодировка windows"));
    QCOMPARE(CodePageSpokenName(Dos866), QStringLiteral("Кодировка dos"));
    QCOMPARE(CodePageSpokenName(Koi8r), QStringLiteral("Кодировка koi8"));
}

QTEST_APPLESS_MAIN(TstCodePages)
#include "tst_codepages.moc"
