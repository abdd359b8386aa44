#pragma once
class QMimeData;
class QTextCursor;

// What both rich views do with the clipboard: copied text is offered as RTF
// besides Qt's own formats, and RTF from other programs is pasted through our
// reader, so formatting crosses to and from word processors.

// Adds the RTF of the cursor's selection to data.
void AddRichFormats(QMimeData *data, const QTextCursor &selection);
// Whether source holds RTF.
bool HasRichFormats(const QMimeData *source);
// Inserts source's RTF at cursor, unless the data came from a Qt text view
// (its own form is exact) or holds no readable RTF; false then.
bool PasteRichFormats(const QMimeData *source, QTextCursor &cursor);
