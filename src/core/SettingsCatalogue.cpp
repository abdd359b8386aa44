#include "core/SettingsCatalogue.h"
#include "core/SettingsStore.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <vector>

namespace {

using K = SettingKind;

std::vector<SettingInfo> BuildCatalogue()
{
    std::vector<SettingInfo> c = {
        {"OneProgram", K::Number, 1, 0},
        {"RTFWordWrap", K::Number, 0x00100080, 0},
        {"hotSpeak", K::Number, 122, 0},
        {"hotSpeakBuf", K::Number, 0, 0},
        {"hotSpeakAlien", K::Number, 0, 0},
        {"hotStop", K::Number, 123, 0},
        {"hotHide", K::Number, 628, 0},
        {"hotShow", K::Number, 629, 0},
        {"MediaBar", K::Number, 1, 0},
        {"ToolBar", K::Number, 1, 0},
        {"StatusBar", K::Number, 1, 0},
        {"SpeakColor", K::Number, 0x00FF0000, 0},
        {"EscapeExit", K::Number, 1, 0},
        {"SaveWindowsPos", K::Number, 1, 0},
        {"SpeakText", K::Number, 0, 0},
        {"SpeakHint", K::Number, 0, 0},
        {"SaveCaretPos", K::Number, 1, 0},
        {"MinimizeToTray", K::Number, 0, 0},
        {"Dictionary", K::Number, 1, 0},
        {"Delta", K::Number, 7, 0},
        {"CheckTimeOut", K::Number, 0, 0},
        {"RecordTimeOut", K::Number, 0, 0},
        {"Mp3File", K::Text, 0, 261},
        {"Bitrate", K::Number, 17, 0},
        {"Priority", K::Number, 1, 0},
        {"Mp3Buffer", K::Number, 64, 0},
        {"SpeedPosition", K::Number, 128, 0},
        {"VolumePosition", K::Number, 128, 0},
        {"PitchPosition", K::Number, 128, 0},
        {"ShowWindow", K::Number, 5, 0},
        {"WindowPos", K::Block, 0, 0},
        {"TTSEngine", K::Number, 0, 0},
        {"TTSVoice", K::Text, 0, 261},
        {"RTFBackGround", K::Number, 0, 0, SettingDefault::WindowColour},
        {"RTFTextColor", K::Number, 0, 0, SettingDefault::WindowTextColour},
        {"WinFont", K::Text, 0, 32},
        {"DosFont", K::Text, 0, 32},
        {"KOI8Font", K::Text, 0, 32},
        {"WinHeight", K::Number, 10, 0},
        {"DosHeight", K::Number, 10, 0},
        {"KOI8Height", K::Number, 10, 0},
        {"WinCharSet", K::Number, 204, 0},
        {"DosCharSet", K::Number, 255, 0},
        {"KOI8CharSet", K::Number, 1, 0},
        {"WinEffect", K::Number, 0, 0},
        {"DosEffect", K::Number, 0, 0},
        {"KOI8Effect", K::Number, 0, 0},
        {"List", K::Text, 0, 11},
        {"ToolBarButton", K::Block, 0, 0},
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

std::uint32_t CatalogueDefault(const SettingInfo &info)
{
    switch (info.defaultFrom) {
    case SettingDefault::WindowColour:
        return ToColorRef(QGuiApplication::palette().color(QPalette::Base));
    case SettingDefault::WindowTextColour:
        return ToColorRef(QGuiApplication::palette().color(QPalette::Text));
    case SettingDefault::Constant:
        break;
    }
    return info.defaultNumber;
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
