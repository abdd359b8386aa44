#include "reading/VoiceControls.h"
#include "core/AppState.h"
#include "core/SettingsCatalogue.h"
#include "core/SettingsStore.h"
#include "shell/MediaBar.h"
#include "speech/SpeechObjects.h"
#include "speech/SpeechVolume.h"

#include <algorithm>

namespace {

const char *SettingOf(int slider)
{
    switch (slider) {
    case TMediaBar::SpeedSlider: return "SpeedPosition";
    case TMediaBar::VolumeSlider: return "VolumePosition";
    default: return "PitchPosition";
    }
}

TMediaBar *Bar()
{
    return qobject_cast<TMediaBar *>(AppState.MediaBarDialog);
}

// The slider's position; without a MediaBar the stored one stands in.
int Position(int slider)
{
    if (TMediaBar *bar = Bar())
        return bar->Position(slider);
    return int(std::min<std::uint32_t>(ReadCatalogueDword(SettingOf(slider)), 255));
}

void Store(int slider, int position)
{
    WriteSettingDword(QLatin1String(SettingOf(slider)), std::uint32_t(position));
}

void Put(int slider, int position)
{
    position = std::clamp(position, 0, 255);
    if (TMediaBar *bar = Bar())
        bar->SetPosition(slider, position);
    else
        Store(slider, position);   // keeps the position for the Apply that follows
}

void Apply(int slider)
{
    switch (slider) {
    case TMediaBar::SpeedSlider: ApplySpeed(); break;
    case TMediaBar::VolumeSlider: ApplyVolume(); break;
    default: ApplyPitch(); break;
    }
}

} // namespace

void ApplySpeed()
{
    const int p = Position(TMediaBar::SpeedSlider);
    if (AppState.SpeechAvailable && SpeechObjects.EngineAttributes)
        SpeechObjects.EngineAttributes->SpeedSet(std::uint8_t(255 - p));
    Store(TMediaBar::SpeedSlider, p);
}

void ApplyPitch()
{
    const int p = Position(TMediaBar::PitchSlider);
    if (AppState.SpeechAvailable && SpeechObjects.EngineAttributes)
        SpeechObjects.EngineAttributes->PitchSet(std::uint8_t(255 - p));
    Store(TMediaBar::PitchSlider, p);
}

void ApplyVolume()
{
    // The volume belongs to the program's own speech output, not to the whole
    // sound card: value v plays at v/255 of full scale.
    const int p = Position(TMediaBar::VolumeSlider);
    SetSpeechVolume(std::uint8_t(255 - p));
    Store(TMediaBar::VolumeSlider, p);
}

void ApplyStoredVoicePositions()
{
    for (int slider : {TMediaBar::SpeedSlider, TMediaBar::VolumeSlider, TMediaBar::PitchSlider}) {
        Put(slider, int(std::min<std::uint32_t>(ReadCatalogueDword(SettingOf(slider)), 255)));
        Apply(slider);
    }
}

void StepVoiceSlider(int command)
{
    if (!AppState.SpeechAvailable || command < 100 || command > 105)
        return;
    static constexpr int Sliders[] = {TMediaBar::VolumeSlider, TMediaBar::PitchSlider, TMediaBar::SpeedSlider};
    const int slider = Sliders[(command - 100) / 2];
    const int step = (command % 2 == 0) ? -10 : 10;
    Put(slider, Position(slider) + step);
    Apply(slider);
}

void SetVoiceFromMessage(int message, std::uint32_t lParam)
{
    if (!AppState.SpeechAvailable)
        return;
    int slider = 0;
    switch (message) {
    case UM_SET_VOLUME: slider = TMediaBar::VolumeSlider; break;
    case UM_SET_SPEED: slider = TMediaBar::SpeedSlider; break;
    case UM_SET_PITCH: slider = TMediaBar::PitchSlider; break;
    default: return;
    }
    // A track bar takes the low bits and clamps to its range.
    Put(slider, int(std::clamp<std::int64_t>(std::int32_t(lParam ^ 0xFFu), 0, 255)));
    Apply(slider);
}
