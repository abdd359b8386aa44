#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <optional>

class QTextDocument;

// The two places where rich-text files meet the editor: RTF bytes into a
// document, and a document out as RTF bytes.
bool RichBytesToDocument(QByteArrayView bytes, QTextDocument &document);
std::optional<QByteArray> DocumentToRichBytes(const QTextDocument &document);
