// The program's 0..255 on the speech service's -100..100.
#include "speech/ServiceScale.h"

#include <QTest>

class TestServiceScale : public QObject {
    Q_OBJECT
private slots:
    void middleIsTheServicesDefault_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("serviceDefault");
        QTest::addColumn<int>("expected");
        QTest::newRow("bottom") << 0 << 0 << -100;
        QTest::newRow("a quarter") << 64 << 0 << -50;
        QTest::newRow("127") << 127 << 0 << 0;
        QTest::newRow("128") << 128 << 0 << 0;
        QTest::newRow("three quarters") << 191 << 0 << 49;
        QTest::newRow("top") << 255 << 0 << 100;
        // A default at the top (the usual volume): the upper half stays there.
        QTest::newRow("loud default, bottom") << 0 << 100 << -100;
        QTest::newRow("loud default, a quarter") << 64 << 100 << 0;
        QTest::newRow("loud default, middle") << 127 << 100 << 100;
        QTest::newRow("loud default, top") << 255 << 100 << 100;
        QTest::newRow("own default") << 128 << -30 << -30;
        QTest::newRow("default out of range") << 127 << 150 << 100;
        QTest::newRow("default out of range, bottom") << 0 << -150 << -100;
    }
    void middleIsTheServicesDefault()
    {
        QFETCH(int, value);
        QFETCH(int, serviceDefault);
        QFETCH(int, expected);
        QCOMPARE(ServiceScale(std::uint8_t(value), serviceDefault), expected);
    }

    void neverGoesBackNorLeavesTheRange()
    {
        for (int d : {-100, -30, 0, 40, 100}) {
            int last = -100;
            for (int v = 0; v <= 255; ++v) {
                const int s = ServiceScale(std::uint8_t(v), d);
                QVERIFY2(s >= last && s <= 100,
                         qPrintable(QStringLiteral("%1 at %2, default %3").arg(s).arg(v).arg(d)));
                last = s;
            }
        }
    }
};

QTEST_MAIN(TestServiceScale)
#include "tst_servicescale.moc"
