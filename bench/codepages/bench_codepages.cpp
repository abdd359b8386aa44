// Code-page conversion figures on 64 MB of Russian text: throughput of each
// conversion, its ratio to memcpy of the same buffer and to the C library's
// iconv on the same data, and the display decoding against QString::fromLatin1.
#include "encodings/ByteTranslate.h"
#include "encodings/CodePageTables.h"
#include "encodings/CodePages.h"
#include "encodings/LargeBuffer.h"
#include "support/BenchFigures.h"

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstring>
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

QByteArray Iconv(iconv_t cd, const QByteArray &in)
{
    QByteArray out(in.size(), Qt::Uninitialized);
    PrepareLargeBuffer(out.data(), std::size_t(out.size()));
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

} // namespace


int main()
{
    const QByteArray text = MakeText();
    std::printf("code pages, %lld MB of Russian text, one core; medians of %d runs after a warm-up\n",
                (long long)(Size >> 20), BenchRuns);
    BenchSummary summary;

    // Our conversions return a fresh buffer, so their anchor is memcpy into a
    // fresh buffer got the same way; the kernels alone go against memcpy into
    // a warm one.
    const Spread memcpyFresh = TimeRuns([&] {
        QByteArray out(Size, Qt::Uninitialized);
        PrepareLargeBuffer(out.data(), std::size_t(out.size()));
        std::memcpy(out.data(), text.constData(), Size);
    });
    QByteArray warm(Size, '\0');
    const Spread memcpyWarm = TimeRuns([&] { std::memcpy(warm.data(), text.constData(), Size); });

    iconv_t cd = iconv_open("KOI8-R", "CP1251");
    QByteArray viaIconv;
    const Spread tIconv = TimeRuns([&] { viaIconv = Iconv(cd, text); });
    iconv_close(cd);

    QByteArray koi, back, dos;
    struct Conversion {
        const char *name;
        const QByteArray *in;
        QByteArray *out;
        Encoding page;
        bool toPage;
    };
    const Conversion conversions[] = {{"FromWin1251 -> KOI8-R", &text, &koi, Koi8r, true},
                                      {"ToWin1251 <- KOI8-R", &koi, &back, Koi8r, false},
                                      {"FromWin1251 -> DOS 866", &text, &dos, Dos866, true}};
    std::printf("  %-26s %s\n", "memcpy, fresh buffer", Shown(RateOf(memcpyFresh, Size / 1e9), 1, "GB/s", 2).c_str());
    std::printf("  %-26s %s\n", "memcpy, warm buffer", Shown(RateOf(memcpyWarm, Size / 1e9), 1, "GB/s", 2).c_str());
    std::printf("  %-26s %s\n", "iconv CP1251 -> KOI8-R", Shown(RateOf(tIconv, Size / 1e9), 1, "GB/s", 3).c_str());
    for (const Conversion &c : conversions) {
        const Spread fresh = TimeRuns([&] { *c.out = c.toPage ? FromWin1251(*c.in, c.page) : ToWin1251(*c.in, c.page); });
        const HighHalfTable &table = *(c.toPage ? TableFromWin1251(c.page) : TableToWin1251(c.page));
        const Spread kernel = TimeRuns([&] {
            TranslateHighBytes(reinterpret_cast<const std::uint8_t *>(c.in->constData()),
                               reinterpret_cast<std::uint8_t *>(warm.data()), std::size_t(Size), table);
        });
        const bool same = warm == *c.out;
        const std::string rate = Shown(RateOf(fresh, Size / 1e9), 1, "GB/s", 2);
        const std::string kernelRate = Shown(RateOf(kernel, Size / 1e9), 1, "GB/s", 2);
        std::printf("  %-26s %s fresh, %s warm (the table loop alone)%s\n", c.name, rate.c_str(),
                    kernelRate.c_str(), same ? "" : "; THE LOOP ALONE GAVE OTHER BYTES");
        const double freshRatio = memcpyFresh.median / fresh.median;
        const double warmRatio = memcpyWarm.median / kernel.median;
        const double iconvRatio = tIconv.median / fresh.median;
        summary.Add(std::string(c.name) + ", fresh buffers", rate, "memcpy " + Shown(RateOf(memcpyFresh, Size / 1e9), 1, "GB/s", 2),
                    Times(freshRatio), ">= 0.3x memcpy", Meets(freshRatio >= 0.3));
        summary.Add(std::string(c.name) + ", warm buffer", kernelRate, "memcpy " + Shown(RateOf(memcpyWarm, Size / 1e9), 1, "GB/s", 2),
                    Times(warmRatio), ">= 0.3x memcpy", same ? Meets(warmRatio >= 0.3) : Verdict::Failed);
        if (c.page == Koi8r && c.toPage)
            summary.Add(std::string(c.name) + " against iconv", rate, "iconv " + Shown(RateOf(tIconv, Size / 1e9), 1, "GB/s", 3),
                        Times(iconvRatio), ">= 10x iconv", koi == viaIconv ? Meets(iconvRatio >= 10) : Verdict::Failed);
    }
    std::printf("  identical to iconv: %s; round trip: %s\n", koi == viaIconv ? "yes" : "NO", back == text ? "yes" : "NO");
    if (back != text)
        summary.Fail("KOI8-R round trip", "other bytes came back");

    QString latin, shown;
    const Spread tLatin = TimeRuns([&] { latin = QString::fromLatin1(text); });
    const Spread tDecode = TimeRuns([&] { shown = DecodeForDisplay(text, Win1251); });
    const Spread tDecodeKoi = TimeRuns([&] { shown = DecodeForDisplay(koi, Koi8r); });
    QByteArray encoded;
    const Spread tEncode = TimeRuns([&] { encoded = EncodeForDisplay(shown, Koi8r); });
    const std::string latinShown = "fromLatin1 " + ShownMs(tLatin, 0);
    std::printf("  %-26s %s\n", "QString::fromLatin1", ShownMs(tLatin, 0).c_str());
    for (const auto &[name, t] : {std::pair{"DecodeForDisplay 1251", tDecode}, std::pair{"DecodeForDisplay KOI8-R", tDecodeKoi},
                                  std::pair{"EncodeForDisplay KOI8-R", tEncode}}) {
        std::printf("  %-26s %s\n", name, ShownMs(t, 0).c_str());
        summary.Add(Printed("%s, 64 MB", name), ShownMs(t, 0), latinShown, Times(t.median / tLatin.median) + " time", "-", Verdict::Info);
    }
    std::printf("  display round trip: %s\n", encoded == koi ? "yes" : "NO");
    if (encoded != koi)
        summary.Fail("display round trip KOI8-R", "other bytes came back");
    return summary.Finish();
}
