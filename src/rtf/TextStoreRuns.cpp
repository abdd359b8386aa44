#include "rtf/TextStoreRuns.h"

#include <QtGui/private/qtextdocument_p.h>

#include <algorithm>
#include <cstdlib>

namespace {

using Pieces = QFragmentMap<QTextFragmentData>;
using PieceData = QFragmentMapData<QTextFragmentData>;

// The tree's storage is a private member of the map; an explicit
// instantiation may name it, and hands out the pointer to it.
struct PieceDataMember {
    using type = PieceData Pieces::*;
    friend type Member(PieceDataMember);
};
template <typename Tag, typename Tag::type M>
struct Reach {
    friend typename Tag::type Member(Tag) { return M; }
};
template struct Reach<PieceDataMember, &Pieces::data>;

// The map's own colours: red 0, black 1.
constexpr quint32 kRed = 0, kBlack = 1;

struct Piece {
    quint32 size;
    int stringPosition;
    int format;
};

// Nodes lo..hi, numbered in document order, become a balanced subtree: the
// middle one its root. All nodes are black but those on the deepest level,
// below which no path goes, which are red: every path then passes as many
// black nodes. Returns the subtree's root; `size` gets its characters.
quint32 Build(PieceData &data, const std::vector<Piece> &pieces, quint32 lo, quint32 hi, quint32 parent, int depth,
              int redDepth, quint32 &size)
{
    if (lo > hi) {
        size = 0;
        return 0;
    }
    const quint32 mid = lo + (hi - lo) / 2;
    quint32 leftSize = 0, rightSize = 0;
    const quint32 left = mid > lo ? Build(data, pieces, lo, mid - 1, mid, depth + 1, redDepth, leftSize) : 0;
    const quint32 right = Build(data, pieces, mid + 1, hi, mid, depth + 1, redDepth, rightSize);
    QTextFragmentData &f = *data.fragment(mid);
    const Piece &p = pieces[mid - 1];
    f.parent = parent;
    f.left = left;
    f.right = right;
    f.color = depth == redDepth ? kRed : kBlack;
    f.size_left_array[0] = leftSize;
    f.size_array[0] = p.size;
    f.stringPosition = p.stringPosition;
    f.format = p.format;
    size = leftSize + p.size + rightSize;
    return mid;
}

} // namespace

void CutTextStore(QTextDocumentPrivate &store, const std::vector<TextStoreRun> &runs)
{
    if (runs.empty())
        return;
    PieceData &data = store.fragmentMap().*Member(PieceDataMember{});

    // The pieces in document order, each cut where a run begins or ends.
    std::vector<Piece> pieces;
    pieces.reserve(data.head->node_count + runs.size());
    for (quint32 n = data.minimum(data.root()); n; n = data.next(n)) {
        const QTextFragmentData &f = *data.fragment(n);
        int at = f.stringPosition;
        const int end = at + static_cast<int>(f.size_array[0]);
        auto run = std::upper_bound(runs.begin(), runs.end(), at,
                                    [](int p, const TextStoreRun &r) { return p < r.stringPosition + r.length; });
        while (at < end) {
            if (run == runs.end() || run->stringPosition >= end) {
                pieces.push_back({static_cast<quint32>(end - at), at, f.format});
                break;
            }
            if (run->stringPosition > at) {
                pieces.push_back({static_cast<quint32>(run->stringPosition - at), at, f.format});
                at = run->stringPosition;
            }
            const int stop = std::min(end, run->stringPosition + run->length);
            pieces.push_back({static_cast<quint32>(stop - at), at, run->format});
            at = stop;
            ++run;
        }
    }

    // Node 0 is the map's header; the pieces take the nodes after it, in order.
    const auto count = static_cast<quint32>(pieces.size());
    if (data.head->allocated < count + 2) {
        auto *grown = static_cast<QTextFragmentData *>(std::realloc(data.fragments, (count + 2) * sizeof(QTextFragmentData)));
        Q_CHECK_PTR(grown);
        data.fragments = grown;
        data.head->allocated = count + 2;
    }
    int redDepth = 0; // floor(log2(count + 1)): the first level not full
    while ((quint64(2) << redDepth) <= quint64(count) + 1)
        ++redDepth;
    quint32 length = 0;
    data.head->root = Build(data, pieces, 1, count, 0, 0, redDepth, length);
    data.head->node_count = count;
    data.head->freelist = count + 1;
    data.fragment(count + 1)->right = 0; // the nodes beyond are free
}
