#include "editor/SetEncoding.h"
#include "editor/DisplayFont.h"
#include "core/AppState.h"

void SetEncoding(Encoding e)
{
    AppState.CurrentEncoding = e;
    ApplyDisplayFont();
}
