#pragma once
#include <QByteArrayView>

#include <functional>

class QTextDocument;

// Reads an RTF document into doc, replacing its content. Returns false only
// when the data is not RTF at all (doc is then left untouched); damaged RTF
// still fills doc with everything recovered before the damage. Text goes
// into doc without moving its cursors, so other cursors in it are not kept
// in step: read into a document of its own and show that.
bool ReadRtf(QByteArrayView data, QTextDocument &doc);

// A read that can be followed and given up: after each part of the document
// is built, goOn is told how far into the data the read has got; when it
// answers false the read stops there and GivenUp is returned, doc then holds
// a part of the document only.
enum class RtfReadResult { Read, NotRtf, GivenUp };
using RtfReadWatch = std::function<bool(qsizetype read, qsizetype total)>;
RtfReadResult ReadRtf(QByteArrayView data, QTextDocument &doc, const RtfReadWatch &goOn);
