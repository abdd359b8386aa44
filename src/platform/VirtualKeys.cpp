#include "platform/VirtualKeys.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// X keysyms of the keys below (X11/keysymdef.h, XF86keysym.h).
enum : std::uint32_t {
    XK_BackSpace = 0xff08,
    XK_Tab = 0xff09,
    XK_Return = 0xff0d,
    XK_Pause = 0xff13,
    XK_Scroll_Lock = 0xff14,
    XK_Escape = 0xff1b,
    XK_Home = 0xff50,
    XK_Left = 0xff51,
    XK_Up = 0xff52,
    XK_Right = 0xff53,
    XK_Down = 0xff54,
    XK_Prior = 0xff55,
    XK_Next = 0xff56,
    XK_End = 0xff57,
    XK_Print = 0xff61,
    XK_Insert = 0xff63,
    XK_Menu = 0xff67,
    XK_KP_Enter = 0xff8d,
    XK_KP_Home = 0xff95,
    XK_KP_Left = 0xff96,
    XK_KP_Up = 0xff97,
    XK_KP_Right = 0xff98,
    XK_KP_Down = 0xff99,
    XK_KP_Prior = 0xff9a,
    XK_KP_Next = 0xff9b,
    XK_KP_End = 0xff9c,
    XK_KP_Begin = 0xff9d,
    XK_KP_Insert = 0xff9e,
    XK_KP_Delete = 0xff9f,
    XK_KP_Multiply = 0xffaa,
    XK_KP_Add = 0xffab,
    XK_KP_Subtract = 0xffad,
    XK_KP_Decimal = 0xffae,
    XK_KP_Divide = 0xffaf,
    XK_KP_0 = 0xffb0,
    XK_F1 = 0xffbe,
    XK_Delete = 0xffff,
    XF86XK_AudioLowerVolume = 0x1008ff11,
    XF86XK_AudioMute = 0x1008ff12,
    XF86XK_AudioRaiseVolume = 0x1008ff13,
    XF86XK_AudioPlay = 0x1008ff14,
    XF86XK_AudioStop = 0x1008ff15,
    XF86XK_AudioPrev = 0x1008ff16,
    XF86XK_AudioNext = 0x1008ff17,
};

