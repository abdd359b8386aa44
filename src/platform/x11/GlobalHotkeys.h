#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The six system-wide hotkeys, by id.
enum HotkeyId : int {
    HotkeySpeak = 994,        // "hotSpeak"
    HotkeyStop = 995,         // "hotStop"
    HotkeySpeakBuf = 996,     // "hotSpeakBuf"
    HotkeySpeakAlien = 997,   // "hotSpeakAlien"
    HotkeyHide = 998,         // "hotHide"
    HotkeyShow = 999,         // "hotShow"
};

// The hotkeys as key grabs on the X root window, so that they act whichever
// program has the focus. Each is held with every NumLock/CapsLock state.
// Without an X11 display (Wayland, offscreen) nothing is ever registered.
class GlobalHotkeys {
public:
    static constexpr int FirstId = HotkeySpeak;
    static constexpr int Count = 6;
    // values[i] is the hotkey of id FirstId + i.
    using Values = std::array<std::uint32_t, Count>;

    // pressed(id) is called on the main thread, queued, once per key press
    // (auto-repeat included); releases do nothing.
    explicit GlobalHotkeys(std::function<void(int id)> pressed);
    ~GlobalHotkeys();   // releases every grab
    GlobalHotkeys(const GlobalHotkeys &) = delete;
    GlobalHotkeys &operator=(const GlobalHotkeys &) = delete;

    bool Available() const;

    // Grabs the six 16-bit hotkey values in id order, after releasing what
    // this object held. A value of 0, a key the keyboard lacks, a key another
    // program holds or one an earlier id already has is simply not
    // registered; nothing is reported. When the keyboard map changes, the
    // keys are grabbed again from the same values.
    void RegisterHotkeys(const Values &values);
    // Releases ids 994-999.
    void UnregisterHotkeys();
    bool IsRegistered(int id) const;

    // The keysyms a key gives, every group and level in the keyboard map's
    // order; empty without X11. The hotkey field reads a key press through it.
    static std::vector<std::uint32_t> KeysymsOfKeycode(std::uint32_t keycode);

private:
    class Grabs;
    std::unique_ptr<Grabs> grabs_;
};
