#pragma once
#include "editor/FileStamp.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <atomic>

// Reading a document file whole, so that nothing in the editor changes unless
// every byte arrived. Only regular files are documents: a named pipe would
// wait for a writer forever and a device may never end, so anything else is
// refused without being waited on.
enum class FileReadResult {
    Ok,
    Missing,    // nothing at the path
    NotAFile,   // a directory, pipe, device or socket
    Unreadable, // there, but it cannot be opened; error holds the system's reason
    TooLarge,   // more than limit bytes
    Failed,     // a read failed midway; error holds the system's reason
    Cancelled,  // given up through the flag before the end
};

// The steps of ReadWholeFile, for a reader that takes the file a part at a
// time: opens path as a document file (Ok: file is open for reading, and
// no larger than limit bytes as it is now) ...
FileReadResult OpenDocumentFile(const QString &path, qint64 limit, QFile &file, QString &error,
                                FileStamp *stamp = nullptr);
// ... and appends up to count more bytes of it to bytes, fewer at its end;
// TooLarge once bytes would pass limit.
FileReadResult ReadFileBytes(QFile &file, qint64 count, qint64 limit, QByteArray &bytes, QString &error,
                             const std::atomic<bool> *cancelled = nullptr);

// stamp, when given, receives the state of the file as it was opened.
FileReadResult ReadWholeFile(const QString &path, qint64 limit, QByteArray &bytes, QString &error,
                             FileStamp *stamp = nullptr);
