#pragma once
#include <QPlainTextEdit>

// The view of a rich-text document too large for the page layout of the rich
// view: paragraphs are laid out as they come into sight and scrolled line by
// line, so reaching any place costs the same in any document. Characters keep
// their formats; paragraph formats and tables stay in the document (and in
// the saved file) but are shown as plain lines. The clipboard works as in the
// rich view.
class LargeRichView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit LargeRichView(QWidget *parent = nullptr);

protected:
    QMimeData *createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
};
