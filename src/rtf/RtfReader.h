#pragma once
#include <QByteArrayView>

class QTextDocument;

// Reads an RTF document into doc, replacing its content. Returns false only
// when the data is not RTF at all (doc is then left untouched); damaged RTF
// still fills doc with everything recovered before the damage. Text goes
// into doc without moving its cursors, so other cursors in it are not kept
// in step: read into a document of its own and show that.
bool ReadRtf(QByteArrayView data, QTextDocument &doc);
