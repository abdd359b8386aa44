#include "speech/SpeechVolume.h"

#include <atomic>
#include <map>
#include <mutex>

namespace {
std::atomic<std::uint8_t> Volume{255};
std::mutex ListenersLock;
std::map<int, std::function<void(std::uint8_t)>> Listeners;
int NextToken = 1;
} // namespace

std::uint8_t SpeechVolume()
{
    return Volume.load();
}

void SetSpeechVolume(std::uint8_t value)
{
    Volume.store(value);
    std::map<int, std::function<void(std::uint8_t)>> copy;
    {
        std::lock_guard lock(ListenersLock);
        copy = Listeners;
    }
    for (auto &[token, listener] : copy)
        listener(value);
}

int AddSpeechVolumeListener(std::function<void(std::uint8_t)> listener)
{
    std::lock_guard lock(ListenersLock);
    const int token = NextToken++;
    Listeners.emplace(token, std::move(listener));
    return token;
}

void RemoveSpeechVolumeListener(int token)
{
    std::lock_guard lock(ListenersLock);
    Listeners.erase(token);
}
