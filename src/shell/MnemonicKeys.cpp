#include "shell/MnemonicKeys.h"
#include "shell/KeyPosition.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

QChar MnemonicOf(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] != QLatin1Char('&'))
            return text[i + 1];
        ++i;
    }
    return {};
}

namespace {

// Of the texts, the index of the one whose mnemonic sits on the same key as
// `key` but is another character than `typed`; -1 when there is none, or
// when one of them has `typed` itself as its mnemonic (Qt matches that).
qsizetype MnemonicIndexOnKey(const QStringList &texts, int key, QChar typed)
{
    const Qt::Key position = LatinKeyOf(key);
    const QChar upperTyped = typed.toUpper();
    qsizetype found = -1;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QChar mnemonic = MnemonicOf(texts[i]);
        if (mnemonic.isNull())
            continue;
        if (mnemonic.toUpper() == upperTyped)
            return -1;
        if (found < 0 && KeyPositionOf(mnemonic) == position)
            found = i;
    }
    return found;
}

} // namespace

QChar MnemonicOnKey(const QList<QAction *> &actions, int key, QChar typed)
{
    QStringList texts;
    for (const QAction *a : actions)
        if (!a->isSeparator() && a->isVisible())
            texts << a->text();
    const qsizetype i = MnemonicIndexOnKey(texts, key, typed);
    return i < 0 ? QChar() : MnemonicOf(texts[i]);
}

bool ActivateDialogMnemonic(QWidget &dialog, int key, QChar typed)
{
    QList<QWidget *> controls;
    QStringList texts;
    for (QWidget *w : dialog.findChildren<QWidget *>()) {
        if (!w->isVisible() || !w->isEnabled())
            continue;
        if (const auto *button = qobject_cast<QAbstractButton *>(w))
            texts << button->text();
        else if (const auto *label = qobject_cast<QLabel *>(w); label && label->buddy())
            texts << label->text();
        else
            continue;
        controls << w;
    }
    const qsizetype i = MnemonicIndexOnKey(texts, key, typed);
    if (i < 0)
        return false;
    // As Qt's own mnemonic does: a button is pressed, a label's field takes the focus.
    if (auto *button = qobject_cast<QAbstractButton *>(controls[i])) {
        button->setFocus(Qt::ShortcutFocusReason);
        button->animateClick();
    } else {
        qobject_cast<QLabel *>(controls[i])->buddy()->setFocus(Qt::ShortcutFocusReason);
    }
    return true;
}

MnemonicKeys::MnemonicKeys(QMainWindow &window) : QObject(&window), window_(window)
{
    // The open menus are windows of their own and take the keys themselves,
    // so the application's events are watched, not only the window's.
    qApp->installEventFilter(this);
}

bool MnemonicKeys::IsOwnMenu(const QObject *object) const
{
    for (const QObject *o = object; o; o = o->parent())
        if (o == &window_)
            return true;
    return false;
}

bool MnemonicKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->text().size() != 1)
        return false;
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const bool onlyAltOrShift = !(mods & ~(Qt::AltModifier | Qt::ShiftModifier));
    QWidget *target = nullptr;
    if (watched == &window_) {
        // Handed up by the focus widget, which had no use for it.
        if (!(mods & Qt::AltModifier) || !onlyAltOrShift)
            return false;
        target = window_.menuBar();
    } else if (watched == window_.menuBar()) {
        if (!onlyAltOrShift)
            return false;
        target = window_.menuBar();
    } else if (auto *menu = qobject_cast<QMenu *>(watched); menu && IsOwnMenu(menu)) {
        if (!onlyAltOrShift)
            return false;
        target = menu;
    } else if (auto *widget = qobject_cast<QWidget *>(watched);
               widget && (mods & Qt::AltModifier) && onlyAltOrShift && qobject_cast<QDialog *>(widget->window())) {
        // A dialog's mnemonics: what Qt matched by itself never gets here.
        if (!ActivateDialogMnemonic(*widget->window(), key->key(), key->text().at(0)))
            return false;
        key->accept();
        return true;
    }
    if (!target)
        return false;
    const QChar mnemonic = MnemonicOnKey(target->actions(), key->key(), key->text().at(0));
    if (mnemonic.isNull())
        return false;
    // The same key as if the layout had given the mnemonic's own letter.
    QKeyEvent translated(QEvent::KeyPress, mnemonic.toUpper().unicode(), key->modifiers(),
                         QString(mnemonic.toLower()), key->isAutoRepeat());
    QCoreApplication::sendEvent(target, &translated);
    if (!translated.isAccepted())
        return false;
    key->accept();
    return true;
}
