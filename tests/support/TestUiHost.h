#pragma once
// A stand-in for the main window, for tests of the parts below the shell: it
// keeps what is shown in the status bar and the title, and answers the
// questions and dialogs as the test tells it.
#include "core/UiHost.h"

#include <QColor>
#include <QMap>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

class TestUiHost : public UiHost {
public:
    QWidget *DialogParent() override { return parent; }
    void SetStatusPart(StatusPart part, const QString &text) override { parts[int(part)] = text; }
    QString StatusPartText(StatusPart part) const override { return parts.value(int(part)); }
    void SetWindowTitle(const QString &text) override { title = text; }
    void FocusEditor() override { ++focusRequests; }
    PromptAnswer Ask(const QString &text, bool withCancel) override
    {
        questions << text;
        Q_UNUSED(withCancel);
        return answering ? answering(text) : answer;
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
    void BeginProgress(const QString &what, std::function<void()> cancel) override
    {
        progressShown << what;
        progress.clear();
        cancelProgress = std::move(cancel);
    }
    void SetProgress(int percent) override
    {
        progress << percent;
        if (onProgress)
            onProgress(percent);
    }
    void EndProgress() override
    {
        ++progressEnded;
        cancelProgress = {};
    }

    // The long piece of work about to start is given up once it has got to
    // `percent`; below 0, as soon as it is shown (in the first event after).
    void GiveUpAt(int percent)
    {
        if (percent < 0) {
            QTimer::singleShot(0, [this] {
                if (cancelProgress)
                    cancelProgress();
            });
            return;
        }
        onProgress = [this, percent](int now) {
            if (now >= percent && cancelProgress)
                cancelProgress();
        };
    }

    // Status bar part 6, where readings and recordings report.
    QString Activity() const { return StatusPartText(StatusPart::Activity); }

    QWidget *parent = nullptr;
    QMap<int, QString> parts;
    QString title;
    int focusRequests = 0;
    QStringList questions;
    QStringList messages;
    PromptAnswer answer = PromptAnswer::Cancel;
    std::function<PromptAnswer(const QString &)> answering;   // when set, answers in place of `answer`
    std::optional<FileChoice> fileChoice;
    QStringList mp3Proposed;              // what each MP3 dialog proposed
    std::optional<QString> mp3Choice;     // its answer
    QStringList recordingProposed;              // what each "..." of the options started at
    std::optional<QString> recordingChoice;     // its answer
    std::function<QColor(const QColor &)> colour;
    QStringList progressShown;                  // what each long piece of work was called
    QList<int> progress;                        // the percentages of the last one
    int progressEnded = 0;
    std::function<void()> cancelProgress;       // its way to give up, while it runs
    std::function<void(int)> onProgress;        // told every percentage (may cancel)
};
