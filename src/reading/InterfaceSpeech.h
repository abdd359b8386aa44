#pragma once
#include <QString>

// The interface speaking for itself, never during a reading.

// A tool bar button's tip has been shown: earlier speech is cut off (even
// with "SpeakHint" off) and, with "SpeakHint" and speech, the tip is said.
void SpeakToolTip(int command);

// A status-bar change the user is told of (insert/overwrite, keyboard
// language): only with "SpeakText"; earlier speech is cut off first.
void SpeakStatusWord(const QString &word);
