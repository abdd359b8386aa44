#include "reading/Portions.h"

#include <QRandomGenerator>
#include <QTest>

// The portions a reading from `start` goes through, in order, until
// NextPortion returns its own start.
static QStringList PortionsFrom(const QString &text, qsizetype start)
{
    QStringList portions;
    for (int guard = 0; guard < 1000; ++guard) {
        const qsizetype e = NextPortion(text, start);
        if (e == start)
            return portions;
        if (e < start || e > text.size())
            return portions << QStringLiteral("<bad end %1>").arg(e);
        portions << text.mid(start, e - start);
        start = e;
    }
    return portions << QStringLiteral("<no end>");
}

class TstPortions : public QObject {
    Q_OBJECT
private slots:
    void findSentenceEnd_data();
    void findSentenceEnd();
    void portions_data();
    void portions();
    void windowedLikeWholeText_data();
    void windowedLikeWholeText();
};

void TstPortions::findSentenceEnd_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("p");
    QTest::addColumn<int>("expected");

    QTest::newRow("none given") << "a." << -1 << -1;
    QTest::newRow("full stop") << "ab. c" << 0 << 3;
    QTest::newRow("nearest of the four wins") << "a;b?c!d." << 0 << 2;
    QTest::newRow("question before stop") << "ab?c." << 0 << 3;
    QTest::newRow("exclamation") << "ab!c" << 1 << 3;
    QTest::newRow("delimiter at p") << "a.b" << 1 << 2;
    QTest::newRow("delimiter before p not seen") << "a.b" << 2 << -1;
    QTest::newRow("no delimiter") << "abc, def: ghi" << 0 << -1;
    QTest::newRow("at the end") << "a." << 2 << -1;
    QTest::newRow("past the end") << "a." << 5 << -1;
    QTest::newRow("empty") << "" << 0 << -1;
    QTest::newRow("last place of the window")
        << QString(SentenceWindow - 1, u'x') + u'.' << 0 << int(SentenceWindow);
    QTest::newRow("just outside the window") << QString(SentenceWindow, u'x') + u'.' << 0 << -1;
    QTest::newRow("window counts from p")
        << QStringLiteral("yy") + QString(SentenceWindow - 1, u'x') + u'.' << 2
        << int(SentenceWindow + 2);
}

void TstPortions::findSentenceEnd()
{
    QFETCH(QString, text);
    QFETCH(int, p);
    QFETCH(int, expected);
    QCOMPARE(FindSentenceEnd(text, p), qsizetype(expected));
}

void TstPortions::portions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<QStringList>("portions");

    const QString danet = QStringLiteral("Да. Нет. Это длинное предложение.");
    QTest::newRow("short second sentence joined")
        << danet << 0 << QStringList{"Да. Нет.", " Это длинное предложение."};
    QTest::newRow("short tail not joined") << "A. B. C" << 0 << QStringList{"A. B.", " C"};
    QTest::newRow("caret at the end") << danet << int(danet.size()) << QStringList{};
    QTest::newRow("empty text") << "" << 0 << QStringList{};
    QTest::newRow("from the middle") << danet << 3
                                     << QStringList{" Нет.", " Это длинное предложение."};
    QTest::newRow("no delimiters")
        << "Строка без знаков\r\nи вторая строка" << 7
        << QStringList{"без знаков\r\nи вторая строка"};
    QTest::newRow("short last piece is the end of the text")
        << "Первое длинное предложение. Хвост" << 0
        << QStringList{"Первое длинное предложение. Хвост"};
    QTest::newRow("ellipsis and abbreviation joined")
        << "Он сказал, т.е. намекнул... Потом он ушёл из дома навсегда."
        << 0
        << QStringList{"Он сказал, т.е. намекнул...", " Потом он ушёл из дома навсегда."};
    QTest::newRow("only delimiters") << "...!!!???;;;" << 0 << QStringList{"...!!!???;;;"};
    // The piece after "A." is 15 characters (joined) or 16 (not joined).
    QTest::newRow("15 characters joined")
        << QStringLiteral("A.") + QString(14, u'b') + QStringLiteral(". ") + QString(20, u'c')
        << 0
        << QStringList{QStringLiteral("A.") + QString(14, u'b') + u'.',
                       u' ' + QString(20, u'c')};
    QTest::newRow("exactly 16 characters not joined")
        << QStringLiteral("A.") + QString(15, u'b') + QStringLiteral(". ") + QString(20, u'c')
        << 0
        << QStringList{"A.", QString(15, u'b') + u'.', u' ' + QString(20, u'c')};
    QTest::newRow("joining goes on over several short pieces")
        << "Раз. Два. Три. Четыре. Это уже длинное предложение." << 0
        << QStringList{"Раз. Два. Три. Четыре.", " Это уже длинное предложение."};
    QTest::newRow("delimiter 16383 characters away is seen")
        << QString(SentenceWindow - 1, u'x') + u'.' + QString(20, u'y') << 0
        << QStringList{QString(SentenceWindow - 1, u'x') + u'.', QString(20, u'y')};
    QTest::newRow("delimiter 16384 characters away is not seen")
        << QString(SentenceWindow, u'x') + u'.' + QString(20, u'y') << 0
        << QStringList{QString(SentenceWindow, u'x') + u'.' + QString(20, u'y')};
}

