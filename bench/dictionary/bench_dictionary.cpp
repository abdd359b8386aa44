// User dictionary figures: 1, 100 and 1000 stress-mark rules on a 16 KB
// portion and on a 5 MB text, and a 3 MB book spoken portion by portion with
// the file read each time, against the plain one-search-per-rule way.
#include "encodings/CodePages.h"
#include "core/AppState.h"
#include "core/SettingsStore.h"
#include "speech/DictionaryReference.h"
#include "speech/Dictionary.h"
#include "speech/DictionaryText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

double Seconds(const std::function<void()> &f, int runs)
{
    double best = 1e9;
    for (int r = 0; r < runs; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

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
    std::printf("user dictionary, stress-mark rules, one core (best of runs)\n");

    for (int rules : {1, 100, 1000}) {
        const QByteArray file = MakeDictionary(corpus, rules);
        QFile out(DictionaryPath());
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(file);
        out.close();

        QByteArray fast, slow, viaFile;
        const double cold = Seconds([&] { fast = ApplyDictionaryRules(portion, file + "\r\n"); }, 1);
        const double warm = Seconds([&] { fast = ApplyDictionaryRules(portion, file); }, 50);
        const double withFile = Seconds([&] { viaFile = ApplyDictionary(portion); }, 50);
        const double reference = Seconds([&] { slow = ReferenceApplyDictionary(portion, file); }, 5);
        std::printf("  %4d rules, 16 KB: %8.3f ms (file read included %8.3f ms, first use %7.3f ms)"
                    "  reference %8.3f ms  %5.1fx  same: %s\n",
                    rules, warm * 1e3, withFile * 1e3, cold * 1e3, reference * 1e3,
                    reference / withFile, fast == slow && viaFile == slow ? "yes" : "NO");

        const double big = Seconds([&] { fast = ApplyDictionaryRules(corpus.text, file); }, 3);
        const double bigRef = Seconds([&] { slow = ReferenceApplyDictionary(corpus.text, file); }, 1);
        std::printf("  %4d rules, 5 MB:  %8.1f ms  reference %8.1f ms  %5.1fx  same: %s\n", rules,
                    big * 1e3, bigRef * 1e3, bigRef / big, fast == slow ? "yes" : "NO");
    }

    // Rules that feed each other: twenty that double a letter would make 85
    // bytes into 85 MB; the bound stops before the text passes eight times.
    {
        const QByteArray a = UnicodeToWin1251(QStringLiteral("а"));
        const QByteArray doubling = (a + '=' + a + a + "\r\n").repeated(20);
        QByteArray out;
        bool bounded = false;
        const double t = Seconds([&] { out = ApplyDictionaryRules(a.repeated(85), doubling, &bounded); }, 3);
        std::printf("  20 doubling rules, 85 bytes: %.3f ms, %lld bytes out, bounded: %s\n", t * 1e3,
                    (long long)out.size(), bounded ? "yes" : "NO");
    }

    // A 3 MB book read aloud: every 16 KB portion goes through the dictionary
    // file on its way to the engine.
    const QByteArray book = corpus.text.left(3 * 1024 * 1024);
    qsizetype portions = 0;
    const double whole = Seconds(
        [&] {
            portions = 0;
            for (qsizetype at = 0; at < book.size(); at += 16 * 1024, ++portions)
                ApplyDictionary(QByteArrayView(book).sliced(at, std::min<qsizetype>(16 * 1024, book.size() - at)));
        },
        3);
    const QByteArray file = MakeDictionary(corpus, 1000);
    const double wholeRef = Seconds(
        [&] {
            for (qsizetype at = 0; at < book.size(); at += 16 * 1024)
                ReferenceApplyDictionary(QByteArrayView(book).sliced(at, std::min<qsizetype>(16 * 1024, book.size() - at)), file);
        },
        1);
    std::printf("  1000 rules, 3 MB book in %lld portions, file read each time: %.3f s  reference %.3f s  %.1fx\n",
                (long long)portions, whole, wholeRef, wholeRef / whole);
    return 0;
}
