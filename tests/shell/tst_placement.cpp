#include "core/SettingsStore.h"
#include "shell/WindowPlacement.h"
#include "shell/WindowStateChange.h"
#include "support/TestHome.h"

#include <QMainWindow>
#include <QScreen>
#include <climits>
#include <QtEndian>
#include <QtTest>

class TestPlacement : public QObject {
    Q_OBJECT
private slots:
    void init() { ResetTestHome(); }

    void layoutIs44LittleEndianBytes()
    {
        WindowPlacement p;
        p.showCmd = 3;
        p.normal = QRect(QPoint(10, 20), QSize(300, 200));
        const QByteArray b = EncodeWindowPlacement(p);
        QCOMPARE(b.size(), 44);
        auto at = [&](int o) { return qFromLittleEndian<qint32>(b.constData() + o); };
        QCOMPARE(at(0), 44);
        QCOMPARE(at(8), 3);
        QCOMPARE(at(28), 10);
        QCOMPARE(at(32), 20);
        QCOMPARE(at(36), 310);
        QCOMPARE(at(40), 220);
        QVERIFY(!DecodeWindowPlacement(b.left(43)));
        QCOMPARE(DecodeWindowPlacement(b)->normal, p.normal);
    }

    void roundTripThroughARealWindow()
    {
        {
            QMainWindow w;
            w.setGeometry(QRect(40, 50, 420, 310));
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            SaveWindowPlacement(w);
        }
        QMainWindow again;
        QCOMPARE(RestoreWindowPlacement(again, true), 5);
        QVERIFY(again.isVisible());
        QCOMPARE(again.geometry().size(), QSize(420, 310));
        QCOMPARE(again.geometry().topLeft(), QPoint(40, 50));
    }

    void showWindowSetsTheState_data()
    {
        QTest::addColumn<quint32>("showCmd");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("maximized");
        QTest::newRow("hidden") << 0u << false << false;
        QTest::newRow("maximized") << 3u << true << true;
        QTest::newRow("shown") << 5u << true << false;
        QTest::newRow("restored") << 9u << true << false;
    }
    void showWindowSetsTheState()
    {
        QFETCH(quint32, showCmd);
        QFETCH(bool, visible);
        QFETCH(bool, maximized);
        WindowPlacement p;
        p.normal = QRect(0, 0, 300, 200);
        WriteSettingBlock("WindowPos", EncodeWindowPlacement(p));
        WriteSettingDword("ShowWindow", showCmd);
        QMainWindow w;
        RestoreWindowPlacement(w, true);
        QCOMPARE(w.isVisible(), visible);
        QCOMPARE(w.isMaximized(), maximized);
    }

    void ignoredWithoutSaveWindowsPosOrAValidBlock()
    {
        WriteSettingBlock("WindowPos", QByteArray(40, '\0'));
        WriteSettingDword("ShowWindow", 0);
        QMainWindow w;
        QCOMPARE(RestoreWindowPlacement(w, true), 5);
        QVERIFY(w.isVisible());
        WindowPlacement p;
        p.normal = QRect(0, 0, 300, 200);
        WriteSettingBlock("WindowPos", EncodeWindowPlacement(p));
        QMainWindow w2;
        QCOMPARE(RestoreWindowPlacement(w2, false), 5);
        QVERIFY(w2.isVisible());
    }

    // What a state change the window manager (or the program) makes writes
    // to "ShowWindow"; -1 is nothing.
    void stateChangesWriteShowWindow_data()
    {
        QTest::addColumn<Qt::WindowStates>("before");
        QTest::addColumn<Qt::WindowStates>("now");
        QTest::addColumn<int>("showCmd");
        QTest::addColumn<bool>("minimized");
        const Qt::WindowStates normal = Qt::WindowNoState, max = Qt::WindowMaximized, min = Qt::WindowMinimized;
        QTest::newRow("maximized") << normal << max << 3 << false;
        QTest::newRow("restored from maximized") << max << normal << 9 << false;
        QTest::newRow("restored from minimized") << min << normal << 9 << false;
        QTest::newRow("minimized") << normal << min << -1 << true;
        QTest::newRow("minimized from maximized") << max << (max | min) << -1 << true;
        QTest::newRow("back to maximized") << (max | min) << max << -1 << false;
        QTest::newRow("restored from minimized maximized") << (max | min) << normal << 9 << false;
        QTest::newRow("maximized from minimized") << min << max << 3 << false;
        QTest::newRow("only active") << normal << Qt::WindowStates(Qt::WindowActive) << -1 << false;
        QTest::newRow("full screen") << normal << Qt::WindowStates(Qt::WindowFullScreen) << -1 << false;
    }
    void stateChangesWriteShowWindow()
    {
        QFETCH(Qt::WindowStates, before);
        QFETCH(Qt::WindowStates, now);
        QFETCH(int, showCmd);
        QFETCH(bool, minimized);
        QCOMPARE(ShowWindowForStateChange(before, now).value_or(-1), showCmd);
        QCOMPARE(IsNewlyMinimized(before, now), minimized);
    }

