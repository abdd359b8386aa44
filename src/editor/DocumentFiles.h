#pragma once
#include <QString>
#include <cstdint>

class DocumentState;
class EditorControl;
class RecentFiles;
class UiHost;

// Reading a file into the editor and writing the editor back, byte for byte.
// A load that fails leaves the editor and the document state as they were; a
// save that fails leaves the file on disk as it was. A reading of the
// document is stopped (Command::StopReading) before its text is replaced.
class DocumentFiles {
public:
    DocumentFiles(EditorControl &editor, DocumentState &document, UiHost &host);

    // Where every successful load is recorded and the caret of a document
    // left is kept; none: nothing is recorded.
    void SetRecentFiles(RecentFiles *recent) { recent_ = recent; }

    bool LoadDocument(const QString &path, std::uint32_t format);
    bool SaveDocument();
    void SaveDocumentAs();      // command 27
    void OpenDocument();        // command 8, after QuerySaveChanges
    void NewDocument();         // command 7
    bool QuerySaveChanges();    // true: the document may be replaced or dropped
    void SetWindowTitle(const QString &path);
    void ShowLastError(const QString &systemText);

private:
    void ConvertToFormat(std::uint32_t format);

    EditorControl &editor_;
    DocumentState &document_;
    UiHost &host_;
    RecentFiles *recent_ = nullptr;
};
