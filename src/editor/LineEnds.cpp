#include "editor/LineEnds.h"

#include <QHash>
#include <algorithm>
#include <unordered_map>

namespace {

// Calls line(its bytes, its end) for every line, the last with None, and
// byte(i) for every byte i that is not part of a line end.
template <typename Line, typename Byte>
void ScanLines(QByteArrayView bytes, Line line, Byte byte)
{
    const char *b = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = b[i];
        if (c != '\n' && c != '\r') {
            byte(i);
            continue;
        }
        const QByteArrayView text = bytes.sliced(lineStart, i - lineStart);
        if (c == '\r' && i + 1 < n && b[i + 1] == '\n') {
            line(text, LineEnds::CrLf);
            ++i;
        } else {
            line(text, c == '\n' ? LineEnds::Lf : LineEnds::Cr);
        }
        lineStart = i + 1;
    }
    line(bytes.sliced(lineStart), LineEnds::None);
}

} // namespace

LineEnds::LineEnds() = default;

std::uint64_t LineEnds::Hash(QByteArrayView line)
{
    // 64 bits: a collision would only move one line end, never lose a byte.
    return std::uint64_t(qHashBits(line.data(), size_t(line.size()), 0x9e3779b97f4a7c15ull))
           ^ (std::uint64_t(line.size()) << 48);
}

QByteArrayView LineEnds::EndBytes(End e)
{
    switch (e) {
    case Lf: return "\n";
    case Cr: return "\r";
    case CrLf: return "\r\n";
    case None: break;
    }
    return {};
}

void LineEnds::Recount()
{
    qsizetype count[4] = {0, 0, 0, 0};
    for (End e : ends_)
        ++count[e];
    dominant_ = CrLf;
    if (count[Lf] > count[dominant_])
        dominant_ = Lf;
    if (count[Cr] > count[dominant_])
        dominant_ = Cr;
    const qsizetype kinds = (count[Lf] > 0) + (count[Cr] > 0) + (count[CrLf] > 0);
    if (kinds <= 1) {
        hashes_.clear();
        hashes_.shrink_to_fit();
        ends_.clear();
        ends_.shrink_to_fit();
    }
}

void LineEnds::Record(QByteArrayView bytes, QString &text)
{
    hashes_.clear();
    ends_.clear();
    QChar *out = text.data();   // text holds one character per byte of bytes
    qsizetype w = 0;
    ScanLines(
        bytes,
        [&](QByteArrayView line, End end) {
            hashes_.push_back(Hash(line));
            ends_.push_back(end);
            if (end != None)
                out[w++] = QLatin1Char('\n');
        },
        [&](qsizetype i) { out[w++] = out[i]; });
    text.truncate(w);
    Recount();
}

void LineEnds::Record(QByteArrayView bytes)
{
    hashes_.clear();
    ends_.clear();
    ScanLines(
        bytes,
        [&](QByteArrayView line, End end) {
            hashes_.push_back(Hash(line));
            ends_.push_back(end);
        },
        [](qsizetype) {});
    Recount();
}

void LineEnds::BeginRecord()
{
    hashes_.clear();
    ends_.clear();
    partial_.clear();
}

void LineEnds::RecordPiece(QByteArrayView piece)
{
    QByteArray joined;
    if (!partial_.isEmpty()) {
        joined = partial_;
        joined.append(piece);
        piece = joined;
    }
    QByteArray open;
    ScanLines(
        piece,
        [&](QByteArrayView line, End end) {
            if (end == None) {
                open = line.toByteArray();
                return;
            }
            hashes_.push_back(Hash(line));
            ends_.push_back(end);
        },
        [](qsizetype) {});
    partial_ = std::move(open);
}

void LineEnds::FinishRecord()
{
    hashes_.push_back(Hash(partial_));
    ends_.push_back(None);
    partial_.clear();
    Recount();
}

