#include "shell/EditorQueries.h"
#include "shell/AppState.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextEdit>

QWidget *EditorTextWidget()
{
    if (!AppState.MainWindow)
        return nullptr;
    QWidget *central = AppState.MainWindow->centralWidget();
    if (!central)
        return nullptr;
    if (auto *plain = qobject_cast<QPlainTextEdit *>(central))
        return plain;
    if (auto *rich = qobject_cast<QTextEdit *>(central))
        return rich;
    for (auto *plain : central->findChildren<QPlainTextEdit *>())
        if (!plain->isHidden())
            return plain;
    for (auto *rich : central->findChildren<QTextEdit *>())
        if (!rich->isHidden())
            return rich;
    return nullptr;
}

QTextDocument *EditorDocument()
{
    QWidget *w = EditorTextWidget();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
        return plain->document();
    if (auto *rich = qobject_cast<QTextEdit *>(w))
        return rich->document();
    return nullptr;
}

QTextCursor EditorCursor()
{
    QWidget *w = EditorTextWidget();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
        return plain->textCursor();
    if (auto *rich = qobject_cast<QTextEdit *>(w))
        return rich->textCursor();
    return {};
}

bool EditorHasSelection()
{
    return EditorCursor().hasSelection();
}

bool EditorModified()
{
    QTextDocument *d = EditorDocument();
    return d && d->isModified();
}

bool EditorHasFocus()
{
    QWidget *focus = QApplication::focusWidget();
    QWidget *central = AppState.MainWindow ? AppState.MainWindow->centralWidget() : nullptr;
    return focus && central && (focus == central || central->isAncestorOf(focus));
}
