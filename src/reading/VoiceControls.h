#pragma once
#include <cstdint>

// Speed, volume and pitch from the MediaBar's sliders. A slider's value is
// 255 - position; the position is what the settings keep.

// Value to the engine (speed, pitch: only with SpeechAvailable) or to the
// speech volume (always); then the position is stored.
void ApplySpeed();
void ApplyVolume();
void ApplyPitch();

// Start-up, after SetUpSpeech whatever its result: each slider from its
// setting, applied, in the order speed, volume, pitch.
void ApplyStoredVoicePositions();

// Commands 100-105: volume -/+10, pitch -/+10, speed -/+10 positions (so 100,
// 102 and 104 make louder, higher, faster), within 0..255; speech only.
void StepVoiceSlider(int command);

// The private messages of the command line's -v, -s and -p: the slider goes
// to lParam XOR 255, so the value applied is lParam. Speech only.
constexpr int UM_SET_VOLUME = 1034;
constexpr int UM_SET_SPEED = 1035;
constexpr int UM_SET_PITCH = 1036;
void SetVoiceFromMessage(int message, std::uint32_t lParam);