    void storedRectangleFitsTheScreens_data()
    {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QList<QRect>>("areas"); // the primary first
        QTest::addColumn<QRect>("expected");
        // Title bars 30 pixels high; a hold of 120 pixels of one is enough.
        const QRect one(0, 0, 1920, 1040), two(1920, 0, 1280, 1024);
        const QList<QRect> single{one}, both{one, two};
        QTest::newRow("fits") << QRect(100, 100, 800, 600) << single << QRect(100, 100, 800, 600);
        QTest::newRow("larger than the screen") << QRect(0, 0, 1 << 24, 1 << 24) << single << QRect(0, 30, 1920, 1010);
        QTest::newRow("right of the screen") << QRect(5000, 100, 800, 600) << single << QRect(1800, 100, 800, 600);
        QTest::newRow("left of the screen") << QRect(-3000, 100, 800, 600) << single << QRect(-680, 100, 800, 600);
        QTest::newRow("title bar above the top") << QRect(100, 10, 800, 600) << single << QRect(100, 30, 800, 600);
        QTest::newRow("below the bottom") << QRect(100, 5000, 800, 600) << single << QRect(100, 1040, 800, 600);
        QTest::newRow("a hold of the title bar is enough")
            << QRect(1800, 1039, 800, 600) << single << QRect(1800, 1039, 800, 600);
        QTest::newRow("on the second screen") << QRect(2000, 100, 800, 600) << both << QRect(2000, 100, 800, 600);
        QTest::newRow("across both screens") << QRect(1500, 100, 800, 600) << both << QRect(1500, 100, 800, 600);
        QTest::newRow("larger than the screen it is on")
            << QRect(2000, 100, 3000, 2000) << both << QRect(2000, 100, 1280, 994);
        QTest::newRow("where a screen was, now unplugged")
            << QRect(2000, 100, 800, 600) << single << QRect(1800, 100, 800, 600);
        QTest::newRow("screen with a panel on top")
            << QRect(0, 0, 640, 400) << QList<QRect>{QRect(0, 28, 1024, 740)} << QRect(0, 58, 640, 400);
    }
    void storedRectangleFitsTheScreens()
    {
        QFETCH(QRect, stored);
        QFETCH(QList<QRect>, areas);
        QFETCH(QRect, expected);
        QCOMPARE(FitWindowRect(stored, areas, 30), expected);
    }

    void decodingNeverOverflows_data()
    {
        QTest::addColumn<QList<qint32>>("ltrb");
        QTest::addColumn<QRect>("expected");
        const int far = 1 << 24;
        QTest::newRow("ordinary") << QList<qint32>{10, 20, 310, 220} << QRect(10, 20, 300, 200);
        QTest::newRow("right - left beyond int")
            << QList<qint32>{INT_MIN, INT_MIN, INT_MAX, INT_MAX} << QRect(-far, -far, far, far);
        QTest::newRow("two thousand million wide") << QList<qint32>{0, 0, 2000000000, 2000000000} << QRect(0, 0, far, far);
        QTest::newRow("right before left") << QList<qint32>{300, 200, 10, 20} << QRect(300, 200, 0, 0);
    }
    void decodingNeverOverflows()
    {
        QFETCH(QList<qint32>, ltrb);
        QFETCH(QRect, expected);
        QByteArray b = EncodeWindowPlacement(WindowPlacement());
        for (int i = 0; i < 4; ++i)
            qToLittleEndian<qint32>(ltrb[i], b.data() + 28 + 4 * i);
        QCOMPARE(DecodeWindowPlacement(b)->normal, expected);
    }

    // The stored size of 2e9 gave a 32767 x 32767 window.
    void hugeStoredWindowOpensWithinTheScreen()
    {
        QByteArray b = EncodeWindowPlacement(WindowPlacement());
        for (int i = 0; i < 4; ++i)
            qToLittleEndian<qint32>(i < 2 ? 0 : 2000000000, b.data() + 28 + 4 * i);
        WriteSettingBlock("WindowPos", b);
        QMainWindow w;
        RestoreWindowPlacement(w, true);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(w.width() <= area.width() && w.height() <= area.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(w.width()).arg(w.height())));
        QVERIFY(area.intersects(w.geometry()));
    }
};

QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"
