#pragma once
#include <QDialog>
#include <vector>

class QListWidget;
class QPushButton;
class TToolBar;

// "Настройка панели инструментов": reorder the bar's buttons, remove them,
// add separators, or go back to the arrangement the dialog opened with. Every
// change shows on the bar and is stored at once.
class TToolBarCustomizeDialog : public QDialog {
    Q_OBJECT
public:
    explicit TToolBarCustomizeDialog(TToolBar *bar);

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

    TToolBar *bar_;
    std::vector<int> opened_;
    QListWidget *available_;
    QListWidget *current_;
    QPushButton *add_, *remove_, *up_, *down_;
};
