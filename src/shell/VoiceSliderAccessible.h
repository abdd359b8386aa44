#pragma once
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

class QSlider;

// What assistive technology is told of a voice slider of MediaBar: its name
// and the setting's value 0..255, which is 255 - position, so that the top
// (fastest, loudest, highest) reads 255 as the command line's -s, -v and -p
// count. Setting a value moves the slider to 255 - value.
class VoiceSliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit VoiceSliderAccessible(QSlider *slider);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant &value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

    // Marks slider as a voice slider, whose accessible interface is this one.
    static void Serve(QSlider *slider);

private:
    QSlider *Slider() const;
};
