// User dictionary figures: 1, 100 and 1000 stress-mark rules on a 16 KB
// portion and on a 5 MB text, and a 3 MB book spoken portion by portion with
// the file read each time, against the plain one-search-per-rule way.
#include "encodings/CodePages.h"
#include "core/AppState.h"
#include "core/SettingsStore.h"
#include "speech/DictionaryReference.h"
#include "speech/Dictionary.h"
#include "speech/DictionaryText.h"
#include "support/BenchFigures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// A vocabulary of made-up Russian-looking words; a text drawn from it with
// the word frequencies of ordinary prose (Zipf), with punctuation.
struct Corpus {
    QList<QByteArray> words;
    QByteArray text;
};

Corpus MakeCorpus(qsizetype size)
{
    QRandomGenerator rng(1251);
    const QStringList consonants = QStringLiteral("б в г д ж з к л м н п р с т ф х ц ч ш щ").split(' ');
    const QStringList vowels = QStringLiteral("а е и о у ы э ю я ё").split(' ');
    Corpus c;
    for (int i = 0; i < 30000; ++i) {
        QString w;
        const int syllables = 1 + int(rng.bounded(4));
        for (int s = 0; s < syllables; ++s)
            w += consonants[int(rng.bounded(consonants.size()))] + vowels[int(rng.bounded(vowels.size()))];
        if (rng.bounded(3) == 0)
            w += consonants[int(rng.bounded(consonants.size()))];
        c.words.append(UnicodeToWin1251(w));
    }
    // Zipf: rank r drawn with weight 1/r.
    std::vector<double> cumulative(c.words.size());
    double sum = 0;
    for (qsizetype r = 0; r < c.words.size(); ++r)
        cumulative[std::size_t(r)] = sum += 1.0 / double(r + 1);
    const QList<QByteArray> marks = {" ", " ", " ", " ", " ", ", ", ". ", "; ", "! ", "? ", "\r\n"};
    c.text.reserve(size + 64);
    while (c.text.size() < size) {
        const double x = rng.generateDouble() * sum;
        const auto r = std::lower_bound(cumulative.begin(), cumulative.end(), x) - cumulative.begin();
        c.text += c.words[r];
        c.text += marks[int(rng.bounded(marks.size()))];
    }
    c.text.truncate(size);
    return c;
}

