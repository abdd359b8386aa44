#pragma once
#include "core/Command.h"

#include <cstdint>

struct SpeechObjects;

// The three sliders that show speed, volume and pitch (MediaBar): their
// positions are read and set through this.
class VoiceSliders {
public:
    virtual ~VoiceSliders() = default;
    virtual int Position(int slider) const = 0;
    // Moves a slider without it acting (the caller applies).
    virtual void SetPosition(int slider, int position) = 0;
};

// Speed, volume and pitch from the sliders. A slider's value is 255 -
// position; the position is what the settings keep.
class VoiceControls {
public:
    // The sliders' ids.
    static constexpr int SpeedSlider = 101;
    static constexpr int VolumeSlider = 102;
    static constexpr int PitchSlider = 103;

    explicit VoiceControls(SpeechObjects &speech);

    // The sliders once they exist; without them the stored positions stand in.
    void SetSliders(VoiceSliders *sliders) { sliders_ = sliders; }
    int Position(int slider) const;

    // Value to the engine (speed, pitch: only with SpeechAvailable) or to the
    // speech volume (always); then the position is stored.
    void ApplySpeed();
    void ApplyVolume();
    void ApplyPitch();
    // One of the three by its slider's id.
    void Apply(int slider);

    // Start-up, after SetUpSpeech whatever its result: each slider from its
    // setting, applied, in the order speed, volume, pitch.
    void ApplyStoredVoicePositions();

    // Commands 100-105: volume -/+10, pitch -/+10, speed -/+10 positions (so
    // 100, 102 and 104 make louder, higher, faster), within 0..255; speech only.
    void StepVoiceSlider(Command command);

    // The private messages of the command line's -v, -s and -p: the slider
    // goes to lParam XOR 255, so the value applied is lParam. Speech only.
    static constexpr int UM_SET_VOLUME = 1034;
    static constexpr int UM_SET_SPEED = 1035;
    static constexpr int UM_SET_PITCH = 1036;
    void SetVoiceFromMessage(int message, std::uint32_t lParam);

private:
    void Put(int slider, int position);

    SpeechObjects &speech_;
    VoiceSliders *sliders_ = nullptr;
};
