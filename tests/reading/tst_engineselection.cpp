// Engine selection over a stand-in enumerator; the sound output is the
// private server's.
#include "support/RecordingEngine.h"
#include "support/TestHome.h"
#include "core/AppState.h"
#include "core/SettingsStore.h"
#include "speech/AudioDestination.h"
#include "reading/EngineList.h"
#include "reading/EngineSelection.h"
#include "reading/StoredVoice.h"
#include "shell/StatusBar.h"
#include "speech/SpeechObjects.h"
#include "reading/TTSNotifySink.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

class TestEngineSelection : public QObject {
    Q_OBJECT

    TRecordingEnum *modes_ = nullptr;   // owned by SpeechObjects once created
    QStringList names_{"Первый", "Второй", "Третий"};
    QStringList refused_;
    std::unique_ptr<QComboBox> list_;

    TRecordingEngine *Engine() { return static_cast<TRecordingEngine *>(SpeechObjects.Engine.get()); }

private slots:
    void init()
    {
        ResetTestHome();
        refused_.clear();
        SetModeEnumeratorFactory([this] {
            auto e = std::make_unique<TRecordingEnum>(names_);
            e->refused = refused_;
            modes_ = e.get();
            return e;
        });
        list_ = std::make_unique<QComboBox>();
        AppState.EngineListWindow = list_.get();
        AppState.ComInitialized = true;
        AppState.SpeechAvailable = false;
    }
    void cleanup()
    {
        AppState.SpeechAvailable = true;
        ReleaseSpeech();
        AppState.SpeechAvailable = false;
        AppState.EngineListWindow = nullptr;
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
        QCOMPARE(SpeechObjects.SelectedMode->szModeName, speaking);
        QVERIFY(SpeechObjects.AudioDestination);
        QVERIFY(Engine());
        QCOMPARE(Engine()->sinks.size(), std::size_t(1));
        QCOMPARE(Engine()->sinks.begin()->second, SpeechObjects.NotifySink.get());
        QCOMPARE(Engine()->sinks.begin()->first, SpeechObjects.SinkKey);
        QCOMPARE(SpeechObjects.EngineAttributes, Engine()->QueryAttributes());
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
        QTest::newRow("gone") << "test:Четвёртый" << 2 << 0 << StoredVoiceMissingText("test:Четвёртый");
    }
    void setUpFindsTheStoredVoice()
    {
        QFETCH(QString, voice);
        QFETCH(int, stored);
        QFETCH(int, shown);
        QFETCH(QString, status);
        QWidget window;
        AppState.StatusBarWindow = new TStatusBar(&window);
        WriteSettingString(QStringLiteral("TTSVoice"), voice);
        WriteSettingDword(QStringLiteral("TTSEngine"), std::uint32_t(stored));
        QVERIFY(SetUpSpeech());
        QVERIFY(!AwaitingStoredVoice());
        QCOMPARE(list_->currentIndex(), shown);
        QCOMPARE(modes_->selectedNames, QStringList{names_[shown]});
        QCOMPARE(ReadSettingDword(QStringLiteral("TTSEngine"), 99), std::uint32_t(shown));
        QCOMPARE(StoredVoice(), voice);
        QCOMPARE(StatusPart(6), status);
        // Nothing was waited for: what waits for the voice runs at once.
        bool ran = false;
        WhenStoredVoiceSettled([&] { ran = true; });
        QVERIFY(ran);
        AppState.StatusBarWindow = nullptr;
    }

    void setUpFails_data()
    {
        QTest::addColumn<bool>("com");
        QTest::addColumn<bool>("noModes");
        QTest::addColumn<bool>("refuse");
        QTest::newRow("no speech objects") << false << false << false;
        QTest::newRow("no modes") << true << true << false;
        QTest::newRow("mode refuses") << true << false << true;
    }
    void setUpFails()
    {
        QFETCH(bool, com);
        QFETCH(bool, noModes);
        QFETCH(bool, refuse);
        AppState.ComInitialized = com;
        if (noModes)
            names_.clear();
        if (refuse)
            refused_ = names_;
        QVERIFY(!SetUpSpeech());
        QVERIFY(!SpeechObjects.Engine);
        QVERIFY(!SpeechObjects.NotifySink);
        if (com) {
            QVERIFY(!SpeechObjects.ModeEnumerator);
            QVERIFY(!SpeechObjects.AudioDestination);
        }
    }

