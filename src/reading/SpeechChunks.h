#pragma once
#include <QByteArrayView>
#include <QtGlobal>

#include <vector>

// The pieces a whole text is spoken in when it is turned into a file: each
// ends at a sentence end, so that the engine's pause after it lies where one
// piece's sound joins the next. Pure functions over Windows-1251 text.

struct TextChunk {
    qsizetype begin = 0;
    qsizetype end = 0;   // one past the last byte
};

// Consecutive pieces covering all of text. A piece ends at the first sentence
// end ("." "!" "?" ";" or an ellipsis, with any closing quotes and brackets,
// followed by a blank or the end of the text) at least `target` bytes after
// its start. One that reaches `limit` bytes without ending there is cut at its
// last sentence end, else its last clause mark or blank, else at the limit.
std::vector<TextChunk> CutIntoChunks(QByteArrayView text1251, qsizetype target, qsizetype limit);
