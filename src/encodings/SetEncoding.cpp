#include "encodings/SetEncoding.h"
#include "encodings/DisplayFont.h"
#include "shell/AppState.h"

void SetEncoding(Encoding e)
{
    AppState.CurrentEncoding = e;
    ApplyDisplayFont();
}
