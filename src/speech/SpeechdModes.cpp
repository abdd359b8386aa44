#include "speech/SpeechdModes.h"
#include "encodings/CodePages.h"
#include "core/MainThread.h"
#include "speech/ServiceScale.h"
#include "speech/SinkList.h"
#include "speech/SpeechVolume.h"

#include <libspeechd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace {

// ---- the listing ---------------------------------------------------------

struct Listing {
    std::mutex lock;
    std::condition_variable done;
    bool started = false;
    bool finished = false;
    std::shared_ptr<const std::vector<SpeechdMode>> modes = std::make_shared<std::vector<SpeechdMode>>();
    std::map<int, std::function<void()>> listeners;
    int nextToken = 1;
};

Listing &TheListing()
{
    static auto *listing = new Listing;   // outlives a listing thread still running at exit
    return *listing;
}

QString Text(const char *s)
{
    return s ? QString::fromUtf8(s) : QString();
}

// The service's own modules for the embedded engine's voices: the program
// offers those voices itself, and the service lists each of them once per
// variant, thousands in all.
bool IsEmbeddedEnginesModule(const char *module)
{
    return qstricmp(module, "espeak-ng") == 0 || qstricmp(module, "espeak") == 0;
}

std::vector<SpeechdMode> ListModes()
{
    std::vector<SpeechdMode> modes;
    char *error = nullptr;
    // Started when it does not run yet, as every client of the service does;
    // this runs on the listing thread, so the window does not wait for it.
    SPDConnection *c = spd_open2("Ondravelix", "list", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
    free(error);
    if (!c)
        return modes;
    std::set<QString> seen;
    if (char **modules = spd_list_modules(c)) {
        for (char **m = modules; *m; ++m) {
            if (IsEmbeddedEnginesModule(*m) || spd_set_output_module(c, *m) != 0)
                continue;
            SPDVoice **voices = spd_list_synthesis_voices(c);
            for (SPDVoice **v = voices; v && *v; ++v) {
                SpeechdMode mode;
                mode.module = Text(*m);
                mode.voice = Text((*v)->name);
                mode.language = Text((*v)->language);
                mode.info.identity = SpeechdIdentity(mode.module, mode.voice);
                if (mode.voice.isEmpty() || !seen.insert(mode.info.identity).second)
                    continue;
                mode.info.gModeID = QUuid::createUuidV5(QUuid(), mode.info.identity);
                mode.info.szModeName = mode.language.isEmpty()
                    ? QStringLiteral("%1 — %2").arg(mode.module, mode.voice)
                    : QStringLiteral("%1 — %2 (%3)").arg(mode.module, mode.voice, mode.language);
                modes.push_back(std::move(mode));
            }
            if (voices)
                free_spd_voices(voices);
        }
        free_spd_modules(modules);
    }
    spd_close(c);
    return modes;
}

// ---- the engine ----------------------------------------------------------

struct SpeechdCore {
    SPDConnection *conn = nullptr;
    int clientId = -1;
    // main thread only:
    std::set<std::size_t> pending;       // messages of this engine not yet ended
    bool alive = true;
    SinkList sinks;
};

// The library's callbacks carry no user data; they find their engine by the
// client id of the connection.
std::mutex CoresLock;
std::map<std::size_t, std::weak_ptr<SpeechdCore>> Cores;

void OnMessageEvent(std::size_t messageId, std::size_t clientId, SPDNotificationType type)
{
    std::weak_ptr<SpeechdCore> weak;
    {
        std::lock_guard l(CoresLock);
        auto it = Cores.find(clientId);
        if (it == Cores.end())
            return;
        weak = it->second;
    }
    PostToMainThread([weak, messageId, type] {
        auto core = weak.lock();
        if (!core || !core->alive || !core->pending.count(messageId))
            return;
        if (type == SPD_EVENT_BEGIN) {
            core->sinks.Started();
            return;
        }
        core->pending.erase(messageId);
        if (core->pending.empty())
            core->sinks.Stopped();
    });
}

class SpeechdEngine : public ITTSCentral, public ITTSAttributes {
public:
    explicit SpeechdEngine(std::shared_ptr<SpeechdCore> core) : core_(std::move(core))
    {
        // What the service uses unless told otherwise is the middle of each
        // of the program's scales.
        SPDConnection *c = core_->conn;
        defaultRate_ = spd_get_voice_rate(c);
        defaultPitch_ = spd_get_voice_pitch(c);
        const int volume = spd_get_volume(c);
        volumeToken_ = AddSpeechVolumeListener(
            [c, volume](std::uint8_t v) { spd_set_volume(c, ServiceScale(v, volume)); });
        spd_set_volume(c, ServiceScale(SpeechVolume(), volume));
    }

    ~SpeechdEngine() override
    {
        RemoveSpeechVolumeListener(volumeToken_);
        core_->alive = false;
        {
            std::lock_guard l(CoresLock);
            Cores.erase(std::size_t(core_->clientId));
        }
        spd_cancel(core_->conn);
        spd_close(core_->conn);
    }

    bool TextData(QByteArrayView text) override
    {
        const QByteArray utf8 = Win1251ToUnicode(WithoutNul(text)).toUtf8();
        // Message priority queues behind what is already speaking; text
        // priority would cut the previous text off.
        const int id = spd_say(core_->conn, SPD_MESSAGE, utf8.constData());
        if (id < 0)
            return false;
        core_->pending.insert(std::size_t(id));
        return true;
    }

    bool AudioReset() override
    {
        if (spd_cancel(core_->conn) != 0)
            return false;
        core_->pending.clear();
        if (core_->sinks.TakeSounding()) {
            std::weak_ptr<SpeechdCore> weak = core_;
            PostToMainThread([weak] {
                if (auto c = weak.lock())
                    if (c->alive)
                        c->sinks.SendStop();
            });
        }
        return true;
    }

    bool Register(ITTSNotifySink *sink, std::uint32_t *key) override { return core_->sinks.Register(sink, key); }
    bool UnRegister(std::uint32_t key) override { return core_->sinks.UnRegister(key); }
    ITTSAttributes *QueryAttributes() override { return this; }

    bool SpeedSet(std::uint8_t v) override
    {
        return spd_set_voice_rate(core_->conn, ServiceScale(v, defaultRate_)) == 0;
    }
    bool PitchSet(std::uint8_t v) override
    {
        return spd_set_voice_pitch(core_->conn, ServiceScale(v, defaultPitch_)) == 0;
    }

private:
    std::shared_ptr<SpeechdCore> core_;
    int volumeToken_ = 0;
    int defaultRate_ = 0;
    int defaultPitch_ = 0;
};

} // namespace

