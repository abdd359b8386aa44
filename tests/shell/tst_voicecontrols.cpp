// The MediaBar's sliders, the slider commands and messages, over a stand-in
// engine.
#include "support/RecordingEngine.h"
#include "support/TestHome.h"
#include "support/TestUiHost.h"
#include "core/AppState.h"
#include "core/SettingsStore.h"
#include "shell/MediaBar.h"
#include "speech/SpeechObjects.h"
#include "speech/SpeechVolume.h"
#include "reading/VoiceControls.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QSlider>
#include <QTest>

class TestVoiceControls : public QObject {
    Q_OBJECT

    SpeechObjects speech_;
    TestUiHost host_;
    std::unique_ptr<VoiceControls> voice_;
    std::unique_ptr<MediaBar> bar_;
    RecordingAttributes *attributes_ = nullptr;

    std::uint32_t Stored(const char *name) { return ReadSettingDword(QLatin1String(name), 999); }
    QSlider *Slider(int id) { return bar_->Slider(id); }

private slots:
    void init()
    {
        ResetTestHome();
        speech_.Engine = std::make_unique<RecordingEngine>();
        speech_.EngineAttributes = speech_.Engine->QueryAttributes();
        attributes_ = static_cast<RecordingAttributes *>(speech_.EngineAttributes);
        AppState.SpeechAvailable = true;
        voice_ = std::make_unique<VoiceControls>(speech_);
        bar_ = std::make_unique<MediaBar>(*voice_, host_);
        voice_->SetSliders(bar_.get());
    }
    void cleanup()
    {
        voice_->SetSliders(nullptr);
        bar_.reset();
        voice_.reset();
        speech_.EngineAttributes = nullptr;
        speech_.Engine.reset();
        AppState.SpeechAvailable = false;
    }

    void slidersAreBuiltAsTheBarWants()
    {
        for (int id : {101, 102, 103}) {
            QSlider *s = Slider(id);
            QVERIFY(s);
            QCOMPARE(s->orientation(), Qt::Vertical);
            QCOMPARE(s->minimum(), 0);
            QCOMPARE(s->maximum(), 255);
            QCOMPARE(s->tickInterval(), 26);
            QVERIFY(s->invertedAppearance());   // position 0 at the top
            QCOMPARE(s->value(), 128);
        }
        QVERIFY(!Slider(100) && !Slider(104));
        QVERIFY(attributes_->speeds.empty());   // nothing applied at creation
    }

    void freshStartAppliesTheMiddle()
    {
        voice_->ApplyStoredVoicePositions();
        QCOMPARE(attributes_->speeds, std::vector<int>{127});
        QCOMPARE(attributes_->pitches, std::vector<int>{127});
        QCOMPARE(int(SpeechVolume()), 127);
        QCOMPARE(Stored("SpeedPosition"), 128u);
        QCOMPARE(Stored("VolumePosition"), 128u);
        QCOMPARE(Stored("PitchPosition"), 128u);
    }

    void storedPositionsComeBack()
    {
        WriteSettingDword(QStringLiteral("SpeedPosition"), 10);
        WriteSettingDword(QStringLiteral("VolumePosition"), 0);
        WriteSettingDword(QStringLiteral("PitchPosition"), 255);
        voice_->ApplyStoredVoicePositions();
        QCOMPARE(Slider(101)->value(), 10);
        QCOMPARE(attributes_->speeds, std::vector<int>{245});
        QCOMPARE(int(SpeechVolume()), 255);   // top: full
        QCOMPARE(attributes_->pitches, std::vector<int>{0});
    }

