#include "speech/EspeakEngine.h"
#include "speech/AudioDestination.h"
#include "speech/EspeakWorker.h"
#include "speech/RestartPoint.h"
#include "encodings/CodePages.h"
#include "core/MainThread.h"
#include "speech/SinkList.h"
#include "speech/SpeechVolume.h"

#include <atomic>
#include <mutex>
#include <vector>

// State shared by the main thread and the worker. Fields marked "main" are
// touched on the main thread only.
struct EspeakEngine::Core {
    std::string voice;
    std::unique_ptr<AudioDestination> audio;   // shares the connection
    std::atomic<int> rate{175};
    std::atomic<int> pitch{50};
    std::atomic<unsigned> voiceSerial{0};   // moves on with every change of rate or pitch
    std::atomic<unsigned> generation{0};  // a reset moves it on; older work is dropped

    std::mutex streamLock;
    AudioDestination::Stream *stream = nullptr;   // the one playing, under streamLock

    bool alive = true;                    // main
    bool lost = false;                    // main: the last text ended for want of a server
    unsigned queued = 0;                  // main: texts of this generation not finished
    SinkList sinks;                      // main
    int volumeToken = 0;
};

namespace {

std::mutex ProbeLock;
std::function<void()> FirstWriteProbe;

std::function<void()> CurrentProbe()
{
    std::lock_guard l(ProbeLock);
    return FirstWriteProbe;
}

// Runs on the main thread: the sound of one queued text has begun.
void UtteranceStarted(const std::shared_ptr<EspeakEngine::Core> &core, unsigned generation)
{
    if (!core->alive || generation != core->generation.load())
        return;
    core->sinks.Started();
}

// Runs on the main thread: one queued text is done (played, or failed for
// want of a sound server).
void UtteranceEnded(const std::shared_ptr<EspeakEngine::Core> &core, unsigned generation, bool lost)
{
    if (!core->alive || generation != core->generation.load())
        return;
    core->lost = lost;
    if (core->queued > 0)
        --core->queued;
    if (core->queued == 0)
        core->sinks.Stopped();
}

// Runs on the worker thread: synthesises one text into a stream of its own.
// A change of speed or pitch while it plays throws away what was synthesised
// ahead and goes on from the word being heard, in a new stream.
void Speak(const std::shared_ptr<EspeakEngine::Core> &core, unsigned generation, const QString &text)
{
    std::weak_ptr<EspeakEngine::Core> weak = core;
    auto startedOnce = std::make_shared<std::atomic<bool>>(false);
    auto started = [weak, generation, startedOnce] {
        if (startedOnce->exchange(true))
            return;
        PostToMainThread([weak, generation] {
            if (auto c = weak.lock())
                UtteranceStarted(c, generation);
        });
    };
    auto ended = [weak, generation](bool lost) {
        PostToMainThread([weak, generation, lost] {
            if (auto c = weak.lock())
                UtteranceEnded(c, generation, lost);
        });
    };
    auto current = [&core, generation] { return generation == core->generation.load(); };
    if (!current())
        return;   // reset before it began: nothing is heard, nothing is sent

    EspeakWorker &worker = EspeakWorker::Instance();
    qsizetype from = 0;   // where the synthesis under way began in the text
    bool played = false;
    for (;;) {
        const unsigned serial = core->voiceSerial.load();
        auto stream = core->audio->OpenStream(worker.SampleRate(), SpeechVolume(), {started, CurrentProbe()});
        if (!stream)
            break;
        {
            std::lock_guard l(core->streamLock);
            if (!current())
                return;
            core->stream = stream.get();
        }
        std::vector<WordStart> words;
        bool changed = false;
        worker.Synthesize(
            text.mid(from).toStdString(), core->voice, core->rate.load(), core->pitch.load(),
            [&](const std::int16_t *samples, int count) {
                if (!current())
                    return false;
                if (core->voiceSerial.load() != serial) {
                    changed = true;
                    return false;
                }
                return stream->Write(samples, std::size_t(count));
            },
            [&](std::int64_t sample, int character) { words.push_back({sample, from + character}); });
        if (changed && current())
            from = RestartPoint(text, from, words, stream->PlayedFrames());
        else
            played = current() && stream->Drain();
        {
            std::lock_guard l(core->streamLock);
            core->stream = nullptr;
        }
        if (!changed || !current())
            break;
        stream->Cancel();
    }
    if (!current())
        return;   // the reset has sent AudioStop already
    // A text without any sound, or one whose sound failed, still gives its
    // start before its end, so a listener always sees the pair.
    started();
    ended(!played);
}

} // namespace

