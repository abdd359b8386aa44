#pragma once
#include "recording/WaveFormat.h"

#include <QString>
#include <array>
#include <atomic>
#include <cstdint>

class WaveInDevice;

// Captures the sound of the default output into a ring of BufferCount blocks
// of UsableSize bytes and hands every filled block to ProcessMessage, on the
// capture thread, in queue order; each block is queued again after it was
// processed while Active. Operations report failure by their result and leave
// the reason in ErrorMsg.
class WaveRecorder {
public:
    static constexpr int MaxBuffers = 8;

    // Create. Never throws; Ok tells whether the recorder can be used.
    WaveRecorder(std::int32_t bufferSize, std::int32_t bufferCount);
    // Destroy. Stops a capture still running first.
    virtual ~WaveRecorder();
    WaveRecorder(const WaveRecorder &) = delete;
    WaveRecorder &operator=(const WaveRecorder &) = delete;

    // Open the device with Format and queue the first block. WIM_OPEN has been
    // processed when this returns.
    bool Open();
    // Start capturing with every block queued.
    bool Start();
    // Active off, every queued block handed back (WIM_DATA), device closed (WIM_CLOSE).
    void Stop();
    void Close();
    bool AddNextBuffer();

    // Msg, the block expected next, UsableSize, and for WIM_DATA the filled header.
    virtual void ProcessMessage(std::uint16_t msg, char *data, std::int32_t bufferSize,
                                WAVEHDR *header);

    static QString WaveErrorText(MMRESULT error);

    std::int32_t BufferSize = 0;
    std::atomic<std::int32_t> NextBuffer{0};
    std::int32_t BufferCount = 0;
    std::array<WAVEHDR *, MaxBuffers> Headers{};
    std::array<char *, MaxBuffers> Buffers{};
    std::atomic<bool> Active{false};
    std::atomic<bool> Opened{false};
    WAVEFORMATEX *Format = nullptr;
    std::int32_t UsableSize = 0;
    bool Ok = false;
    QString ErrorMsg;
    std::atomic<std::int32_t> QueuedCount{0};
    std::atomic<std::int32_t> DoneCount{0};
    WaveInDevice *Device = nullptr;

protected:
    // The capture has started (main thread, at the end of a successful Start).
    virtual void CaptureStarted() {}

private:
    static void WaveInCallback(WaveInDevice *device, std::uint16_t msg, std::uintptr_t instance,
                               std::uintptr_t param1, std::uintptr_t param2);
    void FreeMemory();
};
