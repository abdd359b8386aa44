#pragma once
#include <QString>

// Opens the file with the desktop's default application for plain text
// (the MIME type text/plain), whatever the file's name says it is: a
// ".ini" file would otherwise go to whatever handles configuration files.
// Does not wait for the application. On failure (no such application, or it
// cannot be started) returns false and `failure` holds the reason in the
// user's words.
bool OpenAsPlainText(const QString &path, QString *failure);
