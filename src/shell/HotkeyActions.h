#pragma once
#include "platform/x11/GlobalHotkeys.h"

class MainWindow;

// The six hotkey copies of AppState in id order, 994 to 999: hotSpeak,
// hotStop, hotSpeakBuf, hotSpeakAlien, hotHide, hotShow.
GlobalHotkeys::Values HotkeyCopies();
void SetHotkeyCopies(const GlobalHotkeys::Values &values);

// What a pressed hotkey does: 994 reads the document (16), 995 stops (18),
// 996 reads the clipboard (17), 997 reads the text selected in whichever
// program has the focus (speech only, not during a clipboard reading), 998
// minimizes the window (into the tray when that is on), 999 shows it (28).
void ActOnHotkey(MainWindow &window, int id);
