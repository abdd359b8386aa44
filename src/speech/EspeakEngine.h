#pragma once
#include "speech/Speech.h"

#include <functional>
#include <memory>
#include <string>

class AudioDestination;

// The embedded engine speaking one of its voices into the program's sound
// output: each queued text is played in a stream of its own (a new one after
// each change of speed or pitch while it plays); AudioStart comes when the
// first text starts playing and AudioStop when the last has drained, or
// failed for want of a sound server.
class EspeakEngine : public ITTSCentral, public ITTSAttributes {
public:
    // Null when the library is unusable or there is no sound output.
    static std::unique_ptr<EspeakEngine> Create(const std::string &voice, AudioDestination *audio);
    ~EspeakEngine() override;

    bool TextData(QByteArrayView win1251Text) override;
    bool AudioReset() override;
    bool Register(ITTSNotifySink *sink, std::uint32_t *key) override;
    bool UnRegister(std::uint32_t key) override;
    ITTSAttributes *QueryAttributes() override { return this; }
    bool SoundServerLost() const override;

    // Also heard in the text being spoken, from the word being heard on.
    bool SpeedSet(std::uint8_t value) override;
    bool PitchSet(std::uint8_t value) override;

    // What the engine's own scale makes of 0..255.
    static int RateFor(std::uint8_t value);
    static int PitchFor(std::uint8_t value);

    // Called on the sound thread when an utterance's first samples reach the
    // server, and again when a change of speed or pitch has started it anew;
    // for measuring latency. Empty: nothing is called.
    static void SetFirstWriteProbe(std::function<void()> probe);

    struct Core;

private:
    explicit EspeakEngine(std::shared_ptr<Core> core);
    std::shared_ptr<Core> core_;
};