std::vector<VirtualKey> BuildTable()
{
    std::vector<VirtualKey> t;
    auto plain = [&](std::uint8_t code, bool extended, int key, std::uint32_t keysym, const QString &name) {
        t.push_back({code, extended, key, false, 0, keysym, 0, name});
    };
    auto pad = [&](std::uint8_t code, bool extended, int key, int keyOff, std::uint32_t keysym,
                   std::uint32_t keysymOff, const QString &name) {
        t.push_back({code, extended, key, true, keyOff, keysym, keysymOff, name});
    };

    plain(0x08, false, Qt::Key_Backspace, XK_BackSpace, "Backspace");
    plain(0x09, false, Qt::Key_Tab, XK_Tab, "Tab");
    plain(0x0D, false, Qt::Key_Return, XK_Return, "Enter");
    pad(0x0D, true, Qt::Key_Enter, 0, XK_KP_Enter, 0, "Num Enter");
    plain(0x13, false, Qt::Key_Pause, XK_Pause, "Pause");
    plain(0x1B, false, Qt::Key_Escape, XK_Escape, "Esc");
    plain(0x20, false, Qt::Key_Space, ' ', "Space");
    plain(0x21, true, Qt::Key_PageUp, XK_Prior, "Page Up");
    plain(0x22, true, Qt::Key_PageDown, XK_Next, "Page Down");
    plain(0x23, true, Qt::Key_End, XK_End, "End");
    plain(0x24, true, Qt::Key_Home, XK_Home, "Home");
    plain(0x25, true, Qt::Key_Left, XK_Left, "Left");
    plain(0x26, true, Qt::Key_Up, XK_Up, "Up");
    plain(0x27, true, Qt::Key_Right, XK_Right, "Right");
    plain(0x28, true, Qt::Key_Down, XK_Down, "Down");
    plain(0x2C, true, Qt::Key_Print, XK_Print, "Print Screen");
    plain(0x2D, true, Qt::Key_Insert, XK_Insert, "Insert");
    plain(0x2E, true, Qt::Key_Delete, XK_Delete, "Delete");
    for (int i = 0; i < 10; ++i)
        plain(std::uint8_t(0x30 + i), false, Qt::Key_0 + i, std::uint32_t('0' + i),
              QString(QChar('0' + i)));
    for (int i = 0; i < 26; ++i)
        plain(std::uint8_t(0x41 + i), false, Qt::Key_A + i, std::uint32_t('a' + i),
              QString(QChar('A' + i)));
    plain(0x5D, true, Qt::Key_Menu, XK_Menu, "Menu");
    // The keypad's digits; with NumLock off the same keys move the cursor.
    const int offKeys[10] = {Qt::Key_Insert, Qt::Key_End, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Left,
                             Qt::Key_Clear, Qt::Key_Right, Qt::Key_Home, Qt::Key_Up, Qt::Key_PageUp};
    const std::uint32_t offKeysyms[10] = {XK_KP_Insert, XK_KP_End, XK_KP_Down, XK_KP_Next, XK_KP_Left,
                                          XK_KP_Begin, XK_KP_Right, XK_KP_Home, XK_KP_Up, XK_KP_Prior};
    for (int i = 0; i < 10; ++i)
        pad(std::uint8_t(0x60 + i), false, Qt::Key_0 + i, offKeys[i], XK_KP_0 + std::uint32_t(i), offKeysyms[i],
            QStringLiteral("Num ") + QChar('0' + i));
    pad(0x6A, false, Qt::Key_Asterisk, 0, XK_KP_Multiply, 0, "Num *");
    pad(0x6B, false, Qt::Key_Plus, 0, XK_KP_Add, 0, "Num +");
    pad(0x6D, false, Qt::Key_Minus, 0, XK_KP_Subtract, 0, "Num -");
    pad(0x6E, false, Qt::Key_Period, Qt::Key_Delete, XK_KP_Decimal, XK_KP_Delete, "Num Del");
    pad(0x6F, true, Qt::Key_Slash, 0, XK_KP_Divide, 0, "Num /");
    for (int i = 0; i < 24; ++i)
        plain(std::uint8_t(0x70 + i), false, Qt::Key_F1 + i, XK_F1 + std::uint32_t(i),
              QStringLiteral("F") + QString::number(i + 1));
    plain(0x91, false, Qt::Key_ScrollLock, XK_Scroll_Lock, "Scroll Lock");
    plain(0xAD, true, Qt::Key_VolumeMute, XF86XK_AudioMute, "Mute");
    plain(0xAE, true, Qt::Key_VolumeDown, XF86XK_AudioLowerVolume, "Volume Down");
    plain(0xAF, true, Qt::Key_VolumeUp, XF86XK_AudioRaiseVolume, "Volume Up");
    plain(0xB0, true, Qt::Key_MediaNext, XF86XK_AudioNext, "Next Track");
    plain(0xB1, true, Qt::Key_MediaPrevious, XF86XK_AudioPrev, "Previous Track");
    plain(0xB2, true, Qt::Key_MediaStop, XF86XK_AudioStop, "Stop");
    plain(0xB3, true, Qt::Key_MediaPlay, XF86XK_AudioPlay, "Play/Pause");
    // The punctuation keys of a US keyboard, and the extra key of a 102-key one.
    plain(0xBA, false, Qt::Key_Semicolon, ';', ";");
    plain(0xBB, false, Qt::Key_Equal, '=', "=");
    plain(0xBC, false, Qt::Key_Comma, ',', ",");
    plain(0xBD, false, Qt::Key_Minus, '-', "-");
    plain(0xBE, false, Qt::Key_Period, '.', ".");
    plain(0xBF, false, Qt::Key_Slash, '/', "/");
    plain(0xC0, false, Qt::Key_QuoteLeft, '`', "`");
    plain(0xDB, false, Qt::Key_BracketLeft, '[', "[");
    plain(0xDC, false, Qt::Key_Backslash, '\\', "\\");
    plain(0xDD, false, Qt::Key_BracketRight, ']', "]");
    plain(0xDE, false, Qt::Key_Apostrophe, '\'', "'");
    plain(0xE2, false, Qt::Key_Less, '<', "<");
    return t;
}

const std::vector<VirtualKey> &Table()
{
    static const std::vector<VirtualKey> t = BuildTable();
    return t;
}

