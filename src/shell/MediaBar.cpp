#include "shell/MediaBar.h"
#include "core/AppState.h"
#include "core/Settings.h"
#include "core/UiHost.h"
#include "reading/VoiceControls.h"
#include "shell/VoiceSliderAccessible.h"

#include <QIcon>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace {

std::uint32_t StoredPosition(int id)
{
    switch (id) {
    case VoiceControls::SpeedSlider: return Get<Setting::SpeedPosition>();
    case VoiceControls::VolumeSlider: return Get<Setting::VolumePosition>();
    default: return Get<Setting::PitchPosition>();
    }
}

struct SliderInfo {
    int id;
    const char *icon;
    const char *tip;
};

constexpr SliderInfo Infos[] = {
    {VoiceControls::SpeedSlider, ":/icons/speed.svg", "Скорость"},
    {VoiceControls::VolumeSlider, ":/icons/volume.svg", "Громкость"},
    {VoiceControls::PitchSlider, ":/icons/pitch.svg", "Тембр"},
};

} // namespace

MediaBar::MediaBar(VoiceControls &voice, UiHost &host, QWidget *parent)
    : QWidget(parent), voice_(voice), host_(host)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 4, 2, 4);
    layout->setSpacing(2);
    for (int i = 0; i < 3; ++i) {
        const SliderInfo &info = Infos[i];
        auto *icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("icon%1").arg(info.id - 1));
        icon->setPixmap(QIcon(QLatin1String(info.icon)).pixmap(16, 16));
        icon->setAlignment(Qt::AlignHCenter);
        icon->setToolTip(QString::fromUtf8(info.tip));
        layout->addWidget(icon);

        auto *s = new QSlider(Qt::Vertical, this);
        // Before anything asks for its accessible interface, which is kept.
        VoiceSliderAccessible::Serve(s);
        s->setObjectName(QStringLiteral("slider%1").arg(info.id));
        s->setToolTip(QString::fromUtf8(info.tip));
        s->setAccessibleName(QString::fromUtf8(info.tip));
        s->setRange(0, 255);
        // Position 0 at the top, and the Up key moving towards it.
        s->setInvertedAppearance(true);
        s->setInvertedControls(true);
        s->setTickPosition(QSlider::TicksBothSides);
        s->setTickInterval(26);
        s->setSingleStep(1);
        s->setPageStep(26);
        s->setValue(int(std::min<std::uint32_t>(StoredPosition(info.id), 255)));
        layout->addWidget(s, 1, Qt::AlignHCenter);
        sliders_[i] = s;

        const int id = info.id;
        connect(s, &QSlider::sliderReleased, this, [this, id] { Acted(id); });
        connect(s, &QSlider::valueChanged, this, [this, id, s] {
            // A drag acts once, on release; keys, wheel and clicks at once.
            if (!quiet_ && !s->isSliderDown())
                Acted(id);
        });
    }
    setMinimumWidth(28);
}

QSlider *MediaBar::Slider(int id) const
{
    return id >= VoiceControls::SpeedSlider && id <= VoiceControls::PitchSlider
               ? sliders_[id - VoiceControls::SpeedSlider]
               : nullptr;
}

int MediaBar::Position(int id) const
{
    QSlider *s = Slider(id);
    return s ? s->value() : 0;
}

void MediaBar::SetPosition(int id, int position)
{
    if (QSlider *s = Slider(id)) {
        quiet_ = true;
        s->setValue(std::clamp(position, 0, 255));
        quiet_ = false;
    }
}

void MediaBar::Acted(int id)
{
    if (!AppState.SpeechAvailable)
        return;
    host_.FocusEditor();
    voice_.Apply(id);
}
