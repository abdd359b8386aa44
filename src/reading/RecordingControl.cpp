#include "reading/RecordingControl.h"
#include "core/AppState.h"
#include "core/DocumentState.h"
#include "core/MainThread.h"
#include "core/Settings.h"
#include "core/UiHost.h"
#include "reading/ReadingAloud.h"
#include "reading/RecordingFilePath.h"
#include "recording/AutomaticStop.h"
#include "recording/BitrateTable.h"
#include "recording/Id3Tag.h"
#include "recording/Mp3Writer.h"
#include "recording/Stopwatch.h"

#include <QDir>
#include <QMetaObject>

#include <algorithm>

namespace {

constexpr std::int32_t StartupBufferCount = 4;

// "Mp3Buffer" in KB as the options allow it: a block of 1 to 256 KB.
std::uint32_t BufferKilobytes(std::uint32_t setting)
{
    return std::clamp<std::uint32_t>(setting, 1, 256);
}

std::int32_t BufferBytes(std::uint32_t kilobytes)
{
    return std::int32_t(BufferKilobytes(kilobytes) * 1024);
}

void FillCaptureFormat(WAVEFORMATEX &f)
{
    const RecordFormat format = FormatOfBitrate(AppState.Bitrate);
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = format.channels();
    f.nSamplesPerSec = 44100;
    f.wBitsPerSample = 16;
    f.nBlockAlign = std::uint16_t(f.nChannels * 2);
    f.nAvgBytesPerSec = 44100u * 2u * f.nChannels;
}

} // namespace

QString FormatRecordProgress(std::int64_t bytes)
{
    return QStringLiteral(" Идет запись: ") + QString::number(double(bytes) / 1024.0, 'f', 1)
           + QStringLiteral(" Kb");
}

RecordingControl::RecordingControl(ReadingAloud &reading, const DocumentState &document, UiHost &host)
    : reading_(reading), document_(document), host_(host), stopwatch_(std::make_unique<Stopwatch>()),
      automaticStop_(std::make_unique<AutomaticStop>())
{
    reading_.SetRecordingStop([this] { StopRecording(); });
    reading_.SetRecordingInterrupt([this](const QString &reason) { RecordingInterrupted(reason); });
    AppState.Mp3Buffer = BufferKilobytes(Get<Setting::Mp3Buffer>());
    recorder_ = std::make_unique<Mp3Writer>(BufferBytes(AppState.Mp3Buffer), StartupBufferCount);
}

RecordingControl::~RecordingControl()
{
    // The capture is stopped and closed before the recorder goes, also when
    // stopping the reading did not end the recording.
    if (AppState.Recording)
        StopRecording();
    reading_.SetRecordingStop({});
    reading_.SetRecordingInterrupt({});
    pendingRecorder_.reset();
    recorder_.reset();
    stopwatch_.reset();
    automaticStop_.reset();
}

void RecordingControl::ShowFailure(const QString &reason)
{
    QString text = reason;
    text.remove(QLatin1Char('\r'));
    host_.SetStatusPart(StatusPart::Activity, QStringLiteral(" Запись невозможна: ") + text);
}

void RecordingControl::ApplyPendingRecorder()
{
    if (!pendingRecorder_)
        return;
    const auto [size, count] = *pendingRecorder_;
    pendingRecorder_.reset();
    recorder_ = std::make_unique<Mp3Writer>(size, count);
}

void RecordingControl::ReplaceRecorder(std::int32_t bufferSize, std::int32_t bufferCount)
{
    pendingRecorder_ = {bufferSize, bufferCount};
    if (recorder_ && recorder_->Opened)
        return;
    ApplyPendingRecorder();
}

void RecordingControl::SetAutomaticStop(bool check, std::uint32_t seconds)
{
    automaticStop_->Set(check, seconds);
}

