#include "recording/Mp3Config.h"
#include "recording/BitrateTable.h"

BE_CONFIG Mp3ConfigOfBitrate(std::uint32_t bitrateIndex)
{
    const RecordFormat format = FormatOfBitrate(bitrateIndex);
    BE_CONFIG config{};
    config.dwConfig = BE_CONFIG_LAME;
    config.format.LHV1.dwStructVersion = 0;
    config.format.LHV1.dwStructSize = 327;
    config.format.LHV1.dwSampleRate = Mp3SampleRate;
    config.format.LHV1.dwReSampleRate = Mp3SampleRate;
    config.format.LHV1.nMode = format.stereo ? BE_MP3_MODE_STEREO : BE_MP3_MODE_MONO;
    config.format.LHV1.dwBitrate = format.kbps;
    return config;
}
