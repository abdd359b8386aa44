// Engine selection over a stand-in enumerator; the sound output is the
// private server's.
#include "support/RecordingEngine.h"
#include "support/TestHome.h"
#include "support/TestUiHost.h"
#include "core/AppState.h"
#include "core/SettingsStore.h"
#include "speech/AudioDestination.h"
#include "reading/EngineList.h"
#include "reading/EngineSelection.h"
#include "reading/StoredVoice.h"
#include "reading/VoiceControls.h"
#include "speech/SpeechObjects.h"
#include "reading/TTSNotifySink.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

class TestEngineSelection : public QObject {
    Q_OBJECT

    SpeechObjects speech_;
    VoiceControls voice_{speech_};
    TestUiHost host_;
    std::unique_ptr<EngineSelection> engines_;
    std::unique_ptr<EngineList> engineList_;
    RecordingEnum *modes_ = nullptr;   // owned by speech_ once created
    QStringList names_{"Первый", "Второй", "Третий"};
    QStringList refused_;
    std::unique_ptr<QComboBox> list_;

    RecordingEngine *Engine() { return static_cast<RecordingEngine *>(speech_.Engine.get()); }
    bool SetUpSpeech() { return engines_->SetUpSpeech(); }
    void ReleaseSpeech() { engines_->ReleaseSpeech(); }
    void EngineListSelEndOk() { engineList_->SelEndOk(); }
    void EngineListSelEndCancel() { engineList_->SelEndCancel(); }

private slots:
    void init()
    {
        ResetTestHome();
        refused_.clear();
        host_ = TestUiHost();
        engines_ = std::make_unique<EngineSelection>(
            speech_, voice_, host_, [] { return std::make_unique<CountingSink>(); },
            [this] {
                auto e = std::make_unique<RecordingEnum>(names_);
                e->refused = refused_;
                modes_ = e.get();
                return e;
            });
        list_ = std::make_unique<QComboBox>();
        engines_->SetEngineList(list_.get());
        engineList_ = std::make_unique<EngineList>(*list_, *engines_, host_);
        AppState.SpeechAvailable = false;
    }
    void cleanup()
    {
        AppState.SpeechAvailable = true;
        ReleaseSpeech();
        AppState.SpeechAvailable = false;
        engineList_.reset();
        engines_.reset();
        list_.reset();
        names_ = QStringList{"Первый", "Второй", "Третий"};
    }

