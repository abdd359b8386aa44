#pragma once
#include <QWidget>

class Mp3ExportJob;
class QProgressBar;
class QToolButton;

// The status bar's view of an export: its progress and a button that
// cancels it. Shown while the job runs, hidden otherwise.
class Mp3ExportBar : public QWidget {
    Q_OBJECT
public:
    explicit Mp3ExportBar(Mp3ExportJob *job, QWidget *parent = nullptr);

    QProgressBar *ProgressBar() const { return bar_; }
    QToolButton *CancelButton() const { return cancel_; }

private:
    QProgressBar *bar_;
    QToolButton *cancel_;
};
