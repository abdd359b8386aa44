#pragma once

class MainWindow;

// Runs whenever the event queue has run empty: keeps the tool bar's buttons
// in step with the editor.
void IdleUpdate(MainWindow &window);
