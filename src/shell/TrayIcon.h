#pragma once
#include <QObject>
#include <functional>

class QMenu;
class QSystemTrayIcon;

// The program's icon in the notification area: tip "Ondravelix", the given
// menu on the right button, doubleClicked() on a double click with the left
// one. A single click does nothing (it always comes before a double click).
// It is not shown until added, and goes when removed or destroyed.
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
    QSystemTrayIcon *icon_;
    std::function<void()> doubleClicked_;
};
