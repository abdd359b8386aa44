#pragma once

// The copies of settings the run keeps in AppState, read once at start-up.
void LoadSettingsCopies();
void LoadHotkeyCopies();
void LoadBarCopies();
