#pragma once
#include "speech/Speech.h"

#include <cstdint>
#include <map>

// The notification sinks registered with one engine, and the pairing of
// AudioStart with AudioStop: an engine reports sound beginning and ending as
// often as it likes, the sinks see each change once. Main thread only.
class SinkList {
public:
    bool Register(ITTSNotifySink *sink, std::uint32_t *key);
    bool UnRegister(std::uint32_t key);
    void Clear() { sinks_.clear(); }

    bool Sounding() const { return sounding_; }
    // AudioStart to every sink, unless already sounding.
    void Started();
    // AudioStop to every sink, if sounding.
    void Stopped();
    // Forgets the sound without telling anyone (a reset posts its own stop).
    bool TakeSounding();
    // AudioStop to every sink, whatever the state.
    void SendStop();

private:
    std::map<std::uint32_t, ITTSNotifySink *> sinks_;
    std::uint32_t nextKey_ = 1;
    bool sounding_ = false;
};
