#pragma once
// The real main window, with the user's answers to its questions and dialogs
// given by the test instead of a user.
#include "shell/MainWindow.h"

#include <QColor>
#include <QStringList>
#include <functional>

class TestWindow : public MainWindow {
public:
    using MainWindow::MainWindow;

    PromptAnswer Ask(const QString &text, bool) override
    {
        questions << text;
        return answering ? answering() : answer;
    }
    void ShowInformation(const QString &text) override { messages << text; }
    std::optional<FileChoice> ChooseFile(bool, const QString &, std::uint32_t) override { return fileChoice; }
    std::optional<QString> ChooseMp3File(const QString &proposed) override
    {
        mp3Proposed << proposed;
        return mp3Choice;
    }
    std::optional<QString> ChooseRecordingFile(const QString &current) override
    {
        recordingProposed << current;
        return recordingChoice;
    }
    QColor PickColour(const QColor &initial) override { return colour ? colour(initial) : initial; }

    QStringList questions;
    QStringList messages;
    PromptAnswer answer = PromptAnswer::Cancel;
    std::function<PromptAnswer()> answering;   // when set, answers in place of `answer`
    std::optional<FileChoice> fileChoice;
    QStringList mp3Proposed;              // what each MP3 dialog proposed
    std::optional<QString> mp3Choice;     // its answer
    QStringList recordingProposed;              // what each "..." of the options started at
    std::optional<QString> recordingChoice;     // its answer
    std::function<QColor(const QColor &)> colour;
};