// What shift turns the keys of a US keyboard into, and the key itself.
constexpr std::array<std::pair<int, int>, 22> ShiftedKeys = {{
    {Qt::Key_Exclam, Qt::Key_1},          {Qt::Key_At, Qt::Key_2},
    {Qt::Key_NumberSign, Qt::Key_3},      {Qt::Key_Dollar, Qt::Key_4},
    {Qt::Key_Percent, Qt::Key_5},         {Qt::Key_AsciiCircum, Qt::Key_6},
    {Qt::Key_Ampersand, Qt::Key_7},       {Qt::Key_Asterisk, Qt::Key_8},
    {Qt::Key_ParenLeft, Qt::Key_9},       {Qt::Key_ParenRight, Qt::Key_0},
    {Qt::Key_Underscore, Qt::Key_Minus},  {Qt::Key_Plus, Qt::Key_Equal},
    {Qt::Key_BraceLeft, Qt::Key_BracketLeft}, {Qt::Key_BraceRight, Qt::Key_BracketRight},
    {Qt::Key_Bar, Qt::Key_Backslash},     {Qt::Key_Colon, Qt::Key_Semicolon},
    {Qt::Key_QuoteDbl, Qt::Key_Apostrophe}, {Qt::Key_Less, Qt::Key_Comma},
    {Qt::Key_Greater, Qt::Key_Period},    {Qt::Key_Question, Qt::Key_Slash},
    {Qt::Key_AsciiTilde, Qt::Key_QuoteLeft}, {Qt::Key_Backtab, Qt::Key_Tab},
}};

} // namespace

std::span<const VirtualKey> VirtualKeyTable()
{
    return Table();
}

const VirtualKey *FindVirtualKey(std::uint8_t code, bool extended)
{
    const VirtualKey *first = nullptr;
    for (const VirtualKey &k : Table()) {
        if (k.code != code)
            continue;
        if (k.extended == extended)
            return &k;
        if (!first)
            first = &k;
    }
    return first;
}

const VirtualKey *FindVirtualKeyByKeysym(std::uint32_t keysym)
{
    if (keysym == 0)
        return nullptr;
    // Letters come in both cases.
    if (keysym >= 'A' && keysym <= 'Z')
        keysym += 'a' - 'A';
    for (const VirtualKey &k : Table())
        if (k.keysym == keysym || k.keysymNumLockOff == keysym)
            return &k;
    return nullptr;
}

const VirtualKey *FindVirtualKeyByQtKey(int key, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers & Qt::KeypadModifier;
    auto find = [&](int k) -> const VirtualKey * {
        for (const VirtualKey &row : Table())
            if (row.keypad == keypad && (row.key == k || (keypad && row.keyNumLockOff == k)))
                return &row;
        return nullptr;
    };
    if (const VirtualKey *row = find(key))
        return row;
    if (keypad || !(modifiers & Qt::ShiftModifier))
        return nullptr;
    for (const auto &[shifted, plain] : ShiftedKeys)
        if (shifted == key)
            return find(plain);
    return nullptr;
}

std::uint8_t HotkeyFlagsOf(Qt::KeyboardModifiers modifiers)
{
    std::uint8_t flags = 0;
    if (modifiers & Qt::ShiftModifier)
        flags |= HOTKEYF_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= HOTKEYF_CONTROL;
    if (modifiers & Qt::AltModifier)
        flags |= HOTKEYF_ALT;
    return flags;
}

std::uint8_t HotkeyFlagsOf(Qt::KeyboardModifiers modifiers, const VirtualKey &key)
{
    return HotkeyFlagsOf(modifiers) | (key.extended ? HOTKEYF_EXT : 0);
}

std::uint16_t HotkeyFromQtKey(int key, Qt::KeyboardModifiers modifiers)
{
    const VirtualKey *row = FindVirtualKeyByQtKey(key, modifiers);
    return row ? HotkeyValue(row->code, HotkeyFlagsOf(modifiers, *row)) : 0;
}

std::uint8_t HotkeyModifiers(std::uint8_t flags)
{
    std::uint8_t mods = 0;
    if (flags & HOTKEYF_SHIFT)
        mods |= MOD_SHIFT;
    if (flags & HOTKEYF_CONTROL)
        mods |= MOD_CONTROL;
    if (flags & HOTKEYF_ALT)
        mods |= MOD_ALT;
    return mods;
}

QString HotkeyModifierText(std::uint8_t flags)
{
    QString text;
    if (flags & HOTKEYF_CONTROL)
        text += QLatin1String("Ctrl+");
    if (flags & HOTKEYF_SHIFT)
        text += QLatin1String("Shift+");
    if (flags & HOTKEYF_ALT)
        text += QLatin1String("Alt+");
    return text;
}

QString HotkeyText(std::uint32_t value)
{
    const std::uint8_t code = HotkeyVirtualKey(value);
    const std::uint8_t flags = HotkeyFlags(value);
    if (code == 0)
        return QStringLiteral("Нет");
    const VirtualKey *key = FindVirtualKey(code, flags & HOTKEYF_EXT);
    // A code no field produces, written by other means, still shows as something.
    const QString name =
        key ? key->name : QStringLiteral("0x") + QString::number(code, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    return HotkeyModifierText(flags) + name;
}
