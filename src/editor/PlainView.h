#pragma once
#include <QPlainTextEdit>

class EditorControl;

// The view of a plain-text document. Text leaves it for the clipboard and
// enters it from there only through the editor's code-page conversions.
class PlainView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit PlainView(EditorControl *editor);

protected:
    QMimeData *createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    EditorControl *editor_;
};
