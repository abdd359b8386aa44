#pragma once
class QTextDocument;

// Whether a rich document is too large for the page layout of the rich view.
// That layout lays out every paragraph up to a place before it can show it
// (Ctrl+End costs about a third of a second per million characters), and past
// some eight million pixels of height it loses its way and spins for good. Such documents are shown by
// the line layout of the large view instead.
bool IsLargeRichDocument(const QTextDocument &doc);
