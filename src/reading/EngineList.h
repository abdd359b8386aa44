#pragma once

class EngineSelection;
class QComboBox;
class UiHost;

// The tool bar's mode list: the user's choices reach the engine selection
// through it. Created once, with the list, which it wires to itself.
class EngineList {
public:
    EngineList(QComboBox &list, EngineSelection &engines, UiHost &host);

    // The drop-down closed: the focus goes back to the editor.
    void CloseUp();
    // The user chose an item: reading stops, "TTSEngine" is stored, the mode
    // is switched and kept as the stored voice.
    void SelEndOk();
    // The drop-down was left without a choice: the stored item comes back.
    void SelEndCancel();
    // Command 106: the focus goes to the list and it opens (speech only).
    void Open();

    QComboBox &List() { return list_; }

private:
    QComboBox &list_;
    EngineSelection &engines_;
    UiHost &host_;
};
