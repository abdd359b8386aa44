#include "reading/EngineSelection.h"
#include "core/AppState.h"
#include "shell/MainWindowProc.h"
#include "core/SettingsCatalogue.h"
#include "speech/AudioDestination.h"
#include "speech/SpeechObjects.h"
#include "speech/SpeechdModes.h"
#include "speech/TTSEnumerator.h"
#include "reading/StoredVoice.h"
#include "reading/TTSNotifySink.h"

#include <QComboBox>

namespace {

std::function<std::unique_ptr<ITTSEnum>()> &EnumeratorFactory()
{
    static std::function<std::unique_ptr<ITTSEnum>()> factory = CreateModeEnumerator;
    return factory;
}

int ListedModes = 0;       // items EngineList was given
int ModeInUse = -1;        // index of SelectedMode in the listing, -1 = not known
int ModesListener = 0;
int StartIndex = -1;       // the item chosen at start-up

int StoredIndex()
{
    return int(ReadCatalogueDword("TTSEngine"));
}

// The index whose mode is to be selected: EngineList's selection, or without
// the list the one chosen at start-up.
int WantedIndex()
{
    if (QComboBox *list = AppState.EngineListWindow)
        return list->currentIndex();
    return StartIndex;
}

// The stored voice has been listed late: it becomes the mode in use, or the
// list shows the mode in use again.
bool SelectLateMode(int index)
{
    QComboBox *list = AppState.EngineListWindow;
    if (!list || !SpeechObjects.Engine || index >= list->count())
        return false;
    list->setCurrentIndex(index);
    if (ChangeEngineMode())
        return true;
    list->setCurrentIndex(ModeInUse);
    return false;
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

// More modes became known (the speech service's, listed in the background):
// they are appended, so the indexes of the items already there stay put.
void AppendLateModes()
{
    if (!SpeechObjects.ModeEnumerator)
        return;
    ITTSEnum &modes = *SpeechObjects.ModeEnumerator;
    modes.Reset();
    QStringList names;
    std::vector<TTSMODEINFO> records;
    TTSMODEINFO r;
    int count = 0;
    while (modes.Next(1, &r) == 1) {
        if (count >= ListedModes)
            names.append(r.szModeName);
        records.push_back(r);
        ++count;
    }
    QComboBox *list = AppState.EngineListWindow;
    if (!names.isEmpty()) {
        ListedModes = count;
        if (list)
            list->addItems(names);
    }
    if (StoredVoiceListed(records) || names.isEmpty() || !list)
        return;
    // The stored choice was not listed at start-up; now that it is, it is used,
    // unless a reading is under way.
    const int stored = StoredIndex();
    if (list->currentIndex() == -1 && stored < count && !AppState.Speaking && SpeechObjects.Engine) {
        list->setCurrentIndex(stored);
        if (!ChangeEngineMode())
            list->setCurrentIndex(ModeInUse);
    }
}

} // namespace

void SetModeEnumeratorFactory(std::function<std::unique_ptr<ITTSEnum>()> factory)
{
    EnumeratorFactory() = factory ? std::move(factory) : CreateModeEnumerator;
}

bool CreateAudioDestination()
{
    SpeechObjects.AudioDestination.reset();
    SpeechObjects.AudioDestination = TAudioDestination::Connect();
    return SpeechObjects.AudioDestination != nullptr;
}

bool FillEngineList()
{
    SpeechObjects.ModeEnumerator.reset();
    SpeechObjects.ModeEnumerator = EnumeratorFactory()();
    if (!SpeechObjects.ModeEnumerator) {
        SpeechObjects.AudioDestination.reset();
        return false;
    }
    QComboBox *list = AppState.EngineListWindow;
    ITTSEnum &modes = *SpeechObjects.ModeEnumerator;
    modes.Reset();
    QStringList names;
    std::vector<TTSMODEINFO> records;
    TTSMODEINFO r;
    while (modes.Next(1, &r) == 1) {
        names.append(r.szModeName);
        records.push_back(r);
    }
    ListedModes = int(names.size());
    StartIndex = StartupVoiceIndex(records, SelectLateMode);
    if (list) {
        list->clear();
        list->addItems(names);
        list->setCurrentIndex(StartIndex);
    }
    if (!ModesListener)
        ModesListener = AddSpeechdModesListener(AppendLateModes);
    return true;
}

bool SelectEngineMode()
{
    if (!SpeechObjects.ModeEnumerator)
        return false;
    // The whole index is used: counting the calls in a single byte would pick
    // a wrong mode once more than 255 are listed.
    SpeechObjects.SelectedMode = std::make_unique<TTSMODEINFO>();
    int index = -1;
    const bool found = FindMode(*SpeechObjects.ModeEnumerator, WantedIndex(), *SpeechObjects.SelectedMode, index);
    SpeechObjects.EngineAttributes = nullptr;   // belongs to the engine released next
    SpeechObjects.Engine.reset();
    if (found)
        SpeechObjects.Engine = SpeechObjects.ModeEnumerator->Select(SpeechObjects.SelectedMode->gModeID,
                                                                    SpeechObjects.AudioDestination.get());
    if (!SpeechObjects.Engine) {
        SpeechObjects.AudioDestination.reset();
        SpeechObjects.ModeEnumerator.reset();
        ModeInUse = -1;
        return false;
    }
    ModeInUse = index;
    return true;
}

bool RegisterNotifySink()
{
    if (!SpeechObjects.Engine)
        return false;
    SpeechObjects.NotifySink = std::make_unique<TTSNotifySink>();
    SpeechObjects.SinkKey = 0;
    SpeechObjects.Engine->Register(SpeechObjects.NotifySink.get(), &SpeechObjects.SinkKey);
    return true;
}

bool AttachAttributes()
{
    if (!SpeechObjects.Engine)
        return false;
    SpeechObjects.EngineAttributes = SpeechObjects.Engine->QueryAttributes();
    return SpeechObjects.EngineAttributes != nullptr;
}

bool SetUpSpeech()
{
    return AppState.ComInitialized && CreateAudioDestination() && FillEngineList() && SelectEngineMode()
           && RegisterNotifySink() && AttachAttributes();
}

bool ChangeEngineMode()
{
    // Everything new is made ready first; only then does it replace what is in
    // use, so a mode that cannot speak leaves the previous one working.
    if (!SpeechObjects.ModeEnumerator)
        return false;
    auto audio = TAudioDestination::Connect();
    if (!audio)
        return false;
    TTSMODEINFO record;
    int index = -1;
    if (!FindMode(*SpeechObjects.ModeEnumerator, WantedIndex(), record, index))
        return false;
    auto engine = SpeechObjects.ModeEnumerator->Select(record.gModeID, audio.get());
    if (!engine)
        return false;
    SpeechObjects.EngineAttributes = nullptr;
    if (SpeechObjects.Engine)
        SpeechObjects.Engine->UnRegister(SpeechObjects.SinkKey);
    SpeechObjects.Engine = std::move(engine);
    SpeechObjects.AudioDestination = std::move(audio);
    SpeechObjects.SelectedMode = std::make_unique<TTSMODEINFO>(record);
    ModeInUse = index;
    RegisterNotifySink();
    AttachAttributes();
    return true;
}

void ReleaseSpeech()
{
    if (!AppState.SpeechAvailable)
        return;
    MainWindowProc(18);   // stop reading
    if (SpeechObjects.Engine)
        SpeechObjects.Engine->AudioReset();
    SpeechObjects.EngineAttributes = nullptr;
    if (SpeechObjects.Engine)
        SpeechObjects.Engine->UnRegister(SpeechObjects.SinkKey);
    SpeechObjects.Engine.reset();
    SpeechObjects.NotifySink.reset();
    SpeechObjects.ModeEnumerator.reset();
    if (ModesListener) {
        RemoveSpeechdModesListener(ModesListener);
        ModesListener = 0;
    }
    StopAwaitingStoredVoice();
    if (AppState.EngineListWindow)
        AppState.EngineListWindow->clear();
    ListedModes = 0;
    ModeInUse = -1;
    StartIndex = -1;
    SpeechObjects.SelectedMode.reset();
    SpeechObjects.AudioDestination.reset();
    AppState.ComInitialized = false;
}

int ModeIndexInUse()
{
    return ModeInUse;
}
