#pragma once
// The real main window through the whole of start-up, with a recording
// engine in place of the system's speech engines.
#include "support/RecordingEngine.h"
#include "support/TestWindow.h"

#include <memory>

inline std::unique_ptr<TestWindow> StartSpeakingWindow()
{
    auto window = std::make_unique<TestWindow>(
        [] { return std::make_unique<RecordingEnum>(QStringList{QStringLiteral("Тестовый голос")}); });
    if (!window->CreateWindows())
        return nullptr;
    window->SetUpSpeech();
    window->ApplyStartupSettings();
    return window;
}

// The engine the window's speech selected, when it is the recording one.
inline RecordingEngine *RecordingEngineOf(MainWindow &window)
{
    return dynamic_cast<RecordingEngine *>(window.Speech().Engine.get());
}
