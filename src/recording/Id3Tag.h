#pragma once
#include <QByteArray>
#include <QString>

// The ID3v2.3 tag in front of every recording: a fixed set of frames and the
// title frame, 183 + title length bytes in all.
inline constexpr int Id3TemplateSize = 176;
inline constexpr int Id3MaxTitle = 259;

// The tag for a title given as its bytes (longer titles are cut to 259 bytes).
QByteArray Id3Tag(const QByteArray &title);

// The title of a recording of the document at path: "Noname.txt" for the
// unnamed document, the file's own name when it exists, otherwise empty.
// Returned as Windows-1251 bytes.
QByteArray Mp3Title(const QString &path);
