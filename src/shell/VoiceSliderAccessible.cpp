#include "shell/VoiceSliderAccessible.h"

#include <QSlider>

namespace {

const char VoiceSliderProperty[] = "ondravelixVoiceSlider";

QAccessibleInterface *VoiceSliderFactory(const QString &className, QObject *object)
{
    auto *slider = qobject_cast<QSlider *>(object);
    if (className == QLatin1String("QSlider") && slider && slider->property(VoiceSliderProperty).toBool())
        return new VoiceSliderAccessible(slider);
    return nullptr;
}

} // namespace

VoiceSliderAccessible::VoiceSliderAccessible(QSlider *slider) : QAccessibleWidget(slider, QAccessible::Slider)
{
}

void VoiceSliderAccessible::Serve(QSlider *slider)
{
    static const bool installed = [] {
        QAccessible::installFactory(VoiceSliderFactory);
        return true;
    }();
    Q_UNUSED(installed);
    slider->setProperty(VoiceSliderProperty, true);
}

QSlider *VoiceSliderAccessible::Slider() const
{
    return static_cast<QSlider *>(widget());
}

void *VoiceSliderAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString VoiceSliderAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return QString::number(currentValue().toInt());
    return QAccessibleWidget::text(t);
}

QVariant VoiceSliderAccessible::currentValue() const
{
    return Slider()->maximum() - Slider()->value();
}

void VoiceSliderAccessible::setCurrentValue(const QVariant &value)
{
    Slider()->setValue(Slider()->maximum() - value.toInt());
}

QVariant VoiceSliderAccessible::maximumValue() const
{
    return Slider()->maximum() - Slider()->minimum();
}

QVariant VoiceSliderAccessible::minimumValue() const
{
    return 0;
}

QVariant VoiceSliderAccessible::minimumStepSize() const
{
    return Slider()->singleStep();
}
