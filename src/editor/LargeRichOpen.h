#pragma once
#include "editor/FileRead.h"
#include "editor/FileStamp.h"

#include <QString>

class QTextDocument;
class UiHost;

struct LargeRichOpenResult {
    FileReadResult read = FileReadResult::Ok; // Cancelled: the user gave it up
    QString error;
    FileStamp stamp;
    // The document read, owned by the caller; null when the open failed or
    // the file is not RTF (read is then Ok).
    QTextDocument *document = nullptr;
};

// Opens an RTF file too large to read in one go without holding up the
// window: the file is read and its document built on a thread of their own
// while the host shows how far it got, with a way to give up. Returns once
// the document is complete, or once the open failed or was given up.
LargeRichOpenResult OpenLargeRichFile(UiHost &host, const QString &path, qint64 limit);
