#include "recording/Resampler.h"

#include <QTest>

#include <cmath>
#include <vector>

class TestResampler : public QObject {
    Q_OBJECT
private slots:
    void longSignalKeepsItsShape_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<double>("gain");
        // The engine's rate to the MP3 rate, and back down; the gain is the volume.
        QTest::newRow("22050 to 44100") << 22050.0 << 44100.0 << 1.0;
        QTest::newRow("22050 to 44100, half volume") << 22050.0 << 44100.0 << 0.5;
        QTest::newRow("44100 to 22050") << 44100.0 << 22050.0 << 1.0;
    }

    // Many times the converter's input block: a seam between blocks, a
    // dropped or doubled stretch would show as a step against the ideal tone.
    void longSignalKeepsItsShape()
    {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(double, gain);
        const double tone = 440.0, amplitude = 10000.0;
        const std::size_t count = 200000;
        std::vector<std::int16_t> in(count);
        for (std::size_t i = 0; i < count; ++i)
            in[i] = std::int16_t(std::lround(amplitude * std::sin(2 * M_PI * tone * double(i) / from)));

        Resampler resampler(from, to, gain);
        QVERIFY(resampler.Ok());
        std::vector<std::int16_t> out;
        QVERIFY(resampler.Convert(in.data(), in.size(), out));
        const double expected = double(count) * to / from;
        QVERIFY2(std::abs(double(out.size()) - expected) < 64, qPrintable(QString::number(out.size())));

        // Away from the ends, where the filter starts and stops.
        double worst = 0;
        for (std::size_t i = 2000; i + 2000 < out.size(); ++i) {
            const double ideal = gain * amplitude * std::sin(2 * M_PI * tone * double(i) / to);
            worst = std::max(worst, std::abs(out[i] - ideal));
        }
        QVERIFY2(worst < 0.01 * amplitude, qPrintable(QString::number(worst)));

        // A second signal begins afresh.
        std::vector<std::int16_t> again;
        QVERIFY(resampler.Convert(in.data(), in.size(), again));
        QCOMPARE(again, out);
    }
};

QTEST_GUILESS_MAIN(TestResampler)
#include "tst_resampler.moc"
