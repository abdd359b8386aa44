#pragma once
#include <vector>

class QTextDocumentPrivate;

// A stretch of characters of Qt's text store, by its place in the store's
// buffer, and the character format it is to have.
struct TextStoreRun {
    int stringPosition;
    int length;
    int format;
};

// Cuts the store's pieces at the runs' bounds and gives each run its format,
// building the store's tree of pieces anew in one pass: cutting piece by
// piece walks the tree once per run. The runs are in buffer order and do not
// overlap. Only for a document whose only frame is the root frame: frames and
// tables know their pieces by number, and the numbers change.
void CutTextStore(QTextDocumentPrivate &store, const std::vector<TextStoreRun> &runs);
