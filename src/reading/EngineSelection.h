#pragma once
#include "reading/StoredVoice.h"
#include "speech/Speech.h"

#include <functional>
#include <memory>

class QComboBox;
class UiHost;
class VoiceControls;
struct SpeechObjects;

// Bringing the speech engine up, switching modes and releasing it. The
// objects live in the SpeechObjects it is given; the outcome of SetUpSpeech
// is AppState.SpeechAvailable.
class EngineSelection {
public:
    using EnumeratorFactory = std::function<std::unique_ptr<ITTSEnum>()>;
    using SinkFactory = std::function<std::unique_ptr<ITTSNotifySink>()>;

    // modes: where the enumerator comes from (the system's engines unless a
    // test gives its own); sink: the program's notification sink; voice: what
    // applies the sliders to a stored voice listed late; host: where a stored
    // voice that cannot be used is reported.
    EngineSelection(SpeechObjects &speech, VoiceControls &voice, UiHost &host, SinkFactory sink,
                    EnumeratorFactory modes = {});
    ~EngineSelection();

    // EngineList, when there is one: it shows the modes and the selection.
    void SetEngineList(QComboBox *list) { list_ = list; }

    // Start-up: all steps below in order; true when every one succeeded.
    bool SetUpSpeech();
    bool CreateAudioDestination();
    // New enumerator; EngineList gets one item per mode; the stored voice's
    // item is selected (StoredVoice::StartupIndex; without a stored voice the
    // item at "TTSEngine", none when the index is past the end).
    bool FillEngineList();
    bool SelectEngineMode();
    bool RegisterNotifySink();
    bool AttachAttributes();
    // Exit (only with SpeechAvailable): stops speaking and releases everything.
    void ReleaseSpeech();

    // Switches to the mode selected in EngineList, keeping the engine in use
    // when the new one cannot be made ready. True when the new mode is in use.
    bool ChangeEngineMode();
    // Index in the listing of the mode in use; -1 when none or not known.
    int ModeIndexInUse() const { return modeInUse_; }

    // The user chose a mode: the one in use now is the stored voice.
    void KeepChosenVoice();
    // Whether start-up still waits for a stored voice of the speech service.
    bool AwaitingStoredVoice() const { return storedVoice_.Awaiting(); }
    // Whether an action waits for it (the actions after it must wait behind it).
    bool HoldingForStoredVoice() const { return storedVoice_.Holding(); }
    // Runs `action` once the start-up's choice of voice is settled (at once
    // when nothing is awaited): for what must speak with the stored voice.
    void WhenStoredVoiceSettled(std::function<void()> action) { storedVoice_.WhenSettled(std::move(action)); }

private:
    int WantedIndex() const;
    void AppendLateModes();
    bool SelectLateMode(int index);

    SpeechObjects &speech_;
    VoiceControls &voice_;
    SinkFactory sinkFactory_;
    EnumeratorFactory enumeratorFactory_;
    QComboBox *list_ = nullptr;
    int listedModes_ = 0;       // items EngineList was given
    int modeInUse_ = -1;        // index of SelectedMode in the listing, -1 = not known
    int modesListener_ = 0;
    int startIndex_ = -1;       // the item chosen at start-up
    StoredVoice storedVoice_;
};
