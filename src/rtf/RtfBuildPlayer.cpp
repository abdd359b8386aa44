#include "rtf/RtfBuildPlayer.h"

#include "rtf/RtfDocumentBuilder.h"

#include <QString>

void RtfBuildPlayer::play(const RtfBuildBatch &batch)
{
    // Copies of their own: the reading thread goes on comparing its formats,
    // and these are copied for every run here.
    for (const QTextCharFormat &format : batch.formats) {
        QTextCharFormat own;
        own.merge(format);
        formats_.push_back(own);
    }
    for (const RtfBuildStep &step : batch.steps) {
        switch (step.kind) {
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