    void choosingSwitchesAndStores()
    {
        QVERIFY(SetUpSpeech());
        AppState.SpeechAvailable = true;
        TRecordingEngine *before = Engine();
        list_->setCurrentIndex(2);
        EngineListSelEndOk();
        QCOMPARE(ReadSettingDword(QStringLiteral("TTSEngine"), 99), 2u);
        QCOMPARE(StoredVoice(), QStringLiteral("test:Третий"));
        QVERIFY(Engine() && Engine() != before);
        QCOMPARE(SpeechObjects.SelectedMode->szModeName, QStringLiteral("Третий"));
        QCOMPARE(Engine()->sinks.size(), std::size_t(1));
        QVERIFY(SpeechObjects.EngineAttributes == Engine()->QueryAttributes());
        // The new mode keeps its own speed and pitch until a slider moves.
        QVERIFY(Engine()->attributes.speeds.empty());
    }

    void aModeThatCannotSpeakKeepsThePreviousOne()
    {
        refused_ = QStringList{"Второй"};
        WriteSettingDword(QStringLiteral("TTSEngine"), 0);
        QVERIFY(SetUpSpeech());
        AppState.SpeechAvailable = true;
        TRecordingEngine *before = Engine();
        list_->setCurrentIndex(1);
        EngineListSelEndOk();
        QCOMPARE(Engine(), before);
        QCOMPARE(Engine()->sinks.size(), std::size_t(1));
        QCOMPARE(SpeechObjects.SelectedMode->szModeName, QStringLiteral("Первый"));
        QCOMPARE(list_->currentIndex(), 0);
        QCOMPARE(ReadSettingDword(QStringLiteral("TTSEngine"), 99), 0u);
        QCOMPARE(StoredVoice(), QStringLiteral("test:Первый"));
        QVERIFY(SpeechObjects.ModeEnumerator);
        // A later choice still works.
        list_->setCurrentIndex(2);
        EngineListSelEndOk();
        QCOMPARE(SpeechObjects.SelectedMode->szModeName, QStringLiteral("Третий"));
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
        ConnectEngineList(list_.get());
        list_->show();
        // The drop-down closed without a choice: the stored item comes back.
        list_->showPopup();
        QTRY_VERIFY(list_->view()->isVisible());
        list_->setCurrentIndex(2);
        list_->hidePopup();
        QTRY_COMPARE(list_->currentIndex(), 1);
        QCOMPARE(SpeechObjects.SelectedMode->szModeName, QStringLiteral("Второй"));
        // A key on the closed list is a choice.
        list_->setFocus();
        QTest::keyClick(list_.get(), Qt::Key_Down);
        QCOMPARE(list_->currentIndex(), 2);
        QCOMPARE(SpeechObjects.SelectedMode->szModeName, QStringLiteral("Третий"));
        QCOMPARE(ReadSettingDword(QStringLiteral("TTSEngine"), 99), 2u);
    }

    void releaseEmptiesEverything()
    {
        QVERIFY(SetUpSpeech());
        AppState.SpeechAvailable = true;
        ReleaseSpeech();
        QVERIFY(!SpeechObjects.Engine && !SpeechObjects.NotifySink && !SpeechObjects.ModeEnumerator
                && !SpeechObjects.SelectedMode && !SpeechObjects.AudioDestination
                && !SpeechObjects.EngineAttributes);
        QCOMPARE(list_->count(), 0);
        QVERIFY(!AppState.ComInitialized);
    }
};

QTEST_MAIN(TestEngineSelection)
#include "tst_engineselection.moc"
