#pragma once
#include <QString>
#include <Qt>
#include <cstdint>
#include <span>

// A hotkey is stored as the 16-bit value of a Windows hotkey control: the low
// byte is a Windows virtual-key code, the high byte its HOTKEYF_ flags. Only
// the low 16 bits of a stored number count.
constexpr std::uint8_t HOTKEYF_SHIFT = 0x01;
constexpr std::uint8_t HOTKEYF_CONTROL = 0x02;
constexpr std::uint8_t HOTKEYF_ALT = 0x04;
constexpr std::uint8_t HOTKEYF_EXT = 0x08;   // the key is an extended key; not a modifier

// The modifiers RegisterHotKey takes.
constexpr std::uint8_t MOD_ALT = 0x01;
constexpr std::uint8_t MOD_CONTROL = 0x02;
constexpr std::uint8_t MOD_SHIFT = 0x04;

constexpr std::uint16_t HotkeyValue(std::uint8_t virtualKey, std::uint8_t flags)
{
    return std::uint16_t(virtualKey | (flags << 8));
}
constexpr std::uint8_t HotkeyVirtualKey(std::uint32_t value) { return std::uint8_t(value & 0xff); }
constexpr std::uint8_t HotkeyFlags(std::uint32_t value) { return std::uint8_t((value >> 8) & 0xff); }

// One key a hotkey field can produce.
struct VirtualKey {
    std::uint8_t code;          // Windows virtual-key code
    bool extended;              // Windows sets HOTKEYF_EXT for it
    int key;                    // Qt::Key
    bool keypad;                // Qt reports it with Qt::KeypadModifier
    int keyNumLockOff;          // a keypad key's Qt::Key with NumLock off, or 0
    std::uint32_t keysym;       // the X keysym grabbed for it
    std::uint32_t keysymNumLockOff;   // a keypad key's X keysym with NumLock off, or 0
    QString name;               // as the hotkey field shows it
};

// Every key, one row each; Enter and the keypad's Enter share a code and
// differ in `extended`.
std::span<const VirtualKey> VirtualKeyTable();

// The row of a virtual-key code; where two rows share it, the one whose
// `extended` matches. Null for a code no field produces.
const VirtualKey *FindVirtualKey(std::uint8_t code, bool extended = false);
// The row of an X keysym, NumLock on or off; null when none.
const VirtualKey *FindVirtualKeyByKeysym(std::uint32_t keysym);
// The row of a Qt key event's key. Shifted symbols of a US keyboard ('!',
// ':', '?') count as their unshifted key when shift is held.
const VirtualKey *FindVirtualKeyByQtKey(int key, Qt::KeyboardModifiers modifiers);

// The HOTKEYF_ flags of Qt's modifiers (Shift, Ctrl, Alt; the others have
// none), and with a key's HOTKEYF_EXT.
std::uint8_t HotkeyFlagsOf(Qt::KeyboardModifiers modifiers);
std::uint8_t HotkeyFlagsOf(Qt::KeyboardModifiers modifiers, const VirtualKey &key);
// The value of a Qt key event, 0 when its key is not a hotkey key.
std::uint16_t HotkeyFromQtKey(int key, Qt::KeyboardModifiers modifiers);

// The RegisterHotKey modifiers of HOTKEYF_ flags. HOTKEYF_EXT names no
// modifier and is dropped, so Ctrl+Insert (0x0A) means Ctrl alone.
std::uint8_t HotkeyModifiers(std::uint8_t flags);

// The value as the hotkey field shows it: "Ctrl+F5", "Shift+Alt+A"; "Нет"
// for no key.
QString HotkeyText(std::uint32_t value);
// The modifiers alone, as shown while they are held: "Ctrl+Shift+".
QString HotkeyModifierText(std::uint8_t flags);
