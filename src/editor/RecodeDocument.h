#pragma once
#include "core/Encoding.h"

class DocumentState;
class EditorControl;
class UiHost;

// "Перекодировать в ...": the plain document's characters written in
// encoding `to`, its code page switched to `to`, as one undo step that also
// switches the code page back. Characters `to` has no form for are counted
// first and replaced only when the user agrees. Nothing happens for a rich
// document (it holds letters, not bytes), while a reading holds the text, or
// when the document is in `to` already. True when the document changed.
bool RecodeDocument(EditorControl &editor, DocumentState &document, UiHost &host, Encoding to);

// "Транслит": the Cyrillic letters of the document written in Latin letters
// (TransliterateCyrillic), as one undo step; a rich document keeps its
// character formats. True when anything changed.
bool TransliterateDocument(EditorControl &editor, const DocumentState &document);
