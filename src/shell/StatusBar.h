#pragma once
#include <QStatusBar>
#include <array>

class QLabel;

// The status bar: seven parts with fixed right edges (the last runs to the
// size grip); parts 3 and 5 are drawn raised.
//   0 caret position or selection size   1 document size   2 per cent
//   3 keyboard language   4 code page   5 insert/overwrite
//   6 reading and recording (written by their owners)
class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    static constexpr int PartCount = 7;
    static constexpr std::array<int, PartCount - 1> RightEdges{160, 230, 300, 340, 430, 500};

    explicit StatusBar(QWidget *parent = nullptr);
    void SetPart(int part, const QString &text);
    QString Part(int part) const;
    QLabel *PartLabel(int part) const;

private:
    std::array<QLabel *, PartCount> parts_{};
};
