#include "core/SettingsCatalogue.h"
#include "core/SettingsStore.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <vector>

namespace {

using K = SettingKind;

template <typename S> SettingInfo Entry()
{
    return {S::name, S::kind, S::defaultValue, S::capacity, S::defaultFrom};
}

std::vector<SettingInfo> BuildCatalogue()
{
    std::vector<SettingInfo> c = {
        Entry<Setting::OneProgram>(),
        Entry<Setting::RTFWordWrap>(),
        Entry<Setting::hotSpeak>(),
        Entry<Setting::hotSpeakBuf>(),
        Entry<Setting::hotSpeakAlien>(),
        Entry<Setting::hotStop>(),
        Entry<Setting::hotHide>(),
        Entry<Setting::hotShow>(),
        Entry<Setting::MediaBar>(),
        Entry<Setting::ToolBar>(),
        Entry<Setting::StatusBar>(),
        Entry<Setting::SpeakColor>(),
        Entry<Setting::EscapeExit>(),
        Entry<Setting::SaveWindowsPos>(),
        Entry<Setting::SpeakText>(),
        Entry<Setting::SpeakHint>(),
        Entry<Setting::SaveCaretPos>(),
        Entry<Setting::MinimizeToTray>(),
        Entry<Setting::Dictionary>(),
        Entry<Setting::Delta>(),
        Entry<Setting::CheckTimeOut>(),
        Entry<Setting::RecordTimeOut>(),
        Entry<Setting::Mp3File>(),
        Entry<Setting::Bitrate>(),
        Entry<Setting::Priority>(),
        Entry<Setting::Mp3Buffer>(),
        Entry<Setting::SpeedPosition>(),
        Entry<Setting::VolumePosition>(),
        Entry<Setting::PitchPosition>(),
        Entry<Setting::ShowWindow>(),
        Entry<Setting::WindowPos>(),
        Entry<Setting::TTSEngine>(),
        Entry<Setting::TTSVoice>(),
        Entry<Setting::RTFBackGround>(),
        Entry<Setting::RTFTextColor>(),
        Entry<Setting::WinFont>(),
        Entry<Setting::DosFont>(),
        Entry<Setting::KOI8Font>(),
        Entry<Setting::WinHeight>(),
        Entry<Setting::DosHeight>(),
        Entry<Setting::KOI8Height>(),
        Entry<Setting::WinCharSet>(),
        Entry<Setting::DosCharSet>(),
        Entry<Setting::KOI8CharSet>(),
        Entry<Setting::WinEffect>(),
        Entry<Setting::DosEffect>(),
        Entry<Setting::KOI8Effect>(),
        Entry<Setting::List>(),
        Entry<Setting::ToolBarButton>(),
    };
    // The numbered families keep their names alive for the whole run.
    static const char *const slotNames[] = {"0F", "1F", "2F", "3F", "4F", "5F", "6F", "7F", "8F", "9F"};
    static const char *const caretNames[] = {"0FC", "1FC", "2FC", "3FC", "4FC",
                                             "5FC", "6FC", "7FC", "8FC", "9FC"};
    static const char *const findNames[] = {"Find0", "Find1", "Find2", "Find3", "Find4",
                                            "Find5", "Find6", "Find7", "Find8", "Find9"};
    static const char *const replNames[] = {"Repl0", "Repl1", "Repl2", "Repl3", "Repl4",
                                            "Repl5", "Repl6", "Repl7", "Repl8", "Repl9"};
    for (int i = 0; i < 10; ++i) {
        c.push_back({slotNames[i], K::Text, 0, 261});
        c.push_back({caretNames[i], K::Number, 0xFFFFFFFFu, 0});
    }
    for (int i = 0; i < 10; ++i)
        c.push_back({findNames[i], K::Text, 0, 65});
    for (int i = 0; i < 10; ++i)
        c.push_back({replNames[i], K::Text, 0, 65});
    return c;
}

const std::vector<SettingInfo> &Catalogue()
{
    static const std::vector<SettingInfo> c = BuildCatalogue();
    return c;
}

} // namespace

std::span<const SettingInfo> SettingsCatalogue()
{
    return Catalogue();
}

const SettingInfo *FindSetting(QAnyStringView name)
{
    for (const SettingInfo &s : Catalogue())
        if (QAnyStringView::compare(name, QLatin1String(s.name)) == 0)
            return &s;
    return nullptr;
}

std::uint32_t ToColorRef(const QColor &c)
{
    return std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) | (std::uint32_t(c.blue()) << 16);
}

QColor FromColorRef(std::uint32_t ref)
{
    return QColor(int(ref & 0xFF), int((ref >> 8) & 0xFF), int((ref >> 16) & 0xFF));
}

std::uint32_t ResolvedDefault(std::uint32_t value, SettingDefault from)
{
    switch (from) {
    case SettingDefault::WindowColour:
        return ToColorRef(QGuiApplication::palette().color(QPalette::Base));
    case SettingDefault::WindowTextColour:
        return ToColorRef(QGuiApplication::palette().color(QPalette::Text));
    case SettingDefault::Constant:
        break;
    }
    return value;
}

std::uint32_t CatalogueDefault(const SettingInfo &info)
{
    return ResolvedDefault(info.defaultNumber, info.defaultFrom);
}

std::uint32_t ReadCatalogueDword(const char *name)
{
    const SettingInfo *info = FindSetting(QLatin1String(name));
    Q_ASSERT(info && info->kind == SettingKind::Number);
    return ReadSettingDword(QLatin1String(name), info ? CatalogueDefault(*info) : 0);
}

QString ReadCatalogueString(const char *name)
{
    const SettingInfo *info = FindSetting(QLatin1String(name));
    Q_ASSERT(info && info->kind == SettingKind::Text);
    return ReadSettingString(QLatin1String(name), info ? info->capacity : 1);
}
