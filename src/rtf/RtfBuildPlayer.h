#pragma once
#include "rtf/RtfBuildBatch.h"

#include <QTextCharFormat>

#include <vector>

class RtfDocumentBuilder;

// Carries out batches in order on a document builder.
class RtfBuildPlayer {
public:
    explicit RtfBuildPlayer(RtfDocumentBuilder &builder) : builder_(builder) {}
    void play(const RtfBuildBatch &batch);

private:
    RtfDocumentBuilder &builder_;
    std::vector<QTextCharFormat> formats_;
    std::vector<int> indexes_; // the formats' numbers in the document
};
