#include "speech/SpeechObjects.h"
#include "speech/AudioDestination.h"

SpeechObjects::SpeechObjects() = default;
SpeechObjects::~SpeechObjects() = default;
