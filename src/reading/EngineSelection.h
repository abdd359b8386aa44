#pragma once
#include "speech/Speech.h"

#include <functional>
#include <memory>

class QComboBox;
struct SpeechObjects;

// Bringing the speech engine up, switching modes and releasing it. The
// objects live in the SpeechObjects it is given; the outcome of SetUpSpeech
// is AppState.SpeechAvailable.
class EngineSelection {
public:
    using EnumeratorFactory = std::function<std::unique_ptr<ITTSEnum>()>;
    using SinkFactory = std::function<std::unique_ptr<ITTSNotifySink>()>;

    // modes: where the enumerator comes from (the system's engines unless a
    // test gives its own); sink: the program's notification sink.
    EngineSelection(SpeechObjects &speech, SinkFactory sink, EnumeratorFactory modes = {});
    ~EngineSelection();

    // EngineList, when there is one: it shows the modes and the selection.
    void SetEngineList(QComboBox *list) { list_ = list; }

    // Start-up: all steps below in order; true when every one succeeded.
    bool SetUpSpeech();
    bool CreateAudioDestination();
    // New enumerator; EngineList gets one item per mode; the item at
    // "TTSEngine" is selected (none when the index is past the end).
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

private:
    int WantedIndex() const;
    void AppendLateModes();

    SpeechObjects &speech_;
    SinkFactory sinkFactory_;
    EnumeratorFactory enumeratorFactory_;
    QComboBox *list_ = nullptr;
    int listedModes_ = 0;       // items EngineList was given
    int modeInUse_ = -1;        // index of SelectedMode in the listing, -1 = not known
    int modesListener_ = 0;
};
