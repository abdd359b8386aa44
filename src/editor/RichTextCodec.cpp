#include "editor/RichTextCodec.h"

#include "editor/RtfReader.h"
#include "editor/RtfWriter.h"

#include <QTextDocument>

bool RichBytesToDocument(QByteArrayView bytes, QTextDocument &document)
{
    return ReadRtf(bytes, document);
}

std::optional<QByteArray> DocumentToRichBytes(const QTextDocument &document)
{
    return WriteRtf(document);
}