void RecordingControl::StartRecording()
{
    // One capture at a time.
    if (AppState.Recording)
        return;
    // A recorder that could not be built is built again: the sound server may
    // have come up since.
    if (!recorder_ || !recorder_->Ok) {
        const std::int32_t size = recorder_ ? recorder_->BufferSize : BufferBytes(AppState.Mp3Buffer);
        const std::int32_t count = recorder_ ? recorder_->BufferCount : StartupBufferCount;
        recorder_.reset();
        recorder_ = std::make_unique<Mp3Writer>(size, count);
        if (!recorder_->Ok) {
            ShowFailure(recorder_->ErrorMsg);
            return;
        }
    }
    Mp3Writer &recorder = *recorder_;
    interruptionText_.clear();

    // The job is a copy: the capture thread reads nothing else of the program
    // but the automatic stop and the stopwatch, both ours.
    RecordingJob job;
    job.path = RecordingFilePath(AppState.Mp3File, document_.CurrentFile(), document_.IsUnnamed());
    path_ = job.path;
    job.bitrate = AppState.Bitrate;
    job.title = Mp3Title(document_.CurrentFile());
    automaticStop_->Set(AppState.CheckTimeOut, AppState.RecordTimeOut);
    job.automaticStop = automaticStop_.get();
    job.stopwatch = stopwatch_.get();
    // The capture thread ends before this object does (the recorder is ours),
    // and a queued call to an object that has gone is dropped.
    RecordingCallbacks callbacks;
    callbacks.progress = [this](std::uint32_t bytes) {
        QMetaObject::invokeMethod(this, [this, bytes] { ShowRecordProgress(bytes); }, Qt::QueuedConnection);
    };
    callbacks.timeUp = [] { Post(Command::StopReading); };
    callbacks.interrupted = [this](const QString &reason) {
        QMetaObject::invokeMethod(this, [this, reason] { RecordingInterrupted(reason); }, Qt::QueuedConnection);
    };
    recorder.SetJob(std::move(job), std::move(callbacks));

    FillCaptureFormat(*recorder.Format);
    // A capture that cannot start, or a file that cannot be begun, is said so
    // at once rather than shown as a recording of nothing.
    if (!recorder.Open()) {
        ShowFailure(recorder.ErrorMsg);
        return;
    }
    if (!recorder.OpenFailure().isEmpty()) {
        const QString reason = recorder.OpenFailure();
        recorder.Stop();
        ShowFailure(reason);
        return;
    }
    // The stopwatch starts before the capture rather than just after, so that
    // the capture thread never reads the clock before it is set; opening is
    // not counted.
    stopwatch_->Start();
    if (!recorder.Start()) {
        ShowFailure(recorder.ErrorMsg);
        return;
    }
    AppState.Recording = true;
    host_.SetStatusPart(StatusPart::Activity, QStringLiteral(" Идет запись: ") + QStringLiteral("0")
                                                  + QStringLiteral(" Kb"));
    // The end of the reading, whatever ends it, ends the recording.
    reading_.SetRecordingStop([this] { StopRecording(); });
    if (AppState.SpeechAvailable)
        reading_.StartReading();
}

void RecordingControl::StopRecording()
{
    const bool wasRecording = AppState.Recording;
    // The blocks handed back are encoded, then the file is finished.
    if (recorder_)
        recorder_->Stop();
    AppState.Recording = false;
    ApplyPendingRecorder();
    // Posted, so it comes after the progress the last blocks posted. The
    // user is told where the file went.
    QString text;
    if (!interruptionText_.isEmpty())
        text = QStringLiteral(" Запись прервана: ") + interruptionText_;
    else if (wasRecording)
        text = QStringLiteral(" Записан файл: ") + QDir::toNativeSeparators(path_);
    SetRecordStatusLater(text);
    interruptionText_.clear();
}

void RecordingControl::ShowRecordProgress(std::uint32_t bytes)
{
    // Progress still queued from a recording that has ended must not bring
    // its text back.
    if (!AppState.Recording)
        return;
    host_.SetStatusPart(StatusPart::Activity, FormatRecordProgress(bytes));
}

void RecordingControl::RecordingInterrupted(const QString &reason)
{
    if (!AppState.Recording)
        return;
    interruptionText_ = reason;
    // The reading ends as on command 18, and its end ends the recording.
    if (AppState.Speaking)
        Send(Command::StopReading);
    if (AppState.Recording)
        StopRecording();
}

// Queued behind everything the capture thread has posted so far.
void RecordingControl::SetRecordStatusLater(const QString &text)
{
    QMetaObject::invokeMethod(
        this, [this, text] { host_.SetStatusPart(StatusPart::Activity, text); }, Qt::QueuedConnection);
}
