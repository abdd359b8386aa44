#include "shell/StatusBar.h"

#include <QLabel>
#include <QResizeEvent>

namespace {

// Holds the parts at their fixed edges, whatever the status bar's own layout
// would make of them.
class PartRow : public QWidget {
public:
    explicit PartRow(QWidget *parent) : QWidget(parent) {}
    std::array<QLabel *, StatusBar::PartCount> labels{};

protected:
    void resizeEvent(QResizeEvent *) override
    {
        int left = 0;
        for (int i = 0; i < StatusBar::PartCount; ++i) {
            const int right = i < StatusBar::PartCount - 1 ? StatusBar::RightEdges[i] : width();
            labels[i]->setGeometry(left, 0, std::max(0, right - left), height());
            left = right;
        }
    }
    QSize sizeHint() const override { return {StatusBar::RightEdges.back() + 60, labels[0]->sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {0, labels[0]->sizeHint().height()}; }
};

} // namespace

StatusBar::StatusBar(QWidget *parent) : QStatusBar(parent)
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

void StatusBar::SetPart(int part, const QString &text)
{
    if (part >= 0 && part < PartCount)
        parts_[part]->setText(text);
}

QString StatusBar::Part(int part) const
{
    return part >= 0 && part < PartCount ? parts_[part]->text() : QString();
}

QLabel *StatusBar::PartLabel(int part) const
{
    return part >= 0 && part < PartCount ? parts_[part] : nullptr;
}
