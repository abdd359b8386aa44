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
    // The formats the batches' numbers stand for, with their numbers in the document.
    struct Known {
        QTextCharFormat format;
        int index = 0;
    };
    std::vector<Known> formats_;
};
