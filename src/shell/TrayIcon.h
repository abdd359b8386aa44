#pragma once
#include <QObject>
#include <QSystemTrayIcon>
#include <functional>

class QMenu;
class QTimer;

// The program's icon in the notification area: tip "Ondravelix", the given
// menu on the right button, doubleClicked() on a double click with the left
// one. In an X11 tray a single click does nothing (it always comes before a
// double click); an area on D-Bus says itself when the icon is activated,
// and doubleClicked() follows once for a click or a double click there. It
// is not shown until added, and goes when removed or destroyed.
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
    void Act();

    QSystemTrayIcon *icon_;
    std::function<void()> doubleClicked_;
    // The area reports clicks only (on D-Bus), never a double click.
    bool clicksOnly_;
    // Running from such a click for as long as a double click may take.
    QTimer *click_;
};
