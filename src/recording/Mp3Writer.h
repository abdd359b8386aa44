#pragma once
#include "recording/LameEncoder.h"
#include "recording/WaveRecorder.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class AutomaticStop;
class Stopwatch;

// What one recording writes: handed to the writer before the capture opens,
// so that its thread reads nothing of the rest of the program but the two
// objects it points to, which outlive the capture.
struct RecordingJob {
    QString path;                 // the MP3 file, replaced without asking
    std::uint32_t bitrate = 17;   // index of the "Bitrate" table
    QByteArray title;             // the tag's title, Windows-1251 bytes
    // Read after every block: the options may change it during the recording.
    const AutomaticStop *automaticStop = nullptr;
    const Stopwatch *stopwatch = nullptr;   // started when the capture starts
};

// Where the writer's news go. Called on the capture thread: each only posts
// onwards.
struct RecordingCallbacks {
    std::function<void(std::uint32_t bytes)> progress;
    std::function<void()> timeUp;
    std::function<void(const QString &reason)> interrupted;
};

// The MP3 writer: on WIM_OPEN it starts the encoder and opens the job's file
// (creating it when missing) without changing it; once sound arrives or the
// capture has started, the file is emptied and gets the tag; every WIM_DATA
// block is encoded and appended and the byte count reported; WIM_CLOSE
// flushes the encoder and closes the file. A capture that never started
// leaves the file as it was (one it created is removed). All of its state
// lives on the capture thread; it reaches the window only by posting.
class Mp3Writer : public WaveRecorder {
public:
    using WaveRecorder::WaveRecorder;
    // Stops a capture still running, so that the file is finished.
    ~Mp3Writer() override;

    void ProcessMessage(std::uint16_t msg, char *data, std::int32_t bufferSize,
                        WAVEHDR *header) override;

    // The next recording's job and where its news go; main thread, while no
    // capture runs.
    void SetJob(RecordingJob job, RecordingCallbacks callbacks);
    const RecordingJob &Job() const { return job_; }

    // Why the last WIM_OPEN could not begin a file; empty when it did. Valid
    // once Open has returned.
    QString OpenFailure() const { return openFailure_; }

protected:
    void CaptureStarted() override;
    // The bytes written so far.
    virtual void PostProgress(std::uint32_t bytes);
    // The time limit is reached.
    virtual void PostStopCommand();
    // The recording cannot go on (the sound server went away, the disk is full).
    virtual void PostInterrupted(const QString &reason);

private:
    void BeginFile();
    void StartFile();
    void AppendBlock(const WAVEHDR &header);
    void FinishFile();
    bool WriteOut(const void *data, std::uint32_t bytes, std::uint32_t &written);
    void CheckAutomaticStop();

    BE_CONFIG Mp3Config{};
    HBE_STREAM Mp3Stream = 0;
    std::uint32_t Mp3ChunkSamples = 0;
    std::uint32_t Mp3OutBufferSize = 0;
    std::vector<std::uint8_t> Mp3OutBuffer;
    std::uint32_t Mp3OutBytes = 0;
    int Mp3FileHandle = -1;
    std::uint32_t Mp3BytesWritten = 0;

    RecordingJob job_;
    RecordingCallbacks callbacks_;
    bool writing_ = false;       // between a successful WIM_OPEN and WIM_CLOSE
    bool begun_ = false;         // the file was emptied and has its tag
    bool created_ = false;       // the file was not there before this recording
    std::atomic<bool> started_{false};   // the capture started (set on the main thread)
    bool writeFailed_ = false;   // a write failed: nothing more goes to the file
    QString openFailure_;
};
