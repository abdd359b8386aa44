#pragma once
#include "speech/Speech.h"

#include <functional>
#include <memory>

// Bringing the speech engine up, switching modes and releasing it. The
// objects live in SpeechObjects; the outcome is AppState.SpeechAvailable.

// Start-up: all steps below in order; true when every one succeeded.
bool SetUpSpeech();
bool CreateAudioDestination();
// New enumerator; EngineList gets one item per mode; the item at "TTSEngine"
// is selected (none when the index is past the end).
bool FillEngineList();
bool SelectEngineMode();
bool RegisterNotifySink();
bool AttachAttributes();
// Exit (only with SpeechAvailable): stops speaking and releases everything.
void ReleaseSpeech();

// Switches to the mode selected in EngineList, keeping the engine in use when
// the new one cannot be made ready. True when the new mode is in use.
bool ChangeEngineMode();
// Index in the listing of the mode in use; -1 when none or not known.
int ModeIndexInUse();

// Where the enumerator comes from; tests put a stand-in here.
void SetModeEnumeratorFactory(std::function<std::unique_ptr<ITTSEnum>()> factory);
