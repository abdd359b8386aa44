#pragma once
// A recording stand-in for a speech engine, for tests of the subsystems that
// speak: it keeps every text handed to TextData and lets the test decide when
// the sound "starts" and "stops".
#include "speech/Speech.h"

#include <QByteArray>
#include <QList>

#include <map>
#include <memory>
#include <vector>

// A notification sink that only counts what it is told.
class CountingSink : public ITTSNotifySink {
public:
    int AttribChanged(int) override { return 1; }
    int AudioStart(std::uint64_t) override { ++starts; return 1; }
    int AudioStop(std::uint64_t) override { ++stops; return 0; }
    int Visual(std::uint64_t) override { return 1; }
    int starts = 0, stops = 0;
};

class RecordingAttributes : public ITTSAttributes {
public:
    bool SpeedSet(std::uint8_t v) override { speeds.push_back(v); return true; }
    bool PitchSet(std::uint8_t v) override { pitches.push_back(v); return true; }
    std::vector<int> speeds, pitches;
};

class RecordingEngine : public ITTSCentral {
public:
    bool TextData(QByteArrayView text) override
    {
        if (failTextData)
            return false;
        texts.append(WithoutNul(text).toByteArray());
        return true;
    }
    bool AudioReset() override
    {
        ++resets;
        return !failAudioReset;
    }
    bool Register(ITTSNotifySink *sink, std::uint32_t *key) override
    {
        sinks[nextKey] = sink;
        if (key)
            *key = nextKey;
        ++nextKey;
        return true;
    }
    bool UnRegister(std::uint32_t key) override { return sinks.erase(key) > 0; }
    ITTSAttributes *QueryAttributes() override { return &attributes; }

    // What the engine would do when sound begins and ends.
    void TriggerAudioStart()
    {
        auto copy = sinks;
        for (auto &[k, s] : copy)
            s->AudioStart(0);
    }
    void TriggerAudioStop()
    {
        auto copy = sinks;
        for (auto &[k, s] : copy)
            s->AudioStop(0);
    }

    QList<QByteArray> texts;   // Windows-1251, without the terminating NUL
    int resets = 0;
    bool failTextData = false;
    bool failAudioReset = false;
    RecordingAttributes attributes;
    std::map<std::uint32_t, ITTSNotifySink *> sinks;
    std::uint32_t nextKey = 1;
};

// An enumerator over made-up modes whose Select hands out recording engines.
// `lastSelected` points at the engine most recently handed out (owned by
// whoever received it).
class RecordingEnum : public ITTSEnum {
public:
    explicit RecordingEnum(QStringList names)
    {
        for (const QString &n : names)
            modes.push_back({QUuid::createUuidV5(QUuid(), n), n, QStringLiteral("test:") + n});
    }
    void Reset() override { position = 0; }
    unsigned Next(unsigned count, TTSMODEINFO *records) override
    {
        unsigned n = 0;
        while (n < count && position < modes.size())
            records[n++] = modes[position++];
        return n;
    }
    std::unique_ptr<ITTSCentral> Select(const QUuid &mode, AudioDestination *) override
    {
        for (const auto &m : modes)
            if (m.gModeID == mode && !refused.contains(m.szModeName)) {
                auto e = std::make_unique<RecordingEngine>();
                lastSelected = e.get();
                selectedNames.append(m.szModeName);
                return e;
            }
        return nullptr;
    }

    std::vector<TTSMODEINFO> modes;
    std::size_t position = 0;
    QStringList refused;          // modes whose Select fails
    QStringList selectedNames;    // every successful Select, in order
    RecordingEngine *lastSelected = nullptr;
};