void EspeakEngine::SetFirstWriteProbe(std::function<void()> probe)
{
    std::lock_guard l(ProbeLock);
    FirstWriteProbe = std::move(probe);
}

// The engine's scales: rate 80..450 words per minute with 175 normal, pitch
// 0..100 with 50 normal. 127 and 128 both give the normal value; each half of
// 0..255 spreads linearly over its side.
int EspeakEngine::RateFor(std::uint8_t v)
{
    if (v <= 127)
        return 80 + (175 - 80) * v / 127;
    return 175 + (450 - 175) * (v - 128) / 127;
}

int EspeakEngine::PitchFor(std::uint8_t v)
{
    if (v <= 127)
        return 50 * v / 127;
    return 50 + 50 * (v - 128) / 127;
}

std::unique_ptr<EspeakEngine> EspeakEngine::Create(const std::string &voice, AudioDestination *audio)
{
    if (!audio || !EspeakWorker::Instance().SampleRate())
        return nullptr;
    auto core = std::make_shared<Core>();
    core->voice = voice;
    core->audio = std::make_unique<AudioDestination>(*audio);
    return std::unique_ptr<EspeakEngine>(new EspeakEngine(std::move(core)));
}

EspeakEngine::EspeakEngine(std::shared_ptr<Core> core) : core_(std::move(core))
{
    std::weak_ptr<Core> weak = core_;
    core_->volumeToken = AddSpeechVolumeListener([weak](std::uint8_t v) {
        if (auto c = weak.lock()) {
            std::lock_guard l(c->streamLock);
            if (c->stream)
                c->stream->SetVolume(v);
        }
    });
}

EspeakEngine::~EspeakEngine()
{
    RemoveSpeechVolumeListener(core_->volumeToken);
    core_->alive = false;
    core_->sinks.Clear();
    core_->generation.fetch_add(1);
    std::lock_guard l(core_->streamLock);
    if (core_->stream)
        core_->stream->Cancel();
}

bool EspeakEngine::TextData(QByteArrayView text)
{
    const QString unicode = Win1251ToUnicode(WithoutNul(text));
    const unsigned generation = core_->generation.load();
    ++core_->queued;
    auto core = core_;
    EspeakWorker::Instance().Post([core, generation, unicode] { Speak(core, generation, unicode); });
    return true;
}

bool EspeakEngine::AudioReset()
{
    {
        std::lock_guard l(core_->streamLock);
        core_->generation.fetch_add(1);
        if (core_->stream)
            core_->stream->Cancel();
    }
    core_->queued = 0;
    if (core_->sinks.TakeSounding()) {
        std::weak_ptr<Core> weak = core_;
        // Sent after the call returns, as a real end of sound would be.
        PostToMainThread([weak] {
            if (auto c = weak.lock())
                if (c->alive)
                    c->sinks.SendStop();
        });
    }
    return true;
}

bool EspeakEngine::Register(ITTSNotifySink *sink, std::uint32_t *key)
{
    return core_->sinks.Register(sink, key);
}

bool EspeakEngine::UnRegister(std::uint32_t key)
{
    return core_->sinks.UnRegister(key);
}

// A new value reaches the text being spoken as well: the worker sees the
// serial move on at its next block.
bool EspeakEngine::SpeedSet(std::uint8_t value)
{
    if (core_->rate.exchange(RateFor(value)) != RateFor(value))
        core_->voiceSerial.fetch_add(1);
    return true;
}

bool EspeakEngine::PitchSet(std::uint8_t value)
{
    if (core_->pitch.exchange(PitchFor(value)) != PitchFor(value))
        core_->voiceSerial.fetch_add(1);
    return true;
}

bool EspeakEngine::SoundServerLost() const
{
    return core_->lost;
}
