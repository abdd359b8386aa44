#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

// Where the embedded engine's speech is played: a connection to the sound
// server, run by a thread of its own. Each utterance gets a stream of its
// own, so a reset throws away exactly what was queued for that utterance.
class AudioDestination {
public:
    struct Impl;

    // Events of one stream, called on the sound server thread: keep them short
    // and only post onwards.
    struct StreamEvents {
        std::function<void()> started;   // the server began playing the stream
        std::function<void()> firstWrite;  // the first samples were handed over
    };

    class Stream {
    public:
        ~Stream();
        // Hands samples to the server, waiting while its buffer is full.
        // False once the stream was cancelled or failed.
        bool Write(const std::int16_t *samples, std::size_t count);
        // Waits until everything written has been played; false when the
        // stream was cancelled or failed first.
        bool Drain();
        // Silences the stream at once (flush and disconnect); from any
        // thread, also while another thread waits in Write or Drain.
        void Cancel();
        void SetVolume(std::uint8_t volume);
        // How many of the frames written the server has played out so far,
        // asked of the server; -1 once the stream was cancelled or failed.
        std::int64_t PlayedFrames();

    private:
        friend class AudioDestination;
        struct State;
        explicit Stream(std::shared_ptr<State> state);
        std::shared_ptr<State> s_;
    };

    // Connects to the session's sound server without starting one; null when
    // none answers within `timeoutMs`. Should the server go away later, the
    // next OpenStream connects again.
    static std::unique_ptr<AudioDestination> Connect(int timeoutMs = 2000);
    // A copy shares the connection; it lasts while any copy or stream lives.
    AudioDestination(const AudioDestination &) = default;
    ~AudioDestination();

    // A new mono 16-bit stream; null when the server refuses it or cannot be
    // reached. Safe from any thread but the server thread.
    std::unique_ptr<Stream> OpenStream(int sampleRate, std::uint8_t volume, StreamEvents events);

private:
    explicit AudioDestination(std::shared_ptr<Impl> impl);
    std::shared_ptr<Impl> d_;
};
