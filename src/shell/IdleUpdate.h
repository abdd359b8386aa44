#pragma once

class TMainWindow;

// Runs whenever the event queue has run empty: keeps the tool bar's buttons
// in step with the editor.
void IdleUpdate(TMainWindow &window);
