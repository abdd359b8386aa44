#pragma once
#include <QDialog>
#include <optional>

class QLineEdit;

// "Переход на строку...": a box that takes digits only, "OK" and "Отмена".
class GoToLineDialog : public QDialog {
    Q_OBJECT
public:
    explicit GoToLineDialog(QWidget *parent);

    QLineEdit *LineBox() const { return box_; }
    // The line asked for: none for an empty box; a number too large to
    // count is past every line.
    std::optional<int> LineNumber() const;
    static std::optional<int> ParseLineNumber(const QString &text);

private:
    QLineEdit *box_;
};
