#include "core/AppState.h"

AppStateRecord AppState;
