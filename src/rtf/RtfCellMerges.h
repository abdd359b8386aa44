#pragma once
#include "rtf/RtfCell.h"

#include <vector>

class QTextTable;

// The merged cells of a table being read: its rows' definitions, collected
// as the rows come, then made into Qt's spanning cells once the table is
// complete. A cell is merged with its neighbours when the row says so
// (\clmrg, \clvmrg), and across the columns it covers when its edges span
// several columns of the table's other rows.
class RtfCellMerges {
public:
    // The cells of the table's row `row`, cell i placed in column i.
    void addRow(int row, const std::vector<RtfCell> &cells);
    // Moves each cell to the column its left edge is at and merges the
    // cells whose places form rectangles; the others stay cells of their own.
    // When it moves cells, columnEdges becomes the right edges of the
    // columns they are on.
    void apply(QTextTable &table, int maxColumns, std::vector<int> &columnEdges) const;
    void clear() { runs_.clear(); }

private:
    // Rows defined alike, from firstRow up to the next run's.
    struct Run {
        int firstRow;
        std::vector<RtfCell> cells;
    };
    std::vector<Run> runs_;
};
