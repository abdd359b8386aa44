#pragma once
#include "encodings/Encoding.h"

#include <QFont>
#include <QIcon>
#include <QString>
#include <array>
#include <cstdint>

class QComboBox;
class QMenu;
class QStatusBar;
class QToolBar;
class QWidget;
class TMainWindow;
class EditorControl;
class TWR;
class THRTimer;

// File-type indexes of the file dialogs; only RichText means rich text.
constexpr std::uint32_t PlainText = 1;
constexpr std::uint32_t RichText = 2;

inline const QString NonameFile = QStringLiteral("Noname.txt");

// The one record of the running program: windows, resources, shared run-time
// flags, the document state and the copies of settings read at start-up.
// Fields that copy a setting carry the setting's name.
struct AppStateRecord {
    // windows and resources
    TMainWindow *MainWindow = nullptr;
    EditorControl *EditorWindow = nullptr;
    QStatusBar *StatusBarWindow = nullptr;
    QToolBar *ToolBarWindow = nullptr;
    QComboBox *EngineListWindow = nullptr;
    QWidget *MediaBarHost = nullptr;
    QWidget *MediaBarDialog = nullptr;
    QMenu *ContextMenu = nullptr;
    QMenu *TrayMenu = nullptr;
    QFont UiFont;
    QIcon ClassIcon;
    std::array<QIcon, 8> SmallIcons;
    TWR *Recorder = nullptr;
    THRTimer *Stopwatch = nullptr;

    // run-time flags
    bool Speaking = false;
    bool ReadingClipboard = false;
    bool Recording = false;
    bool SpeechAvailable = false;
    bool ComInitialized = false;
    bool OverwriteMode = false;
    bool ReplaceMode = false;

    // document state
    Encoding CurrentEncoding = Win1251;
    std::uint32_t DocumentFormat = PlainText;
    QString CurrentFile;

    int VolumeDevice = 0;
    std::uint8_t FontDialogEncoding = 0;
    qint64 EditorTextLimit = 0;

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
