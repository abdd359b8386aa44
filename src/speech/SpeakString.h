#pragma once
#include "core/Encoding.h"

#include <QByteArray>
#include <QByteArrayView>

struct SpeechObjects;

// The one way text reaches the engine. `text` is in code page `from`; it is
// converted to Windows-1251, passed through the user dictionary and queued
// with TextData. False without an engine or when the engine refuses.
// Earlier speech is not cut off: callers that want that call AudioReset first.
bool SpeakString(SpeechObjects &speech, QByteArrayView text, Encoding from);

// What SpeakString gives the engine for `text`: Windows-1251 after the user
// dictionary, cut at its first NUL.
QByteArray SpokenForm(QByteArrayView text, Encoding from);
// The same for text already in Windows-1251.
QByteArray SpokenForm1251(QByteArrayView text1251);

// Queues Windows-1251 text, its terminating NUL counted, as it stands.
bool SendToEngine(SpeechObjects &speech, const QByteArray &text1251);
