#pragma once
#include "editor/FileRead.h"
#include "editor/FileStamp.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

class DocumentState;
class EditorControl;
class LineEnds;
class QTextDocument;
class RecentFiles;
class UiHost;

// What became of a save: written, refused by the system (the user was told
// why), or given up by the user (a dialog or a question answered so).
enum class SaveResult { Saved, Failed, Cancelled };

// Reading a file into the editor and writing the editor back, byte for byte.
// A load that fails leaves the editor and the document state as they were; a
// save that fails leaves the file on disk as it was (see WriteWholeFile) and
// the document as it was, modified. A file another program wrote since it was
// read or saved here is overwritten only when the user agrees. A reading of
// the document is stopped (Command::StopReading) before its text is replaced.
class DocumentFiles {
public:
    DocumentFiles(EditorControl &editor, DocumentState &document, UiHost &host);

    // Where every successful load is recorded and the caret of a document
    // left is kept; none: nothing is recorded.
    void SetRecentFiles(RecentFiles *recent) { recent_ = recent; }

    bool LoadDocument(const QString &path, std::uint32_t format);
    // Plain files of at least this many bytes open in pieces, the window
    // answering meanwhile and showing how far it got (OpenLargePlainFile).
    void SetPiecesFrom(qint64 bytes) { piecesFrom_ = bytes; }
    // The last load was given up by the user (not a fault of the file).
    bool LastLoadCancelled() const { return cancelled_; }
    bool SaveDocument();        // true: written
    SaveResult SaveDocumentAs(); // command 27; the name and type change only once written
    void OpenDocument();        // command 8, after QuerySaveChanges
    void NewDocument();         // command 7
    // True: the document may be replaced or dropped (unchanged, not to be
    // saved, or saved now). False when the user cancels or the save did not
    // succeed: whatever asked must not go on.
    bool QuerySaveChanges();
    void SetWindowTitle(const QString &path);
    void ShowLastError(const QString &systemText);

private:
    // True when the read did not give the file (the user was told why, if
    // there is something to tell).
    bool ReadFailed(FileReadResult result, const QString &path, const QString &error);
    bool OpensInPieces(const QString &path) const;
    // An RTF file read as doc (owned from here; null: it was not RTF, which
    // the user is told) goes into the editor.
    bool ShowRichDocument(QTextDocument *doc, const QString &path);
    // The file's text is in the editor: the document becomes that file.
    bool Loaded(const QString &path, const FileStamp &stamp);
    void ConvertToFormat(std::uint32_t format);
    // The document's bytes as a file of format would hold them; ends, for a
    // plain document, receives the line-end record of those bytes.
    std::optional<QByteArray> BytesAs(std::uint32_t format, LineEnds *ends) const;
    SaveResult WriteDocument(const QString &path, std::uint32_t format);

    EditorControl &editor_;
    DocumentState &document_;
    UiHost &host_;
    RecentFiles *recent_ = nullptr;
    // The state of the document's file when it was last read or written
    // here, and that file's path with links resolved.
    std::optional<FileStamp> loaded_;
    QString loadedTarget_;
    qint64 piecesFrom_ = qint64(4) << 20;
    bool cancelled_ = false;
};
