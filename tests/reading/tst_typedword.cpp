#include "encodings/CodePages.h"
#include "reading/TypedWord.h"

#include <QtTest>

class TestTypedWord : public QObject {
    Q_OBJECT
private slots:
    void wordsEndAtTheirDelimiters_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("spoken");
        QTest::newRow("a word and a full stop") << QStringLiteral("слово.") << QStringList{" слово"};
        QTest::newRow("a tab drops the word") << QStringLiteral("слово\tдом ") << QStringList{" дом"};
        QTest::newRow("a full stop after a space") << QStringLiteral("слово .") << QStringList{" слово"};
        QTest::newRow("the last word waits") << QStringLiteral("раз два три") << QStringList{" раз", " два"};
        QTest::newRow("every delimiter")
            << QStringLiteral("да!нет?ну;так\rвот.") << QStringList{" да", " нет", " ну", " так", " вот"};
        QTest::newRow("a control character drops it") << QStringLiteral("ab\x01" "cd ") << QStringList{" cd"};
        QTest::newRow("punctuation inside a word") << QStringLiteral("т,е-к\"ст ") << QStringList{" т,е-к\"ст"};
    }
    void wordsEndAtTheirDelimiters()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, spoken);
        TypedWord word;
        QStringList said;
        for (char c : UnicodeToWin1251(typed))
            if (const auto ended = word.Feed(c))
                said << Win1251ToUnicode(*ended);
        QCOMPARE(said, spoken);
    }
};

QTEST_MAIN(TestTypedWord)
#include "tst_typedword.moc"
