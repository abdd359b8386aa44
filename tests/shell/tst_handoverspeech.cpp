#include "shell/InstanceChannel.h"
#include "shell/SettingsStore.h"
#include "support/ProgramProcess.h"
#include "support/TestHome.h"

#include <QtTest>

// Hand-over of the switches that need a speech engine (run against a private
// sound server, so the started instances have speech).
class TestHandoverSpeech : public QObject {
    Q_OBJECT

    static bool WaitForInstance(int ms = 10000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (InstanceClient::Connect(InstanceSocketPath(), 200))
                return true;
            QTest::qWait(50);
        }
        return false;
    }

private slots:
    void init() { ResetTestHome(); }

    void voiceSwitchesActInTheRunningInstance()
    {
        QProcess first;
        StartProgram(first);
        QVERIFY(WaitForInstance());
        QProcess second;
        StartProgram(second, {"-s", "200", "-v", "-5", "-p", "$FF", "-s", "300"});
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitCode(), 0);
        // The settings keep slider positions: 255 - n, and the slider's end for -5.
        QCOMPARE(ReadSettingDword("SpeedPosition", 1000), 55u);
        QCOMPARE(ReadSettingDword("VolumePosition", 1000), 0u);
        QCOMPARE(ReadSettingDword("PitchPosition", 1000), 0u);
        first.terminate();
        QVERIFY(first.waitForFinished(10000));
    }

    void voiceSwitchesActInTheSecondPass()
    {
        QProcess p;
        StartProgram(p, {"-V", "0x10", "-exit"});
        QVERIFY(p.waitForFinished(15000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(ReadSettingDword("VolumePosition", 1000), 255u - 16u);
    }
};

QTEST_MAIN(TestHandoverSpeech)
#include "tst_handoverspeech.moc"
