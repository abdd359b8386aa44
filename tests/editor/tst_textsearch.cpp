#include "editor/TextReplace.h"
#include "editor/TextSearch.h"
#include "editor/WordAtCaret.h"
#include "encodings/CodePages.h"
#include "encodings/GlyphTables.h"

#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <random>

Q_DECLARE_METATYPE(Encoding)

namespace {

// A plain document as the editor holds it: the bytes of text in page e,
// shown through the table of display.
void SetPlain(QTextDocument &document, const QString &text, Encoding e, Encoding display)
{
    document.setPlainText(DecodeForDisplay(FromWin1251(UnicodeToWin1251(text), e), display));
}

SearchTarget Plain(Encoding e, Encoding display) { return SearchTarget {false, e, display}; }

// A plain UTF-8 document as the editor holds it.
void SetUtf8(QTextDocument &document, QByteArrayView bytes) { document.setPlainText(DecodeForDisplay(bytes, Utf8)); }

std::vector<int> Naive(const QString &text, const QString &pattern)
{
    std::vector<int> found;
    for (qsizetype p = text.indexOf(pattern); p >= 0; p = text.indexOf(pattern, p + pattern.size()))
        found.push_back(int(p));
    return found;
}

} // namespace

class TestTextSearch : public QObject {
    Q_OBJECT

private slots:
    void caseFoldsByTheDocumentsPage_data()
    {
        QTest::addColumn<Encoding>("encoding");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<int>("found");
        const QString upper = QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
        const QString lower = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюя");
        for (Encoding e : {Win1251, Dos866, Koi8r}) {
            const QByteArray page = e == Win1251 ? "Windows-1251" : e == Dos866 ? "DOS 866" : "KOI8-R";
            QTest::newRow(page + ": the alphabet, any case") << e << QStringLiteral("- ") + upper << lower << false << 2;
            QTest::newRow(page + ": the alphabet, case kept") << e << QStringLiteral("- ") + upper << lower << true << -1;
            QTest::newRow(page + ": small finds capital") << e << QStringLiteral("КОТ, кот") << QStringLiteral("кОт") << false << 0;
            QTest::newRow(page + ": case kept skips capital") << e << QStringLiteral("КОТ, кот") << QStringLiteral("кот") << true << 5;
            QTest::newRow(page + ": Ё and ё") << e << QStringLiteral("ЕЛКА ЁЛКА") << QStringLiteral("ёлка") << false << 5;
            QTest::newRow(page + ": е is not ё") << e << QStringLiteral("ЕЛКА") << QStringLiteral("ёлка") << false << -1;
            QTest::newRow(page + ": Latin") << e << QStringLiteral("abc ABC") << QStringLiteral("Abc") << false << 0;
        }
    }
    void caseFoldsByTheDocumentsPage()
    {
        QFETCH(Encoding, encoding);
        QFETCH(QString, text);
        QFETCH(QString, search);
        QFETCH(bool, matchCase);
        QFETCH(int, found);
        QTextDocument document;
        SetPlain(document, text, encoding, encoding);
        const TextSearch s(search, Plain(encoding, encoding), SearchOptions {false, matchCase});
        QCOMPARE(s.FindForward(document, 0, int(text.size())), found);
    }

