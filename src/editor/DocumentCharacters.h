#pragma once

class QChar;
class QTextDocument;

// Copies the characters at [from, to) of document into out, which holds at
// least to - from characters. Block breaks arrive as U+2029, a rich
// document's frame marks as U+FDD0 and U+FDD1. The search reads 50 MB
// documents in windows of this kind: Qt's own ways to read a document's text
// copy it whole or cost a tree walk per line.
void CopyDocumentCharacters(const QTextDocument &document, int from, int to, QChar *out);
