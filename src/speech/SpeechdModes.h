#pragma once
#include "speech/Speech.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

// The voices of the system's speech service, one mode each.
struct SpeechdMode {
    TTSMODEINFO info;
    QString module;     // its output module
    QString voice;      // the voice's own name within the module
    QString language;
};

// Starts the listing in the background the first time, starting the service
// when it does not run yet (that takes seconds); later calls do nothing. No
// service: the list stays empty, silently. The service's modules for the
// embedded engine's voices are left out; every voice is listed once.
void StartListingSpeechdModes();
// The modes listed so far: empty until the listing has finished. Shared, not
// copied: a service may offer thousands of voices.
std::shared_ptr<const std::vector<SpeechdMode>> ListedSpeechdModes();
// Called on the main thread when the listing has finished, with or without
// modes.
int AddSpeechdModesListener(std::function<void()> listener);
void RemoveSpeechdModesListener(int token);
// The identity of a voice of the service (TTSMODEINFO::identity).
QString SpeechdIdentity(const QString &module, const QString &voice);
// Whether `identity` names a voice of the service whose listing has not
// finished yet, so that it may still be listed.
bool SpeechdModeMayStillCome(const QString &identity);
// Whether the finished listing holds the voice named `identity`.
bool SpeechdModeListed(const QString &identity);
// Blocks until the listing has finished or `timeoutMs` passed; for tests.
bool WaitForSpeechdModes(int timeoutMs);

// An engine speaking one of these modes; null when the service refuses.
std::unique_ptr<ITTSCentral> CreateSpeechdEngine(const SpeechdMode &mode);
