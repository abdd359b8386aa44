#include "rtf/RtfCellMerges.h"

#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextTable>

#include <algorithm>
#include <unordered_map>

namespace {

// Each change makes Qt rebuild the table's cell index, so a table with
// thousands of merged or moved cells would take minutes; such a table keeps
// its cells as they came. The budget is in cells visited.
constexpr long long kBudget = 20'000'000;
// Edges closer than this (twips) are one column edge.
constexpr int kSameEdge = 15;

struct Area {
    int top, left, bottom, right; // inclusive
    int cells = 1;
};

bool SameCells(const std::vector<RtfCell> &a, const std::vector<RtfCell> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const RtfCell &x, const RtfCell &y) {
        return x.right == y.right && x.mergedLeft == y.mergedLeft && x.mergedUp == y.mergedUp;
    });
}

// Where a row's cells sit on the table's column grid.
struct Placement {
    std::vector<int> start, span;
    bool fits = false; // the cells' edges go left to right and all are on the grid
};

Placement Place(const std::vector<RtfCell> &cells, const std::vector<int> &grid)
{
    Placement p;
    auto column = [&](int edge) {
        return int(std::lower_bound(grid.begin(), grid.end(), edge - kSameEdge) - grid.begin());
    };
    int next = 0;
    for (const RtfCell &c : cells) {
        const int last = column(c.right);
        if (last < next || last >= int(grid.size()))
            return {};
        p.start.push_back(next);
        p.span.push_back(last - next + 1);
        next = last + 1;
    }
    // A row that ends short of the others: its last cell reaches the end,
    // rather than leaving empty cells that the file does not have.
    if (!p.span.empty())
        p.span.back() += int(grid.size()) - next;
    p.fits = true;
    return p;
}

void MoveCell(QTextTable &table, int row, int from, int to)
{
    const QTextTableCell source = table.cellAt(row, from);
    QTextCursor content = source.firstCursorPosition();
    const QTextBlockFormat firstBlock = content.blockFormat();
    content.setPosition(source.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    if (!content.hasSelection())
        return;
    const QTextDocumentFragment moved = content.selection();
    content.removeSelectedText();
    QTextCursor into = table.cellAt(row, to).firstCursorPosition();
    into.insertFragment(moved);
    // The first paragraph takes the format of the block it went into.
    table.cellAt(row, to).firstCursorPosition().setBlockFormat(firstBlock);
}

} // namespace

void RtfCellMerges::addRow(int row, const std::vector<RtfCell> &cells)
{
    if (runs_.empty() || !SameCells(runs_.back().cells, cells))
        runs_.push_back({row, cells});
}

void RtfCellMerges::apply(QTextTable &table, int maxColumns, std::vector<int> &columnEdges) const
{
    const int rows = table.rows();
    if (runs_.empty() || rows == 0)
        return;
    // The column grid: every right edge of every row.
    std::vector<int> edges;
    for (const Run &run : runs_)
        for (const RtfCell &c : run.cells)
            edges.push_back(c.right);
    std::sort(edges.begin(), edges.end());
    std::vector<int> grid;
    for (int e : edges)
        if (grid.empty() || e - grid.back() >= kSameEdge)
            grid.push_back(e);
    const bool onGrid = int(grid.size()) <= maxColumns;

    std::vector<Placement> placed;
    bool moves = false, spans = false, flagged = false;
    long long moved = 0; // cells to move, row by row
    auto endOf = [&](std::size_t j) { return j + 1 < runs_.size() ? std::min(runs_[j + 1].firstRow, rows) : rows; };
    for (std::size_t j = 0; j < runs_.size(); ++j) {
        placed.push_back(onGrid ? Place(runs_[j].cells, grid) : Placement{});
        const Placement &p = placed.back();
        for (const RtfCell &c : runs_[j].cells)
            flagged = flagged || c.mergedLeft || c.mergedUp;
        for (std::size_t i = 0; p.fits && i < p.start.size(); ++i) {
            spans = spans || p.span[i] > 1;
            if (p.start[i] != int(i)) {
                moves = true;
                moved += endOf(j) - std::min(runs_[j].firstRow, rows);
            }
        }
    }
    // A table whose rows all fit its columns one cell each: nothing to do.
    if (!moves && !spans && !flagged)
        return;
    // Cells go onto the grid when some must move or span past the columns.
    const bool regrid = moves || (spans && table.columns() < int(grid.size()));
    const int columns = regrid ? std::max(table.columns(), int(grid.size())) : table.columns();

    // Each place's anchor: the top left place of the merged cell it belongs to.
    std::vector<int> anchor(std::size_t(rows) * columns);
    for (std::size_t i = 0; i < anchor.size(); ++i)
        anchor[i] = int(i);
    for (std::size_t j = 0; j < runs_.size(); ++j) {
        const Placement &p = placed[j];
        for (int r = runs_[j].firstRow; r < endOf(j); ++r) {
            for (int i = 0; i < int(runs_[j].cells.size()); ++i) {
                const int start = p.fits ? p.start[i] : i, span = p.fits ? p.span[i] : 1;
                if (start >= columns)
                    break;
                const int at = r * columns + start;
                if (runs_[j].cells[i].mergedLeft && start > 0)
                    anchor[at] = anchor[at - 1];
                else if (runs_[j].cells[i].mergedUp && r > 0)
                    anchor[at] = anchor[at - columns];
                for (int k = 1; k < span && start + k < columns; ++k)
                    anchor[at + k] = anchor[at];
            }
        }
    }
    std::unordered_map<int, Area> areas;
    for (std::size_t i = 0; i < anchor.size(); ++i) {
        const int a = anchor[i];
        if (a == int(i))
            continue;
        const int row = int(i) / columns, column = int(i) % columns;
        Area &area = areas.try_emplace(a, Area{a / columns, a % columns, a / columns, a % columns}).first->second;
        area.top = std::min(area.top, row);
        area.left = std::min(area.left, column);
        area.bottom = std::max(area.bottom, row);
        area.right = std::max(area.right, column);
        ++area.cells;
    }
    if ((moved + static_cast<long long>(areas.size())) * rows * columns > kBudget)
        return;

    if (regrid) {
        if (table.columns() < columns)
            table.appendColumns(columns - table.columns());
        columnEdges = grid;
        for (std::size_t j = 0; j < runs_.size(); ++j) {
            const Placement &p = placed[j];
            if (!p.fits)
                continue;
            // Right to left: each cell's new place is free by the time it moves.
            for (int r = runs_[j].firstRow; r < endOf(j); ++r)
                for (int i = int(p.start.size()) - 1; i >= 0; --i)
                    if (p.start[i] != i)
                        MoveCell(table, r, i, p.start[i]);
        }
    }
    for (const auto &[a, area] : areas) {
        const int height = area.bottom - area.top + 1, width = area.right - area.left + 1;
        // A continuation that does not make a rectangle with its anchor
        // (a malformed file) merges nothing.
        if (area.cells == height * width && area.top == a / columns && area.left == a % columns)
            table.mergeCells(area.top, area.left, height, width);
    }
}
