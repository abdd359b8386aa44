#pragma once
#include "recording/LameEncoder.h"

#include <cstdint>

// The rate every MP3 of the program is written at.
inline constexpr std::uint32_t Mp3SampleRate = 44100;

// The encoder configuration of a "Bitrate" format index (an index outside the
// list gives the default format): 44.1 kHz in and out, constant bit rate.
BE_CONFIG Mp3ConfigOfBitrate(std::uint32_t bitrateIndex);
