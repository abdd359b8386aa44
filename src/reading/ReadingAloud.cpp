#include "reading/ReadingAloud.h"
#include "reading/RecordingControl.h"
#include "core/AppState.h"
#include "reading/Portions.h"
#include "reading/ReadingStatus.h"
#include "reading/ReadingView.h"
#include "reading/SilentText.h"
#include "speech/SpeakString.h"
#include "speech/SpeechObjects.h"

#include <QCoreApplication>
#include <QMetaObject>

qsizetype NextStart = 0;
PortionRange LastPortion;
std::function<void()> StopRecordingWithReading = StopRecording;

namespace {

// Sound of the engine is playing: an AudioStart came without its AudioStop.
bool Sounding = false;
// An AudioReset cut off sound that was playing, so its AudioStop is still on
// its way; it belongs to the stopped reading, not to a reading begun since.
bool StaleStopPending = false;
// Moves on with every reading and every end of one, so a skipped portion's
// queued continuation cannot act on a later reading.
quint64 ReadingGeneration = 0;

qsizetype NextPortionInEditor(qsizetype start)
{
    return NextPortion(ReadingTextLength(), start, ReadingText);
}

// Where the caret goes: past the blanks the portion begins with, but never
// past its last character.
qsizetype LeadingBlanks(const QString &portion)
{
    qsizetype n = 0;
    while (n + 1 < portion.size() && IsBlankInEditor(portion.at(n)))
        ++n;
    return n;
}

// The AudioStop of a document reading: the next portion, or the end.
void AdvanceReading()
{
    const qsizetype s = NextStart;
    const qsizetype e = NextPortionInEditor(s);
    NextStart = e;
    if (e == s)
        EndReading();
    else
        ShowAndSpeakPortion(s, e);
}

// A portion with nothing to pronounce goes on at once, as if its silence had
// been played, instead of a round trip through the engine.
void SkipSilentPortion()
{
    const quint64 generation = ReadingGeneration;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [generation] {
            if (generation == ReadingGeneration && AppState.Speaking && !AppState.ReadingClipboard)
                AdvanceReading();
        },
        Qt::QueuedConnection);
}

// The engine's sound server went away: the reading ends where it is and says
// why, instead of running through the rest of the document unheard. With a
// recording, the recording's end says it.
void EndReadingWithoutServer()
{
    if (AppState.Recording) {
        RecordingInterrupted(QStringLiteral("звуковой сервер недоступен"));
        if (!AppState.Speaking)
            return;
    }
    EndReading();
    ShowReadingStatus(QStringLiteral(" Звуковой сервер недоступен"));
}

} // namespace

void StartReading()
{
    if (AppState.Speaking)
        return;
    // Without an engine nothing would ever end the reading.
    if (!SpeechObjects.Engine)
        return;
    AppState.Speaking = true;
    ++ReadingGeneration;
    const qsizetype s = ReadingSelectionStart();
    LastPortion = {s, s};
    const qsizetype e = NextPortionInEditor(s);
    NextStart = e;
    if (e == s) {
        if (!StopReading())
            EndReading();
    } else {
        ShowAndSpeakPortion(s, e);
    }
}

void ShowAndSpeakPortion(qsizetype s, qsizetype e)
{
    SetReadingReadOnly(true);
    const QString portion = ReadingText(s, e);
    ShowPortionHighlight(s, e);
    const QByteArray spoken = SpokenForm(ReadingBytes(portion));
    if (SpeechObjects.Engine && IsSilentText(spoken))
        SkipSilentPortion();
    else
        SendToEngine(spoken);
    LastPortion = {s, e};
    PlaceReadingCaret(s + LeadingBlanks(portion));
    HoldCaretOnLine(AppState.Delta);
    PostPositionUpdate();
}

void EndReading()
{
    SetReadingReadOnly(false);
    ShowPortionHighlight(0, 0);
    ShowReadingStatus(QString());
    AppState.Speaking = false;
    AppState.ReadingClipboard = false;
    ++ReadingGeneration;
    if (AppState.Recording && StopRecordingWithReading)
        StopRecordingWithReading();
}

bool StopReading()
{
    ITTSCentral *engine = SpeechObjects.Engine.get();
    if (!engine)
        return false;
    const bool wasSounding = Sounding;
    if (!engine->AudioReset())
        return false;
    if (wasSounding)
        StaleStopPending = true;
    EndReading();
    return true;
}

void ReadingAudioStart()
{
    Sounding = true;
    // Sound of new text: whatever a reset still owed has been delivered or
    // will not come.
    StaleStopPending = false;
    if (!AppState.Recording)
        ShowReadingStatus(ReadingStatusText());
}

void ReadingAudioStop()
{
    Sounding = false;
    if (StaleStopPending) {
        StaleStopPending = false;
        if (!AppState.Speaking)
            ShowReadingStatus(QString());
        return;
    }
    if (!AppState.Speaking) {
        ShowReadingStatus(QString());
        return;
    }
    if (SpeechObjects.Engine && SpeechObjects.Engine->SoundServerLost()) {
        EndReadingWithoutServer();
        return;
    }
    if (AppState.ReadingClipboard) {
        AppState.ReadingClipboard = false;
        AppState.Speaking = false;
        ShowReadingStatus(QString());
        return;
    }
    AdvanceReading();
}
