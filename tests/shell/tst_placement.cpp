#include "core/SettingsStore.h"
#include "shell/WindowPlacement.h"
#include "shell/WindowStateChange.h"
#include "support/TestHome.h"

#include <QMainWindow>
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
};

QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"
