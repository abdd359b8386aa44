#include "rtf/RtfBuildPlayer.h"

#include "rtf/RtfDocumentBuilder.h"

#include <QString>

void RtfBuildPlayer::play(const RtfBuildBatch &batch)
{
    for (const RtfBuildStep &step : batch.steps) {
        switch (step.kind) {
        case RtfBuildStep::Format: {
            // A copy of its own: the document hashes and keeps it, while the
            // reading thread still holds the one it came from.
            if (static_cast<std::size_t>(step.format) >= formats_.size())
                formats_.resize(step.format + 1);
            QTextCharFormat own;
            own.merge(batch.formats[step.offset]);
            formats_[step.format] = {own, builder_.charFormatIndex(own)};
            break;
        }
        case RtfBuildStep::Text:
            // The builder copies the characters into the document.
            builder_.appendText(QString::fromRawData(batch.text.constData() + step.offset, step.length),
                                formats_[step.format].index);
            break;
        case RtfBuildStep::Paragraph: builder_.endParagraph(batch.blocks[step.offset], formats_[step.format].format, step.flag); break;
        case RtfBuildStep::InTable: builder_.setInTable(step.flag); break;
        case RtfBuildStep::Cell: builder_.endCell(batch.blocks[step.offset]); break;
        case RtfBuildStep::Row: builder_.endRow(batch.rows[step.offset]); break;
        case RtfBuildStep::Finish: builder_.finish(batch.blocks[step.offset]); break;
        }
    }
}
