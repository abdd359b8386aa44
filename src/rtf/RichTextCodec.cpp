#include "rtf/RichTextCodec.h"

#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QTextDocument>

bool RichBytesToDocument(QByteArrayView bytes, QTextDocument &document)
{
    return ReadRtf(bytes, document);
}

std::optional<QByteArray> DocumentToRichBytes(const QTextDocument &document)
{
    return WriteRtf(document);
}
