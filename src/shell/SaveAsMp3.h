#pragma once
#include <QString>

class Mp3ExportJob;

// "Сохранить в MP3...": asks for an MP3 file (the document's name with
// ".mp3" proposed) and exports the editor's text as it stands, unsaved edits
// included, in the background, its progress and a cancel button in the
// status bar. The editor and readings go on meanwhile; a second export while
// one runs is refused with a message, and a failure is shown as one.
void SaveDocumentAsMp3();

// The name proposed for the export of the document at path.
QString ProposedMp3Name(const QString &documentPath);

// The window's export job; created with the first export.
Mp3ExportJob *WindowMp3Export();
