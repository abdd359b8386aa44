#pragma once
#include "speech/Speech.h"

#include <QString>
#include <memory>
#include <string>

// The modes of every engine the program can use: the embedded engine's
// voices first (its Russian voice at the head, so that index 0 speaks
// Russian), then those of the system's speech service, which are appended
// once a background listing finishes.
std::unique_ptr<ITTSEnum> CreateModeEnumerator();

// The embedded engine's voice at an index of that listing; empty when the
// index is past the embedded voices (a voice of the speech service, or none).
std::string EmbeddedVoiceOfMode(int index);
// The embedded engine's voice of a mode's identity ("espeak-ng:ru"); empty
// for any other identity (a voice of the speech service, or one not installed).
std::string EmbeddedVoiceOfIdentity(const QString &identity);
