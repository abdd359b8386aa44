#pragma once
#include <QString>
#include <cstdint>

// Reading a file into the editor and writing the editor back, byte for byte.
// A load that fails leaves the editor, CurrentFile and DocumentFormat as they
// were; a save that fails leaves the file on disk as it was.
bool LoadDocument(const QString &path, std::uint32_t format);
bool SaveDocument();
void SaveDocumentAs();      // command 27
void OpenDocument();        // command 8, after QuerySaveChanges
void NewDocument();         // command 7
bool QuerySaveChanges();    // true: the document may be replaced or dropped
void SetWindowTitle(const QString &path);
void ShowLastError(const QString &systemText);
