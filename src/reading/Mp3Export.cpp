#include "reading/Mp3Export.h"
#include "encodings/CodePages.h"
#include "platform/PendingFile.h"
#include "reading/SilentText.h"
#include "reading/SpeechChunks.h"
#include "recording/ChunkJoin.h"
#include "recording/Id3Tag.h"
#include "recording/Mp3ChunkEncoder.h"
#include "recording/Mp3Config.h"
#include "speech/EspeakWorker.h"

#include <QThread>

#include <algorithm>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Samples the engine gives for a pause are zero or nearly so; its speech is
// far louder.
constexpr int SilenceThreshold = 32;

// Encoders at most when the processors are not counted out.
constexpr int MaxEncoders = 6;

// How soon a cancel is seen by a thread that waits.
constexpr std::chrono::milliseconds CancelPoll{50};

struct Spoken {
    std::size_t index = 0;          // among the pieces with sound
    std::vector<std::int16_t> pcm;
    bool followed = false;
};

struct Encoded {
    bool ok = false;
    Mp3ChunkEncoder::Piece piece;
};

// What the engine's thread, the encoders and the writer share.
struct Pipeline {
    std::mutex lock;
    std::condition_variable changed;
    std::deque<Spoken> waiting;               // spoken, for an encoder
    std::map<std::size_t, Encoded> done;      // encoded, for the writer
    std::size_t held = 0;                     // spoken and not yet written
    bool spokenAll = false;
    bool stop = false;                        // cancelled or failed
    QString failure;

    void Fail(const QString &reason)
    {
        std::lock_guard l(lock);
        if (!stop)
            failure = reason;
        stop = true;
        changed.notify_all();
    }
};

} // namespace

