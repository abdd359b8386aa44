#pragma once
#include <QWidget>

class QSlider;

// The narrow column of the three voice sliders (speed 101, volume 102, pitch
// 103), each under its icon. Range 0..255, position 0 at the top, a tick
// every 26. A slider acts when it is let go or moved by keyboard or wheel,
// not at every step of a drag. Created with the positions from the settings;
// nothing is applied at creation.
class TMediaBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int SpeedSlider = 101;
    static constexpr int VolumeSlider = 102;
    static constexpr int PitchSlider = 103;

    explicit TMediaBar(QWidget *parent = nullptr);

    QSlider *Slider(int id) const;
    int Position(int id) const;
    // Moves a slider without it acting (the caller applies).
    void SetPosition(int id, int position);

private:
    void Acted(int id);

    QSlider *sliders_[3] = {};
    bool quiet_ = false;
};
