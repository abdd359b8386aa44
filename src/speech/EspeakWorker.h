#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The embedded engine's library keeps process-wide state, so one thread of
// its own makes every call into it. Jobs run there one after another.
class EspeakWorker {
public:
    struct Voice {
        std::string name;        // as the library names it, UTF-8
        std::string identifier;  // what selects it
        std::string language;    // its first language code, "ru"
    };

    static EspeakWorker &Instance();
    ~EspeakWorker();

    // Output rate of the synthesiser; 0 when the library could not start.
    int SampleRate() const { return sampleRate_; }
    std::vector<Voice> Voices();

    void Post(std::function<void()> job);
    // Runs a job and waits for it (not from a job).
    void Run(std::function<void()> job);

    // Only inside a job. Speaks `utf8` with the voice, rate (words per minute)
    // and pitch (0..100) given, handing each block of samples to `chunk`; stops
    // early when `chunk` returns false. Before the block a word begins in,
    // `word` learns where: its first sample, counted from the start of this
    // synthesis, and its first character, counted in code points from 0.
    // Returns false when synthesis failed.
    bool Synthesize(const std::string &utf8, const std::string &voice, int rate, int pitch,
                    const std::function<bool(const std::int16_t *, int)> &chunk,
                    const std::function<void(std::int64_t sample, int character)> &word = {});
    // Only inside a job. Makes `voice` the one speaking; false when the
    // library cannot load it.
    bool UseVoice(const std::string &voice);

private:
    EspeakWorker();
    struct Impl;
    std::unique_ptr<Impl> d_;
    int sampleRate_ = 0;
};
