#pragma once
#include <QObject>
#include <functional>

class QLabel;
class QProgressBar;
class QStatusBar;
class QToolButton;
class QWidget;

// Long work the window waits for while answering (a large file opened):
// the status bar shows what it is, how far it got and "Отмена"; meanwhile
// the window takes no input but that button and Esc, both of which give
// the work up, and closing the window gives it up too.
class BusyProgress : public QObject {
    Q_OBJECT
public:
    BusyProgress(QWidget &window, QStatusBar &statusBar);
    ~BusyProgress() override;

    void Begin(const QString &what, std::function<void()> cancel);
    void SetPercent(int percent);
    void End();
    bool IsBusy() const { return busy_; }

    QProgressBar *Bar() const { return bar_; }
    QToolButton *CancelButton() const { return cancelButton_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Cancel();

    QWidget &window_;
    QWidget *box_;
    QLabel *label_;
    QProgressBar *bar_;
    QToolButton *cancelButton_;
    std::function<void()> cancel_;
    bool busy_ = false;
};
