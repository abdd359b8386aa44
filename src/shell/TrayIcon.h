#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QSystemTrayIcon>
#include <functional>

class QMenu;

// The program's icon in the notification area: tip "Ondravelix", the given
// menu on the right button, doubleClicked() on a double click with the left
// one, whether the area reports double clicks or only clicks. A single click
// does nothing (it always comes before a double click). It is not shown
// until added, and goes when removed or destroyed.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    TrayIcon(QMenu *menu, std::function<void()> doubleClicked, QObject *parent = nullptr);
    ~TrayIcon() override;

    void AddTrayIcon();
    void RemoveTrayIcon();
    bool IsShown() const;

    // Whether a notification area is there to hold the icon. Without one a
    // window hidden "into the tray" could not be brought back.
    static bool IsSystemTrayAvailable();

    QSystemTrayIcon *Icon() const { return icon_; }

private:
    void Activated(QSystemTrayIcon::ActivationReason reason);
    void SecondClickHandled();

    QSystemTrayIcon *icon_;
    std::function<void()> doubleClicked_;
    // Since the left click that may begin a double click; invalid when none.
    QElapsedTimer firstClick_;
    // A second click came in time, and no double click with it yet.
    bool secondClick_ = false;
};
