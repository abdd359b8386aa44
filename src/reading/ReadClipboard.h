#pragma once

// Command 17 and its hotkey: speaks the clipboard's text in one piece. Nothing
// is highlighted and the editor stays writable; the reading ends with the
// engine's AudioStop or with StopReading.
void ReadClipboard();
