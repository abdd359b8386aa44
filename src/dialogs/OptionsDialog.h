#pragma once
#include "platform/x11/GlobalHotkeys.h"

#include <QDialog>
#include <QTime>
#include <cstdint>
#include <functional>

class HotkeyField;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
class QSpinBox;
class QTimeEdit;
class RecordingControl;
class UiHost;

// The global hotkeys belong to the main window: the dialog releases them
// while it is open and hands back the six values it shows (id order, 994
// first), which become the copies and are registered again.
struct HotkeyRegistration {
    std::function<void()> suspend;
    std::function<void(const GlobalHotkeys::Values &)> apply;
};

// "Параметры программы": the general options, the global hotkeys and the
// recording options. It is filled from the copies in AppState when it is
// made; OK stores every value shown, changed or not, and Cancel drops all but
// the hotkeys shown (taken into effect, not stored), the buffer size moved
// and the file chosen with "...". The recorder is replaced on OK so that a
// new buffer size takes effect; during a recording the running one is kept
// until the recording ends, but takes the new automatic stop at once.
class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    // recording may be null (no recorder is replaced then).
    OptionsDialog(UiHost &host, HotkeyRegistration hotkeys, RecordingControl *recording, QWidget *parent);

    void accept() override;   // OK, Enter
    void reject() override;   // Отмена, Esc, the close box

    // "RecordTimeOut" as a time of day, and back. A day or more has no time
    // of day: it shows as the last second of one.
    static QTime TimeOfTimeOut(std::uint32_t seconds);
    static std::uint32_t TimeOutOfTime(const QTime &time);

private:
    void Initialize();
    void BuildLayout();
    void ShowBufferSize();
    void ChooseFile();
    GlobalHotkeys::Values ApplyHotkeyControls();

    UiHost &host_;
    HotkeyRegistration hotkeys_;
    RecordingControl *recording_;

    // General options.
    QCheckBox *saveWindowsPos_ = nullptr;   // 101
    QCheckBox *saveCaretPos_ = nullptr;     // 102
    QCheckBox *minimizeToTray_ = nullptr;   // 103
    QCheckBox *escapeExit_ = nullptr;       // 132
    QCheckBox *oneProgram_ = nullptr;       // 139
    QSpinBox *delta_ = nullptr;             // 105 with 106
    QCheckBox *dictionary_ = nullptr;       // 107
    QCheckBox *speakHint_ = nullptr;        // 108
    QCheckBox *speakText_ = nullptr;        // 135
    // Hotkeys.
    HotkeyField *hotSpeak_ = nullptr;        // 104
    HotkeyField *hotSpeakBuf_ = nullptr;     // 118
    HotkeyField *hotStop_ = nullptr;         // 121
    HotkeyField *hotSpeakAlien_ = nullptr;   // 119
    HotkeyField *hotHide_ = nullptr;         // 134
    HotkeyField *hotShow_ = nullptr;         // 120
    // Recording.
    QComboBox *priority_ = nullptr;          // 123
    QComboBox *format_ = nullptr;            // 124
    QSlider *buffer_ = nullptr;              // 125
    QLabel *bufferSize_ = nullptr;           // 131
    QCheckBox *checkTimeOut_ = nullptr;      // 126
    QTimeEdit *recordTimeOut_ = nullptr;     // 127
    QLineEdit *mp3File_ = nullptr;           // 129

    // A stored time of a day or more is kept unless the user sets another.
    std::uint32_t shownTimeOut_ = 0;
    bool timeEdited_ = false;
};
