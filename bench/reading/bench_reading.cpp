// Reading-portion figures on a 50 MB document: the cost of one portion step
// over the whole text (per sentence), the first portion at the start, middle
// and end, and the worst case of text with only one kind of delimiter.
#include "speech/Reading.h"

#include <QElapsedTimer>
#include <QString>
#include <chrono>
#include <cstdio>

namespace {

QString MakeDocument(qsizetype size, const QString &sentences)
{
    QString text;
    text.reserve(size + sentences.size());
    while (text.size() < size)
        text += sentences;
    return text;
}

double NsSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0)
        .count();
}

// Walks the whole text portion by portion; returns ns per sentence.
double WalkAll(const QString &text, qsizetype *portions, qsizetype *sentences)
{
    *sentences = 0;
    for (QChar c : text)
        if (c == u'.' || c == u'!' || c == u'?' || c == u';')
            ++*sentences;
    *portions = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (qsizetype s = 0;;) {
        const qsizetype e = NextPortion(text, s);
        if (e == s)
            break;
        ++*portions;
        s = e;
    }
    return NsSince(t0) / qMax<qsizetype>(1, *sentences);
}

double FirstPortionNs(const QString &text, qsizetype at)
{
    constexpr int rounds = 1000;
    volatile qsizetype sink = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        sink = sink + NextPortion(text, at);
    return NsSince(t0) / rounds;
}

} // namespace

int main()
{
    constexpr qsizetype size = 50 * 1024 * 1024;
    const QString mixed = QStringLiteral(
        "Солнце ещё не поднялось над лесом, а туман уже медленно сползал с воды. "
        "Где-то за поворотом крикнула птица; ей ответила другая. "
        "— Так ведь клюёт только на рассвете! — ответил тот и засмеялся. "
        "Поплавок качнулся, ушёл под воду... и снова всплыл. Ты видел? Да.\r\n");
    const QString stopsOnly = QStringLiteral(
        "Вода была тёмной и спокойной. По ней плыли жёлтые листья, первые в этом году. "
        "Мальчик сел на мостки, размотал леску и замер.\r\n");

    std::printf("reading portions, 50 MB document (%lld characters)\n", (long long)size);
    for (const auto &[name, sentences] :
         {std::pair{"mixed delimiters", mixed}, std::pair{"full stops only", stopsOnly}}) {
        const QString text = MakeDocument(size, sentences);
        qsizetype portions = 0, count = 0;
        const double perSentence = WalkAll(text, &portions, &count);
        std::printf("  %-17s whole text: %lld portions, %lld sentences, %.1f ns per sentence\n",
                    name, (long long)portions, (long long)count, perSentence);
        for (const auto &[where, at] : {std::pair{"start", qsizetype(0)},
                                        std::pair{"middle", text.size() / 2},
                                        std::pair{"end", text.size() - 200}})
            std::printf("  %-17s first portion at the %-6s %.0f ns\n", name, where,
                        FirstPortionNs(text, at));
    }
    // No delimiter at all: every search runs its whole window.
    const QString plain = MakeDocument(size, QStringLiteral("слово без знаков, "));
    std::printf("  %-17s first portion at the middle %.0f ns\n", "no delimiters",
                FirstPortionNs(plain, plain.size() / 2));
    return 0;
}
