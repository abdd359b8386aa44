#include "encodings/CodePages.h"
#include "reading/SpeechChunks.h"

#include <QTest>

namespace {

// The pieces as texts, UTF-8 for readable failures.
QStringList Pieces(const QString &text, qsizetype target, qsizetype limit)
{
    const QByteArray bytes = UnicodeToWin1251(text);
    QStringList pieces;
    qsizetype expected = 0;
    for (const TextChunk &c : CutIntoChunks(bytes, target, limit)) {
        if (c.begin != expected || c.end <= c.begin)
            return {QStringLiteral("<gap or empty piece>")};
        expected = c.end;
        pieces << Win1251ToUnicode(bytes.mid(c.begin, c.end - c.begin));
    }
    if (expected != bytes.size())
        return {QStringLiteral("<text not covered>")};
    return pieces;
}

} // namespace

class TestSpeechChunks : public QObject {
    Q_OBJECT
private slots:
    void pieces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("empty") << "" << 10 << 100 << QStringList();
        QTest::newRow("one sentence") << "Раз два три." << 5 << 100 << QStringList{"Раз два три."};
        QTest::newRow("at each end past the target")
            << "Раз. Два! Три? Четыре; пять." << 3 << 100 << QStringList{"Раз.", " Два!", " Три?", " Четыре;", " пять."};
        QTest::newRow("short sentences gather")
            << "Раз. Два. Три. Четыре." << 9 << 100 << QStringList{"Раз. Два.", " Три. Четыре."};
        QTest::newRow("closing quotes and brackets stay")
            << "«Иди!» — сказал он. (Ушёл.) Всё." << 3 << 100 << QStringList{"«Иди!»", " — сказал он.", " (Ушёл.)", " Всё."};
        QTest::newRow("ellipsis, marks and the ellipsis letter")
            << "Ну... и вот… Да?! Нет." << 2 << 100 << QStringList{"Ну...", " и вот…", " Да?!", " Нет."};
        QTest::newRow("a mark inside a word or number is no end")
            << "Число 3.14 и т.д. конец." << 3 << 100 << QStringList{"Число 3.14 и т.д.", " конец."};
        QTest::newRow("no sentence end: the last clause mark")
            << "раз два, три четыре, пять шесть семь" << 1 << 25 << QStringList{"раз два, три четыре,", " пять шесть семь"};
        QTest::newRow("no mark: the last blank") << "раз два три четыре пять" << 1 << 12
                                                 << QStringList{"раз два три", " четыре пять"};
        QTest::newRow("no blank: at the limit") << "абвгдежзий" << 1 << 4 << QStringList{"абвг", "дежз", "ий"};
        QTest::newRow("a sentence end before the limit wins over the target")
            << "Раз. два три четыре пять шесть" << 10 << 12 << QStringList{"Раз.", " два три", " четыре", " пять шесть"};
    }

    void pieces()
    {
        QFETCH(QString, text);
        QFETCH(int, target);
        QFETCH(int, limit);
        QFETCH(QStringList, pieces);
        QCOMPARE(Pieces(text, target, limit), pieces);
    }

    void everyPieceWithinTheLimit()
    {
        QByteArray text;
        for (int i = 0; i < 2000; ++i)
            text += (i % 7 == 0) ? "слово. " : (i % 13 == 0) ? "\r\n" : "слово ";
        const std::vector<TextChunk> chunks = CutIntoChunks(text, 100, 300);
        qsizetype at = 0;
        for (const TextChunk &c : chunks) {
            QCOMPARE(c.begin, at);
            QVERIFY(c.end - c.begin <= 300);
            at = c.end;
        }
        QCOMPARE(at, text.size());
    }
};

QTEST_APPLESS_MAIN(TestSpeechChunks)
#include "tst_speechchunks.moc"
