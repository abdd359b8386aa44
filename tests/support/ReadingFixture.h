#pragma once
// The parts a reading and a recording need, without the main window: an
// editor in a plain window, the document, the speech objects, a UiHost that
// keeps the status bar's texts, and a stand-in for the shell's dispatcher that
// stops the reading on Command::StopReading and keeps every command sent.
#include "support/RecordingEngine.h"
#include "support/TestHome.h"
#include "support/TestUiHost.h"

#include "core/AppState.h"
#include "core/DocumentState.h"
#include "core/MainThread.h"
#include "core/Settings.h"
#include "editor/EditorControl.h"
#include "editor/EditorSetup.h"
#include "reading/EngineSelection.h"
#include "reading/ReadingAloud.h"
#include "reading/RecordingControl.h"
#include "reading/TTSNotifySink.h"
#include "reading/VoiceControls.h"
#include "speech/SpeechObjects.h"

#include <QList>
#include <QUuid>
#include <QWidget>
#include <memory>

struct ReadingFixture {
    TestUiHost host;
    DocumentState document;
    SpeechObjects speech;
    VoiceControls voice{speech};   // the stored slider positions, no sliders
    std::unique_ptr<QWidget> window;
    EditorControl *editor = nullptr;   // a child of window
    std::unique_ptr<ReadingAloud> reading;
    std::unique_ptr<RecordingControl> recording;
    std::unique_ptr<EngineSelection> engines;
    RecordingEngine *engine = nullptr;   // owned by speech, when given one
    QList<Command> commands;

    // A fresh user (unless `freshUser` is false: the settings stay) and
    // editor; the run's flags as start-up leaves them.
    void SetUp(bool freshUser = true)
    {
        if (freshUser)
            ResetTestHome();
        AppState = AppStateRecord();
        AppState.RTFWordWrap = NoWordWrap;
        AppState.SpeakColor = 0xFF0000;
        AppState.Delta = 7;
        host = TestUiHost();
        commands.clear();
        // A new document, whatever the case before left.
        document.SetCurrentEncoding(Win1251);
        document.SetDocumentFormat(PlainText);
        document.SetCurrentFile(NonameFile);
        window = std::make_unique<QWidget>();
        editor = CreateEditor(window.get(), document);
        reading = std::make_unique<ReadingAloud>(*editor, document, speech, host);
        SetCommandHandler([this](Command c) {
            commands << c;
            if (c == Command::StopReading && reading && AppState.SpeechAvailable)
                reading->StopReading();
        });
    }

    // A recording engine as the engine in use, its sink the reading's.
    void GiveRecordingEngine(const QString &modeName = QStringLiteral("Тестовый голос"))
    {
        auto e = std::make_unique<RecordingEngine>();
        engine = e.get();
        speech.Engine = std::move(e);
        speech.EngineAttributes = engine->QueryAttributes();
        speech.SelectedMode = std::make_unique<TTSMODEINFO>(TTSMODEINFO{QUuid::createUuid(), modeName, QStringLiteral("test:") + modeName});
        speech.NotifySink = std::make_unique<TTSNotifySink>(*reading);
        engine->Register(speech.NotifySink.get(), &speech.SinkKey);
        AppState.SpeechAvailable = true;
    }

    // Speech as start-up brings it up: the system's engines unless the test
    // gives its own; the list, when given, shows the modes.
    bool SetUpSpeech(QComboBox *list = nullptr, EngineSelection::EnumeratorFactory modes = {})
    {
        engines = std::make_unique<EngineSelection>(
            speech, voice, host, [this] { return std::make_unique<TTSNotifySink>(*reading); }, std::move(modes));
        engines->SetEngineList(list);
        AppState.SpeechAvailable = engines->SetUpSpeech();
        return AppState.SpeechAvailable;
    }
    void ReleaseSpeech()
    {
        if (!engines)
            return;
        AppState.SpeechAvailable = true;
        engines->ReleaseSpeech();
        engines.reset();
    }

    // The stopwatch and the recorder of "Mp3Buffer" KB, as start-up makes them.
    void CreateRecording() { recording = std::make_unique<RecordingControl>(*reading, document, host); }
    void FreeRecording() { recording.reset(); }

    void TearDown()
    {
        if (AppState.Speaking && reading)
            reading->StopReading();
        recording.reset();
        ReleaseSpeech();
        SetCommandHandler({});
        speech.EngineAttributes = nullptr;
        speech.Engine.reset();
        speech.NotifySink.reset();
        speech.SelectedMode.reset();
        engine = nullptr;
        reading.reset();
        window.reset();
        editor = nullptr;
        AppState = AppStateRecord();
    }
};
