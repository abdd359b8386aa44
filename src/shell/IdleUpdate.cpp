#include "shell/IdleUpdate.h"
#include "shell/AppState.h"

void IdleUpdate()
{
    if (!AppState.ToolBarWindow)
        return;
}
