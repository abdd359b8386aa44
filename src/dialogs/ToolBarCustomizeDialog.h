#pragma once
#include <QDialog>
#include <QIcon>
#include <QString>
#include <functional>
#include <vector>

class QListWidget;
class QPushButton;

// What the customise dialog edits: the bar's arrangement (command numbers left
// to right, 0 for a separator) and how each button looks.
struct ToolBarCustomizing {
    std::function<std::vector<int>()> buttons;
    // Shows the arrangement on the bar and stores it.
    std::function<void(const std::vector<int> &)> apply;
    std::function<QIcon(int command)> icon;
    std::function<QString(int command)> text;
};

// "Настройка панели инструментов": reorder the bar's buttons, remove them,
// add separators, or go back to the arrangement the dialog opened with. Every
// change shows on the bar and is stored at once.
class ToolBarCustomizeDialog : public QDialog {
    Q_OBJECT
public:
    ToolBarCustomizeDialog(ToolBarCustomizing bar, QWidget *parent);

    QListWidget *AvailableList() const { return available_; }
    QListWidget *CurrentList() const { return current_; }
    void AddSelected();
    void RemoveSelected();
    void MoveSelected(int delta);
    void Reset();

private:
    void Apply(std::vector<int> buttons, int selectRow);
    void Fill(int selectRow);
    void UpdateButtons();

    ToolBarCustomizing bar_;
    std::vector<int> opened_;
    QListWidget *available_;
    QListWidget *current_;
    QPushButton *add_, *remove_, *up_, *down_;
};
