#pragma once
#include "recording/WaveFormat.h"

#include <cstddef>
#include <memory>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;

enum class SoundInput { NoServer, NoSource, Present };

// A record stream on the monitor of the default output of the sound server,
// so that what the program plays is what it records. Capture begins with
// SetRunning(true). Read blocks until its bytes are in or Interrupt is called
// (from any thread), so a stop never waits for sound that does not come.
class CaptureStream {
public:
    // fragmentBytes: how much the server hands over at a time.
    static std::unique_ptr<CaptureStream> Open(const WAVEFORMATEX &format,
                                                std::size_t fragmentBytes, MMRESULT &error);
    ~CaptureStream();

    // Whether the sound server has anything to record from. Never starts a
    // server; gives up after timeoutMs.
    static SoundInput Probe(int timeoutMs = 2000);

    void SetRunning(bool running);
    MMRESULT Read(void *data, std::size_t bytes, std::size_t &got);
    void Interrupt();

private:
    CaptureStream() = default;
    void Dispose();

    pa_threaded_mainloop *loop_ = nullptr;
    pa_context *context_ = nullptr;
    pa_stream *stream_ = nullptr;
    // Guarded by the main loop's lock.
    bool interrupted_ = false;
    const char *fragment_ = nullptr;
    std::size_t fragmentSize_ = 0;
    std::size_t fragmentOffset_ = 0;
};
