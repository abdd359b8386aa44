#include "rtf/RtfBuildPlayer.h"

#include "rtf/RtfDocumentBuilder.h"

#include <QString>

void RtfBuildPlayer::play(const RtfBuildBatch &batch)
{
    for (const RtfBuildStep &step : batch.steps) {
        switch (step.kind) {
        case RtfBuildStep::Format: {
            // A copy of its own: the reading thread goes on comparing its
            // formats, and this one is copied for every run here.
            if (static_cast<std::size_t>(step.format) >= formats_.size())
                formats_.resize(step.format + 1);
            QTextCharFormat own;
            own.merge(batch.formats[step.offset]);
            formats_[step.format] = own;
            break;
        }
        case RtfBuildStep::Text:
            // The builder copies the characters into the document.
            builder_.appendText(QString::fromRawData(batch.text.constData() + step.offset, step.length),
                                formats_[step.format]);
            break;
        case RtfBuildStep::Paragraph: builder_.endParagraph(step.block, formats_[step.format], step.flag); break;
        case RtfBuildStep::InTable: builder_.setInTable(step.flag); break;
        case RtfBuildStep::Cell: builder_.endCell(step.block); break;
        case RtfBuildStep::Row: builder_.endRow(step.edges); break;
        case RtfBuildStep::Finish: builder_.finish(step.block); break;
        }
    }
}