    void setUpSelectsTheStoredMode_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("speaking");
        QTest::newRow("fresh") << -1 << 0 << "Первый";
        QTest::newRow("second") << 1 << 1 << "Второй";
        QTest::newRow("last") << 2 << 2 << "Третий";
        // Past the end: nothing shown, and the last listed mode speaks.
        QTest::newRow("past the end") << 7 << -1 << "Третий";
    }
    void setUpSelectsTheStoredMode()
    {
        QFETCH(int, stored);
        QFETCH(int, shown);
        QFETCH(QString, speaking);
        if (stored >= 0)
            WriteSettingDword(QStringLiteral("TTSEngine"), std::uint32_t(stored));
        QVERIFY(SetUpSpeech());
        QCOMPARE(list_->count(), 3);
        QCOMPARE(list_->itemText(0), QStringLiteral("Первый"));
        QCOMPARE(list_->currentIndex(), shown);
        QCOMPARE(modes_->selectedNames, QStringList{speaking});
        QCOMPARE(speech_.SelectedMode->szModeName, speaking);
        QVERIFY(speech_.Audio);
        QVERIFY(Engine());
        QCOMPARE(Engine()->sinks.size(), std::size_t(1));
        QCOMPARE(Engine()->sinks.begin()->second, speech_.NotifySink.get());
        QCOMPARE(Engine()->sinks.begin()->first, speech_.SinkKey);
        QCOMPARE(speech_.EngineAttributes, Engine()->QueryAttributes());
    }

    // The stored voice is found by its identity wherever it is now listed;
    // when it is gone, the first (the default) mode speaks and the status bar
    // says so. "TTSEngine" follows what is shown.
    void setUpFindsTheStoredVoice_data()
    {
        QTest::addColumn<QString>("voice");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("status");
        QTest::newRow("in its place") << "test:Второй" << 1 << 1 << QString();
        QTest::newRow("moved") << "test:Третий" << 0 << 2 << QString();
        QTest::newRow("gone") << "test:Четвёртый" << 2 << 0 << StoredVoice::MissingText("test:Четвёртый");
    }
    void setUpFindsTheStoredVoice()
    {
        QFETCH(QString, voice);
        QFETCH(int, stored);
        QFETCH(int, shown);
        QFETCH(QString, status);
        WriteSettingString(QStringLiteral("TTSVoice"), voice);
        WriteSettingDword(QStringLiteral("TTSEngine"), std::uint32_t(stored));
        QVERIFY(SetUpSpeech());
        QVERIFY(!engines_->AwaitingStoredVoice());
        QCOMPARE(list_->currentIndex(), shown);
        QCOMPARE(modes_->selectedNames, QStringList{names_[shown]});
        QCOMPARE(ReadSettingDword(QStringLiteral("TTSEngine"), 99), std::uint32_t(shown));
        QCOMPARE(StoredVoice::Identity(), voice);
        QCOMPARE(host_.Activity(), status);
        // Nothing was waited for: what waits for the voice runs at once.
        bool ran = false;
        engines_->WhenStoredVoiceSettled([&] { ran = true; });
        QVERIFY(ran);
    }

    void setUpFails_data()
    {
        QTest::addColumn<bool>("noModes");
        QTest::addColumn<bool>("refuse");
        QTest::newRow("no modes") << true << false;
        QTest::newRow("mode refuses") << false << true;
    }
    void setUpFails()
    {
        QFETCH(bool, noModes);
        QFETCH(bool, refuse);
        if (noModes)
            names_.clear();
        if (refuse)
            refused_ = names_;
        QVERIFY(!SetUpSpeech());
        QVERIFY(!speech_.Engine);
        QVERIFY(!speech_.NotifySink);
        QVERIFY(!speech_.ModeEnumerator);
        QVERIFY(!speech_.Audio);
    }

    void choosingSwitchesAndStores()
    {
        QVERIFY(SetUpSpeech());
        AppState.SpeechAvailable = true;
        RecordingEngine *before = Engine();
        list_->setCurrentIndex(2);
        EngineListSelEndOk();
        QCOMPARE(ReadSettingDword(QStringLiteral("TTSEngine"), 99), 2u);
        QCOMPARE(StoredVoice::Identity(), QStringLiteral("test:Третий"));
        QVERIFY(Engine() && Engine() != before);
        QCOMPARE(speech_.SelectedMode->szModeName, QStringLiteral("Третий"));
        QCOMPARE(Engine()->sinks.size(), std::size_t(1));
        QVERIFY(speech_.EngineAttributes == Engine()->QueryAttributes());
        // The new mode keeps its own speed and pitch until a slider moves.
        QVERIFY(Engine()->attributes.speeds.empty());
    }

    void aModeThatCannotSpeakKeepsThePreviousOne()
    {
        refused_ = QStringList{"Второй"};
        WriteSettingDword(QStringLiteral("TTSEngine"), 0);
        QVERIFY(SetUpSpeech());
        AppState.SpeechAvailable = true;
        RecordingEngine *before = Engine();
        list_->setCurrentIndex(1);
        EngineListSelEndOk();
        QCOMPARE(Engine(), before);
        QCOMPARE(Engine()->sinks.size(), std::size_t(1));
        QCOMPARE(speech_.SelectedMode->szModeName, QStringLiteral("Первый"));
        QCOMPARE(list_->currentIndex(), 0);
        QCOMPARE(ReadSettingDword(QStringLiteral("TTSEngine"), 99), 0u);
        QCOMPARE(StoredVoice::Identity(), QStringLiteral("test:Первый"));
        QVERIFY(speech_.ModeEnumerator);
        // A later choice still works.
        list_->setCurrentIndex(2);
        EngineListSelEndOk();
        QCOMPARE(speech_.SelectedMode->szModeName, QStringLiteral("Третий"));
    }

    void cancelRestoresTheStoredItem()
    {
        WriteSettingDword(QStringLiteral("TTSEngine"), 1);
        QVERIFY(SetUpSpeech());
        list_->setCurrentIndex(2);
        EngineListSelEndCancel();
        QCOMPARE(list_->currentIndex(), 1);
        QCOMPARE(modes_->selectedNames, QStringList{"Второй"});
    }

    // The list's own signals reach the notifications.
    void theListIsWired()
    {
        WriteSettingDword(QStringLiteral("TTSEngine"), 1);
        QVERIFY(SetUpSpeech());
        AppState.SpeechAvailable = true;
        list_->show();
        // The drop-down closed without a choice: the stored item comes back.
        list_->showPopup();
        QTRY_VERIFY(list_->view()->isVisible());
        list_->setCurrentIndex(2);
        list_->hidePopup();
        QTRY_COMPARE(list_->currentIndex(), 1);
        QCOMPARE(speech_.SelectedMode->szModeName, QStringLiteral("Второй"));
        // A key on the closed list is a choice.
        list_->setFocus();
        QTest::keyClick(list_.get(), Qt::Key_Down);
        QCOMPARE(list_->currentIndex(), 2);
        QCOMPARE(speech_.SelectedMode->szModeName, QStringLiteral("Третий"));
        QCOMPARE(ReadSettingDword(QStringLiteral("TTSEngine"), 99), 2u);
    }

    void releaseEmptiesEverything()
    {
        QVERIFY(SetUpSpeech());
        AppState.SpeechAvailable = true;
        ReleaseSpeech();
        QVERIFY(!speech_.Engine && !speech_.NotifySink && !speech_.ModeEnumerator
                && !speech_.SelectedMode && !speech_.Audio
                && !speech_.EngineAttributes);
        QCOMPARE(list_->count(), 0);
    }
};

QTEST_MAIN(TestEngineSelection)
#include "tst_engineselection.moc"
