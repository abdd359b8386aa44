#pragma once
#include "reading/ReadingView.h"

#include <QClipboard>
#include <QObject>
#include <QString>

#include <functional>

class DocumentState;
class EditorControl;
class UiHost;
struct SpeechObjects;

// Reading the document aloud, portion by portion, from the caret to the end,
// and the clipboard in one piece. Everything runs on the main thread; the
// engine's notifications arrive there.
class ReadingAloud : public QObject {
    Q_OBJECT
public:
    struct PortionRange {
        qsizetype start = 0;
        qsizetype end = 0;
    };

    ReadingAloud(EditorControl &editor, const DocumentState &document, SpeechObjects &speech, UiHost &host);

    // Command 16 and its hotkey: reads from the start of the selection.
    void StartReading();
    // Highlights S..E, puts the caret on its first visible character, holds it
    // on line Delta of the view and speaks it.
    void ShowAndSpeakPortion(qsizetype s, qsizetype e);
    // Back to editing: normal colour, writable, status emptied, flags cleared.
    void EndReading();
    // Command 18: cuts the engine off and ends any reading. False without an
    // engine or when the engine refuses to stop (nothing changes then).
    bool StopReading();
    // Command 17 and its hotkey: speaks the clipboard's text in one piece.
    // Nothing is highlighted and the editor stays writable; the reading ends
    // with the engine's AudioStop or with StopReading. Hotkey 997 reads X's
    // primary selection (Selection) the same way; an empty one is nothing.
    void ReadClipboard(QClipboard::Mode mode = QClipboard::Clipboard);

    // The reading's part of the program's notification sink.
    void AudioStart();
    void AudioStop();

    // Where the next portion begins, and the portion shown last.
    qsizetype NextStart() const { return nextStart_; }
    PortionRange LastPortion() const { return lastPortion_; }

    // Ends the recording that goes with a reading; EndReading calls it while
    // Recording is set.
    void SetRecordingStop(std::function<void()> stop) { recordingStop_ = std::move(stop); }
    // Ends that recording early with the reason given (part 6 says it once
    // the recording is over); used when the sound server is lost.
    void SetRecordingInterrupt(std::function<void(const QString &reason)> interrupt)
    {
        recordingInterrupt_ = std::move(interrupt);
    }

    // Status bar part 6 while the engine sounds: " Читает:  " and the mode's name.
    QString ReadingStatusText() const;

private:
    qsizetype NextPortionInEditor(qsizetype start) const;
    qsizetype LeadingBlanks(const QString &portion) const;
    void AdvanceReading();
    void SkipSilentPortion();
    void SetSpeaking(bool speaking);
    void ShowReadingStatus(const QString &text);
    void EndReadingWithoutServer();

    EditorControl &editor_;
    const DocumentState &document_;
    SpeechObjects &speech_;
    UiHost &host_;
    ReadingView view_;
    std::function<void()> recordingStop_;
    std::function<void(const QString &)> recordingInterrupt_;

    qsizetype nextStart_ = 0;
    PortionRange lastPortion_;
    // Sound of the engine is playing: an AudioStart came without its AudioStop.
    bool sounding_ = false;
    // An AudioReset cut off sound that was playing, so its AudioStop is still
    // on its way; it belongs to the stopped reading, not to a reading begun since.
    bool staleStopPending_ = false;
    // Moves on with every reading and every end of one, so a skipped portion's
    // queued continuation cannot act on a later reading.
    quint64 readingGeneration_ = 0;
};
