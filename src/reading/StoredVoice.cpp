#include "reading/StoredVoice.h"
#include "core/AppState.h"
#include "core/SettingsCatalogue.h"
#include "core/SettingsStore.h"
#include "reading/ReadingStatus.h"
#include "reading/VoiceControls.h"
#include "speech/SpeechdModes.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

constexpr int IdlePollMs = 200;
constexpr int DefaultVoiceIndex = 0;   // the embedded engine's Russian voice

struct VoiceWait {
    QString identity;
    std::function<bool(int)> select;
    bool listing = false;      // the stored voice may still be listed
    bool settling = false;     // from the start of the wait until the voice is in use
    quint64 generation = 0;    // moves on when the wait is given up; stale timers see it
    std::vector<std::function<void()>> whenSettled;
};

VoiceWait &Wait()
{
    static VoiceWait wait;
    return wait;
}

int IndexOf(const std::vector<TTSMODEINFO> &listed, const QString &identity)
{
    for (std::size_t i = 0; i < listed.size(); ++i)
        if (listed[i].identity == identity)
            return int(i);
    return -1;
}

// "TTSEngine" follows the item shown, so that a cancelled drop-down shows
// the mode in use again.
void KeepIndex(int index)
{
    if (int(ReadCatalogueDword("TTSEngine")) != index)
        WriteSettingDword(QStringLiteral("TTSEngine"), std::uint32_t(index));
}

// The wait is over: what waited for it runs, unless `drop`.
void Settle(bool drop)
{
    VoiceWait &w = Wait();
    ++w.generation;
    w.listing = false;
    w.settling = false;
    w.select = nullptr;
    auto pending = std::move(w.whenSettled);
    w.whenSettled.clear();
    if (!drop)
        for (auto &action : pending)
            action();
}

void UseDefault(const QString &identity)
{
    KeepIndex(DefaultVoiceIndex);
    ShowReadingStatus(StoredVoiceMissingText(identity));
}

// Runs `action` now, or once the reading under way has ended, so that neither
// the voice nor the status bar changes under a reading. Dropped when the
// wait was given up meanwhile.
void WhenIdle(quint64 generation, std::function<void()> action)
{
    if (generation != Wait().generation)
        return;
    if (!AppState.Speaking) {
        action();
        return;
    }
    QTimer::singleShot(IdlePollMs, QCoreApplication::instance(),
                       [generation, action = std::move(action)] { WhenIdle(generation, action); });
}

// The service's voices did not come in time: the default voice stays.
void GiveUp(quint64 generation)
{
    VoiceWait &w = Wait();
    if (generation != w.generation || !w.listing)
        return;
    w.listing = false;
    WhenIdle(generation, [identity = w.identity] {
        UseDefault(identity);
        Settle(false);
    });
}

} // namespace

QString StoredVoice()
{
    return ReadCatalogueString("TTSVoice");
}

void StoreVoice(const TTSMODEINFO &mode)
{
    WriteSettingString(QStringLiteral("TTSVoice"), mode.identity);
    if (Wait().settling)
        Settle(false);
}

int StartupVoiceIndex(const std::vector<TTSMODEINFO> &listed, std::function<bool(int)> select)
{
    StopAwaitingStoredVoice();
    const int count = int(listed.size());
    const QString identity = StoredVoice();
    if (identity.isEmpty()) {
        const int stored = int(ReadCatalogueDword("TTSEngine"));
        return stored >= 0 && stored < count ? stored : -1;
    }
    const int found = IndexOf(listed, identity);
    if (found >= 0) {
        KeepIndex(found);
        return found;
    }
    if (count == 0)
        return -1;
    if (SpeechdModeMayStillCome(identity)) {
        VoiceWait &w = Wait();
        w.identity = identity;
        w.select = std::move(select);
        w.listing = true;
        w.settling = true;
        const quint64 generation = w.generation;
        QTimer::singleShot(StoredVoiceWaitMs, QCoreApplication::instance(), [generation] { GiveUp(generation); });
    } else {
        UseDefault(identity);
    }
    return DefaultVoiceIndex;
}

bool StoredVoiceListed(const std::vector<TTSMODEINFO> &listed)
{
    VoiceWait &w = Wait();
    if (!w.listing)
        return false;
    const int found = IndexOf(listed, w.identity);
    if (found < 0 && SpeechdModeMayStillCome(w.identity))
        return true;
    w.listing = false;
    WhenIdle(w.generation, [identity = w.identity, select = w.select, found] {
        if (found < 0 || !select || !select(found)) {
            UseDefault(identity);
        } else {
            KeepIndex(found);
            // As at any start: the stored slider positions apply to the stored voice.
            ApplySpeed();
            ApplyPitch();
        }
        Settle(false);
    });
    return true;
}

bool AwaitingStoredVoice()
{
    return Wait().settling;
}

void WhenStoredVoiceSettled(std::function<void()> action)
{
    if (!action)
        return;
    if (Wait().settling)
        Wait().whenSettled.push_back(std::move(action));
    else
        action();
}

void StopAwaitingStoredVoice()
{
    Settle(true);
}

QString StoredVoiceMissingText(const QString &identity)
{
    // "speechd:flite/kal16" is shown as "flite — kal16", as the list names it.
    QString name = identity.mid(identity.indexOf(QLatin1Char(':')) + 1);
    const qsizetype slash = name.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        name.replace(slash, 1, QStringLiteral(" — "));
    return QStringLiteral(" Голос «%1» недоступен, читает голос по умолчанию").arg(name);
}
