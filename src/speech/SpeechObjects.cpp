#include "speech/SpeechObjects.h"
#include "speech/AudioDestination.h"
#include "reading/TTSNotifySink.h"

SpeechObjectsRecord::SpeechObjectsRecord() = default;
SpeechObjectsRecord::~SpeechObjectsRecord() = default;

SpeechObjectsRecord SpeechObjects;
