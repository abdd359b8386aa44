#include "speech/SinkList.h"

#include <chrono>

namespace {

std::uint64_t Now()
{
    return std::uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count());
}

} // namespace

bool SinkList::Register(ITTSNotifySink *sink, std::uint32_t *key)
{
    if (!sink)
        return false;
    const std::uint32_t k = nextKey_++;
    sinks_.emplace(k, sink);
    if (key)
        *key = k;
    return true;
}

bool SinkList::UnRegister(std::uint32_t key)
{
    return sinks_.erase(key) > 0;
}

void SinkList::Started()
{
    if (sounding_)
        return;
    sounding_ = true;
    // A sink may unregister another (or itself) while being told.
    auto copy = sinks_;
    for (auto &[key, sink] : copy)
        if (sinks_.count(key))
            sink->AudioStart(Now());
}

void SinkList::Stopped()
{
    if (sounding_) {
        sounding_ = false;
        SendStop();
    }
}

bool SinkList::TakeSounding()
{
    const bool was = sounding_;
    sounding_ = false;
    return was;
}

void SinkList::SendStop()
{
    auto copy = sinks_;
    for (auto &[key, sink] : copy)
        if (sinks_.count(key))
            sink->AudioStop(Now());
}
