#pragma once
#include <cstdint>

// The encoder's four-call stream interface and its configuration record, in
// the packed layout the MP3 writer fills. Implemented over libmp3lame.

using BE_ERR = std::uint32_t;
using HBE_STREAM = std::uintptr_t;

constexpr BE_ERR BE_ERR_SUCCESSFUL = 0x00000000;
constexpr BE_ERR BE_ERR_INVALID_FORMAT = 0x00000001;
constexpr BE_ERR BE_ERR_INVALID_FORMAT_PARAMETERS = 0x00000002;
constexpr BE_ERR BE_ERR_NO_MORE_HANDLES = 0x00000003;
constexpr BE_ERR BE_ERR_INVALID_HANDLE = 0x00000004;
constexpr BE_ERR BE_ERR_BUFFER_TOO_SMALL = 0x00000005;

constexpr std::uint32_t BE_CONFIG_MP3 = 0;
constexpr std::uint32_t BE_CONFIG_LAME = 256;

constexpr std::int32_t BE_MP3_MODE_STEREO = 0;
constexpr std::int32_t BE_MP3_MODE_JSTEREO = 1;
constexpr std::int32_t BE_MP3_MODE_DUALCHANNEL = 2;
constexpr std::int32_t BE_MP3_MODE_MONO = 3;

#pragma pack(push, 1)
struct BE_CONFIG {
    std::uint32_t dwConfig;
    union {
        struct {
            std::uint32_t dwStructVersion;
            std::uint32_t dwStructSize;
            std::uint32_t dwSampleRate;     // input rate
            std::uint32_t dwReSampleRate;   // output rate, 0 = same as input
            std::int32_t nMode;
            std::uint32_t dwBitrate;        // kbit/s, constant
            std::uint32_t dwMaxBitrate;
            std::int32_t nPreset;
            std::uint32_t dwMpegVersion;
            std::uint32_t dwPsyModel;
            std::uint32_t dwEmphasis;
            std::int32_t bPrivate;
            std::int32_t bCRC;
            std::int32_t bCopyright;
            std::int32_t bOriginal;
            std::int32_t bWriteVBRHeader;
            std::int32_t bEnableVBR;
            std::int32_t nVBRQuality;
            std::uint32_t dwVbrAbr_bps;
            std::int32_t nVbrMethod;
            std::int32_t bNoRes;
            std::int32_t bStrictIso;
            // A quality 0..9 counts only when the high byte is the low byte's
            // complement; any other value leaves the choice to this interface.
            std::uint16_t nQuality;
            std::uint8_t btReserved[255 - 4 * sizeof(std::uint32_t) - sizeof(std::uint16_t)];
        } LHV1;
        std::uint8_t raw[327];
    } format;
};
#pragma pack(pop)
static_assert(sizeof(BE_CONFIG) == 331);
static_assert(sizeof(static_cast<BE_CONFIG *>(nullptr)->format.LHV1) == 327);

// The quality used when the record does not name one. 7 encodes stereo at
// 128 kbit/s about twice as fast as 5, far ahead of real time even on a busy
// machine, and speech loses nothing audible to it.
constexpr int DefaultLameQuality = 7;

// Fills the chunk size (16-bit samples of all channels per beEncodeChunk call),
// the output buffer size one call may need, and the stream handle.
BE_ERR beInitStream(const BE_CONFIG *config, std::uint32_t *samples, std::uint32_t *bufferSize,
                    HBE_STREAM *stream);
// Encodes samples (16-bit values of all channels together, interleaved).
BE_ERR beEncodeChunk(HBE_STREAM stream, std::uint32_t samples, const std::int16_t *pcm,
                     std::uint8_t *output, std::uint32_t *outputBytes);
// Flushes what the encoder still holds.
BE_ERR beDeinitStream(HBE_STREAM stream, std::uint8_t *output, std::uint32_t *outputBytes);
BE_ERR beCloseStream(HBE_STREAM stream);
// Samples per channel of silence the encoder puts before the first input
// sample; 0 for an invalid handle.
std::uint32_t beEncoderDelay(HBE_STREAM stream);