    void wholeWordsAreLettersAndDigits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("found");
        QTest::newRow("not inside котёнок") << QStringLiteral("котёнок кот") << QStringLiteral("кот") << 8;
        QTest::newRow("not the end of скот") << QStringLiteral("скот кот") << QStringLiteral("кот") << 5;
        QTest::newRow("punctuation ends a word") << QStringLiteral("(кот).") << QStringLiteral("кот") << 1;
        QTest::newRow("a digit is part of the word") << QStringLiteral("кот2 2кот кот") << QStringLiteral("кот") << 10;
        QTest::newRow("Latin letters too") << QStringLiteral("котx кот") << QStringLiteral("кот") << 5;
        QTest::newRow("at the very start and end") << QStringLiteral("кот") << QStringLiteral("кот") << 0;
        QTest::newRow("line ends end words") << QStringLiteral("скотина\nкот\nкоты") << QStringLiteral("кот") << 8;
        QTest::newRow("none") << QStringLiteral("котик скот") << QStringLiteral("кот") << -1;
    }
    void wholeWordsAreLettersAndDigits()
    {
        QFETCH(QString, text);
        QFETCH(QString, search);
        QFETCH(int, found);
        for (Encoding e : {Win1251, Dos866, Koi8r}) {
            QTextDocument document;
            SetPlain(document, text, e, e);
            const TextSearch s(search, Plain(e, e), SearchOptions {true, false});
            QCOMPARE(s.FindForward(document, 0, int(text.size())), found);
        }
        QTextDocument rich;
        rich.setHtml(QStringLiteral("<p>%1</p>").arg(QString(text).replace(QLatin1Char('\n'), QStringLiteral("</p><p>"))));
        const TextSearch s(search.toUpper(), SearchTarget {true, Win1251, Win1251}, SearchOptions {true, false});
        QCOMPARE(s.FindForward(rich, 0, rich.characterCount() - 1), found);
    }

    // A font's character set can show a page's bytes through another page's
    // table; what the bytes mean stays the document's.
    void meaningComesFromTheDocumentsPage_data()
    {
        QTest::addColumn<Encoding>("encoding");
        QTest::addColumn<Encoding>("display");
        QTest::newRow("DOS 866 bytes in the Windows-1251 table") << Dos866 << Win1251;
        QTest::newRow("Windows-1251 bytes in the DOS 866 table") << Win1251 << Dos866;
        QTest::newRow("KOI8-R bytes in the Windows-1251 table") << Koi8r << Win1251;
    }
    void meaningComesFromTheDocumentsPage()
    {
        QFETCH(Encoding, encoding);
        QFETCH(Encoding, display);
        QTextDocument document;
        const QString text = QStringLiteral("СКОТ Кот");
        SetPlain(document, text, encoding, display);
        const TextSearch any(QStringLiteral("КОТ"), Plain(encoding, display), SearchOptions {false, false});
        QCOMPARE(any.FindForward(document, 0, 8), 1);
        const TextSearch word(QStringLiteral("кот"), Plain(encoding, display), SearchOptions {true, false});
        QCOMPARE(word.FindForward(document, 0, 8), 5);
        const TextSearch exact(QStringLiteral("Кот"), Plain(encoding, display), SearchOptions {false, true});
        QCOMPARE(exact.FindForward(document, 0, 8), 5);
        QCOMPARE(TextSearch::FromDocumentCharacters(document.toPlainText(), Plain(encoding, display)), text);
    }

    // UTF-8 holds every character: the search compares the characters
    // themselves, letter case and word characters by their Unicode meaning.
    void utf8DocumentsAreSearchedAsTheirCharacters_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("length");
        const QByteArray sample = QStringLiteral("Слово café и α? и кот.").toUtf8();
        QTest::newRow("a Greek letter, not the \"?\" after it")
            << sample << QStringLiteral("α") << false << false << 13 << 13 << 1;
        QTest::newRow("a Latin letter with an accent") << sample << QStringLiteral("café") << false << false << 6 << 6 << 4;
        QTest::newRow("its capital, any case") << sample << QStringLiteral("CAFÉ") << false << false << 6 << 6 << 4;
        QTest::newRow("its capital, case kept") << sample << QStringLiteral("CAFÉ") << false << true << -1 << -1 << 4;
        QTest::newRow("\"?\" finds the \"?\" only") << sample << QStringLiteral("?") << false << false << 14 << 14 << 1;
        QTest::newRow("Cyrillic, any case")
            << QStringLiteral("СКОТ Кот").toUtf8() << QStringLiteral("кОТ") << false << false << 1 << 5 << 3;
        QTest::newRow("Cyrillic, case kept")
            << QStringLiteral("КОТ Кот кот").toUtf8() << QStringLiteral("кот") << false << true << 8 << 8 << 3;
        QTest::newRow("Ё and ё")
            << QStringLiteral("ЕЛКА ЁЛКА").toUtf8() << QStringLiteral("ёлка") << false << false << 5 << 5 << 4;
        QTest::newRow("Cyrillic outside Windows-1251, any case")
            << QStringLiteral("Әлем әлем").toUtf8() << QStringLiteral("ӘЛЕМ") << false << false << 0 << 5 << 4;
        QTest::newRow("whole word: a Greek letter is a letter")
            << QStringLiteral("αкот кот").toUtf8() << QStringLiteral("кот") << true << false << 5 << 5 << 3;
        QTest::newRow("whole word: an accented letter is a letter")
            << QStringLiteral("котé кот").toUtf8() << QStringLiteral("кот") << true << false << 5 << 5 << 3;
        QTest::newRow("whole word: punctuation ends it")
            << QStringLiteral("«кот»").toUtf8() << QStringLiteral("кот") << true << false << 1 << 1 << 3;
        QTest::newRow("whole word: a stress mark is part of the word")
            << QStringLiteral("ударе\u0301ние ударе").toUtf8() << QStringLiteral("ударе") << true << false << 10 << 10 << 5;
        QTest::newRow("a character beyond 16 bits")
            << QStringLiteral("кот 😀 кот").toUtf8() << QStringLiteral("😀 к") << false << false << 4 << 4 << 4;
        // The control byte 0x00 shows as the picture "␀"; the character "␀"
        // written in the file is a different one.
        QTest::newRow("a Control Picture is the character, not the control byte")
            << QByteArray("\x00 ", 2) + QStringLiteral("␀").toUtf8() << QStringLiteral("␀") << false << false << 2 << 2
            << 3;
    }
    void utf8DocumentsAreSearchedAsTheirCharacters()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, search);
        QFETCH(bool, wholeWord);
        QFETCH(bool, matchCase);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, length);
        QTextDocument document;
        SetUtf8(document, bytes);
        const int end = document.characterCount() - 1;
        const TextSearch s(search, Plain(Utf8, Utf8), SearchOptions {wholeWord, matchCase});
        QCOMPARE(s.Length(), length);
        QCOMPARE(s.FindForward(document, 0, end), first);
        QCOMPARE(s.FindBackward(document, 0, end), last);
        if (first >= 0)
            QVERIFY(s.IsMatchAt(document, first, length));
    }

    // A search or replacement text goes into a UTF-8 document as its own
    // UTF-8 bytes and comes back out as typed.
    void utf8TextGoesInAsItsOwnBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("Cyrillic") << QStringLiteral("Ёжик в тумане");
        QTest::newRow("no Windows-1251 form") << QStringLiteral("café α ǽ Әлем");
        QTest::newRow("beyond 16 bits") << QStringLiteral("кот 😀");
        QTest::newRow("characters the editor shows as bytes") << QStringLiteral("␀ \u2029 \uFEFF");
    }
    void utf8TextGoesInAsItsOwnBytes()
    {
        QFETCH(QString, text);
        const QString characters = TextSearch::ToDocumentCharacters(text, Plain(Utf8, Utf8));
        QCOMPARE(EncodeForDisplay(characters, Utf8), text.toUtf8());
        QCOMPARE(TextSearch::FromDocumentCharacters(characters, Plain(Utf8, Utf8)), text);
    }
    void aStrayUtf8ByteComesOutAsTheReplacementMark()
    {
        const QString characters = DecodeForDisplay(QByteArrayView("\xD0\xBA\xFF\xD0", 4), Utf8);
        QCOMPARE(TextSearch::FromDocumentCharacters(characters, Plain(Utf8, Utf8)), QStringLiteral("к\uFFFD\uFFFD"));
    }

    void rangesAndDirections()
    {
        QTextDocument document;
        SetPlain(document, QStringLiteral("кот кот\nкот"), Win1251, Win1251);
        const TextSearch s(QStringLiteral("кот"), Plain(Win1251, Win1251), SearchOptions {});
        QCOMPARE(s.FindForward(document, 0, 11), 0);
        QCOMPARE(s.FindForward(document, 1, 11), 4);
        QCOMPARE(s.FindForward(document, 5, 11), 8);
        QCOMPARE(s.FindForward(document, 9, 11), -1);
        QCOMPARE(s.FindForward(document, 0, 2), -1);           // a match must end inside the range
        QCOMPARE(s.FindBackward(document, 0, 11), 8);
        QCOMPARE(s.FindBackward(document, 0, 10), 4);
        QCOMPARE(s.FindBackward(document, 0, 7), 4);
        QCOMPARE(s.FindBackward(document, 0, 6), 0);
        QCOMPARE(s.FindBackward(document, 1, 6), -1);
        QVERIFY(s.IsMatchAt(document, 4, 3));
        QVERIFY(!s.IsMatchAt(document, 3, 3));
        QVERIFY(!s.IsMatchAt(document, 4, 2));
        QCOMPARE(s.FindAll(document, 2, 11), (std::vector<int> {4, 8}));
        const TextSearch empty(QString(), Plain(Win1251, Win1251), SearchOptions {});
        QCOMPARE(empty.FindForward(document, 0, 11), -1);
        QCOMPARE(empty.FindBackward(document, 0, 11), -1);
        QVERIFY(empty.FindAll(document, 0, 11).empty());

        QTextDocument a;
        a.setPlainText(QStringLiteral("aaaaa"));
        const TextSearch aa(QStringLiteral("aa"), Plain(Win1251, Win1251), SearchOptions {});
        QCOMPARE(aa.FindAll(a, 0, 5), (std::vector<int> {0, 2}));   // none overlapping
        QCOMPARE(aa.FindBackward(a, 0, 5), 3);                      // the last one that fits
    }

    // The document is read a window at a time and lies in pieces once edited:
    // every match is found across both kinds of seam, the same as a plain
    // search of the whole text finds them.
    void findsWhatASearchOfTheWholeTextFinds()
    {
        std::mt19937 rng(1251);
        QString text;
        while (text.size() < 300000) {
            text += QString(QChar(char16_t(0x430 + rng() % 4)));
            if (rng() % 7 == 0)
                text += rng() % 20 ? QLatin1Char(' ') : QLatin1Char('\n');
        }
        QTextDocument document;
        document.setPlainText(text);
        QTextCursor cursor(&document);
        for (int i = 0; i < 2000; ++i) {   // split the storage: letters typed over with themselves
            const int p = int(rng() % 299000);
            if (text.at(p) == QLatin1Char('\n'))
                continue;
            cursor.setPosition(p);
            cursor.setPosition(p + 1, QTextCursor::KeepAnchor);
            cursor.insertText(QString(text.at(p)));
        }
        QCOMPARE(document.toPlainText(), text);
        for (const QString &pattern : {QStringLiteral("абв"), QStringLiteral("гга"), QStringLiteral("а б"),
                                      QStringLiteral("вввв"), QStringLiteral("а"), QStringLiteral("бвгабвг")}) {
            const std::vector<int> want = Naive(text, pattern);
            const TextSearch s(pattern, Plain(Win1251, Win1251), SearchOptions {false, true});
            QCOMPARE(s.FindAll(document, 0, int(text.size())), want);
            if (want.empty())
                continue;
            QCOMPARE(s.FindForward(document, want.back(), int(text.size())), want.back());
            QCOMPARE(s.FindBackward(document, 0, int(text.size())), int(text.lastIndexOf(pattern)));
            const int middle = want[want.size() / 2];
            QCOMPARE(s.FindBackward(document, 0, middle + int(pattern.size()) - 1),
                     int(text.lastIndexOf(pattern, middle - 1)));
        }
    }

    void wordAtCaret_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("word");
        QTest::newRow("inside a word") << QStringLiteral("Серый кот спит") << 7 << QStringLiteral("кот ");
        QTest::newRow("at a word's start") << QStringLiteral("Серый кот спит") << 6 << QStringLiteral("кот ");
        QTest::newRow("at a word's end") << QStringLiteral("Серый кот") << 9 << QStringLiteral("кот");
        QTest::newRow("in the spaces after a word") << QStringLiteral("кот   спит") << 4 << QStringLiteral("кот   ");
        QTest::newRow("before the first word") << QStringLiteral("   кот") << 1 << QString();
        QTest::newRow("punctuation is a word of its own") << QStringLiteral("кот, пёс") << 3 << QStringLiteral(", ");
        QTest::newRow("end of a line") << QStringLiteral("кот\nпёс") << 3 << QStringLiteral("кот");
        QTest::newRow("start of the next line") << QStringLiteral("кот\nпёс") << 4 << QStringLiteral("пёс");
        QTest::newRow("empty document") << QString() << 0 << QString();
        QTest::newRow("a stress mark inside the word")
            << QStringLiteral("доро\u0301га домой") << 1 << QStringLiteral("доро\u0301га ");
        QTest::newRow("at most 64 characters") << QString(70, QLatin1Char('w')) << 3 << QString(64, QLatin1Char('w'));
    }
    void wordAtCaret()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QString, word);
        QTextDocument document;
        document.setPlainText(text);
        QCOMPARE(WordAtCaret(document, caret), word);
    }

    // Every match or none: a replacement that would outgrow the text limit
    // leaves the document and its undo history untouched.
    void replaceAllKeepsToTheTextLimit_data()
    {
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("result");
        const QString text = QStringLiteral("кот и кот");   // 9 characters, 11 after
        QTest::newRow("no limit") << qint64(0) << QStringLiteral("коты и коты");
        QTest::newRow("exactly at the limit") << qint64(11) << QStringLiteral("коты и коты");
        QTest::newRow("one past it") << qint64(10) << text;
    }
    void replaceAllKeepsToTheTextLimit()
    {
        QFETCH(qint64, limit);
        QFETCH(QString, result);
        QTextDocument document;
        SetPlain(document, QStringLiteral("кот и кот"), Dos866, Dos866);
        const TextSearch s(QStringLiteral("кот"), Plain(Dos866, Dos866), SearchOptions {});
        const QString replacement = TextSearch::ToDocumentCharacters(QStringLiteral("коты"), Plain(Dos866, Dos866));
        const ReplaceAllResult done = ReplaceAll(document, s, 0, replacement, limit);
        const bool replaced = result != QStringLiteral("кот и кот");
        QCOMPARE(done.count, replaced ? 2 : 0);
        QCOMPARE(done.end, replaced ? 11 : -1);
        QCOMPARE(TextSearch::FromDocumentCharacters(document.toPlainText(), Plain(Dos866, Dos866)), result);
        QCOMPARE(document.isUndoAvailable(), replaced);
    }
};

QTEST_MAIN(TestTextSearch)
#include "tst_textsearch.moc"
