#include "rtf/RtfReader.h"

#include "rtf/RtfBuildPlayer.h"
#include "rtf/RtfBuildSteps.h"
#include "rtf/RtfDocumentBuilder.h"
#include "rtf/RtfParser.h"

#include <QTextDocument>

#include <exception>
#include <thread>

namespace {

// From this size on the file is read on a thread of its own while the
// document is built from what has been read: the building, in Qt's text
// store, costs more than the reading, and the two overlap.
constexpr qsizetype kReadAlongside = 256 * 1024;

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
    return ReadRtf(data, doc, RtfReadWatch()) == RtfReadResult::Read;
}

RtfReadResult ReadRtf(QByteArrayView data, QTextDocument &doc, const RtfReadWatch &goOn)
{
    const qsizetype start = RtfStart(data);
    if (start < 0)
        return RtfReadResult::NotRtf;
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    doc.clear();
    bool givenUp = false;
    {
        RtfBuildSteps steps;
        RtfDocumentBuilder builder(doc);
        RtfParser parser(data.sliced(start), steps);
        if (goOn)
            steps.watchPosition([&parser, start] { return start + parser.position(); });
        RtfBuildPlayer player(builder);
        RtfBuildBatch batch;
        const auto build = [&] {
            while (steps.take(batch)) {
                player.play(batch);
                if (goOn && !goOn(batch.readTo, data.size())) {
                    steps.stop();
                    givenUp = true;
                    return;
                }
            }
        };
        if (data.size() - start < kReadAlongside) {
            parser.run();
            build();
        } else {
            std::exception_ptr failure;
            std::thread reading([&] {
                try {
                    parser.run();
                } catch (...) {
                    failure = std::current_exception();
                    steps.abandon();
                }
            });
            build();
            reading.join();
            if (failure)
                std::rethrow_exception(failure);
        }
    }
    doc.setUndoRedoEnabled(undo);
    doc.setModified(false);
    return givenUp ? RtfReadResult::GivenUp : RtfReadResult::Read;
}