    void stepsStopAtTheEnds_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("slider");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("louder at 5") << 100 << 102 << 5 << 0;
        QTest::newRow("softer") << 101 << 102 << 128 << 138;
        QTest::newRow("higher at 3") << 102 << 103 << 3 << 0;
        QTest::newRow("lower at 250") << 103 << 103 << 250 << 255;
        QTest::newRow("faster") << 104 << 101 << 128 << 118;
        QTest::newRow("slower at 250") << 105 << 101 << 250 << 255;
    }
    void stepsStopAtTheEnds()
    {
        QFETCH(int, command);
        QFETCH(int, slider);
        QFETCH(int, from);
        QFETCH(int, to);
        bar_->SetPosition(slider, from);
        voice_->StepVoiceSlider(CommandOf(command));
        QCOMPARE(Slider(slider)->value(), to);
        const char *setting = slider == 101 ? "SpeedPosition" : slider == 102 ? "VolumePosition" : "PitchPosition";
        QCOMPARE(Stored(setting), std::uint32_t(to));
        if (slider == 101)
            QCOMPARE(attributes_->speeds.back(), 255 - to);
        else if (slider == 103)
            QCOMPARE(attributes_->pitches.back(), 255 - to);
        else
            QCOMPARE(int(SpeechVolume()), 255 - to);
    }

    void messagesPutTheValue()
    {
        voice_->SetVoiceFromMessage(VoiceControls::UM_SET_SPEED, 200);
        QCOMPARE(Slider(101)->value(), 55);
        QCOMPARE(attributes_->speeds.back(), 200);
        voice_->SetVoiceFromMessage(VoiceControls::UM_SET_VOLUME, 0);
        QCOMPARE(Slider(102)->value(), 255);
        QCOMPARE(int(SpeechVolume()), 0);
        voice_->SetVoiceFromMessage(VoiceControls::UM_SET_PITCH, 255);
        QCOMPARE(Slider(103)->value(), 0);
        QCOMPARE(attributes_->pitches.back(), 255);
        QCOMPARE(Stored("PitchPosition"), 0u);
    }

    void withoutSpeechOnlyTheVolumeActs()
    {
        AppState.SpeechAvailable = false;
        voice_->StepVoiceSlider(CommandOf(104));
        voice_->SetVoiceFromMessage(VoiceControls::UM_SET_SPEED, 10);
        QCOMPARE(Slider(101)->value(), 128);
        Slider(101)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QVERIFY(attributes_->speeds.empty());
        WriteSettingDword(QStringLiteral("VolumePosition"), 55);
        voice_->ApplyStoredVoicePositions();
        QCOMPARE(int(SpeechVolume()), 200);
        QVERIFY(attributes_->speeds.empty() && attributes_->pitches.empty());
    }

    void aDragActsOnlyWhenReleased()
    {
        QSlider *s = Slider(101);
        s->setSliderDown(true);
        s->setValue(100);
        s->setValue(90);
        QVERIFY(attributes_->speeds.empty());
        s->setSliderDown(false);   // the release
        QCOMPARE(attributes_->speeds, std::vector<int>{255 - 90});
        QCOMPARE(Stored("SpeedPosition"), 90u);
        // A key moves it at once.
        s->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(attributes_->speeds.back(), 255 - 91);
    }

    // A screen reader hears each slider's name and the setting's value, the
    // number -s, -v and -p take, not the position.
    void slidersTellAssistiveTechnologyTheirValue_data()
    {
        QTest::addColumn<int>("slider");
        QTest::addColumn<int>("message");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("name");
        QTest::newRow("speed 200") << 101 << VoiceControls::UM_SET_SPEED << 200 << QStringLiteral("Скорость");
        QTest::newRow("the loudest") << 102 << VoiceControls::UM_SET_VOLUME << 255 << QStringLiteral("Громкость");
        QTest::newRow("-p 0x40") << 103 << VoiceControls::UM_SET_PITCH << 0x40 << QStringLiteral("Тембр");
        QTest::newRow("pitch 0") << 103 << VoiceControls::UM_SET_PITCH << 0 << QStringLiteral("Тембр");
    }
    void slidersTellAssistiveTechnologyTheirValue()
    {
        QFETCH(int, slider);
        QFETCH(int, message);
        QFETCH(int, value);
        QFETCH(QString, name);
        voice_->SetVoiceFromMessage(message, std::uint32_t(value));
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(Slider(slider));
        QVERIFY(a);
        QCOMPARE(a->role(), QAccessible::Slider);
        QCOMPARE(a->text(QAccessible::Name), name);
        QAccessibleValueInterface *v = a->valueInterface();
        QVERIFY(v);
        QCOMPARE(v->currentValue().toInt(), value);
        QCOMPARE(a->text(QAccessible::Value), QString::number(value));
        QCOMPARE(v->minimumValue().toInt(), 0);
        QCOMPARE(v->maximumValue().toInt(), 255);
    }

    // A value set by assistive technology is the setting's value, and it acts.
    void assistiveTechnologySetsTheValue()
    {
        QAccessibleValueInterface *v = QAccessible::queryAccessibleInterface(Slider(101))->valueInterface();
        QVERIFY(v);
        v->setCurrentValue(200);
        QCOMPARE(Slider(101)->value(), 55);
        QCOMPARE(attributes_->speeds.back(), 200);
        QCOMPARE(Stored("SpeedPosition"), 55u);
    }
};

QTEST_MAIN(TestVoiceControls)
#include "tst_voicecontrols.moc"
