#pragma once
#include <QMainWindow>

// MainWindow: the frame that holds the bars and the editor. Closing it asks
// about unsaved changes first; its end runs Shutdown.
class TMainWindow : public QMainWindow {
    Q_OBJECT
public:
    TMainWindow();

    // Brings the window to the front (a second start without arguments).
    void Activate();
    // Ends the program at once, without asking about the document.
    void Destroy();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool destroyed_ = false;
};
