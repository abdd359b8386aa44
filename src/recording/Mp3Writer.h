#pragma once
#include "recording/LameEncoder.h"
#include "recording/WaveRecorder.h"

#include <QString>
#include <cstdint>
#include <vector>

// The MP3 writer: on WIM_OPEN it starts the encoder, creates the file named by
// Mp3File and writes the tag; every WIM_DATA block is encoded and appended and
// the byte count reported; WIM_CLOSE flushes the encoder and closes the file.
// All of its state lives on the capture thread; it reaches the window only by
// posting.
class TWR : public TWaveRecorder {
public:
    using TWaveRecorder::TWaveRecorder;
    // Stops a capture still running, so that the file is finished.
    ~TWR() override;

    void ProcessMessage(std::uint16_t msg, char *data, std::int32_t bufferSize,
                        WAVEHDR *header) override;

    // Why the last WIM_OPEN could not begin a file; empty when it did. Valid
    // once Open has returned.
    QString OpenFailure() const { return openFailure_; }

protected:
    // UM_RECORD_PROGRESS with the bytes written so far.
    virtual void PostProgress(std::uint32_t bytes);
    // Command 18: the time limit is reached.
    virtual void PostStopCommand();
    // The recording cannot go on (the sound server went away, the disk is full).
    virtual void PostInterrupted(const QString &reason);

private:
    void BeginFile();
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

    bool writing_ = false;       // between a successful WIM_OPEN and WIM_CLOSE
    bool writeFailed_ = false;   // a write failed: nothing more goes to the file
    QString openFailure_;
};
