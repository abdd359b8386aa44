#include "rtf/RichTextCodec.h"

#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QTextDocument>

bool RichBytesToDocument(QByteArrayView bytes, QTextDocument &document)
{
    return ReadRtf(bytes, document);
}

RtfReadResult RichBytesToDocument(QByteArrayView bytes, QTextDocument &document, const RtfReadWatch &goOn)
{
    return ReadRtf(bytes, document, goOn);
}

std::optional<QByteArray> DocumentToRichBytes(const QTextDocument &document)
{
    return WriteRtf(document);
}
