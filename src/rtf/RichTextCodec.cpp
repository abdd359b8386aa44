#include "rtf/RichTextCodec.h"

#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QTextDocument>

bool RichBytesToDocument(QByteArrayView bytes, QTextDocument &document)
{
    return ReadRtf(bytes, document);
}

RichRead RichBytesToDocument(QByteArrayView bytes, QTextDocument &document,
                             const std::function<bool(qsizetype done, qsizetype total)> &goOn)
{
    switch (ReadRtf(bytes, document, goOn)) {
    case RtfReadResult::Read: return RichRead::Read;
    case RtfReadResult::NotRtf: return RichRead::NotRich;
    case RtfReadResult::GivenUp: break;
    }
    return RichRead::GivenUp;
}

std::optional<QByteArray> DocumentToRichBytes(const QTextDocument &document)
{
    return WriteRtf(document);
}
