#include "editor/RichTextCodec.h"

#include <QTextDocument>

// Until the RTF reader and writer are in, rich-text files are refused rather
// than read or written wrongly.
bool RichBytesToDocument(QByteArrayView, QTextDocument &)
{
    return false;
}

std::optional<QByteArray> DocumentToRichBytes(const QTextDocument &)
{
    return std::nullopt;
}
