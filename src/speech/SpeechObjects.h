#pragma once
#include "speech/Speech.h"

#include <cstdint>
#include <memory>

class AudioDestination;

// The speech objects the program holds for its whole run; each is empty
// until the engine selection creates it.
struct SpeechObjects {
    std::unique_ptr<AudioDestination> Audio;
    std::unique_ptr<ITTSEnum> ModeEnumerator;
    std::unique_ptr<TTSMODEINFO> SelectedMode;   // the mode in use; its name is shown while speaking
    std::unique_ptr<ITTSCentral> Engine;         // empty: no speech possible
    ITTSAttributes *EngineAttributes = nullptr;  // owned by Engine
    std::unique_ptr<ITTSNotifySink> NotifySink;
    std::uint32_t SinkKey = 0;

    SpeechObjects();
    ~SpeechObjects();
    SpeechObjects(const SpeechObjects &) = delete;
    SpeechObjects &operator=(const SpeechObjects &) = delete;
};
