#include "platform/RemoveOnTermination.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <limits.h>
#include <unistd.h>

namespace {

// Read by the handler, which may only make async-signal-safe calls.
char Pending[PATH_MAX + 1];
std::atomic<bool> Armed{false};

void OnTermination(int signal)
{
    if (Armed.load())
        ::unlink(Pending);
    std::signal(signal, SIG_DFL);
    ::raise(signal);
}

} // namespace

void RemoveOnTerminationSignals()
{
    struct sigaction sa {};
    sa.sa_handler = OnTermination;
    sigemptyset(&sa.sa_mask);
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&sa.sa_mask, s);
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(s, &sa, nullptr);
}

void SetFileToRemoveOnTermination(const QByteArray &path)
{
    Armed.store(false);
    if (path.isEmpty() || path.size() > PATH_MAX)
        return;
    std::memcpy(Pending, path.constData(), std::size_t(path.size()));
    Pending[path.size()] = '\0';
    Armed.store(true);
}
