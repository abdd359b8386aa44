#pragma once
#include "rtf/RtfCell.h"

#include <vector>

class QTextTable;

// The merged cells of a table being read: collected row by row as the rows
// come, then made into Qt's spanning cells once the table is complete.
class RtfCellMerges {
public:
    // The cells of the table's row `row`, cell i in column i.
    void addRow(int row, const std::vector<RtfCell> &cells);
    // Merges the cells whose continuations form rectangles; the others stay
    // cells of their own.
    void apply(QTextTable &table) const;
    void clear() { rows_.clear(); }

private:
    struct Row {
        int row;
        std::vector<RtfCell> cells;
    };
    std::vector<Row> rows_; // only rows that continue a merged cell
};
