#pragma once
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

class AutomaticStop;
class DocumentState;
class ReadingAloud;
class Stopwatch;
class Mp3Writer;
class UiHost;

// A recording is the recording of a reading: it starts the capture into the
// MP3 file, then the reading; the end of the reading ends it. All of these run
// on the main thread; the capture thread's news arrive posted.
class RecordingControl : public QObject {
    Q_OBJECT
public:
    // Start-up: the stopwatch and the recorder of Mp3Buffer KB in 4 blocks.
    RecordingControl(ReadingAloud &reading, const DocumentState &document, UiHost &host);
    // Shutdown: stops a recording still running, then frees the recorder and
    // the stopwatch.
    ~RecordingControl() override;

    // The options dialog: a new recorder of bufferSize bytes in bufferCount
    // blocks. During a recording the running capture is kept and replaced
    // when it ends.
    void ReplaceRecorder(std::int32_t bufferSize, std::int32_t bufferCount);
    // The options dialog: "CheckTimeOut" and "RecordTimeOut" changed. A
    // recording running takes them after its next block.
    void SetAutomaticStop(bool check, std::uint32_t seconds);

    // Command 35 with Ctrl held. Ignored while a recording runs. A relative
    // "Mp3File" is taken from the document's folder (RecordingFilePath).
    void StartRecording();
    // The end of the reading. Status bar part 6 then names the file written
    // (or says why the capture ended early).
    void StopRecording();

    // UM_RECORD_PROGRESS: status bar part 6 shows the bytes written so far.
    void ShowRecordProgress(std::uint32_t bytes);
    // The capture cannot go on: the recording ends with its file finished,
    // and part 6 says why.
    void RecordingInterrupted(const QString &reason);

    Mp3Writer *Recorder() const { return recorder_.get(); }

private:
    void ApplyPendingRecorder();
    void ShowFailure(const QString &reason);
    void SetRecordStatusLater(const QString &text);

    ReadingAloud &reading_;
    const DocumentState &document_;
    UiHost &host_;
    std::unique_ptr<Stopwatch> stopwatch_;
    // Shared with the capture thread, like the stopwatch.
    std::unique_ptr<AutomaticStop> automaticStop_;
    std::unique_ptr<Mp3Writer> recorder_;
    // A replacement asked for while a capture was running, made when it ends.
    std::optional<std::pair<std::int32_t, std::int32_t>> pendingRecorder_;
    // Why the capture ended early; shown in part 6 once the recording is over.
    QString interruptionText_;
    // The file of the recording running or last run.
    QString path_;
};

// " Идет запись: " and the kilobytes written, with one decimal.
QString FormatRecordProgress(std::int64_t bytes);
