#include "reading/RecordingControl.h"
#include "shell/StatusBar.h"
#include "recording/BitrateTable.h"
#include "recording/Stopwatch.h"
#include "recording/Mp3Writer.h"
#include "core/AppState.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowProc.h"
#include "core/SettingsCatalogue.h"
#include "reading/ReadingAloud.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <optional>
#include <utility>

namespace {

constexpr std::int32_t StartupBufferCount = 4;

// A replacement asked for while a capture was running, made when it ends.
std::optional<std::pair<std::int32_t, std::int32_t>> PendingRecorder;
// Why the capture ended early; shown in part 6 once the recording is over.
QString InterruptionText;

void SetRecordStatus(const QString &text);
void SetRecordStatusLater(const QString &text);

void ShowFailure(const QString &reason)
{
    QString text = reason;
    text.remove(QLatin1Char('\r'));
    SetRecordStatus(QStringLiteral(" Запись невозможна: ") + text);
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

void ApplyPendingRecorder()
{
    if (!PendingRecorder)
        return;
    const auto [size, count] = *PendingRecorder;
    PendingRecorder.reset();
    delete AppState.Recorder;
    AppState.Recorder = new TWR(size, count);
}

} // namespace

void CreateRecordingObjects()
{
    // 24.
    AppState.Stopwatch = new THRTimer;
    StopRecordingWithReading = StopRecording;
    // 25.
    AppState.Mp3Buffer = ReadCatalogueDword("Mp3Buffer");
    AppState.Recorder = new TWR(std::int32_t(AppState.Mp3Buffer * 1024), StartupBufferCount);
}

void FreeRecordingObjects()
{
    // The capture is stopped and closed before the recorder goes, also when
    // stopping the reading did not end the recording.
    if (AppState.Recording)
        StopRecording();
    PendingRecorder.reset();
    delete AppState.Recorder;
    AppState.Recorder = nullptr;
    delete AppState.Stopwatch;
    AppState.Stopwatch = nullptr;
}

void ReplaceRecorder(std::int32_t bufferSize, std::int32_t bufferCount)
{
    if (AppState.Recorder && AppState.Recorder->Opened) {
        PendingRecorder = {bufferSize, bufferCount};
        return;
    }
    PendingRecorder = {bufferSize, bufferCount};
    ApplyPendingRecorder();
}

void StartRecording()
{
    // One capture at a time.
    if (AppState.Recording)
        return;
    if (!AppState.Stopwatch)
        AppState.Stopwatch = new THRTimer;
    // A recorder that could not be built is built again: the sound server may
    // have come up since.
    if (!AppState.Recorder || !AppState.Recorder->Ok) {
        const std::int32_t size = AppState.Recorder ? AppState.Recorder->BufferSize
                                                    : std::int32_t(AppState.Mp3Buffer * 1024);
        const std::int32_t count = AppState.Recorder ? AppState.Recorder->BufferCount
                                                     : StartupBufferCount;
        delete AppState.Recorder;
        AppState.Recorder = new TWR(size, count);
        if (!AppState.Recorder->Ok) {
            ShowFailure(AppState.Recorder->ErrorMsg);
            return;
        }
    }
    TWR &recorder = *AppState.Recorder;
    InterruptionText.clear();

    // 1.
    FillCaptureFormat(*recorder.Format);
    // 2. A capture that cannot start, or a file that cannot be begun, is said
    // so at once rather than shown as a recording of nothing.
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
    // 4, before the capture starts rather than just after, so that the capture
    // thread never reads the clock before it is set; opening is not counted.
    AppState.Stopwatch->Start();
    if (!recorder.Start()) {
        ShowFailure(recorder.ErrorMsg);
        return;
    }
    // 3.
    AppState.Recording = true;
    // 5.
    SetRecordStatus(QStringLiteral(" Идет запись: ") + QStringLiteral("0") + QStringLiteral(" Kb"));
    // 6. The end of the reading, whatever ends it, ends the recording.
    StopRecordingWithReading = StopRecording;
    if (AppState.SpeechAvailable)
        StartReading();
}

void StopRecording()
{
    // 1. The blocks handed back are encoded, then the file is finished.
    if (AppState.Recorder)
        AppState.Recorder->Stop();
    // 2.
    AppState.Recording = false;
    ApplyPendingRecorder();
    // 3. Posted, so it comes after the progress the last blocks posted.
    SetRecordStatusLater(InterruptionText.isEmpty()
                             ? QString()
                             : QStringLiteral(" Запись прервана: ") + InterruptionText);
    InterruptionText.clear();
}

void ShowRecordProgress(std::uint32_t bytes)
{
    // Progress still queued from a recording that has ended must not bring its
    // text back.
    if (!AppState.Recording)
        return;
    if (AppState.MainWindow)
        AppState.MainWindow->RecordProgress(bytes);
}

void RecordingInterrupted(const QString &reason)
{
    if (!AppState.Recording)
        return;
    InterruptionText = reason;
    // The reading ends as on command 18, and its end ends the recording.
    if (AppState.Speaking)
        MainWindowProc(18);
    if (AppState.Recording)
        StopRecording();
}

namespace {

void SetRecordStatus(const QString &text)
{
    SetStatusPart(6, text);
}

// Queued behind everything the capture thread has posted so far.
void SetRecordStatusLater(const QString &text)
{
    QObject *context = AppState.StatusBarWindow ? static_cast<QObject *>(AppState.StatusBarWindow)
                                                : QCoreApplication::instance();
    if (context)
        QMetaObject::invokeMethod(context, [text] { SetStatusPart(6, text); }, Qt::QueuedConnection);
}

} // namespace