void TstPortions::portions()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(QStringList, portions);
    QCOMPARE(PortionsFrom(text, start), portions);
}

// Texts longer than the window NextPortion fetches, built so that joining
// chains, delimiter-free stretches and window edges fall everywhere.
void TstPortions::windowedLikeWholeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxFetch");

    QRandomGenerator rng(20261222);
    auto randomText = [&](qsizetype size, int shortPercent, int longRunPercent) {
        QString t;
        while (t.size() < size) {
            const int kind = int(rng.bounded(100));
            if (kind < longRunPercent)
                t += QString(SentenceWindow - 8 + int(rng.bounded(16)), u'ж');
            else if (kind < longRunPercent + shortPercent)
                t += QString(int(rng.bounded(15)), u'к');
            else
                t += QString(16 + int(rng.bounded(120)), u'с');
            t += QStringLiteral(".!?;")[int(rng.bounded(4))];
        }
        return t;
    };
    QTest::newRow("sentences") << randomText(300000, 30, 0) << int(4 * SentenceWindow);
    QTest::newRow("mostly short sentences") << randomText(300000, 95, 0) << -1;
    QTest::newRow("long delimiter-free runs") << randomText(300000, 20, 20) << -1;
    QTest::newRow("only short sentences") << randomText(200000, 100, 0) << -1;
    QTest::newRow("no delimiter at all") << QString(100000, u'б') << int(4 * SentenceWindow);
}

void TstPortions::windowedLikeWholeText()
{
    QFETCH(QString, text);
    QFETCH(int, maxFetch);
    qsizetype largest = 0;
    const TextFetch fetch = [&](qsizetype from, qsizetype to) {
        largest = qMax(largest, to - from);
        return text.mid(from, to - from);
    };
    QRandomGenerator rng(7);
    QList<qsizetype> starts{0, text.size() - 1, text.size()};
    for (int i = 0; i < 200; ++i)
        starts << qsizetype(rng.bounded(int(text.size())));
    for (qsizetype s = 0; s < text.size();) { // every portion of a reading from the start
        starts << s;
        const qsizetype e = NextPortion(text, s);
        QVERIFY(e > s);
        s = e;
    }
    for (qsizetype s : starts) {
        const qsizetype whole = NextPortion(text, s);
        QCOMPARE(NextPortion(text.size(), s, fetch), whole);
    }
    if (maxFetch > 0)
        QVERIFY2(largest <= maxFetch, qPrintable(QString::number(largest)));
}

QTEST_APPLESS_MAIN(TstPortions)
#include "tst_portions.moc"
