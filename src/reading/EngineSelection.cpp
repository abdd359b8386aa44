#include "reading/EngineSelection.h"
#include "core/AppState.h"
#include "core/MainThread.h"
#include "core/Settings.h"
#include "speech/AudioDestination.h"
#include "speech/SpeechObjects.h"
#include "speech/SpeechdModes.h"
#include "speech/TTSEnumerator.h"
#include "reading/VoiceControls.h"

#include <QComboBox>

namespace {

int StoredIndex()
{
    return int(Get<Setting::TTSEngine>());
}

// The record of the n-th listed mode; with n = -1 the last one listed. False
// when the listing gave none at all.
bool FindMode(ITTSEnum &modes, int n, TTSMODEINFO &record, int &index)
{
    modes.Reset();
    index = -1;
    TTSMODEINFO r;
    while (modes.Next(1, &r) == 1) {
        record = r;
        ++index;
        if (index == n)
            break;
    }
    return index >= 0;
}

} // namespace

EngineSelection::EngineSelection(SpeechObjects &speech, VoiceControls &voice, UiHost &host, SinkFactory sink,
                                 EnumeratorFactory modes)
    : speech_(speech), voice_(voice), sinkFactory_(std::move(sink)),
      enumeratorFactory_(modes ? std::move(modes) : EnumeratorFactory(CreateModeEnumerator)),
      storedVoice_(host)
{
}

EngineSelection::~EngineSelection()
{
    if (modesListener_)
        RemoveSpeechdModesListener(modesListener_);
}

// The index whose mode is to be selected: EngineList's selection, or without
// the list the one chosen at start-up.
int EngineSelection::WantedIndex() const
{
    if (list_)
        return list_->currentIndex();
    return startIndex_;
}

// The stored voice has been listed late: it becomes the mode in use, with the
// sliders' speed and pitch as at any start, or the list shows the mode in use
// again.
bool EngineSelection::SelectLateMode(int index)
{
    if (!speech_.Engine || index < 0 || index >= listedModes_)
        return false;
    if (list_)
        list_->setCurrentIndex(index);
    else
        startIndex_ = index;
    if (ChangeEngineMode()) {
        voice_.ApplySpeed();
        voice_.ApplyPitch();
        return true;
    }
    if (list_)
        list_->setCurrentIndex(modeInUse_);
    else
        startIndex_ = modeInUse_;
    return false;
}

void EngineSelection::KeepChosenVoice()
{
    // The voice itself is kept too: the indexes move when the system's voices change.
    if (speech_.SelectedMode)
        storedVoice_.Store(*speech_.SelectedMode);
}

// More modes became known (the speech service's, listed in the background):
// they are appended, so the indexes of the items already there stay put.
void EngineSelection::AppendLateModes()
{
    if (!speech_.ModeEnumerator)
        return;
    ITTSEnum &modes = *speech_.ModeEnumerator;
    modes.Reset();
    QStringList names;
    std::vector<TTSMODEINFO> records;
    TTSMODEINFO r;
    int count = 0;
    while (modes.Next(1, &r) == 1) {
        if (count >= listedModes_)
            names.append(r.szModeName);
        records.push_back(r);
        ++count;
    }
    QComboBox *const list = list_;
    if (!names.isEmpty()) {
        listedModes_ = count;
        if (list)
            list->addItems(names);
    }
    if (storedVoice_.Listed(records) || names.isEmpty() || !list)
        return;
    // The stored choice was not listed at start-up; now that it is, it is used,
    // unless a reading is under way.
    const int stored = StoredIndex();
    if (list->currentIndex() == -1 && stored < count && !AppState.Speaking && speech_.Engine) {
        list->setCurrentIndex(stored);
        if (!ChangeEngineMode())
            list->setCurrentIndex(modeInUse_);
    }
}

bool EngineSelection::CreateAudioDestination()
{
    speech_.Audio.reset();
    speech_.Audio = AudioDestination::Connect();
    return speech_.Audio != nullptr;
}

