#include "speech/EspeakWorker.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace {

// The block handler of the synthesis running on the worker thread.
thread_local const std::function<bool(const std::int16_t *, int)> *CurrentChunk = nullptr;
thread_local const std::function<void(std::int64_t, int)> *CurrentWord = nullptr;
thread_local bool ChunkAborted = false;

int SynthCallback(short *wav, int count, espeak_EVENT *events)
{
    if (!CurrentChunk || ChunkAborted)
        return 1;
    // The events of a block come with it: the words that begin in it, before
    // its samples are handed on.
    for (espeak_EVENT *e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e)
        if (e->type == espeakEVENT_WORD && CurrentWord && *CurrentWord)
            (*CurrentWord)(std::int64_t(e->sample), std::max(e->text_position - 1, 0));
    if (wav && count > 0 && !(*CurrentChunk)(wav, count)) {
        ChunkAborted = true;
        return 1;   // tells the library to stop at once
    }
    return 0;
}

} // namespace

struct EspeakWorker::Impl {
    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool quit = false;
    std::thread thread;
    std::string currentVoice;
};

EspeakWorker &EspeakWorker::Instance()
{
    static EspeakWorker worker;
    return worker;
}

EspeakWorker::EspeakWorker() : d_(std::make_unique<Impl>())
{
    std::promise<int> started;
    auto rate = started.get_future();
    d_->thread = std::thread([this, &started] {
        // Small blocks: the first sound can leave as soon as a few tens of
        // milliseconds are synthesised.
        const int r = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 20, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (r > 0)
            espeak_SetSynthCallback(SynthCallback);
        started.set_value(r > 0 ? r : 0);
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock l(d_->lock);
                d_->wake.wait(l, [this] { return d_->quit || !d_->jobs.empty(); });
                if (d_->jobs.empty())
                    break;
                job = std::move(d_->jobs.front());
                d_->jobs.pop_front();
            }
            job();
        }
        if (r > 0)
            espeak_Terminate();
    });
    sampleRate_ = rate.get();
}

EspeakWorker::~EspeakWorker()
{
    {
        std::lock_guard l(d_->lock);
        d_->quit = true;
    }
    d_->wake.notify_all();
    if (d_->thread.joinable())
        d_->thread.join();
}

void EspeakWorker::Post(std::function<void()> job)
{
    {
        std::lock_guard l(d_->lock);
        d_->jobs.push_back(std::move(job));
    }
    d_->wake.notify_one();
}

void EspeakWorker::Run(std::function<void()> job)
{
    std::promise<void> done;
    auto finished = done.get_future();
    Post([&job, &done] {
        job();
        done.set_value();
    });
    finished.wait();
}

std::vector<EspeakWorker::Voice> EspeakWorker::Voices()
{
    std::vector<Voice> voices;
    if (!sampleRate_)
        return voices;
    Run([&voices] {
        const espeak_VOICE **list = espeak_ListVoices(nullptr);
        for (; list && *list; ++list) {
            const espeak_VOICE *v = *list;
            Voice voice;
            voice.name = v->name ? v->name : "";
            voice.identifier = v->identifier ? v->identifier : voice.name;
            // languages: a priority byte, then a NUL-terminated code, repeated.
            if (v->languages && v->languages[0])
                voice.language = v->languages + 1;
            voices.push_back(std::move(voice));
        }
    });
    return voices;
}

bool EspeakWorker::Synthesize(const std::string &utf8, const std::string &voice, int rate, int pitch,
                              const std::function<bool(const std::int16_t *, int)> &chunk,
                              const std::function<void(std::int64_t, int)> &word)
{
    if (!UseVoice(voice))
        return false;
    espeak_SetParameter(espeakRATE, rate, 0);
    espeak_SetParameter(espeakPITCH, pitch, 0);
    CurrentChunk = &chunk;
    CurrentWord = &word;
    ChunkAborted = false;
    const espeak_ERROR r = espeak_Synth(utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0,
                                        espeakCHARS_UTF8 | espeakENDPAUSE, nullptr, nullptr);
    if (r == EE_OK)
        espeak_Synchronize();
    CurrentChunk = nullptr;
    CurrentWord = nullptr;
    return r == EE_OK || ChunkAborted;
}

bool EspeakWorker::UseVoice(const std::string &voice)
{
    if (!sampleRate_)
        return false;
    if (voice != d_->currentVoice) {
        if (espeak_SetVoiceByName(voice.c_str()) != EE_OK)
            return false;
        d_->currentVoice = voice;
    }
    return true;
}
