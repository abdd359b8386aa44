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

    // Longer than a double click may take.
    static int Pause() { return QApplication::doubleClickInterval() + 300; }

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
        QTest::qWait(Pause());
        QCOMPARE(doubleClicks_, 0);

        QVERIFY(ClickAt(at, 1, 2));
        QTRY_COMPARE(doubleClicks_, 1);
        QTest::qWait(Pause());
        QCOMPARE(doubleClicks_, 1);
    }

    // The area reports the first press as a click and the second as a
    // double click only; the third begins anew.
    void aTripleClickActsOnce()
    {
        tray_->AddTrayIcon();
        const QPoint at = TrayHost::SettledIconCentre();
        QVERIFY(!at.isNull());
        QSignalSpy reasons(tray_->Icon(), &QSystemTrayIcon::activated);

        QVERIFY(ClickAt(at, 1, 3));
        QTRY_COMPARE(reasons.size(), 3);
        QTest::qWait(Pause());
        QCOMPARE(doubleClicks_, 1);
        QCOMPARE(reasons.size(), 3);
        const QList<QSystemTrayIcon::ActivationReason> sent = {QSystemTrayIcon::Trigger, QSystemTrayIcon::DoubleClick,
                                                               QSystemTrayIcon::Trigger};
        for (int i = 0; i < reasons.size(); ++i)
            QCOMPARE(reasons.at(i).at(0).value<QSystemTrayIcon::ActivationReason>(), sent.at(i));
    }

    // What the icon reports, as an X11 area sends it: "T" a left click, "D"
    // a double click, "M" the middle button, "C" the right one, several
    // letters together from one event; a number waits so many milliseconds,
    // "pause" longer than a double click may take. Here only a double click
    // acts: a second press comes as one, never as a second click.
    void reportedClicks_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("actions");
        QTest::newRow("a click") << QStringList{"T"} << 0;
        QTest::newRow("two clicks in time") << QStringList{"T", "150", "T"} << 0;
        QTest::newRow("a double click") << QStringList{"T", "150", "D"} << 1;
        QTest::newRow("a triple click") << QStringList{"T", "100", "D", "100", "T"} << 1;
        QTest::newRow("two double clicks") << QStringList{"T", "100", "D", "pause", "T", "100", "D"} << 2;
        QTest::newRow("a double click with the second click") << QStringList{"T", "150", "TD"} << 1;
        QTest::newRow("a double click alone") << QStringList{"D"} << 1;
        QTest::newRow("the middle button twice") << QStringList{"M", "100", "M"} << 0;
        QTest::newRow("the right button twice") << QStringList{"C", "100", "C"} << 0;
    }
    void reportedClicks()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, actions);
        QSystemTrayIcon *icon = tray_->Icon();
        for (const QString &step : steps) {
            if (step == QLatin1String("pause"))
                QTest::qWait(Pause());
            else if (step.front().isDigit())
                QTest::qWait(step.toInt());
            else
                for (QChar c : step)
                    emit icon->activated(c == 'T'   ? QSystemTrayIcon::Trigger
                                         : c == 'D' ? QSystemTrayIcon::DoubleClick
                                         : c == 'M' ? QSystemTrayIcon::MiddleClick
                                                    : QSystemTrayIcon::Context);
        }
        QTest::qWait(Pause());
        QCOMPARE(doubleClicks_, actions);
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
