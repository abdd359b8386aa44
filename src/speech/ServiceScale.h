#pragma once
#include <cstdint>

// The program's 0..255 (speed, pitch, volume) on the speech service's
// -100..100: the middle of 0..255 (127 and 128) is the service's own default
// `serviceDefault`, the ends are -100 and 100, each half spread linearly
// between them.
int ServiceScale(std::uint8_t value, int serviceDefault);
