#include "shell/TrayIcon.h"

#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QSystemTrayIcon>
#include <QtTest>

// Runs on its own X server (with-xvfb) with a notification area of its own
// (trayer); the icon is clicked through XTEST with xdotool.
class TestTrayIcon : public QObject {
    Q_OBJECT

    QProcess host_;
    QMenu *menu_ = nullptr;
    int doubleClicks_ = 0;
    std::unique_ptr<TrayIcon> tray_;

    static bool Run(const QString &program, const QStringList &args)
    {
        return QProcess::execute(program, args) == 0;
    }

    // The icon's window: the one top-level widget that is not ours.
    static QWidget *IconWindow()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->inherits("QSystemTrayIconSys") && w->isVisible())
                return w;
        return nullptr;
    }

    // Where the icon's window is on the screen, from the X server (it lives
    // inside the host's window).
    static QPoint CentreOnScreen(QWidget *w)
    {
        QProcess info;
        info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(w->winId())});
        info.waitForFinished();
        const QString out = QString::fromLatin1(info.readAllStandardOutput());
        auto field = [&out](const char *name) {
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("%1:\\s+(-?\\d+)").arg(QLatin1String(name))).match(out);
            return m.hasMatch() ? m.captured(1).toInt() : -1;
        };
        return {field("Absolute upper-left X") + field("Width") / 2, field("Absolute upper-left Y") + field("Height") / 2};
    }

    static bool Click(QPoint at, int button, int times)
    {
        return Run(QStringLiteral("xdotool"),
                   {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "--repeat",
                    QString::number(times), "--delay", "60", QString::number(button)});
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        // No notification area yet: a window hidden into it could not come back.
        QVERIFY(!TrayIcon::IsSystemTrayAvailable());
        host_.start(QStringLiteral("trayer"), {"--edge", "top", "--align", "left", "--widthtype", "pixel", "--width",
                                               "120", "--height", "32", "--SetDockType", "false"});
        QVERIFY(host_.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(TrayIcon::IsSystemTrayAvailable(), 10000);
        menu_ = new QMenu;
        menu_->addAction(QStringLiteral("Показать окно"));
    }
    void cleanupTestCase()
    {
        tray_.reset();
        delete menu_;
        host_.kill();
        host_.waitForFinished();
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
        QTRY_VERIFY(IconWindow());
        tray_->RemoveTrayIcon();
        QVERIFY(!tray_->IsShown());
        QTRY_VERIFY(!IconWindow());
    }

    void aDoubleClickActsAndASingleOneDoesNot()
    {
        tray_->AddTrayIcon();
        QTRY_VERIFY(IconWindow());
        QWidget *icon = IconWindow();
        QTRY_VERIFY(CentreOnScreen(icon).y() > 0 && CentreOnScreen(icon).y() < 32);
        const QPoint at = CentreOnScreen(icon);

        QVERIFY(Click(at, 1, 1));
        // Longer than a double click may take.
        QTest::qWait(QApplication::doubleClickInterval() + 300);
        QCOMPARE(doubleClicks_, 0);

        QVERIFY(Click(at, 1, 2));
        QTRY_COMPARE(doubleClicks_, 1);
        QTest::qWait(QApplication::doubleClickInterval() + 300);
        QCOMPARE(doubleClicks_, 1);
    }

    void theRightButtonOpensTheMenu()
    {
        tray_->AddTrayIcon();
        QTRY_VERIFY(IconWindow());
        QVERIFY(Click(CentreOnScreen(IconWindow()), 3, 1));
        QTRY_VERIFY(menu_->isVisible());
        menu_->hide();
        QCOMPARE(doubleClicks_, 0);
    }

    void destroyingRemovesTheIcon()
    {
        tray_->AddTrayIcon();
        QTRY_VERIFY(IconWindow());
        tray_.reset();
        QTRY_VERIFY(!IconWindow());
    }
};

QTEST_MAIN(TestTrayIcon)
#include "tst_trayicon.moc"
