#include "rtf/RtfCellMerges.h"

#include <QTextTable>

#include <algorithm>
#include <unordered_map>

namespace {

// Each merge makes Qt rebuild the table's cell index, so a table with
// thousands of merged cells would take minutes; such a table keeps its cells
// apart. The budget is in cells visited.
constexpr long long kMergeBudget = 20'000'000;

struct Area {
    int top, left, bottom, right; // inclusive
    int cells = 1;
};

} // namespace

void RtfCellMerges::addRow(int row, const std::vector<RtfCell> &cells)
{
    const bool merges = std::any_of(cells.begin(), cells.end(),
                                    [](const RtfCell &c) { return c.mergedLeft || c.mergedUp; });
    if (merges)
        rows_.push_back({row, cells});
}

void RtfCellMerges::apply(QTextTable &table) const
{
    if (rows_.empty())
        return;
    const int rows = table.rows(), columns = table.columns();
    // Each cell's anchor: the top left cell of the merged cell it belongs to.
    std::vector<int> anchor(std::size_t(rows) * columns);
    for (std::size_t i = 0; i < anchor.size(); ++i)
        anchor[i] = int(i);
    for (const Row &r : rows_) {
        if (r.row >= rows)
            break;
        const int n = std::min(columns, int(r.cells.size()));
        for (int c = 0; c < n; ++c) {
            const int i = r.row * columns + c;
            if (r.cells[c].mergedLeft && c > 0)
                anchor[i] = anchor[i - 1];
            else if (r.cells[c].mergedUp && r.row > 0)
                anchor[i] = anchor[i - columns];
        }
    }
    std::unordered_map<int, Area> areas;
    for (std::size_t i = 0; i < anchor.size(); ++i) {
        const int a = anchor[i];
        if (a == int(i))
            continue;
        const int row = int(i) / columns, column = int(i) % columns;
        auto [it, added] = areas.try_emplace(a, Area{a / columns, a % columns, a / columns, a % columns});
        Area &area = it->second;
        area.top = std::min(area.top, row);
        area.left = std::min(area.left, column);
        area.bottom = std::max(area.bottom, row);
        area.right = std::max(area.right, column);
        ++area.cells;
    }
    if (static_cast<long long>(areas.size()) * rows * columns > kMergeBudget)
        return;
    for (const auto &[a, area] : areas) {
        const int height = area.bottom - area.top + 1, width = area.right - area.left + 1;
        // A continuation that does not make a rectangle with its anchor
        // (a malformed file) merges nothing.
        if (area.cells == height * width && area.top == a / columns && area.left == a % columns)
            table.mergeCells(area.top, area.left, height, width);
    }
}
