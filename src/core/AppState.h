#pragma once
#include <QString>
#include <cstdint>

// The run-time flags shared by the subsystems and the copies of settings read
// at start-up. Fields that copy a setting carry the setting's name. Written on
// the main thread only.
struct AppStateRecord {
    // run-time flags
    bool Speaking = false;
    bool ReadingClipboard = false;
    bool Recording = false;
    bool SpeechAvailable = false;
    bool OverwriteMode = false;
    bool ReplaceMode = false;

    // copies of settings
    std::uint32_t RTFWordWrap = 0;
    std::uint16_t hotSpeak = 0, hotSpeakBuf = 0, hotSpeakAlien = 0, hotStop = 0, hotHide = 0,
                  hotShow = 0;
    bool MediaBarVisible = true, ToolBarVisible = true, StatusBarVisible = true;
    std::uint32_t SpeakColor = 0;
    bool EscapeExit = false, SaveWindowsPos = false, SpeakText = false, SpeakHint = false,
         SaveCaretPos = false, MinimizeToTray = false, Dictionary = false;
    std::uint8_t Delta = 7;
    bool CheckTimeOut = false;
    std::uint32_t RecordTimeOut = 0;
    QString Mp3File;
    std::uint32_t Bitrate = 0, Priority = 0, Mp3Buffer = 0;
};

extern AppStateRecord AppState;
