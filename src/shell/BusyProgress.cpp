#include "shell/BusyProgress.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolButton>

BusyProgress::BusyProgress(QWidget &window, QStatusBar &statusBar)
    : QObject(&window), window_(window), box_(new QWidget(&statusBar)), label_(new QLabel(box_)),
      bar_(new QProgressBar(box_)), cancelButton_(new QToolButton(box_))
{
    auto *layout = new QHBoxLayout(box_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    bar_->setRange(0, 100);
    bar_->setTextVisible(true);
    bar_->setFixedWidth(140);
    cancelButton_->setText(QStringLiteral("Отмена"));
    cancelButton_->setAutoRaise(true);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    layout->addWidget(cancelButton_);
    statusBar.addPermanentWidget(box_);
    box_->hide();
    connect(cancelButton_, &QToolButton::clicked, this, &BusyProgress::Cancel);
}

BusyProgress::~BusyProgress()
{
    if (busy_)
        qApp->removeEventFilter(this);
}

void BusyProgress::Begin(const QString &what, std::function<void()> cancel)
{
    cancel_ = std::move(cancel);
    label_->setText(what);
    bar_->setValue(0);
    bar_->setAccessibleName(what);
    cancelButton_->setEnabled(true);
    box_->show();
    if (!busy_)
        qApp->installEventFilter(this);
    busy_ = true;
}

void BusyProgress::SetPercent(int percent)
{
    bar_->setValue(qBound(0, percent, 100));
}

void BusyProgress::End()
{
    if (busy_)
        qApp->removeEventFilter(this);
    busy_ = false;
    cancel_ = {};
    box_->hide();
}

void BusyProgress::Cancel()
{
    cancelButton_->setEnabled(false);
    if (const auto cancel = std::exchange(cancel_, {}))
        cancel();
}

bool BusyProgress::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            Cancel();
        return true;
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::Drop:
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // Only the button that gives the work up; the wheel still scrolls.
        return watched != cancelButton_;
    case QEvent::Close:
        if (watched == &window_) {
            Cancel();
            event->ignore();
            return true;
        }
        return false;
    default:
        return false;
    }
}
