#pragma once
#include <QByteArray>
#include <optional>
#include <vector>

// The tool bar's arrangement: command numbers left to right, 0 for a
// separator. Stored in "ToolBarButton" as one byte per entry.
std::vector<int> DefaultToolBarButtons();

QByteArray EncodeToolBarButtons(const std::vector<int> &buttons);
// Null for a value that is not an arrangement of the bar's own buttons
// (an unknown command, a button twice, a wrong kind of value).
std::optional<std::vector<int>> DecodeToolBarButtons(const QByteArray &bytes);

// The stored arrangement; the default one when nothing usable is stored.
std::vector<int> LoadToolBarButtons();
void StoreToolBarButtons(const std::vector<int> &buttons);
