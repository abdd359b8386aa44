#include "shell/SettingsCopies.h"
#include "core/AppState.h"
#include "core/Settings.h"

namespace {

// The stored values are four bytes; these copies keep their low bytes.
template <typename T> T Low(std::uint32_t v) { return T(v); }

bool Flag(std::uint32_t v) { return Low<std::uint8_t>(v) != 0; }

} // namespace

void LoadSettingsCopies()
{
    AppState.SpeakColor = Get<Setting::SpeakColor>();
    AppState.EscapeExit = Flag(Get<Setting::EscapeExit>());
    AppState.SaveWindowsPos = Flag(Get<Setting::SaveWindowsPos>());
    AppState.SpeakText = Flag(Get<Setting::SpeakText>());
    AppState.SpeakHint = Flag(Get<Setting::SpeakHint>());
    AppState.SaveCaretPos = Flag(Get<Setting::SaveCaretPos>());
    AppState.MinimizeToTray = Flag(Get<Setting::MinimizeToTray>());
    AppState.Dictionary = Flag(Get<Setting::Dictionary>());
    AppState.Delta = Low<std::uint8_t>(Get<Setting::Delta>());
    AppState.CheckTimeOut = Flag(Get<Setting::CheckTimeOut>());
    AppState.RecordTimeOut = Get<Setting::RecordTimeOut>();
    AppState.Mp3File = Get<Setting::Mp3File>();
    if (AppState.Mp3File.isEmpty())
        AppState.Mp3File = QStringLiteral("file.mp3");
    AppState.Bitrate = Get<Setting::Bitrate>();
    AppState.Priority = Get<Setting::Priority>();
}

void LoadHotkeyCopies()
{
    AppState.hotSpeak = Low<std::uint16_t>(Get<Setting::hotSpeak>());
    AppState.hotSpeakBuf = Low<std::uint16_t>(Get<Setting::hotSpeakBuf>());
    AppState.hotSpeakAlien = Low<std::uint16_t>(Get<Setting::hotSpeakAlien>());
    AppState.hotStop = Low<std::uint16_t>(Get<Setting::hotStop>());
    AppState.hotHide = Low<std::uint16_t>(Get<Setting::hotHide>());
    AppState.hotShow = Low<std::uint16_t>(Get<Setting::hotShow>());
}

void LoadBarCopies()
{
    AppState.MediaBarVisible = Flag(Get<Setting::MediaBar>());
    AppState.ToolBarVisible = Flag(Get<Setting::ToolBar>());
    AppState.StatusBarVisible = Flag(Get<Setting::StatusBar>());
}
