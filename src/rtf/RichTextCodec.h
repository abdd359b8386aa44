#pragma once
#include "rtf/RtfReader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

class QTextDocument;

// The two places where rich-text files meet the editor: RTF bytes into a
// document, and a document out as RTF bytes.
bool RichBytesToDocument(QByteArrayView bytes, QTextDocument &document);
// The same for a long read that is followed and can be given up: goOn is
// told how many of the bytes are in the document so far; false gives up.
RtfReadResult RichBytesToDocument(QByteArrayView bytes, QTextDocument &document, const RtfReadWatch &goOn);
std::optional<QByteArray> DocumentToRichBytes(const QTextDocument &document);