// Stress marks as a reader adds them: words of the book with two or more
// syllables (one syllable needs no mark), most of them among the common ones,
// each with a vowel doubled.
QByteArray MakeDictionary(const Corpus &c, int rules)
{
    QRandomGenerator rng(866 + quint32(rules));
    const QByteArray vowels = UnicodeToWin1251(QStringLiteral("аеиоуыэюяё"));
    QByteArray file = DictionaryFileTo1251(DefaultDictionaryText());
    for (int i = 0; i < rules;) {
        const QByteArray &w = c.words[int(std::pow(rng.generateDouble(), 2.0) * 8000)];
        std::vector<qsizetype> at;
        for (qsizetype p = 0; p < w.size(); ++p)
            if (vowels.contains(w[p]))
                at.push_back(p);
        if (at.size() < 2)
            continue;
        QByteArray stressed = w;
        const qsizetype p = at[rng.bounded(int(at.size()))];
        stressed.insert(p, w[p]);
        file += w + '=' + stressed + "\r\n";
        ++i;
    }
    return file;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    AppState.Dictionary = true;
    QDir().mkpath(SettingsDirectory());

    const Corpus corpus = MakeCorpus(5 * 1024 * 1024);
    const QByteArray portion = corpus.text.left(16 * 1024);
    std::printf("user dictionary, stress-mark rules, one core; medians after a warm-up\n");
    BenchSummary summary;

    for (int rules : {1, 100, 1000}) {
        const QByteArray file = MakeDictionary(corpus, rules);
        QFile out(DictionaryPath());
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(file);
        out.close();

        QByteArray fast, slow, viaFile;
        // A dictionary not seen before each time: its rules are compiled anew.
        int variant = 0;
        const Spread cold = TimeRuns([&] { fast = ApplyDictionaryRules(portion, file + QByteArray(++variant, '\n')); });
        const Spread warm = TimeRuns([&] { fast = ApplyDictionaryRules(portion, file); }, 51);
        const Spread withFile = TimeRuns([&] { viaFile = ApplyDictionary(portion); }, 51);
        const Spread reference = TimeRuns([&] { slow = ReferenceApplyDictionary(portion, file); });
        const bool same = fast == slow && viaFile == slow;
        std::printf("  %4d rules, 16 KB: %s (file read included %s, first use %s)  reference %s  %5.1fx  same: %s\n",
                    rules, ShownMs(warm, 3).c_str(), ShownMs(withFile, 3).c_str(), ShownMs(cold, 3).c_str(),
                    ShownMs(reference, 3).c_str(), reference.median / withFile.median, same ? "yes" : "NO");
        const std::string figure = Printed("%d rule%s on 16 KB, file read included", rules, rules == 1 ? "" : "s");
        if (!same)
            summary.Fail(figure, "output differs from the reference");
        else
            summary.Add(figure, ShownMs(withFile, 3), "reference " + ShownMs(reference, 2),
                        Times(withFile.median / reference.median), rules == 1000 ? "< 1 ms" : "-",
                        rules == 1000 ? Meets(withFile.median < 1e-3) : Verdict::Info);

        const Spread big = TimeRuns([&] { fast = ApplyDictionaryRules(corpus.text, file); });
        const Spread bigRef = TimeRuns([&] { slow = ReferenceApplyDictionary(corpus.text, file); });
        std::printf("  %4d rules, 5 MB:  %s  reference %s  %5.1fx  same: %s\n", rules, ShownMs(big).c_str(),
                    ShownMs(bigRef).c_str(), bigRef.median / big.median, fast == slow ? "yes" : "NO");
        if (fast != slow)
            summary.Fail(Printed("%d rules on 5 MB", rules), "output differs from the reference");
        else if (rules == 1000)
            summary.Add("1000 rules on 5 MB", ShownMs(big, 0), "reference " + ShownMs(bigRef, 0),
                        Times(big.median / bigRef.median), "-", Verdict::Info);
    }

    // Rules that feed each other: twenty that double a letter would make 85
    // bytes into 85 MB; the bound stops before the text passes eight times.
    {
        const QByteArray a = UnicodeToWin1251(QStringLiteral("а"));
        const QByteArray doubling = (a + '=' + a + a + "\r\n").repeated(20);
        QByteArray out;
        bool bounded = false;
        const Spread t = TimeRuns([&] { out = ApplyDictionaryRules(a.repeated(85), doubling, &bounded); });
        std::printf("  20 doubling rules, 85 bytes: %s, %lld bytes out, bounded: %s\n", ShownMs(t, 3).c_str(),
                    (long long)out.size(), bounded ? "yes" : "NO");
        if (!bounded || out.size() > 8 * 85)
            summary.Fail("20 doubling rules on 85 bytes", "the growth was not bounded");
        else
            summary.Add("20 doubling rules on 85 bytes", ShownMs(t, 3), "-", "-", "finishes, bounded", Verdict::Met);
    }

    // A 3 MB book read aloud: every 16 KB portion goes through the dictionary
    // file on its way to the engine.
    const QByteArray book = corpus.text.left(3 * 1024 * 1024);
    qsizetype portions = 0;
    const Spread whole = TimeRuns([&] {
        portions = 0;
        for (qsizetype at = 0; at < book.size(); at += 16 * 1024, ++portions)
            ApplyDictionary(QByteArrayView(book).sliced(at, std::min<qsizetype>(16 * 1024, book.size() - at)));
    });
    const QByteArray file = MakeDictionary(corpus, 1000);
    const Spread wholeRef = TimeRuns([&] {
        for (qsizetype at = 0; at < book.size(); at += 16 * 1024)
            ReferenceApplyDictionary(QByteArrayView(book).sliced(at, std::min<qsizetype>(16 * 1024, book.size() - at)), file);
    });
    std::printf("  1000 rules, 3 MB book in %lld portions, file read each time: %s  reference %s  %.1fx\n",
                (long long)portions, ShownS(whole, 3).c_str(), ShownS(wholeRef, 2).c_str(), wholeRef.median / whole.median);
    summary.Add("1000 rules, 3 MB book by portions", ShownS(whole, 3), "reference " + ShownS(wholeRef, 2),
                Times(whole.median / wholeRef.median), "< 0.3 s", Meets(whole.median < 0.3));
    return summary.Finish();
}
