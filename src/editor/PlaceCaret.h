#pragma once

class EditorControl;

// Puts the caret at a character position of the document with nothing
// selected, and brings it into view. A position past the end (the file has
// shrunk since) goes to the end.
void PlaceCaret(EditorControl &editor, int position);
