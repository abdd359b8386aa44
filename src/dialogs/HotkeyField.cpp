#include "dialogs/HotkeyField.h"
#include "platform/VirtualKeys.h"
#include "platform/x11/GlobalHotkeys.h"

#include <QKeyEvent>

namespace {

constexpr Qt::KeyboardModifiers Held = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

std::uint8_t FlagOfModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
        return HOTKEYF_SHIFT;
    case Qt::Key_Control:
        return HOTKEYF_CONTROL;
    case Qt::Key_Alt:
        return HOTKEYF_ALT;
    default:
        return 0;
    }
}

bool IsModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

// Keys that keep their meaning in a dialog when pressed alone.
bool BelongsToDialog(const QKeyEvent *e)
{
    if (e->modifiers() & Held)
        return (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab)
               && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    switch (e->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        return false;
    }
}

// The key of an event: on X11 what its keycode gives in any group, so that
// Ctrl+R is Ctrl+R under a Russian layout too; elsewhere Qt's key.
const VirtualKey *KeyOf(const QKeyEvent *e)
{
    if (e->nativeScanCode() != 0)
        for (std::uint32_t keysym : GlobalHotkeys::KeysymsOfKeycode(e->nativeScanCode()))
            if (const VirtualKey *key = FindVirtualKeyByKeysym(keysym))
                return key;
    return FindVirtualKeyByQtKey(e->key(), e->modifiers());
}

} // namespace

HotkeyField::HotkeyField(QWidget *parent) : QLineEdit(parent)
{
    // Keys are recorded, never typed, pasted or dropped.
    setReadOnly(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    ShowValue();
}

void HotkeyField::SetHotkey(std::uint32_t value)
{
    value_ = std::uint16_t(value & 0xffff);
    ShowValue();
}

bool HotkeyField::event(QEvent *event)
{
    // A combination the field records must not trigger a shortcut or a
    // mnemonic of the dialog first.
    if (event->type() == QEvent::ShortcutOverride && !BelongsToDialog(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void HotkeyField::keyPressEvent(QKeyEvent *e)
{
    const int key = e->key();
    if (BelongsToDialog(e)) {
        e->ignore();
        return;
    }
    e->accept();
    if (IsModifierKey(key)) {
        setText(HotkeyModifierText(HotkeyFlagsOf(e->modifiers()) | FlagOfModifierKey(key)));
        return;
    }
    if (!(e->modifiers() & Held) && (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
        Record(0);
        return;
    }
    if (const VirtualKey *k = KeyOf(e))
        Record(HotkeyValue(k->code, HotkeyFlagsOf(e->modifiers(), *k)));
}

void HotkeyField::keyReleaseEvent(QKeyEvent *e)
{
    e->accept();
    if (!IsModifierKey(e->key()))
        return;
    const std::uint8_t still = HotkeyFlagsOf(e->modifiers()) & ~FlagOfModifierKey(e->key());
    if (still)
        setText(HotkeyModifierText(still));
    else
        ShowValue();
}

void HotkeyField::focusOutEvent(QFocusEvent *event)
{
    ShowValue();
    QLineEdit::focusOutEvent(event);
}

void HotkeyField::Record(std::uint16_t value)
{
    const bool changed = value != value_;
    value_ = value;
    ShowValue();
    if (changed)
        emit HotkeyChanged(value_);
}

void HotkeyField::ShowValue()
{
    setText(HotkeyText(value_));
}