void StartListingSpeechdModes()
{
    {
        Listing &l = TheListing();
        std::lock_guard g(l.lock);
        if (l.started)
            return;
        l.started = true;
    }
    std::thread([] {
        auto modes = std::make_shared<const std::vector<SpeechdMode>>(ListModes());
        Listing &listing = TheListing();
        {
            std::lock_guard g(listing.lock);
            listing.modes = std::move(modes);
            listing.finished = true;
        }
        listing.done.notify_all();
        PostToMainThread([] {
            Listing &listed = TheListing();
            std::map<int, std::function<void()>> copy;
            {
                std::lock_guard g(listed.lock);
                copy = listed.listeners;
            }
            for (auto &[token, listener] : copy)
                listener();
        });
    }).detach();
}

std::shared_ptr<const std::vector<SpeechdMode>> ListedSpeechdModes()
{
    static const auto none = std::make_shared<const std::vector<SpeechdMode>>();
    Listing &l = TheListing();
    std::lock_guard g(l.lock);
    return l.finished ? l.modes : none;
}

int AddSpeechdModesListener(std::function<void()> listener)
{
    Listing &l = TheListing();
    std::lock_guard g(l.lock);
    const int token = l.nextToken++;
    l.listeners.emplace(token, std::move(listener));
    return token;
}

void RemoveSpeechdModesListener(int token)
{
    Listing &l = TheListing();
    std::lock_guard g(l.lock);
    l.listeners.erase(token);
}

QString SpeechdIdentity(const QString &module, const QString &voice)
{
    return QStringLiteral("speechd:%1/%2").arg(module, voice);
}

bool SpeechdModeMayStillCome(const QString &identity)
{
    if (!identity.startsWith(QLatin1String("speechd:")))
        return false;
    Listing &l = TheListing();
    std::lock_guard g(l.lock);
    return !l.finished;
}

bool SpeechdModeListed(const QString &identity)
{
    const auto listed = ListedSpeechdModes();
    return std::any_of(listed->begin(), listed->end(),
                       [&identity](const SpeechdMode &m) { return m.info.identity == identity; });
}

bool WaitForSpeechdModes(int timeoutMs)
{
    Listing &l = TheListing();
    std::unique_lock g(l.lock);
    return l.done.wait_for(g, std::chrono::milliseconds(timeoutMs), [&l] { return l.finished; });
}

std::unique_ptr<ITTSCentral> CreateSpeechdEngine(const SpeechdMode &mode)
{
    char *error = nullptr;
    // The service may have ended since the listing, once idle for a while.
    SPDConnection *c = spd_open2("Ondravelix", "speech", nullptr, SPD_MODE_THREADED, nullptr, 1, &error);
    free(error);
    if (!c)
        return nullptr;
    const QByteArray module = mode.module.toUtf8();
    const QByteArray voice = mode.voice.toUtf8();
    if (spd_set_output_module(c, module.constData()) != 0
        || spd_set_synthesis_voice(c, voice.constData()) != 0) {
        spd_close(c);
        return nullptr;
    }
    auto core = std::make_shared<SpeechdCore>();
    core->conn = c;
    core->clientId = spd_get_client_id(c);
    {
        std::lock_guard l(CoresLock);
        Cores[std::size_t(core->clientId)] = core;
    }
    c->callback_begin = OnMessageEvent;
    c->callback_end = OnMessageEvent;
    c->callback_cancel = OnMessageEvent;
    spd_set_notification_on(c, SPD_BEGIN);
    spd_set_notification_on(c, SPD_END);
    spd_set_notification_on(c, SPD_CANCEL);
    return std::make_unique<SpeechdEngine>(std::move(core));
}
