#include "shell/InstanceChannel.h"
#include "core/SettingsStore.h"
#include "support/ProgramProcess.h"
#include "support/TestHome.h"
#include "support/MonitorCapture.h"

#include <QTemporaryDir>
#include <QtTest>

// Hand-over of the switches that need a speech engine (run against a private
// sound server, so the started instances have speech).
class TestHandoverSpeech : public QObject {
    Q_OBJECT


    static bool Run(const QStringList &args)
    {
        QProcess p;
        StartProgram(p, args);
        return p.waitForFinished(15000) && p.exitCode() == 0;
    }

private slots:
    void init() { ResetTestHome(); }

    void fileThenReadSpeaksAndAStopFromASecondStartEndsIt()
    {
        QTemporaryDir dir;
        QFile book(dir.path() + "/book.txt");
        QVERIFY(book.open(QIODevice::WriteOnly));
        // Windows-1251: a few long sentences, so the reading lasts.
        const QByteArray sentence = "\xdd\xf2\xee \xe4\xeb\xe8\xed\xed\xee\xe5 \xef\xf0\xe5\xe4\xeb"
                                    "\xee\xe6\xe5\xed\xe8\xe5 \xe4\xeb\xff \xf7\xf2\xe5\xed\xe8\xff "
                                    "\xe2\xf1\xeb\xf3\xf5. ";
        book.write(sentence.repeated(20));
        book.close();

        MonitorCapture monitor;
        QVERIFY(monitor.Start());
        QProcess first;
        first.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        first.setWorkingDirectory(dir.path());
        first.start(ProgramBinary(), {"book.txt", "-read"});
        QVERIFY(WaitForInstance());
        QTest::qWait(1500);
        QVERIFY(Run({"-stop"}));
        QTest::qWait(700);
        const auto heard = monitor.Stop();
        const std::size_t tail = std::size_t(MonitorCapture::Rate) * 4 / 10;
        QVERIFY(heard.size() > tail * 2);
        const std::vector<std::int16_t> reading(heard.begin(), heard.end() - std::ptrdiff_t(tail));
        QVERIFY2(MonitorCapture::SoundingSpan(reading) > std::size_t(MonitorCapture::Rate) / 2,
                 "the book was read");
        QVERIFY2(MonitorCapture::Rms(heard, heard.size() - tail, heard.size()) < 5, "silent after -stop");

        QVERIFY(Run({"-exit"}));
        QVERIFY(first.waitForFinished(10000));
        QCOMPARE(first.exitCode(), 0);
    }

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
