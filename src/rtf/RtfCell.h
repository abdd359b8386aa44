#pragma once

// A cell as its row's definition gives it: where its right edge is, and
// whether it continues the merged cell to its left or above.
struct RtfCell {
    int right = 0;           // twips from the row's left edge
    bool mergedLeft = false; // \clmrg
    bool mergedUp = false;   // \clvmrg
};
