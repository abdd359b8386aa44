#include "reading/ReadClipboard.h"
#include "encodings/SpokenText.h"
#include "core/AppState.h"
#include "speech/Dictionary.h"
#include "speech/SpeakString.h"
#include "speech/SpeechObjects.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

void ReadClipboard()
{
    if (!SpeechObjects.Engine || AppState.Speaking)
        return;
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return;
    // Clipboard text is Unicode here; the engine hears Windows-1251 in the
    // form speech takes. No document code page is involved.
    QByteArray text = SpokenWin1251(data->text());
    const qsizetype nul = text.indexOf('\0');
    if (nul >= 0)
        text.truncate(nul);
    QByteArray spoken = ApplyDictionary(text);
    const qsizetype inner = spoken.indexOf('\0');
    if (inner >= 0)
        spoken.truncate(inner);
    const bool accepted = SendToEngine(spoken);
    AppState.ReadingClipboard = accepted;
    AppState.Speaking = accepted;
}
