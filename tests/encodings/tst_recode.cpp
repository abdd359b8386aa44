#include "support/IconvText.h"
#include "RussianTexts.h"
#include "encodings/Recode.h"
#include "encodings/Transliteration.h"

#include <QTest>

Q_DECLARE_METATYPE(Encoding)

class TstRecode : public QObject {
    Q_OBJECT
private slots:
    void roundTripThroughAllFour_data();
    void roundTripThroughAllFour();
    void asTheSystemConverts_data();
    void asTheSystemConverts();
    void charactersWithoutForm_data();
    void charactersWithoutForm();
    void transliteration_data();
    void transliteration();
    void transliteratesDocumentBytes_data();
    void transliteratesDocumentBytes();
};

void TstRecode::roundTripThroughAllFour_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QStringList texts = RussianTexts();
    for (qsizetype i = 0; i < texts.size(); ++i)
        QTest::addRow("text %d", int(i)) << IconvFromUnicode(texts[i], Win1251);
}

// 1251 -> UTF-8 -> KOI8-R -> 1251 gives the first bytes back: the letters
// stay, line ends included, and nothing is counted as lost on the way.
void TstRecode::roundTripThroughAllFour()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!bytes.isEmpty());
    const QByteArray utf8 = Recode(bytes, Win1251, Utf8);
    QCOMPARE(CountWithoutForm(bytes, Win1251, Utf8), 0);
    QCOMPARE(CountWithoutForm(utf8, Utf8, Koi8r), 0);
    const QByteArray koi8 = Recode(utf8, Utf8, Koi8r);
    QCOMPARE(CountWithoutForm(koi8, Koi8r, Win1251), 0);
    QCOMPARE(Recode(koi8, Koi8r, Win1251), bytes);
    QVERIFY(utf8 != bytes && koi8 != bytes);
    QCOMPARE(Recode(Recode(bytes, Win1251, Dos866), Dos866, Win1251), bytes);
}

void TstRecode::asTheSystemConverts_data()
{
    QTest::addColumn<Encoding>("from");
    QTest::addColumn<Encoding>("to");
    const Encoding all[] = {Win1251, Dos866, Koi8r, Utf8};
    for (Encoding from : all)
        for (Encoding to : all)
            if (from != to)
                QTest::addRow("%s to %s", IconvEncodingName(from), IconvEncodingName(to)) << from << to;
}

void TstRecode::asTheSystemConverts()
{
    QFETCH(Encoding, from);
    QFETCH(Encoding, to);
    for (const QString &text : RussianTexts()) {
        const QByteArray source = IconvFromUnicode(text, from);
        QCOMPARE(Recode(source, from, to), IconvFromUnicode(text, to));
    }
}

void TstRecode::charactersWithoutForm_data()
{
    QTest::addColumn<Encoding>("from");
    QTest::addColumn<Encoding>("to");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("count");

    const QByteArray quoted = IconvFromUnicode(QStringLiteral("«Да» — №1"), Win1251);
    QTest::newRow("guillemets into KOI8-R")
        << Win1251 << Koi8r << quoted << QByteArray::fromHex("94 e4 c1 94 20 94 20 94 31") << 4;
    QTest::newRow("guillemets into 866")
        << Win1251 << Dos866 << quoted << QByteArray::fromHex("3f 84 a0 3f 20 3f 20 fc 31") << 3;
    QTest::newRow("stress mark and Greek into 1251")
        << Utf8 << Win1251 << QStringLiteral("ударе\u0301ние α").toUtf8()
        << IconvFromUnicode(QStringLiteral("ударение ?"), Win1251) << 2;
    QTest::newRow("base letter into KOI8-R")
        << Utf8 << Koi8r << QStringLiteral("café").toUtf8() << QByteArray("cafe") << 1;
    QTest::newRow("decomposed й into 1251")
        << Utf8 << Win1251 << QStringLiteral("и\u0306").toUtf8() << QByteArray::fromHex("e9") << 0;
    QTest::newRow("byte-order mark left behind")
        << Utf8 << Win1251 << QByteArray("\xEF\xBB\xBF") + QStringLiteral("Ёж").toUtf8()
        << QByteArray::fromHex("a8 e6") << 0;
    QTest::newRow("stray byte into 1251") << Utf8 << Win1251
                                          << QByteArray("a\xFF"
                                                        "b")
                                          << QByteArray("a?b") << 1;
    QTest::newRow("stray byte into KOI8-R") << Utf8 << Koi8r
                                            << QByteArray("a\xFF"
                                                          "b")
                                            << QByteArray::fromHex("61 94 62") << 1;
    QTest::newRow("unassigned 0x98 into UTF-8")
        << Win1251 << Utf8 << QByteArray::fromHex("61 98") << QByteArray("a\xEF\xBF\xBD") << 1;
    QTest::newRow("box drawing 866 into KOI8-R")
        << Dos866 << Koi8r << QByteArray::fromHex("c9 cd bb") << QByteArray::fromHex("a5 a0 a8") << 0;
    QTest::newRow("box drawing 866 into 1251")
        << Dos866 << Win1251 << QByteArray::fromHex("c9 cd bb") << QByteArray("???") << 3;
    QTest::newRow("control bytes stay") << Koi8r << Utf8 << QByteArray::fromHex("00 01 1b 0d 0a 7f")
                                        << QByteArray::fromHex("00 01 1b 0d 0a 7f") << 0;
    QTest::newRow("same encoding keeps everything")
        << Utf8 << Utf8 << QByteArray("\xEF\xBB\xBF\xFF") << QByteArray("\xEF\xBB\xBF\xFF") << 0;
    QTest::newRow("empty") << Koi8r << Win1251 << QByteArray() << QByteArray() << 0;
}

