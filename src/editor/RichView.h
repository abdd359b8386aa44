#pragma once
#include <QTextEdit>

// The view of a rich-text document. Besides Qt's own rich formats, copied
// text is offered as RTF, and RTF from other programs is pasted through our
// reader, so formatting crosses to and from word processors.
class RichView : public QTextEdit {
    Q_OBJECT
public:
    explicit RichView(QWidget *parent = nullptr);

protected:
    QMimeData *createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
};
