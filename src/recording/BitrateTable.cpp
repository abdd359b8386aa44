#include "recording/BitrateTable.h"

const std::array<QString, BitrateIndexCount> FormatLabels{
    QStringLiteral("Stereo, 128kbps"), QStringLiteral("Stereo, 112kbps"),
    QStringLiteral("Stereo, 96kbps"),  QStringLiteral("Stereo, 80kbps"),
    QStringLiteral("Stereo, 64kbps"),  QStringLiteral("Stereo, 56kbps"),
    QStringLiteral("Stereo, 48kbps"),  QStringLiteral("Stereo, 40kbps"),
    QStringLiteral("Stereo, 32kbps"),  QStringLiteral("Mono, 128kbps"),
    QStringLiteral("Mono, 112kbps"),   QStringLiteral("Mono, 96kbps"),
    QStringLiteral("Mono, 80kbps"),    QStringLiteral("Mono, 64kbps"),
    QStringLiteral("Mono, 56kbps"),    QStringLiteral("Mono, 48kbps"),
    QStringLiteral("Mono, 40kbps"),    QStringLiteral("Mono, 32kbps"),
};

std::uint32_t ValidBitrateIndex(std::uint32_t index)
{
    return index < BitrateIndexCount ? index : DefaultBitrateIndex;
}

RecordFormat FormatOfBitrate(std::uint32_t index)
{
    index = ValidBitrateIndex(index);
    if (index < BitrateTable.size())
        return {true, BitrateTable[index]};
    return {false, BitrateTable[index - BitrateTable.size()]};
}
