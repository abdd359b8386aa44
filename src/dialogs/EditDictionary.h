#pragma once

class QWidget;

// Command 50: creates the file with the default text (UTF-8) if there is none,
// then opens it with the desktop's default application for plain text without
// waiting. If the file cannot be created, a message box gives the system's
// reason; if no application starts, a message box says so and names the file.
void EditDictionary(QWidget *parent);