void TstRecode::charactersWithoutForm()
{
    QFETCH(Encoding, from);
    QFETCH(Encoding, to);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, expected);
    QFETCH(int, count);
    QCOMPARE(Recode(bytes, from, to), expected);
    QCOMPARE(CountWithoutForm(bytes, from, to), qsizetype(count));
}

void TstRecode::transliteration_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("latin");

    QTest::newRow("sentence") << QStringLiteral("Съешь же ещё этих мягких французских булок, да выпей чаю.")
                              << QStringLiteral(
                                     "S``esh` zhe eshhyo e`tix myagkix franczuzskix bulok, da vy`pej chayu.");
    QTest::newRow("whole alphabet") << QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюя")
                                    << QStringLiteral("abvgdeyozhzijklmnoprstufxczchshshh``y``e`yuya");
    QTest::newRow("ц before i, e, y, j")
        << QStringLiteral("цирк цех цыган цапля Цюрих") << QStringLiteral("cirk cex cy`gan czaplya Cyurix");
    QTest::newRow("capitals") << QStringLiteral("Щи ЩИ Жук ЖУК Я ЁЖ Ц")
                              << QStringLiteral("Shhi SHHI Zhuk ZHUK Ya YOZH Cz");
    QTest::newRow("other Cyrillic letters")
        << QStringLiteral("Ґ ґ Є є Ї ї І і Ў ў Ѓ ѓ Ќ ќ Љ љ Њ њ Џ џ Ѕ ѕ Ј ј")
        << QStringLiteral("G` g` Ye ye Yi yi I i U` u` G` g` K` k` L` l` N` n` Dh dh Z` z` J j");
    QTest::newRow("Serbian and the rest stay")
        << QStringLiteral("Ђ ћ — «да» 42 café") << QStringLiteral("Ђ ћ — «da» 42 café");
}

void TstRecode::transliteration()
{
    QFETCH(QString, text);
    QFETCH(QString, latin);
    QCOMPARE(TransliterateCyrillic(text), latin);
}

void TstRecode::transliteratesDocumentBytes_data()
{
    QTest::addColumn<Encoding>("encoding");
    QTest::newRow("1251") << Win1251;
    QTest::newRow("866") << Dos866;
    QTest::newRow("KOI8-R") << Koi8r;
    QTest::newRow("UTF-8") << Utf8;
}

// Only the letters change: line ends, control bytes and, in UTF-8, the mark
// and a stray byte stay where they were.
void TstRecode::transliteratesDocumentBytes()
{
    QFETCH(Encoding, encoding);
    QByteArray bytes = IconvFromUnicode(QStringLiteral("Мир\r\nдом\n"), encoding) + '\x01';
    QByteArray expected = QByteArray("Mir\r\ndom\n\x01");
    if (encoding == Utf8) {
        bytes = "\xEF\xBB\xBF" + bytes + '\xFF';
        expected = "\xEF\xBB\xBF" + expected + '\xFF';
    }
    QCOMPARE(TransliterateBytes(bytes, encoding), expected);
}

QTEST_MAIN(TstRecode)
#include "tst_recode.moc"
