#include "reading/ReadingAloud.h"
#include "core/AppState.h"
#include "core/DocumentState.h"
#include "core/UiHost.h"
#include "editor/EditorControl.h"
#include "encodings/SpokenText.h"
#include "reading/Portions.h"
#include "reading/SilentText.h"
#include "speech/SpeakString.h"
#include "speech/SpeechObjects.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMetaObject>
#include <QMimeData>

ReadingAloud::ReadingAloud(EditorControl &editor, const DocumentState &document, SpeechObjects &speech,
                           UiHost &host)
    : editor_(editor), document_(document), speech_(speech), host_(host), view_(editor, document)
{
}

qsizetype ReadingAloud::NextPortionInEditor(qsizetype start) const
{
    return NextPortion(view_.ReadingTextLength(), start,
                       [this](qsizetype from, qsizetype to) { return view_.ReadingText(from, to); });
}

// Where the caret goes: past the blanks the portion begins with, but never
// past its last character.
qsizetype ReadingAloud::LeadingBlanks(const QString &portion) const
{
    qsizetype n = 0;
    while (n + 1 < portion.size() && view_.IsBlankInEditor(portion.at(n)))
        ++n;
    return n;
}

void ReadingAloud::SetSpeaking(bool speaking)
{
    AppState.Speaking = speaking;
    editor_.SetLocked(speaking);
}

void ReadingAloud::ShowReadingStatus(const QString &text)
{
    host_.SetStatusPart(StatusPart::Activity, text);
}

QString ReadingAloud::ReadingStatusText() const
{
    const QString mode = speech_.SelectedMode ? speech_.SelectedMode->szModeName : QString();
    return QStringLiteral(" Читает:  ") + mode;
}

// The AudioStop of a document reading: the next portion, or the end.
void ReadingAloud::AdvanceReading()
{
    const qsizetype s = nextStart_;
    const qsizetype e = NextPortionInEditor(s);
    nextStart_ = e;
    if (e == s)
        EndReading();
    else
        ShowAndSpeakPortion(s, e);
}

// A portion with nothing to pronounce goes on at once, as if its silence had
// been played, instead of a round trip through the engine.
void ReadingAloud::SkipSilentPortion()
{
    const quint64 generation = readingGeneration_;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation == readingGeneration_ && AppState.Speaking && !AppState.ReadingClipboard)
                AdvanceReading();
        },
        Qt::QueuedConnection);
}

// The engine's sound server went away: the reading ends where it is and says
// why, instead of running through the rest of the document unheard. With a
// recording, the recording's end says it.
void ReadingAloud::EndReadingWithoutServer()
{
    if (AppState.Recording && recordingInterrupt_) {
        recordingInterrupt_(QStringLiteral("звуковой сервер недоступен"));
        if (!AppState.Speaking)
            return;
    }
    EndReading();
    ShowReadingStatus(QStringLiteral(" Звуковой сервер недоступен"));
}

void ReadingAloud::StartReading()
{
    if (AppState.Speaking)
        return;
    // Without an engine nothing would ever end the reading.
    if (!speech_.Engine)
        return;
    SetSpeaking(true);
    ++readingGeneration_;
    const qsizetype s = view_.ReadingSelectionStart();
    lastPortion_ = {s, s};
    const qsizetype e = NextPortionInEditor(s);
    nextStart_ = e;
    if (e == s) {
        if (!StopReading())
            EndReading();
    } else {
        ShowAndSpeakPortion(s, e);
    }
}

void ReadingAloud::ShowAndSpeakPortion(qsizetype s, qsizetype e)
{
    view_.SetReadingReadOnly(true);
    const QString portion = view_.ReadingText(s, e);
    view_.ShowPortionHighlight(s, e);
    // The portion's bytes are in the document's code page (ReadingBytes).
    const QByteArray spoken = SpokenForm(view_.ReadingBytes(portion), document_.CurrentEncoding());
    if (speech_.Engine && IsSilentText(spoken))
        SkipSilentPortion();
    else
        SendToEngine(speech_, spoken);
    lastPortion_ = {s, e};
    view_.PlaceReadingCaret(s + LeadingBlanks(portion));
    view_.HoldCaretOnLine(AppState.Delta);
    view_.PostPositionUpdate();
}

void ReadingAloud::EndReading()
{
    view_.SetReadingReadOnly(false);
    view_.ShowPortionHighlight(0, 0);
    ShowReadingStatus(QString());
    SetSpeaking(false);
    AppState.ReadingClipboard = false;
    ++readingGeneration_;
    if (AppState.Recording && recordingStop_)
        recordingStop_();
}

bool ReadingAloud::StopReading()
{
    ITTSCentral *engine = speech_.Engine.get();
    if (!engine)
        return false;
    const bool wasSounding = sounding_;
    if (!engine->AudioReset())
        return false;
    if (wasSounding)
        staleStopPending_ = true;
    EndReading();
    return true;
}

void ReadingAloud::ReadClipboard(QClipboard::Mode mode)
{
    if (!speech_.Engine || AppState.Speaking)
        return;
    const QMimeData *data = QGuiApplication::clipboard()->mimeData(mode);
    if (!data || !data->hasText())
        return;
    // Nothing selected anywhere: there is nothing to read.
    if (mode == QClipboard::Selection && data->text().isEmpty())
        return;
    // Clipboard text is Unicode here; the engine hears Windows-1251 in the
    // form speech takes. No document code page is involved.
    const bool accepted = SendToEngine(speech_, SpokenForm1251(SpokenWin1251(data->text())));
    AppState.ReadingClipboard = accepted;
    SetSpeaking(accepted);
}

void ReadingAloud::AudioStart()
{
    sounding_ = true;
    // Sound of new text: whatever a reset still owed has been delivered or
    // will not come.
    staleStopPending_ = false;
    if (!AppState.Recording)
        ShowReadingStatus(ReadingStatusText());
}

void ReadingAloud::AudioStop()
{
    sounding_ = false;
    if (staleStopPending_) {
        staleStopPending_ = false;
        if (!AppState.Speaking)
            ShowReadingStatus(QString());
        return;
    }
    if (!AppState.Speaking) {
        ShowReadingStatus(QString());
        return;
    }
    if (speech_.Engine && speech_.Engine->SoundServerLost()) {
        EndReadingWithoutServer();
        return;
    }
    if (AppState.ReadingClipboard) {
        AppState.ReadingClipboard = false;
        SetSpeaking(false);
        ShowReadingStatus(QString());
        return;
    }
    AdvanceReading();
}
