#pragma once
#include <QPointer>
#include <QString>
#include <memory>

class DocumentState;
class EditorControl;
class Mp3ExportBar;
class Mp3ExportJob;
class QStatusBar;
class UiHost;

// "Сохранить в MP3...": asks for an MP3 file (the document's name with
// ".mp3" proposed) and exports the editor's text as it stands, unsaved edits
// included, in the background, with its progress and a cancel button in the
// status bar. The editor and readings go on meanwhile; a second export while
// one runs is refused with a message, and a failure is shown as one. Owned
// by the main window; an export still running when it goes is cancelled and
// leaves no file.
class SaveAsMp3 {
public:
    SaveAsMp3(EditorControl &editor, DocumentState &document, UiHost &host, QStatusBar &statusBar);
    ~SaveAsMp3();

    // The command's action.
    void Run();

    Mp3ExportJob &Job() { return *job_; }
    // The status bar's view of the export; null once the status bar is gone.
    Mp3ExportBar *Bar() const;

    // The file proposed for the export of the document at documentPath.
    static QString ProposedName(const QString &documentPath);

private:
    EditorControl &editor_;
    DocumentState &document_;
    UiHost &host_;
    std::unique_ptr<Mp3ExportJob> job_;
    QPointer<Mp3ExportBar> bar_;
};
