#include "support/IconvText.h"
#include "encodings/CodePages.h"
#include "encodings/SpokenText.h"
#include "encodings/Utf8Display.h"

#include <QTest>

namespace {

QByteArray W(const QString &text)
{
    return IconvText("UTF-8", "CP1251", text.toUtf8());
}

} // namespace

class TstSpokenText : public QObject {
    Q_OBJECT
private slots:
    void spoken_data();
    void spoken();
    void utf8DocumentsSpeakThroughIt();
};

void TstSpokenText::spoken_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("Windows-1251 as it is") << QStringLiteral("«Привет», — сказал он. № 5 €\r\n")
                                           << W(QStringLiteral("«Привет», — сказал он. № 5 €\r\n"));
    QTest::newRow("stress mark dropped") << QStringLiteral("ударе\u0301ние") << W(QStringLiteral("ударение"));
    QTest::newRow("several marks") << QStringLiteral("за\u0301мок и замо\u0301к\u0308")
                                   << W(QStringLiteral("замок и замок"));
    QTest::newRow("decomposed й and ё kept")
        << QStringLiteral("и\u0306ё е\u0308") << W(QStringLiteral("йё ё"));
    QTest::newRow("base letters") << QStringLiteral("café naïve Ångström")
                                  << QByteArray("cafe naive Angstrom");
    QTest::newRow("ligature") << QStringLiteral("ﬁne") << QByteArray("fine");
    QTest::newRow("full-width letter") << QStringLiteral("ＡB") << QByteArray("AB");
    QTest::newRow("grave е of Cyrillic") << QStringLiteral("сѐло") << W(QStringLiteral("село"));
    QTest::newRow("Greek letter") << QStringLiteral("угол α") << W(QStringLiteral("угол  "));
    QTest::newRow("letter without a base") << QStringLiteral("Straße") << QByteArray("Stra e");
    QTest::newRow("Chinese") << QStringLiteral("日本") << QByteArray("  ");
    QTest::newRow("emoji is one space") << QStringLiteral("да😀нет") << W(QStringLiteral("да нет"));
    QTest::newRow("question mark stays") << QStringLiteral("как?") << W(QStringLiteral("как?"));
    QTest::newRow("symbols") << QStringLiteral("a≥b→c") << QByteArray("a b c");
    QTest::newRow("invisible joiners dropped")
        << QStringLiteral("сло\u200Dво\u00AD") << W(QStringLiteral("слово\u00AD"));
    QTest::newRow("zero-width space parts words")
        << QStringLiteral("два\u200Bслова") << W(QStringLiteral("два слова"));
    QTest::newRow("stray byte of a document")
        << QStringLiteral("a") + QChar(StrayByteCharacter(0xC3)) + QStringLiteral("b") << QByteArray("a b");
    QTest::newRow("replacement mark") << QStringLiteral("a\uFFFDb") << QByteArray("a b");
    QTest::newRow("empty") << QString() << QByteArray();
}

void TstSpokenText::spoken()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(SpokenWin1251(text), expected);
    QVERIFY(!SpokenWin1251(text).contains('?') || text.contains(QLatin1Char('?')));
}

// A UTF-8 document reaches speech through the same rule, and the interface
// texts given to it in the document's encoding come back unchanged.
void TstSpokenText::utf8DocumentsSpeakThroughIt()
{
    const QString text = QStringLiteral("Ударе\u0301ние, café — 😀.");
    QCOMPARE(ToWin1251(text.toUtf8(), Utf8), SpokenWin1251(text));
    const QByteArray tip = W(QStringLiteral("Кодировка UTF-8"));
    QCOMPARE(FromWin1251(tip, Utf8), QStringLiteral("Кодировка UTF-8").toUtf8());
    QCOMPARE(ToWin1251(FromWin1251(tip, Utf8), Utf8), tip);
    QCOMPARE(CharFromWin1251('a', Utf8), 'a');
    QCOMPARE(CharFromWin1251(char(0xE0), Utf8), '?');
}

QTEST_MAIN(TstSpokenText)
#include "tst_spokentext.moc"
