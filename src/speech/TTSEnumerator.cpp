#include "speech/TTSEnumerator.h"
#include "speech/EspeakEngine.h"
#include "speech/EspeakWorker.h"
#include "speech/SpeechdModes.h"

#include <algorithm>
#include <vector>

namespace {

struct EspeakMode {
    TTSMODEINFO info;
    std::string identifier;
};

bool IsRussian(const EspeakWorker::Voice &v)
{
    return v.language == "ru";
}

std::vector<EspeakMode> EspeakModes()
{
    std::vector<EspeakWorker::Voice> voices = EspeakWorker::Instance().Voices();
    std::stable_partition(voices.begin(), voices.end(), IsRussian);
    std::vector<EspeakMode> modes;
    for (const auto &v : voices) {
        EspeakMode m;
        m.identifier = v.identifier;
        m.info.identity = QStringLiteral("espeak-ng:") + QString::fromStdString(v.identifier);
        m.info.gModeID = QUuid::createUuidV5(QUuid(), m.info.identity);
        m.info.szModeName = QStringLiteral("eSpeak NG — %1").arg(QString::fromStdString(v.name));
        modes.push_back(std::move(m));
    }
    return modes;
}

class TTSEnumerator : public ITTSEnum {
public:
    TTSEnumerator() : espeak_(EspeakModes()) { StartListingSpeechdModes(); }

    void Reset() override { position_ = 0; }

    unsigned Next(unsigned count, TTSMODEINFO *records) override
    {
        const auto listed = ListedSpeechdModes();
        const std::vector<SpeechdMode> &others = *listed;
        unsigned filled = 0;
        while (filled < count) {
            if (position_ < espeak_.size())
                records[filled] = espeak_[position_].info;
            else if (position_ - espeak_.size() < others.size())
                records[filled] = others[position_ - espeak_.size()].info;
            else
                break;
            ++position_;
            ++filled;
        }
        return filled;
    }

    std::unique_ptr<ITTSCentral> Select(const QUuid &mode, AudioDestination *audio) override
    {
        for (const auto &m : espeak_)
            if (m.info.gModeID == mode)
                return EspeakEngine::Create(m.identifier, audio);
        const auto listed = ListedSpeechdModes();
        for (const auto &m : *listed)
            if (m.info.gModeID == mode)
                return CreateSpeechdEngine(m);
        return nullptr;
    }

private:
    std::vector<EspeakMode> espeak_;
    std::size_t position_ = 0;
};

} // namespace

std::unique_ptr<ITTSEnum> CreateModeEnumerator()
{
    return std::make_unique<TTSEnumerator>();
}

std::string EmbeddedVoiceOfIdentity(const QString &identity)
{
    for (const EspeakMode &m : EspeakModes())
        if (m.info.identity == identity)
            return m.identifier;
    return {};
}

std::string EmbeddedVoiceOfMode(int index)
{
    const std::vector<EspeakMode> modes = EspeakModes();
    if (index < 0 || std::size_t(index) >= modes.size())
        return {};
    return modes[std::size_t(index)].identifier;
}
