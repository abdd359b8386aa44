#pragma once
#include <QByteArray>
#include <QByteArrayView>

// The one way text reaches the engine. `text` is in the document's code page;
// it is converted to Windows-1251, passed through the user dictionary and
// queued with TextData. False without an engine or when the engine refuses.
// Earlier speech is not cut off: callers that want that call AudioReset first.
bool SpeakString(QByteArrayView text);

// What SpeakString gives the engine for `text`: Windows-1251 after the user
// dictionary, cut at its first NUL.
QByteArray SpokenForm(QByteArrayView text);

// Queues Windows-1251 text, its terminating NUL counted, as it stands.
bool SendToEngine(const QByteArray &text1251);
