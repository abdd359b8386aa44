#include "rtf/RtfReader.h"

#include "rtf/RtfParser.h"

#include <QTextDocument>

namespace {

// Where the RTF starts, or -1 when the data is not RTF.
qsizetype RtfStart(QByteArrayView data)
{
    qsizetype i = 0;
    if (data.startsWith("\xEF\xBB\xBF"))
        i = 3;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    return data.sliced(i).startsWith("{\\rtf") ? i : -1;
}

} // namespace

bool ReadRtf(QByteArrayView data, QTextDocument &doc)
{
    const qsizetype start = RtfStart(data);
    if (start < 0)
        return false;
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    doc.clear();
    {
        RtfParser parser(data.sliced(start), doc);
        parser.run();
    }
    doc.setUndoRedoEnabled(undo);
    doc.setModified(false);
    return true;
}