QString Mp3Export::Run(QByteArrayView text, const QString &path)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point started = Clock::now();
    stats_ = {};
    EspeakWorker &worker = EspeakWorker::Instance();
    const int engineRate = worker.SampleRate();
    if (!engineRate)
        return QStringLiteral("синтезатор eSpeak NG не запускается");
    bool voiceLoaded = false;
    worker.Run([&] { voiceLoaded = worker.UseVoice(options_.voice); });
    if (!voiceLoaded)
        return QStringLiteral("голос \"%1\" не загружается").arg(QString::fromStdString(options_.voice));

    const std::vector<TextChunk> chunks = CutIntoChunks(text, options_.chunkTarget, options_.chunkLimit);
    std::vector<std::size_t> spokenChunks;   // the chunks with something to say
    for (std::size_t i = 0; i < chunks.size(); ++i)
        if (!IsSilentText(text.sliced(chunks[i].begin, chunks[i].end - chunks[i].begin)))
            spokenChunks.push_back(i);
    if (spokenChunks.empty())
        return QStringLiteral("в тексте нечего произносить");

    PendingFile file;
    if (!file.Open(path))
        return QStringLiteral("не могу создать файл \"%1\": %2").arg(path, file.Error());
    const QByteArray tag = Id3Tag(options_.title);
    if (!file.Write(tag.constData(), std::size_t(tag.size())))
        return QStringLiteral("не могу записать файл \"%1\": %2").arg(path, file.Error());

    // One engine thread keeps about four encoders busy; more only hold memory.
    const int encoders = options_.encoders > 0 ? options_.encoders
                                               : std::clamp(QThread::idealThreadCount(), 1, MaxEncoders);
    const std::size_t maxHeld = std::size_t(encoders + 2);
    stats_.encoders = encoders;
    stats_.engineRate = engineRate;
    Pipeline p;

    // The engine's thread speaks the pieces in order, a few ahead of the writer.
    bool synthesisEnded = false;
    std::mutex endLock;
    std::condition_variable ended;
    worker.Post([&] {
        for (std::size_t k = 0; k < spokenChunks.size(); ++k) {
            {
                std::unique_lock l(p.lock);
                while (!p.stop && !cancelled_.load() && p.held >= maxHeld)
                    p.changed.wait_for(l, CancelPoll);
                if (p.stop || cancelled_.load())
                    break;
            }
            const TextChunk &c = chunks[spokenChunks[k]];
            QByteArray piece = text.sliced(c.begin, c.end - c.begin).toByteArray();
            piece.replace('\0', ' ');
            const std::string utf8 = Win1251ToUnicode(piece).toStdString();
            Spoken s;
            s.index = k;
            s.followed = k + 1 < spokenChunks.size();
            const bool ok = worker.Synthesize(utf8, options_.voice, options_.rate, options_.pitch,
                                              [&](const std::int16_t *samples, int count) {
                                                  s.pcm.insert(s.pcm.end(), samples, samples + count);
                                                  return !cancelled_.load();
                                              });
            if (!ok) {
                p.Fail(QStringLiteral("синтезатор не смог произнести текст"));
                break;
            }
            std::lock_guard l(p.lock);
            p.waiting.push_back(std::move(s));
            ++p.held;
            p.changed.notify_all();
        }
        {
            std::lock_guard l(p.lock);
            p.spokenAll = true;
            p.changed.notify_all();
        }
        std::lock_guard l(endLock);
        synthesisEnded = true;
        ended.notify_all();
    });

    // Encoders take whichever piece is ready.
    std::vector<std::thread> threads;
    for (int t = 0; t < encoders; ++t) {
        threads.emplace_back([&] {
            Mp3ChunkEncoder encoder(options_.bitrateIndex, engineRate, options_.volume);
            for (;;) {
                Spoken s;
                {
                    std::unique_lock l(p.lock);
                    p.changed.wait(l, [&] { return p.stop || !p.waiting.empty() || p.spokenAll; });
                    if (p.stop || p.waiting.empty())
                        return;
                    s = std::move(p.waiting.front());
                    p.waiting.pop_front();
                }
                Encoded e;
                const std::size_t silent = SilentTail(s.pcm.data(), s.pcm.size(), SilenceThreshold);
                e.ok = encoder.Encode(s.pcm.data(), s.pcm.size(), silent, s.followed, e.piece);
                e.piece.frames.shrink_to_fit();
                const std::uint64_t spokenSamples = s.pcm.size();
                s.pcm = {};
                std::lock_guard l(p.lock);
                stats_.spokenSamples += spokenSamples;
                p.done.emplace(s.index, std::move(e));
                p.changed.notify_all();
            }
        });
    }

    // The writer: the pieces in order, into the file.
    Progress progress;
    progress.totalBytes = text.size();
    std::uint64_t written = 0;
    std::size_t next = 0;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        const bool spoken = next < spokenChunks.size() && spokenChunks[next] == i;
        if (spoken) {
            Encoded e;
            {
                std::unique_lock l(p.lock);
                while (!p.stop && !cancelled_.load() && !p.done.count(next))
                    p.changed.wait_for(l, CancelPoll);
                if (p.stop || cancelled_.load())
                    break;
                auto found = p.done.find(next);
                e = std::move(found->second);
                p.done.erase(found);
            }
            if (!e.ok) {
                p.Fail(QStringLiteral("кодировщик MP3 не справился с текстом"));
                break;
            }
            if (!file.Write(e.piece.frames.data(), e.piece.frames.size())) {
                p.Fail(QStringLiteral("ошибка записи файла: %1").arg(file.Error()));
                break;
            }
            written += e.piece.samples;
            ++stats_.pieces;
            ++next;
            {
                std::lock_guard l(p.lock);
                --p.held;
                p.changed.notify_all();
            }
        }
        if (progress_ && (spoken || i + 1 == chunks.size())) {
            progress.doneBytes = chunks[i].end;
            progress.audioSeconds = double(written) / Mp3SampleRate;
            progress.elapsedSeconds = std::chrono::duration<double>(Clock::now() - started).count();
            progress_(progress);
        }
    }

    {
        std::lock_guard l(p.lock);
        p.stop = true;   // every thread ends now
        p.changed.notify_all();
    }
    for (std::thread &t : threads)
        t.join();
    {
        std::unique_lock l(endLock);
        ended.wait(l, [&] { return synthesisEnded; });
    }
    stats_.mp3Samples = written;

    if (cancelled_.load()) {
        file.Discard();
        return QStringLiteral("прервано");
    }
    if (!p.failure.isEmpty()) {
        file.Discard();
        return p.failure;
    }
    if (!file.Commit())
        return QStringLiteral("не могу записать файл \"%1\": %2").arg(path, file.Error());
    return {};
}
