#pragma once
#include "core/SettingsStore.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

enum class SettingKind { Number, Text, Block };

// Defaults that are not constants but the desktop's own colours.
enum class SettingDefault { Constant, WindowColour, WindowTextColour };

// The program's settings as types: a key names its value, kind and default in
// one place, so a misspelt name does not compile instead of reading a silent
// default. Get<Setting::Delta>() reads, Set<Setting::Delta>(v) writes at once.
// "RTFWordWrap" holds this value while word wrap is off, 0 while it is on.
constexpr std::uint32_t NoWordWrap = 0x00100080;

namespace Setting {

template <std::uint32_t D, SettingDefault From = SettingDefault::Constant> struct Number {
    using Type = std::uint32_t;
    static constexpr SettingKind kind = SettingKind::Number;
    static constexpr std::uint32_t defaultValue = D;
    static constexpr SettingDefault defaultFrom = From;
    static constexpr int capacity = 0;
};

// capacity counts the terminating NUL as the stored form did.
template <int Capacity> struct Text {
    using Type = QString;
    static constexpr SettingKind kind = SettingKind::Text;
    static constexpr std::uint32_t defaultValue = 0;
    static constexpr SettingDefault defaultFrom = SettingDefault::Constant;
    static constexpr int capacity = Capacity;
};

struct Block {
    using Type = QByteArray;
    static constexpr SettingKind kind = SettingKind::Block;
    static constexpr std::uint32_t defaultValue = 0;
    static constexpr SettingDefault defaultFrom = SettingDefault::Constant;
    static constexpr int capacity = 0;
};

// The key's type name is its stored name.
#define ONDRAVELIX_SETTING(key, ...) \
    struct key : __VA_ARGS__ { static constexpr const char *name = #key; }

ONDRAVELIX_SETTING(OneProgram, Number<1>);
ONDRAVELIX_SETTING(RTFWordWrap, Number<NoWordWrap>);
ONDRAVELIX_SETTING(hotSpeak, Number<122>);
ONDRAVELIX_SETTING(hotSpeakBuf, Number<0>);
ONDRAVELIX_SETTING(hotSpeakAlien, Number<0>);
ONDRAVELIX_SETTING(hotStop, Number<123>);
ONDRAVELIX_SETTING(hotHide, Number<628>);
ONDRAVELIX_SETTING(hotShow, Number<629>);
ONDRAVELIX_SETTING(MediaBar, Number<1>);
ONDRAVELIX_SETTING(ToolBar, Number<1>);
ONDRAVELIX_SETTING(StatusBar, Number<1>);
ONDRAVELIX_SETTING(SpeakColor, Number<0x00FF0000>);
ONDRAVELIX_SETTING(EscapeExit, Number<1>);
ONDRAVELIX_SETTING(SaveWindowsPos, Number<1>);
ONDRAVELIX_SETTING(SpeakText, Number<0>);
ONDRAVELIX_SETTING(SpeakHint, Number<0>);
ONDRAVELIX_SETTING(SaveCaretPos, Number<1>);
ONDRAVELIX_SETTING(MinimizeToTray, Number<0>);
ONDRAVELIX_SETTING(Dictionary, Number<1>);
ONDRAVELIX_SETTING(Delta, Number<7>);
ONDRAVELIX_SETTING(CheckTimeOut, Number<0>);
ONDRAVELIX_SETTING(RecordTimeOut, Number<0>);
ONDRAVELIX_SETTING(Mp3File, Text<261>);
ONDRAVELIX_SETTING(Bitrate, Number<17>);
ONDRAVELIX_SETTING(Priority, Number<1>);
ONDRAVELIX_SETTING(Mp3Buffer, Number<64>);
ONDRAVELIX_SETTING(SpeedPosition, Number<128>);
ONDRAVELIX_SETTING(VolumePosition, Number<128>);
ONDRAVELIX_SETTING(PitchPosition, Number<128>);
ONDRAVELIX_SETTING(ShowWindow, Number<5>);
ONDRAVELIX_SETTING(WindowPos, Block);
ONDRAVELIX_SETTING(TTSEngine, Number<0>);
ONDRAVELIX_SETTING(TTSVoice, Text<261>);
ONDRAVELIX_SETTING(RTFBackGround, Number<0, SettingDefault::WindowColour>);
ONDRAVELIX_SETTING(RTFTextColor, Number<0, SettingDefault::WindowTextColour>);
ONDRAVELIX_SETTING(WinFont, Text<32>);
ONDRAVELIX_SETTING(DosFont, Text<32>);
ONDRAVELIX_SETTING(KOI8Font, Text<32>);
ONDRAVELIX_SETTING(WinHeight, Number<10>);
ONDRAVELIX_SETTING(DosHeight, Number<10>);
ONDRAVELIX_SETTING(KOI8Height, Number<10>);
ONDRAVELIX_SETTING(WinCharSet, Number<204>);
ONDRAVELIX_SETTING(DosCharSet, Number<255>);
ONDRAVELIX_SETTING(KOI8CharSet, Number<1>);
ONDRAVELIX_SETTING(WinEffect, Number<0>);
ONDRAVELIX_SETTING(DosEffect, Number<0>);
ONDRAVELIX_SETTING(KOI8Effect, Number<0>);
ONDRAVELIX_SETTING(List, Text<11>);
ONDRAVELIX_SETTING(ToolBarButton, Block);

#undef ONDRAVELIX_SETTING

} // namespace Setting

// The default of a number (palette colours resolved now).
std::uint32_t ResolvedDefault(std::uint32_t value, SettingDefault from);

template <typename S> typename S::Type Get()
{
    if constexpr (S::kind == SettingKind::Number)
        return ReadSettingDword(QLatin1String(S::name), ResolvedDefault(S::defaultValue, S::defaultFrom));
    else if constexpr (S::kind == SettingKind::Text)
        return ReadSettingString(QLatin1String(S::name), S::capacity);
    else
        return ReadSettingBlock(QLatin1String(S::name)).value_or(QByteArray());
}

// The stored block, or nothing when none is stored (blocks only).
template <typename S> std::optional<QByteArray> GetStoredBlock()
{
    static_assert(S::kind == SettingKind::Block);
    return ReadSettingBlock(QLatin1String(S::name));
}

template <typename S> void Set(const typename S::Type &value)
{
    if constexpr (S::kind == SettingKind::Number)
        WriteSettingDword(QLatin1String(S::name), value);
    else if constexpr (S::kind == SettingKind::Text)
        WriteSettingString(QLatin1String(S::name), value);
    else
        WriteSettingBlock(QLatin1String(S::name), value);
}
