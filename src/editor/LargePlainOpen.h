#pragma once
#include "core/Encoding.h"
#include "editor/FileRead.h"
#include "editor/FileStamp.h"

#include <QString>
#include <array>

class EditorControl;
class UiHost;

struct LargePlainOpenResult {
    FileReadResult read = FileReadResult::Ok;   // Cancelled: the user gave it up
    QString error;
    FileStamp stamp;
    Encoding encoding = Win1251;
};

// Opens a plain-text file too large to open in one go without holding up the
// window: a PlainFileLoader reads and decodes it, the editor takes its pieces
// a slice at a time between the window's events (EditorControl::
// BeginPlainLoad), and the host shows how far it got with a way to give up.
// Returns once the document is in the editor, or once the open failed or was
// given up, the editor then as it was before. displays: the table each
// encoding is shown through.
LargePlainOpenResult OpenLargePlainFile(EditorControl &editor, UiHost &host, const QString &path,
                                        const std::array<Encoding, 4> &displays);
