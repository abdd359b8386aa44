#pragma once

class QWidget;

// SIGTERM, SIGINT and SIGHUP close MainWindow the way the user would, so a
// logout or a kill from a terminal still asks about unsaved work and stores
// the window placement.
void CloseOnTerminationSignals(QWidget &window);
