#pragma once
#include "reading/VoiceControls.h"

#include <QWidget>

class QSlider;
class UiHost;

// The narrow column of the three voice sliders (speed 101, volume 102, pitch
// 103), each under its icon. Range 0..255, position 0 at the top, a tick
// every 26. A slider acts when it is let go or moved by keyboard or wheel,
// not at every step of a drag: the focus goes back to the editor and the
// voice controls apply it. Created with the positions from the settings;
// nothing is applied at creation.
class MediaBar : public QWidget, public VoiceSliders {
    Q_OBJECT
public:
    MediaBar(VoiceControls &voice, UiHost &host, QWidget *parent = nullptr);

    QSlider *Slider(int id) const;
    int Position(int id) const override;
    // Moves a slider without it acting (the caller applies).
    void SetPosition(int id, int position) override;

private:
    void Acted(int id);

    VoiceControls &voice_;
    UiHost &host_;
    QSlider *sliders_[3] = {};
    bool quiet_ = false;
};
