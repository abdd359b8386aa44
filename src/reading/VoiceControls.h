#pragma once
#include "core/Command.h"

#include <QObject>
#include <array>
#include <cstdint>

struct SpeechObjects;

// Speed, volume and pitch, as the positions of MediaBar's three sliders. A
// slider's value is 255 - position; the position is what the settings keep.
// MediaBar shows the positions and reports the user's moves; everything else
// (keys, messages, start-up) goes through here and MediaBar follows.
class VoiceControls : public QObject {
    Q_OBJECT
public:
    // The sliders' ids.
    static constexpr int SpeedSlider = 101;
    static constexpr int VolumeSlider = 102;
    static constexpr int PitchSlider = 103;

    // The positions start from the settings; nothing is applied yet.
    explicit VoiceControls(SpeechObjects &speech);

    int Position(int slider) const;

    // Value to the engine (speed, pitch: only with SpeechAvailable) or to the
    // speech volume (always); then the position is stored.
    void ApplySpeed();
    void ApplyVolume();
    void ApplyPitch();

    // The user let a slider go at `position`: applied with speech only.
    void SliderActed(int slider, int position);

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

signals:
    // A position changed other than by the slider itself.
    void positionChanged(int slider, int position);

private:
    void Put(int slider, int position);
    void Apply(int slider);

    SpeechObjects &speech_;
    std::array<int, 3> positions_{};
};
