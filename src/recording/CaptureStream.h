#pragma once
#include "recording/WaveFormat.h"

#include <cstddef>
#include <memory>

struct pa_simple;

enum class SoundInput { NoServer, NoSource, Present };

// A blocking record stream on the monitor of the default output of the sound
// server, so that what the program plays is what it records. All calls come
// from one thread at a time.
class TCaptureStream {
public:
    // fragmentBytes: how much the server hands over at a time (the latency of
    // the end of a recording).
    static std::unique_ptr<TCaptureStream> Open(const WAVEFORMATEX &format,
                                                std::size_t fragmentBytes, MMRESULT &error);
    ~TCaptureStream();

    // Whether the sound server has anything to record from. Never starts a
    // server; gives up after timeoutMs.
    static SoundInput Probe(int timeoutMs = 2000);

    MMRESULT Read(void *data, std::size_t bytes);   // blocks until all bytes are read
    void Flush();                                   // drops what was captured so far

private:
    explicit TCaptureStream(pa_simple *s) : stream_(s) {}
    pa_simple *stream_;
};
