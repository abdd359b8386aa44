#pragma once
#include <QByteArrayView>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <memory>

// The program's speech engine interface. Every engine (the embedded one and
// those of the system's speech service) is reached only through these
// classes; no engine library appears here.
//
// Threading: all calls are made on the main thread, and every notification
// (AudioStart, AudioStop) arrives there, queued, never from inside a call.

class AudioDestination;

// Text for TextData may carry its terminating NUL; engines speak what is before it.
inline QByteArrayView WithoutNul(QByteArrayView text)
{
    while (!text.isEmpty() && text.back() == '\0')
        text.chop(1);
    return text;
}

// One mode (voice) an engine offers.
struct TTSMODEINFO {
    QUuid gModeID;          // stable across runs for the same voice
    QString szModeName;     // shown in EngineList and in the status bar
    // The engine and the voice's own name ("espeak-ng:ru", "speechd:flite/kal16"),
    // what gModeID is made from; kept in the settings to find the voice again.
    QString identity;
};

// Notifications of an engine. The return values are those the engine ignores
// or acts on as documented per call.
class ITTSNotifySink {
public:
    virtual ~ITTSNotifySink() = default;
    virtual int AttribChanged(int attribute) = 0;
    // The sound of queued text has begun.
    virtual int AudioStart(std::uint64_t timestamp) = 0;
    // The sound has ended: after the last queued text, or after AudioReset.
    virtual int AudioStop(std::uint64_t timestamp) = 0;
    virtual int Visual(std::uint64_t timestamp) = 0;
};

class ITTSAttributes {
public:
    virtual ~ITTSAttributes() = default;
    // 0..255; 127/128 is the engine's normal speed or pitch, the ends its
    // useful extremes. The next text spoken uses the new value; an engine may
    // also apply it to the text it is speaking.
    virtual bool SpeedSet(std::uint8_t value) = 0;
    virtual bool PitchSet(std::uint8_t value) = 0;
};

class ITTSCentral {
public:
    virtual ~ITTSCentral() = default;
    // Queues Windows-1251 text (a trailing NUL is allowed) and returns at
    // once; true = accepted.
    virtual bool TextData(QByteArrayView win1251Text) = 0;
    // Discards queued and playing speech; an AudioStop follows if sound had
    // started.
    virtual bool AudioReset() = 0;
    // The sink stays owned by the caller and must outlive its registration.
    virtual bool Register(ITTSNotifySink *sink, std::uint32_t *key) = 0;
    virtual bool UnRegister(std::uint32_t key) = 0;
    // The engine's attributes, owned by the engine; null if it has none.
    virtual ITTSAttributes *QueryAttributes() = 0;
    // True when the last text ended because the sound server could not be
    // reached (it went away while the text played, or was gone when it
    // began): the AudioStop that came for it was early. False again once a
    // text plays; every text tries to reach the server anew.
    virtual bool SoundServerLost() const { return false; }
};

class ITTSEnum {
public:
    virtual ~ITTSEnum() = default;
    virtual void Reset() = 0;
    // Fills up to `count` records from the current position; returns how
    // many were filled (0 at the end).
    virtual unsigned Next(unsigned count, TTSMODEINFO *records) = 0;
    // Makes the engine of a listed mode ready to speak into `audio`; null
    // when it cannot.
    virtual std::unique_ptr<ITTSCentral> Select(const QUuid &mode, AudioDestination *audio) = 0;
};
