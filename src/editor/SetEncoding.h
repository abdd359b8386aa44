#pragma once
#include "core/Encoding.h"

class DocumentState;
class EditorControl;

// Commands 19-21: the document's bytes are from now on read as page e.
// Nothing is converted and the document is not marked modified.
void SetEncoding(EditorControl &editor, DocumentState &document, Encoding e);
