#pragma once

class QComboBox;

// The tool bar's mode list (AppState.EngineListWindow): the user's choices
// reach the engine selection through these.

// Wires the list's own signals to the three notifications below; once, after
// the list is created.
void ConnectEngineList(QComboBox *list);

// The drop-down closed: the focus goes back to the editor.
void EngineListCloseUp();
// The user chose an item: reading stops, "TTSEngine" is stored, the mode is
// switched.
void EngineListSelEndOk();
// The drop-down was left without a choice: the stored item comes back.
void EngineListSelEndCancel();
// Command 106: the focus goes to the list and it opens (speech only).
void OpenEngineList();