QByteArray LineEnds::Join(QByteArrayView lineBytes, const std::vector<qsizetype> &lineStarts,
                           LineEnds *after) const
{
    const qsizetype m = qsizetype(lineStarts.size());
    auto lineAt = [&](qsizetype j) {
        const qsizetype end = j + 1 < m ? lineStarts[size_t(j + 1)] : lineBytes.size();
        return lineBytes.sliced(lineStarts[size_t(j)], end - lineStarts[size_t(j)]);
    };
    if (hashes_.empty()) {
        const QByteArrayView end = EndBytes(dominant_);
        QByteArray out;
        out.reserve(lineBytes.size() + (m > 0 ? m - 1 : 0) * end.size());
        for (qsizetype j = 0; j < m; ++j) {
            out.append(lineAt(j));
            if (j + 1 < m)
                out.append(end);
        }
        if (after) {
            after->hashes_.clear();
            after->ends_.clear();
            after->dominant_ = dominant_;
        }
        return out;
    }
    std::vector<std::uint64_t> now(static_cast<size_t>(m));
    for (qsizetype j = 0; j < m; ++j)
        now[size_t(j)] = Hash(lineAt(j));

    // Which recorded line each current line is (−1: new). Equal runs at both
    // ends are matched directly; in between, lines are matched in order to the
    // nearest following recorded line with the same bytes.
    const qsizetype n = qsizetype(hashes_.size());
    std::vector<qsizetype> match(static_cast<size_t>(m), -1);
    qsizetype head = 0;
    while (head < n && head < m && hashes_[size_t(head)] == now[size_t(head)]) {
        match[size_t(head)] = head;
        ++head;
    }
    qsizetype tail = 0;
    while (tail < n - head && tail < m - head
           && hashes_[size_t(n - 1 - tail)] == now[size_t(m - 1 - tail)]) {
        match[size_t(m - 1 - tail)] = n - 1 - tail;
        ++tail;
    }
    if (head < m - tail && head < n - tail) {
        std::unordered_map<std::uint64_t, std::vector<qsizetype>> where;
        for (qsizetype i = head; i < n - tail; ++i)
            where[hashes_[size_t(i)]].push_back(i);
        qsizetype last = head - 1;
        for (qsizetype j = head; j < m - tail; ++j) {
            auto it = where.find(now[size_t(j)]);
            if (it == where.end())
                continue;
            const auto &list = it->second;
            auto next = std::upper_bound(list.begin(), list.end(), last);
            if (next == list.end())
                continue;
            match[size_t(j)] = *next;
            last = *next;
        }
    }

    // Between two matched lines, changed lines take the ends of the recorded
    // lines they replaced, in order; lines beyond those are new.
    for (qsizetype j = 0; j < m;) {
        if (match[size_t(j)] >= 0) {
            ++j;
            continue;
        }
        const qsizetype from = j;
        while (j < m && match[size_t(j)] < 0)
            ++j;
        qsizetype i = from > 0 ? match[size_t(from - 1)] + 1 : 0;
        const qsizetype stop = j < m ? match[size_t(j)] : n;
        for (qsizetype k = from; k < j && i < stop; ++k, ++i)
            match[size_t(k)] = i;
    }

    std::vector<End> ends(static_cast<size_t>(m), None);
    qsizetype total = lineBytes.size();
    for (qsizetype j = 0; j + 1 < m; ++j) {
        const qsizetype i = match[size_t(j)];
        End e = i >= 0 ? ends_[size_t(i)] : None;
        if (e == None)
            e = dominant_;
        ends[size_t(j)] = e;
        total += EndBytes(e).size();
    }

    QByteArray out;
    out.reserve(total);
    for (qsizetype j = 0; j < m; ++j) {
        out.append(lineAt(j));
        out.append(EndBytes(ends[size_t(j)]));
    }
    if (after) {
        after->hashes_ = std::move(now);
        after->ends_ = std::move(ends);
        after->Recount();
        // A document without any line end keeps the one it had.
        if (m == 1)
            after->dominant_ = dominant_;
    }
    return out;
}
