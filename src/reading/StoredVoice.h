#pragma once
#include "speech/Speech.h"

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class UiHost;

// The voice chosen last, kept by its identity in "TTSVoice" beside its index
// in "TTSEngine", and found again at start-up by that identity: also when it
// is one of the speech service's voices, which are listed seconds later.
// EngineSelection owns it; main thread only.
class StoredVoice : public QObject {
public:
    // How long the start-up waits for the service's voices before it gives up
    // on a stored voice of the service.
    static constexpr int WaitMs = 5000;

    // The status bar says so through `host` when the stored voice cannot be used.
    explicit StoredVoice(UiHost &host);
    // What still waits for the voice is dropped.
    ~StoredVoice() override;

    // "TTSVoice": the identity of the mode chosen last; empty before any choice.
    static QString Identity();
    // A mode was chosen: its identity is kept, and any wait for the one stored
    // before ends.
    void Store(const TTSMODEINFO &mode);

    // Start-up: the index, among the modes listed so far, of the one to show
    // and select first. Without a stored identity it is "TTSEngine" (-1 past
    // the end). The stored identity listed: its index (kept in "TTSEngine").
    // Not listed but possibly still coming: 0, the default Russian voice, for
    // the time being, and a wait begins; once it is listed, `select(index)` is
    // called (after any reading under way has ended) and should make it the
    // mode in use, false when it cannot. Gone: 0, and the status bar says so.
    int StartupIndex(const std::vector<TTSMODEINFO> &listed, std::function<bool(int)> select);

    // The listing grew or finished (`listed`: every mode now listed, in
    // order): a wait for the stored voice ends, with it or with the default.
    // False when no wait was on.
    bool Listed(const std::vector<TTSMODEINFO> &listed);

    bool Awaiting() const { return settling_; }
    // Whether something waits in WhenSettled: what comes after it waits too.
    bool Holding() const { return settling_ && !whenSettled_.empty(); }
    // Runs `action` once the start-up's choice of voice is settled: at once
    // when no wait is on, else when the wait ends (the stored voice in use, the
    // default with its message, or the user's own choice). For what should
    // speak with the stored voice, such as a reading asked for on the command
    // line.
    void WhenSettled(std::function<void()> action);
    // Gives the wait up without a word, dropping what waited for it (the
    // speech is being released).
    void StopAwaiting();

    // The status bar's text when the stored voice cannot be used.
    static QString MissingText(const QString &identity);

private:
    void Settle(bool drop);
    void UseDefault(const QString &identity);
    void WhenIdle(quint64 generation, std::function<void()> action);
    void GiveUp(quint64 generation);

    UiHost &host_;
    QString identity_;
    std::function<bool(int)> select_;
    bool listing_ = false;     // the stored voice may still be listed
    bool settling_ = false;    // from the start of the wait until the voice is in use
    quint64 generation_ = 0;   // moves on when the wait is over; stale timers see it
    std::vector<std::function<void()>> whenSettled_;
};
