#include "reading/VoiceControls.h"
#include "core/AppState.h"
#include "core/Settings.h"
#include "speech/SpeechObjects.h"
#include "speech/SpeechVolume.h"

#include <algorithm>

namespace {

int StoredPosition(int slider)
{
    std::uint32_t p = 0;
    switch (slider) {
    case VoiceControls::SpeedSlider: p = Get<Setting::SpeedPosition>(); break;
    case VoiceControls::VolumeSlider: p = Get<Setting::VolumePosition>(); break;
    default: p = Get<Setting::PitchPosition>(); break;
    }
    return int(std::min<std::uint32_t>(p, 255));
}

void Store(int slider, int position)
{
    const auto p = std::uint32_t(position);
    switch (slider) {
    case VoiceControls::SpeedSlider: Set<Setting::SpeedPosition>(p); break;
    case VoiceControls::VolumeSlider: Set<Setting::VolumePosition>(p); break;
    default: Set<Setting::PitchPosition>(p); break;
    }
}

} // namespace

VoiceControls::VoiceControls(SpeechObjects &speech) : speech_(speech)
{
}

// The slider's position; without the sliders the stored one stands in.
int VoiceControls::Position(int slider) const
{
    return sliders_ ? sliders_->Position(slider) : StoredPosition(slider);
}

void VoiceControls::Put(int slider, int position)
{
    position = std::clamp(position, 0, 255);
    if (sliders_)
        sliders_->SetPosition(slider, position);
    else
        Store(slider, position);   // keeps the position for the Apply that follows
}

void VoiceControls::Apply(int slider)
{
    switch (slider) {
    case SpeedSlider: ApplySpeed(); break;
    case VolumeSlider: ApplyVolume(); break;
    default: ApplyPitch(); break;
    }
}

void VoiceControls::ApplySpeed()
{
    const int p = Position(SpeedSlider);
    if (AppState.SpeechAvailable && speech_.EngineAttributes)
        speech_.EngineAttributes->SpeedSet(std::uint8_t(255 - p));
    Store(SpeedSlider, p);
}

void VoiceControls::ApplyPitch()
{
    const int p = Position(PitchSlider);
    if (AppState.SpeechAvailable && speech_.EngineAttributes)
        speech_.EngineAttributes->PitchSet(std::uint8_t(255 - p));
    Store(PitchSlider, p);
}

void VoiceControls::ApplyVolume()
{
    // The volume belongs to the program's own speech output, not to the whole
    // sound card: value v plays at v/255 of full scale.
    const int p = Position(VolumeSlider);
    SetSpeechVolume(std::uint8_t(255 - p));
    Store(VolumeSlider, p);
}

void VoiceControls::ApplyStoredVoicePositions()
{
    for (int slider : {SpeedSlider, VolumeSlider, PitchSlider}) {
        Put(slider, StoredPosition(slider));
        Apply(slider);
    }
}

void VoiceControls::StepVoiceSlider(Command command)
{
    const int n = CommandNumber(command) - CommandNumber(Command::VolumeUp);
    if (!AppState.SpeechAvailable || n < 0 || n > 5)
        return;
    static constexpr int Sliders[] = {VolumeSlider, PitchSlider, SpeedSlider};
    const int slider = Sliders[n / 2];
    const int step = (n % 2 == 0) ? -10 : 10;
    Put(slider, Position(slider) + step);
    Apply(slider);
}

void VoiceControls::SetVoiceFromMessage(int message, std::uint32_t lParam)
{
    if (!AppState.SpeechAvailable)
        return;
    int slider = 0;
    switch (message) {
    case UM_SET_VOLUME: slider = VolumeSlider; break;
    case UM_SET_SPEED: slider = SpeedSlider; break;
    case UM_SET_PITCH: slider = PitchSlider; break;
    default: return;
    }
    // A track bar takes the low bits and clamps to its range.
    Put(slider, int(std::clamp<std::int64_t>(std::int32_t(lParam ^ 0xFFu), 0, 255)));
    Apply(slider);
}
