#include "shell/ToolBarArrangement.h"
#include "core/SettingsStore.h"

#include <algorithm>
#include <set>

std::vector<int> DefaultToolBarButtons()
{
    return {7, 8, 9, 27, 0, 1, 2, 3, 0, 4, 5, 0, 13, 26, 14, 0, 19, 20, 21, 68, 0, 29, 0, 16, 17, 18, 35};
}

QByteArray EncodeToolBarButtons(const std::vector<int> &buttons)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(buttons.size()));
    for (int b : buttons)
        bytes.append(char(std::uint8_t(b)));
    return bytes;
}

std::optional<std::vector<int>> DecodeToolBarButtons(const QByteArray &bytes)
{
    const std::vector<int> known = DefaultToolBarButtons();
    std::vector<int> buttons;
    std::set<int> seen;
    for (char c : bytes) {
        const int b = std::uint8_t(c);
        if (b != 0) {
            if (std::find(known.begin(), known.end(), b) == known.end() || !seen.insert(b).second)
                return std::nullopt;
        }
        buttons.push_back(b);
    }
    return buttons;
}

std::vector<int> LoadToolBarButtons()
{
    if (const std::optional<QByteArray> stored = ReadSettingBlock(QStringLiteral("ToolBarButton"))) {
        // An empty arrangement restores nothing, as on a first start.
        if (auto buttons = DecodeToolBarButtons(*stored); buttons && !buttons->empty())
            return *buttons;
    }
    return DefaultToolBarButtons();
}

void StoreToolBarButtons(const std::vector<int> &buttons)
{
    WriteSettingBlock(QStringLiteral("ToolBarButton"), EncodeToolBarButtons(buttons));
}
