#pragma once
#include <QColor>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

// The seven parts of the status bar, by what they show.
enum class StatusPart {
    Position = 0,   // caret position or selection size
    Size = 1,       // document size
    Percent = 2,    // caret position in per cent
    Keyboard = 3,   // keyboard language
    CodePage = 4,
    Insert = 5,     // insert or overwrite
    Activity = 6,   // reading and recording
};

enum class PromptAnswer { Yes, No, Cancel };

struct FileChoice {
    QString path;
    std::uint32_t type = 1;   // the 1-based file type left selected
};

// What code below the shell needs of the main window: a parent for its
// dialogs, the status bar, the title, the focus, and the user's answers to
// its questions. The main window implements it; whoever needs it is handed it.
class UiHost {
public:
    virtual ~UiHost() = default;

    virtual QWidget *DialogParent() = 0;
    virtual void SetStatusPart(StatusPart part, const QString &text) = 0;
    virtual QString StatusPartText(StatusPart part) const = 0;
    virtual void SetWindowTitle(const QString &title) = 0;
    virtual void FocusEditor() = 0;

    // Questions and messages owned by the main window, captioned "Ondravelix".
    virtual PromptAnswer Ask(const QString &text, bool withCancel) = 0;
    virtual void ShowInformation(const QString &text) = 0;
    // The file dialogs of the document commands, starting at file type `type`.
    virtual std::optional<FileChoice> ChooseFile(bool save, const QString &proposed, std::uint32_t type) = 0;
    // The save dialog of an export to MP3, `proposed` preselected; nothing
    // when the user cancels.
    virtual std::optional<QString> ChooseMp3File(const QString &proposed) = 0;
    // The options dialog's "...": the file recordings go to, starting at
    // `current`; nothing when the user cancels.
    virtual std::optional<QString> ChooseRecordingFile(const QString &current) = 0;
    // The colour chooser: the chosen colour, or `initial` when the user cancels.
    virtual QColor PickColour(const QColor &initial) = 0;

    // Work that takes a while and keeps the window answering meanwhile (a
    // large file opened): the window shows `what` and how far it got, and
    // takes no other input than `cancel`, which gives the work up.
    virtual void BeginProgress(const QString &what, std::function<void()> cancel) = 0;
    virtual void SetProgress(int percent) = 0;
    virtual void EndProgress() = 0;
};