bool EngineSelection::FillEngineList()
{
    speech_.ModeEnumerator.reset();
    speech_.ModeEnumerator = enumeratorFactory_();
    if (!speech_.ModeEnumerator) {
        speech_.Audio.reset();
        return false;
    }
    QComboBox *const list = list_;
    ITTSEnum &modes = *speech_.ModeEnumerator;
    modes.Reset();
    QStringList names;
    std::vector<TTSMODEINFO> records;
    TTSMODEINFO r;
    while (modes.Next(1, &r) == 1) {
        names.append(r.szModeName);
        records.push_back(r);
    }
    listedModes_ = int(names.size());
    startIndex_ = storedVoice_.StartupIndex(records, [this](int index) { return SelectLateMode(index); });
    if (list) {
        list->clear();
        list->addItems(names);
        list->setCurrentIndex(startIndex_);
    }
    if (!modesListener_)
        modesListener_ = AddSpeechdModesListener([this] { AppendLateModes(); });
    return true;
}

bool EngineSelection::SelectEngineMode()
{
    if (!speech_.ModeEnumerator)
        return false;
    // The whole index is used: counting the calls in a single byte would pick
    // a wrong mode once more than 255 are listed.
    speech_.SelectedMode = std::make_unique<TTSMODEINFO>();
    int index = -1;
    const bool found = FindMode(*speech_.ModeEnumerator, WantedIndex(), *speech_.SelectedMode, index);
    speech_.EngineAttributes = nullptr;   // belongs to the engine released next
    speech_.Engine.reset();
    if (found)
        speech_.Engine = speech_.ModeEnumerator->Select(speech_.SelectedMode->gModeID,
                                                                    speech_.Audio.get());
    if (!speech_.Engine) {
        speech_.Audio.reset();
        speech_.ModeEnumerator.reset();
        modeInUse_ = -1;
        return false;
    }
    modeInUse_ = index;
    return true;
}

bool EngineSelection::RegisterNotifySink()
{
    if (!speech_.Engine)
        return false;
    speech_.NotifySink = sinkFactory_ ? sinkFactory_() : nullptr;
    if (!speech_.NotifySink)
        return false;
    speech_.SinkKey = 0;
    speech_.Engine->Register(speech_.NotifySink.get(), &speech_.SinkKey);
    return true;
}

bool EngineSelection::AttachAttributes()
{
    if (!speech_.Engine)
        return false;
    speech_.EngineAttributes = speech_.Engine->QueryAttributes();
    return speech_.EngineAttributes != nullptr;
}

bool EngineSelection::SetUpSpeech()
{
    const bool ready = CreateAudioDestination() && FillEngineList() && SelectEngineMode()
                       && RegisterNotifySink() && AttachAttributes();
    // Without speech no voice is to come; nothing should wait for one.
    if (!ready)
        storedVoice_.StopAwaiting();
    return ready;
}

bool EngineSelection::ChangeEngineMode()
{
    // Everything new is made ready first; only then does it replace what is in
    // use, so a mode that cannot speak leaves the previous one working.
    if (!speech_.ModeEnumerator)
        return false;
    auto audio = AudioDestination::Connect();
    if (!audio)
        return false;
    TTSMODEINFO record;
    int index = -1;
    if (!FindMode(*speech_.ModeEnumerator, WantedIndex(), record, index))
        return false;
    auto engine = speech_.ModeEnumerator->Select(record.gModeID, audio.get());
    if (!engine)
        return false;
    speech_.EngineAttributes = nullptr;
    if (speech_.Engine)
        speech_.Engine->UnRegister(speech_.SinkKey);
    speech_.Engine = std::move(engine);
    speech_.Audio = std::move(audio);
    speech_.SelectedMode = std::make_unique<TTSMODEINFO>(record);
    modeInUse_ = index;
    RegisterNotifySink();
    AttachAttributes();
    return true;
}

void EngineSelection::ReleaseSpeech()
{
    if (!AppState.SpeechAvailable)
        return;
    Send(Command::StopReading);
    if (speech_.Engine)
        speech_.Engine->AudioReset();
    speech_.EngineAttributes = nullptr;
    if (speech_.Engine)
        speech_.Engine->UnRegister(speech_.SinkKey);
    speech_.Engine.reset();
    speech_.NotifySink.reset();
    speech_.ModeEnumerator.reset();
    if (modesListener_) {
        RemoveSpeechdModesListener(modesListener_);
        modesListener_ = 0;
    }
    storedVoice_.StopAwaiting();
    if (list_)
        list_->clear();
    listedModes_ = 0;
    modeInUse_ = -1;
    startIndex_ = -1;
    speech_.SelectedMode.reset();
    speech_.Audio.reset();
}
