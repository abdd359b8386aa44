// Code-page conversion figures on 64 MB of Russian text: throughput of each
// conversion, its ratio to memcpy of the same buffer and to the C library's
// iconv on the same data, and the display decoding against QString::fromLatin1.
#include "encodings/CodePages.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iconv.h>

namespace {

constexpr qsizetype Size = 64 * 1024 * 1024;

// Russian prose in Windows-1251 with ASCII punctuation only, so that every
// byte is a letter the three pages share and iconv converts all of it.
QByteArray MakeText()
{
    const QString prose = QStringLiteral(
        "Солнце ещё не поднялось над лесом, а туман уже медленно сползал с воды. "
        "Старый паром стоял у берега, и паромщик, не торопясь, проверял канаты. "
        "Где-то за поворотом крикнула птица; ей ответила другая. "
        "- Рано ты сегодня, - сказал паромщик мальчику, который спускался к реке. "
        "Вода была тёмной и спокойной. По ней плыли жёлтые листья, первые в этом году.\r\n");
    const QByteArray line = UnicodeToWin1251(prose);
    QByteArray text;
    text.reserve(Size + line.size());
    while (text.size() < Size)
        text += line;
    text.truncate(Size);
    return text;
}

// Best of a few runs, in seconds.
double Time(const std::function<void()> &f, int runs = 5)
{
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        best = std::min(best,
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

QByteArray Iconv(iconv_t cd, const QByteArray &in)
{
    QByteArray out(in.size(), '\0');
    char *src = const_cast<char *>(in.data());
    size_t srcLeft = size_t(in.size());
    char *dst = out.data();
    size_t dstLeft = size_t(out.size());
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == size_t(-1))
        return {};
    out.truncate(out.size() - qsizetype(dstLeft));
    return out;
}

double Gbps(double seconds) { return double(Size) / seconds / 1e9; }

} // namespace

int main()
{
    const QByteArray text = MakeText();
    std::printf("code pages, %lld MB of Russian text, best of 5 runs, one core\n",
                (long long)(Size >> 20));

    QByteArray copy(Size, Qt::Uninitialized);
    const double tMemcpy = Time([&] { std::memcpy(copy.data(), text.constData(), Size); });

    iconv_t cd = iconv_open("KOI8-R", "CP1251");
    QByteArray viaIconv;
    const double tIconv = Time([&] { viaIconv = Iconv(cd, text); }, 2);
    iconv_close(cd);

    QByteArray koi, back, dos;
    const double tToKoi = Time([&] { koi = FromWin1251(text, Koi8r); });
    const double tFromKoi = Time([&] { back = ToWin1251(koi, Koi8r); });
    const double tToDos = Time([&] { dos = FromWin1251(text, Dos866); });

    std::printf("  memcpy                    %6.3f s  %6.2f GB/s\n", tMemcpy, Gbps(tMemcpy));
    std::printf("  iconv CP1251 -> KOI8-R    %6.3f s  %6.2f GB/s\n", tIconv, Gbps(tIconv));
    const auto row = [&](const char *name, double t) {
        std::printf("  %-25s %6.3f s  %6.2f GB/s  %.2fx memcpy  %.1fx iconv\n", name, t, Gbps(t),
                    tMemcpy / t, tIconv / t);
    };
    row("FromWin1251 -> KOI8-R", tToKoi);
    row("ToWin1251 <- KOI8-R", tFromKoi);
    row("FromWin1251 -> DOS 866", tToDos);
    std::printf("  identical to iconv: %s; round trip: %s\n", koi == viaIconv ? "yes" : "NO",
                back == text ? "yes" : "NO");

    QString latin, shown;
    const double tLatin = Time([&] { latin = QString::fromLatin1(text); });
    const double tDecode = Time([&] { shown = DecodeForDisplay(text, Win1251); });
    const double tDecodeKoi = Time([&] { shown = DecodeForDisplay(koi, Koi8r); });
    QByteArray encoded;
    const double tEncode = Time([&] { encoded = EncodeForDisplay(shown, Koi8r); });
    std::printf("  QString::fromLatin1       %6.3f s  %6.2f GB/s\n", tLatin, Gbps(tLatin));
    const auto drow = [&](const char *name, double t) {
        std::printf("  %-25s %6.3f s  %6.2f GB/s  %.2fx fromLatin1\n", name, t, Gbps(t),
                    tLatin / t);
    };
    drow("DecodeForDisplay 1251", tDecode);
    drow("DecodeForDisplay KOI8-R", tDecodeKoi);
    drow("EncodeForDisplay KOI8-R", tEncode);
    std::printf("  display round trip: %s\n", encoded == koi ? "yes" : "NO");
    return 0;
}
