#include "rtf/TextStoreRuns.h"

#include "encodings/LargeBuffer.h"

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

// Nodes lo..hi, numbered in document order and holding their pieces, become
// a balanced subtree: the middle one its root. All nodes are black but those
// on the deepest level, below which no path goes, which are red: every path
// then passes as many black nodes. Returns the subtree's root; `size` gets
// its characters.
quint32 Link(QTextFragmentData *nodes, quint32 lo, quint32 hi, quint32 parent, int depth, int redDepth, quint32 &size)
{
    if (lo > hi) {
        size = 0;
        return 0;
    }
    const quint32 mid = lo + (hi - lo) / 2;
    quint32 leftSize = 0, rightSize = 0;
    const quint32 left = mid > lo ? Link(nodes, lo, mid - 1, mid, depth + 1, redDepth, leftSize) : 0;
    const quint32 right = Link(nodes, mid + 1, hi, mid, depth + 1, redDepth, rightSize);
    QTextFragmentData &f = nodes[mid];
    f.parent = parent;
    f.left = left;
    f.right = right;
    f.color = depth == redDepth ? kRed : kBlack;
    f.size_left_array[0] = leftSize;
    size = leftSize + f.size_array[0] + rightSize;
    return mid;
}

} // namespace

void CutTextStore(QTextDocumentPrivate &store, const std::vector<TextStoreRun> &runs)
{
    if (runs.empty())
        return;
    PieceData &data = store.fragmentMap().*Member(PieceDataMember{});

    // The pieces in document order, each cut where a run begins or ends,
    // into nodes of their own; node 0 is the map's header. A piece is cut at
    // most twice per run.
    const std::size_t most = std::size_t(data.head->node_count) + 2 * runs.size() + 2;
    auto *nodes = static_cast<QTextFragmentData *>(std::malloc(most * sizeof(QTextFragmentData)));
    Q_CHECK_PTR(nodes);
    PrepareLargeBuffer(nodes, most * sizeof(QTextFragmentData));
    nodes[0] = data.fragments[0];
    quint32 count = 0;
    const auto add = [&](int at, int stop, int format) {
        QTextFragmentData &f = nodes[++count];
        f.size_array[0] = static_cast<quint32>(stop - at);
        f.stringPosition = at;
        f.format = format;
    };
    for (quint32 n = data.minimum(data.root()); n; n = data.next(n)) {
        const QTextFragmentData &f = *data.fragment(n);
        int at = f.stringPosition;
        const int end = at + static_cast<int>(f.size_array[0]);
        auto run = std::upper_bound(runs.begin(), runs.end(), at,
                                    [](int p, const TextStoreRun &r) { return p < r.stringPosition + r.length; });
        while (at < end) {
            if (run == runs.end() || run->stringPosition >= end) {
                add(at, end, f.format);
                break;
            }
            if (run->stringPosition > at) {
                add(at, run->stringPosition, f.format);
                at = run->stringPosition;
            }
            const int stop = std::min(end, run->stringPosition + run->length);
            add(at, stop, run->format);
            at = stop;
            ++run;
        }
    }

    int redDepth = 0; // floor(log2(count + 1)): the first level not full
    while ((quint64(2) << redDepth) <= quint64(count) + 1)
        ++redDepth;
    quint32 length = 0;
    const quint32 root = Link(nodes, 1, count, 0, 0, redDepth, length);
    // The room not needed goes back; the nodes stay where they are.
    if (auto *fitted = static_cast<QTextFragmentData *>(std::realloc(nodes, (count + 2) * sizeof(QTextFragmentData))))
        nodes = fitted;
    std::free(data.fragments);
    data.fragments = nodes;
    data.head->allocated = count + 2;
    data.head->root = root;
    data.head->node_count = count;
    data.head->freelist = count + 1;
    data.fragment(count + 1)->right = 0; // the nodes beyond are free
}
