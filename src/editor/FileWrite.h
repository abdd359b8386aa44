#pragma once
#include <QByteArray>
#include <QString>

// Writing a document file whole, so that a failed write never leaves only
// part of the text behind.
//
// A file with one name gets a new file written beside it that then takes its
// place, with the old one's owner and permissions; a failure leaves the old
// file as it was.
//
// A file with several names (hard links) must stay the same file, or its
// other names would keep the old text; so must a file that a new one could
// not replace as it is: another user's file (its owner cannot be given back),
// or one in a folder that takes no new file or refuses the rename. The text is
// first written whole to a copy beside it (in a place of this user's own when
// its folder takes no new file), then over the file itself, and the copy is
// removed. If the copy cannot be made nothing is touched; if writing over the
// file fails, the copy is kept and named, so the text is whole somewhere.
struct FileWriteResult {
    bool ok = false;
    QString error;      // the system's reason when not ok
    QString keptCopy;   // the copy holding the whole text, when the file itself may be incomplete
};

// path: the file itself (links already resolved).
FileWriteResult WriteWholeFile(const QString &path, const QByteArray &bytes);
