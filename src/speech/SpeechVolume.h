#pragma once
#include <cstdint>
#include <functional>

// The volume of the program's own speech output, 0..255 (v -> v/255 of full
// scale). It belongs to the program, not to an engine: it holds across engine
// changes and is set even when no engine is available.
std::uint8_t SpeechVolume();
void SetSpeechVolume(std::uint8_t value);

// Whoever plays speech follows the volume; the listener is called on the main
// thread at every change. Returns a token for RemoveSpeechVolumeListener.
int AddSpeechVolumeListener(std::function<void(std::uint8_t)> listener);
void RemoveSpeechVolumeListener(int token);
