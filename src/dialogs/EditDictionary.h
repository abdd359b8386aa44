#pragma once

class QWidget;

// Command 50: creates the file with the default text if there is none, then
// opens it with the desktop's handler without waiting. If the file cannot be
// created, a message box gives the system's reason.
void EditDictionary(QWidget *parent);
