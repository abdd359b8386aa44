#include "editor/SetEncoding.h"
#include "core/DocumentState.h"
#include "editor/DisplayFont.h"
#include "editor/EditorControl.h"

void SetEncoding(EditorControl &editor, DocumentState &document, Encoding e)
{
    document.SetCurrentEncoding(e);
    editor.SetCodePage(e);
    ApplyDisplayFont(editor, document);
}
