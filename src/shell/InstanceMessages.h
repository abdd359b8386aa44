#pragma once
#include <QByteArray>

class MainWindow;

// What a running instance does with one message from a second start.
// Answers "ok" when the message was handled, "error" when it was refused.
QByteArray HandleInstanceMessage(MainWindow &window, const QByteArray &message);
