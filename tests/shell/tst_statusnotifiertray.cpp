// The tray icon in a notification area that works over D-Bus, as the panels
// of most desktops offer it: a watcher with a host behind it on the session
// bus. Runs on a private bus (with-dbus) and its own X server (with-xvfb);
// the test plays the panel, registering the watcher and sending the clicks
// to the icon as method calls, the way a host does.
#include "shell/TrayIcon.h"
#include "support/TestHome.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QMenu>
#include <QMutex>
#include <QMutexLocker>
#include <QSystemTrayIcon>
#include <QThread>
#include <QtTest>

namespace {

const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString WatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString ItemPath = QStringLiteral("/StatusNotifierItem");
const QString ItemInterface = QStringLiteral("org.kde.StatusNotifierItem");

} // namespace

// The panel's watcher, which says a host shows the items and keeps the names
// of those that register. It answers on a thread of its own: Qt asks it,
// waiting for the answer, from the main thread.
class StatusNotifierWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ IsStatusNotifierHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ RegisteredStatusNotifierItems)
public:
    bool IsStatusNotifierHostRegistered() const { return true; }
    int ProtocolVersion() const { return 0; }
    QStringList RegisteredStatusNotifierItems() const
    {
        QMutexLocker lock(&mutex_);
        return items_;
    }

public slots:
    void RegisterStatusNotifierItem(const QString &service)
    {
        {
            QMutexLocker lock(&mutex_);
            items_ << service;
        }
        emit StatusNotifierItemRegistered(service);
    }
    void RegisterStatusNotifierHost(const QString &) {}

signals:
    void StatusNotifierItemRegistered(const QString &service);
    void StatusNotifierHostRegistered();

private:
    mutable QMutex mutex_;
    QStringList items_;
};

class TestStatusNotifierTray : public QObject {
    Q_OBJECT

    QThread thread_;
    StatusNotifierWatcher *watcher_ = nullptr;
    QMenu *menu_ = nullptr;
    int doubleClicks_ = 0;
    std::unique_ptr<TrayIcon> tray_;

    // Longer than a double click may take.
    static int Pause() { return QApplication::doubleClickInterval() + 300; }

    // The icon's bus name, once it has registered with the watcher.
    QString Item() const
    {
        const QStringList items = watcher_->RegisteredStatusNotifierItems();
        return items.isEmpty() ? QString() : items.last();
    }

    // One of the item's methods with a position on the screen, as the host
    // calls it; true once it has been answered without an error.
    bool Call(const QString &method)
    {
        QDBusMessage m = QDBusMessage::createMethodCall(Item(), ItemPath, ItemInterface, method);
        m.setArguments({20, 10});
        // Not waited for blocking: the icon answers on this thread.
        const QDBusPendingCall call = QDBusConnection::sessionBus().asyncCall(m);
        return QTest::qWaitFor([&call] { return call.isFinished(); }, 5000) && !call.isError();
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        QVERIFY(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"));
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        // Qt keeps the icon's picture in the runtime directory.
        ResetTestHome();

        // Before anything asks whether there is a tray: Qt decides once which
        // kind it uses. This X server has no XEmbed area, so without the
        // watcher there would be none.
        watcher_ = new StatusNotifierWatcher;
        QDBusConnection panel = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("panel"));
        QVERIFY(panel.isConnected());
        // Registered before it moves, so what relays its signals moves with it.
        QVERIFY(panel.registerObject(WatcherPath, watcher_,
                                     QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals
                                         | QDBusConnection::ExportAllProperties));
        watcher_->moveToThread(&thread_);
        thread_.start();
        QVERIFY(panel.registerService(WatcherService));

        QVERIFY(TrayIcon::IsSystemTrayAvailable());
        menu_ = new QMenu;
        menu_->addAction(QStringLiteral("Показать окно"));
    }
    void cleanupTestCase()
    {
        tray_.reset();
        delete menu_;
        QDBusConnection::disconnectFromBus(QStringLiteral("panel"));
        // Goes on its own thread, as it lives there.
        connect(&thread_, &QThread::finished, watcher_, &QObject::deleteLater);
        thread_.quit();
        thread_.wait();
        watcher_ = nullptr;
    }
    void init()
    {
        doubleClicks_ = 0;
        tray_ = std::make_unique<TrayIcon>(menu_, [this] { ++doubleClicks_; });
    }
    void cleanup()
    {
        tray_.reset();
        menu_->hide();
    }

    void theIconRegistersOnTheBus()
    {
        const int before = watcher_->RegisteredStatusNotifierItems().size();
        tray_->AddTrayIcon();
        QVERIFY(tray_->IsShown());
        QTRY_COMPARE(watcher_->RegisteredStatusNotifierItems().size(), before + 1);
        QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(Item()));
        // Not in an X11 tray of its own: there is none, and no icon window.
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(!w->inherits("QSystemTrayIconSys"));
    }

    // The host's calls for the clicks a user makes, "pause" waiting longer
    // than a double click may take and a number so many milliseconds. Such a
    // host calls Activate for what its desktop takes as activating the icon:
    // each left click in some (two for a double click), only the double click
    // in others. A click acts, and two in quick succession act once.
    void hostCalls_data()
    {
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("triggers");
        QTest::addColumn<int>("actions");
        QTest::newRow("a click, or a host's double click") << QStringList{"Activate"} << 1 << 1;
        QTest::newRow("a double click, each click called") << QStringList{"Activate", "150", "Activate"} << 2 << 1;
        QTest::newRow("two clicks too far apart") << QStringList{"Activate", "pause", "Activate"} << 2 << 2;
        QTest::newRow("a triple click") << QStringList{"Activate", "100", "Activate", "100", "Activate"} << 3 << 2;
        QTest::newRow("the middle button twice") << QStringList{"SecondaryActivate", "150", "SecondaryActivate"} << 0
                                                 << 0;
        QTest::newRow("the right button twice") << QStringList{"ContextMenu", "150", "ContextMenu"} << 0 << 0;
    }
    void hostCalls()
    {
        QFETCH(QStringList, calls);
        QFETCH(int, triggers);
        QFETCH(int, actions);
        tray_->AddTrayIcon();
        QTRY_VERIFY(!Item().isEmpty() && QDBusConnection::sessionBus().interface()->isServiceRegistered(Item()));
        QSignalSpy reasons(tray_->Icon(), &QSystemTrayIcon::activated);

        for (const QString &call : calls) {
            if (call == QLatin1String("pause"))
                QTest::qWait(Pause());
            else if (call.front().isDigit())
                QTest::qWait(call.toInt());
            else
                QVERIFY2(Call(call), qPrintable(call));
        }
        QTest::qWait(Pause());
        QCOMPARE(doubleClicks_, actions);
        // What Qt makes of the calls: Activate is a click, never a double
        // click; the middle button is its own reason.
        QCOMPARE(reasons.count(), calls.filter(QRegularExpression(QStringLiteral("^[A-Z]"))).size());
        int seen = 0;
        for (const QList<QVariant> &r : reasons) {
            const auto reason = r.at(0).value<QSystemTrayIcon::ActivationReason>();
            QVERIFY(reason != QSystemTrayIcon::DoubleClick);
            seen += reason == QSystemTrayIcon::Trigger;
        }
        QCOMPARE(seen, triggers);
    }
};

QTEST_MAIN(TestStatusNotifierTray)
#include "tst_statusnotifiertray.moc"
