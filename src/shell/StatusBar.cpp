#include "shell/StatusBar.h"

#include <QLabel>
#include <QResizeEvent>

namespace {

// Holds the parts at their fixed edges, whatever the status bar's own layout
// would make of them.
class PartRow : public QWidget {
public:
    explicit PartRow(QWidget *parent) : QWidget(parent) {}
    std::array<QLabel *, TStatusBar::PartCount> labels{};

protected:
    void resizeEvent(QResizeEvent *) override
    {
        int left = 0;
        for (int i = 0; i < TStatusBar::PartCount; ++i) {
            const int right = i < TStatusBar::PartCount - 1 ? TStatusBar::RightEdges[i] : width();
            labels[i]->setGeometry(left, 0, std::max(0, right - left), height());
            left = right;
        }
    }
    QSize sizeHint() const override { return {TStatusBar::RightEdges.back() + 60, labels[0]->sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {0, labels[0]->sizeHint().height()}; }
};

} // namespace

TStatusBar::TStatusBar(QWidget *parent) : QStatusBar(parent)
{
    setSizeGripEnabled(true);
    auto *row = new PartRow(this);
    for (int i = 0; i < PartCount; ++i) {
        auto *label = new QLabel(row);
        const bool raised = i == 3 || i == 5;
        label->setFrameStyle(QFrame::Panel | (raised ? QFrame::Raised : QFrame::Sunken));
        label->setTextFormat(Qt::PlainText);
        label->setIndent(1);
        row->labels[i] = label;
        parts_[i] = label;
    }
    addWidget(row, 1);
}

void TStatusBar::SetPart(int part, const QString &text)
{
    if (part >= 0 && part < PartCount)
        parts_[part]->setText(text);
}

QString TStatusBar::Part(int part) const
{
    return part >= 0 && part < PartCount ? parts_[part]->text() : QString();
}

QLabel *TStatusBar::PartLabel(int part) const
{
    return part >= 0 && part < PartCount ? parts_[part] : nullptr;
}
