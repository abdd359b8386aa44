#pragma once

class MainWindow;

// Releases everything start-up acquired, in a fixed order, and stores the
// window placement. Runs once, when MainWindow ends.
void Shutdown(MainWindow &window);
