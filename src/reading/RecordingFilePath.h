#pragma once
#include <QString>

// Where a recording is written: "Mp3File" itself when it is an absolute path;
// a relative one in the folder of the document, or in the home folder for a
// document without a file, never in whatever folder the program was started
// from. Always an absolute, clean path.
QString RecordingFilePath(const QString &mp3File, const QString &documentFile, bool unnamed);
