#pragma once

// Whether the clipboard holds text. Kept from the clipboard's change signal:
// asking the clipboard itself can mean a round trip to another program, too
// slow for every idle moment.
bool ClipboardHasText();
void WatchClipboard();
