#include "shell/TrayIcon.h"
#include "support/Desktop.h"

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QtTest>

// Runs on its own X server (with-xvfb) with a notification area of its own
// (trayer); the icon is clicked through XTEST with xdotool.
class TestTrayIcon : public QObject {
    Q_OBJECT

    TrayHost host_;
    QMenu *menu_ = nullptr;
    int doubleClicks_ = 0;
    std::unique_ptr<TrayIcon> tray_;

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        // No notification area yet: a window hidden into it could not come back.
        QVERIFY(!TrayIcon::IsSystemTrayAvailable());
        QVERIFY(host_.Start());
        QVERIFY(TrayIcon::IsSystemTrayAvailable());
        menu_ = new QMenu;
        menu_->addAction(QStringLiteral("Показать окно"));
    }
    void cleanupTestCase()
    {
        tray_.reset();
        delete menu_;
        host_.Stop();
    }
    void init()
    {
        doubleClicks_ = 0;
        tray_ = std::make_unique<TrayIcon>(menu_, [this] { ++doubleClicks_; });
    }
    void cleanup()
    {
        tray_.reset();
    }

    void notShownUntilAdded()
    {
        QVERIFY(!tray_->IsShown());
        QCOMPARE(tray_->Icon()->toolTip(), QStringLiteral("Ondravelix"));
        QCOMPARE(tray_->Icon()->contextMenu(), menu_);
        QVERIFY(!tray_->Icon()->icon().isNull());
        tray_->AddTrayIcon();
        QVERIFY(tray_->IsShown());
        QTRY_VERIFY(TrayHost::IconWindow());
        tray_->RemoveTrayIcon();
        QVERIFY(!tray_->IsShown());
        QTRY_VERIFY(!TrayHost::IconWindow());
    }

    void aDoubleClickActsAndASingleOneDoesNot()
    {
        tray_->AddTrayIcon();
        const QPoint at = TrayHost::SettledIconCentre();
        QVERIFY(!at.isNull());

        QVERIFY(ClickAt(at, 1, 1));
        // Longer than a double click may take.
        QTest::qWait(QApplication::doubleClickInterval() + 300);
        QCOMPARE(doubleClicks_, 0);

        QVERIFY(ClickAt(at, 1, 2));
        QTRY_COMPARE(doubleClicks_, 1);
        QTest::qWait(QApplication::doubleClickInterval() + 300);
        QCOMPARE(doubleClicks_, 1);
    }

    void theRightButtonOpensTheMenu()
    {
        tray_->AddTrayIcon();
        const QPoint at = TrayHost::SettledIconCentre();
        QVERIFY(!at.isNull());
        QVERIFY(ClickAt(at, 3, 1));
        QTRY_VERIFY(menu_->isVisible());
        menu_->hide();
        QCOMPARE(doubleClicks_, 0);
    }

    void destroyingRemovesTheIcon()
    {
        tray_->AddTrayIcon();
        QTRY_VERIFY(TrayHost::IconWindow());
        tray_.reset();
        QTRY_VERIFY(!TrayHost::IconWindow());
    }
};

QTEST_MAIN(TestTrayIcon)
#include "tst_trayicon.moc"
