#include "reading/StoredVoice.h"
#include "core/AppState.h"
#include "core/Settings.h"
#include "core/UiHost.h"
#include "speech/SpeechdModes.h"

#include <QTimer>

namespace {

constexpr int IdlePollMs = 200;
constexpr int DefaultVoiceIndex = 0;   // the embedded engine's Russian voice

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
    if (int(Get<Setting::TTSEngine>()) != index)
        Set<Setting::TTSEngine>(std::uint32_t(index));
}

} // namespace

StoredVoice::StoredVoice(UiHost &host) : host_(host) {}

StoredVoice::~StoredVoice()
{
    StopAwaiting();
}

QString StoredVoice::Identity()
{
    return Get<Setting::TTSVoice>();
}

// The wait is over: what waited for it runs, unless `drop`.
void StoredVoice::Settle(bool drop)
{
    ++generation_;
    listing_ = false;
    settling_ = false;
    select_ = nullptr;
    auto pending = std::move(whenSettled_);
    whenSettled_.clear();
    if (!drop)
        for (auto &action : pending)
            action();
}

void StoredVoice::UseDefault(const QString &identity)
{
    KeepIndex(DefaultVoiceIndex);
    host_.SetStatusPart(StatusPart::Activity, MissingText(identity));
}

// Runs `action` now, or once the reading under way has ended, so that neither
// the voice nor the status bar changes under a reading. Dropped when the
// wait was given up meanwhile.
void StoredVoice::WhenIdle(quint64 generation, std::function<void()> action)
{
    if (generation != generation_)
        return;
    if (!AppState.Speaking) {
        action();
        return;
    }
    QTimer::singleShot(IdlePollMs, this,
                       [this, generation, action = std::move(action)] { WhenIdle(generation, action); });
}

// The service's voices did not come in time: the default voice stays.
void StoredVoice::GiveUp(quint64 generation)
{
    if (generation != generation_ || !listing_)
        return;
    listing_ = false;
    WhenIdle(generation, [this, identity = identity_] {
        UseDefault(identity);
        Settle(false);
    });
}

void StoredVoice::Store(const TTSMODEINFO &mode)
{
    Set<Setting::TTSVoice>(mode.identity);
    if (settling_)
        Settle(false);
}

int StoredVoice::StartupIndex(const std::vector<TTSMODEINFO> &listed, std::function<bool(int)> select)
{
    StopAwaiting();
    const int count = int(listed.size());
    const QString identity = Identity();
    if (identity.isEmpty()) {
        const int stored = int(Get<Setting::TTSEngine>());
        return stored >= 0 && stored < count ? stored : -1;
    }
    const int found = IndexOf(listed, identity);
    if (found >= 0) {
        KeepIndex(found);
        return found;
    }
    if (count == 0)
        return -1;
    // The listing may have ended after `listed` was taken: a voice it brought
    // is then still to come here, with the listing's listeners.
    if (SpeechdModeMayStillCome(identity) || SpeechdModeListed(identity)) {
        identity_ = identity;
        select_ = std::move(select);
        listing_ = true;
        settling_ = true;
        const quint64 generation = generation_;
        QTimer::singleShot(WaitMs, this, [this, generation] { GiveUp(generation); });
    } else {
        UseDefault(identity);
    }
    return DefaultVoiceIndex;
}

bool StoredVoice::Listed(const std::vector<TTSMODEINFO> &listed)
{
    if (!listing_)
        return false;
    const int found = IndexOf(listed, identity_);
    if (found < 0 && SpeechdModeMayStillCome(identity_))
        return true;
    listing_ = false;
    WhenIdle(generation_, [this, identity = identity_, select = select_, found] {
        if (found < 0 || !select || !select(found))
            UseDefault(identity);
        else
            KeepIndex(found);
        Settle(false);
    });
    return true;
}

void StoredVoice::WhenSettled(std::function<void()> action)
{
    if (!action)
        return;
    if (settling_)
        whenSettled_.push_back(std::move(action));
    else
        action();
}

void StoredVoice::StopAwaiting()
{
    Settle(true);
}

QString StoredVoice::MissingText(const QString &identity)
{
    // "speechd:flite/kal16" is shown as "flite — kal16", as the list names it.
    QString name = identity.mid(identity.indexOf(QLatin1Char(':')) + 1);
    const qsizetype slash = name.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        name.replace(slash, 1, QStringLiteral(" — "));
    return QStringLiteral(" Голос «%1» недоступен, читает голос по умолчанию").arg(name);
}
