#include "speech/CompiledDictionary.h"

#include "speech/DictionaryRules.h"
#include "speech/DictionaryText.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

// Keys up to this length are found near changes by the automaton; longer keys
// (rare) are searched near every change directly.
constexpr int MaxMargin = 64;
// Beyond this many transitions the automaton is not worth its memory and the
// rules run one by one.
constexpr std::size_t MaxAutomatonEntries = std::size_t(1) << 24;

// Every start of key inside text[begin, end), overlapping ones included.
void FindAll(const char *text, qsizetype begin, qsizetype end, QByteArrayView key,
             std::vector<qsizetype> &out)
{
    const qsizetype length = key.size();
    const char *p = text + begin;
    const char *const stop = text + end;
    while (stop - p >= length) {
        const void *hit = memmem(p, std::size_t(stop - p), key.data(), std::size_t(length));
        if (!hit)
            return;
        const char *h = static_cast<const char *>(hit);
        out.push_back(h - text);
        p = h + 1;
    }
}

// Every non-overlapping occurrence of key, left to right, replaced. When the
// result would be longer than limit, a null array with changed set.
QByteArray ReplaceAll(const QByteArray &t, QByteArrayView key, QByteArrayView replacement, qsizetype limit,
                      bool *changed)
{
    std::vector<qsizetype> hits;
    FindAll(t.constData(), 0, t.size(), key, hits);
    qsizetype count = 0, prev = 0;
    for (qsizetype c : hits) {
        if (c >= prev) {
            ++count;
            prev = c + key.size();
        }
    }
    *changed = count > 0;
    if (count == 0)
        return t;
    if (t.size() + count * (replacement.size() - key.size()) > limit)
        return {};
    QByteArray out;
    prev = 0;
    for (qsizetype c : hits) {
        if (c < prev)
            continue;
        out.append(t.constData() + prev, c - prev).append(replacement);
        prev = c + key.size();
    }
    return out.append(t.constData() + prev, t.size() - prev);
}

std::string_view View(QByteArrayView v) { return {v.data(), std::size_t(v.size())}; }

} // namespace

CompiledDictionary::CompiledDictionary(QByteArray file) : file_(std::move(file)) { Build(); }

void CompiledDictionary::Build()
{
    if (file_.size() > MaxFileBytes) {
        refused_ = true;
        return;
    }
    text1251_ = DictionaryFileTo1251(file_);
    const std::vector<DictionaryRule> parsed = ParseDictionaryRules(text1251_);
    if (parsed.size() > MaxRules) {
        refused_ = true;
        return;
    }
    std::unordered_map<std::string_view, std::int32_t> keyIndex;
    for (const DictionaryRule &rule : parsed) {
        const auto [it, added] = keyIndex.try_emplace(View(rule.key), std::int32_t(keys_.size()));
        if (added)
            keys_.push_back(rule.key);
        rules_.push_back({it->second, rule.replacement});
    }
    const auto keyCount = std::int32_t(keys_.size());
    keyRulesStart_.assign(std::size_t(keyCount) + 1, 0);
    for (const Rule &rule : rules_)
        ++keyRulesStart_[std::size_t(rule.key) + 1];
    for (std::int32_t k = 0; k < keyCount; ++k)
        keyRulesStart_[k + 1] += keyRulesStart_[k];
    keyRules_.resize(rules_.size());
    std::vector<std::int32_t> fill(keyRulesStart_.begin(), keyRulesStart_.end() - 1);
    for (std::size_t r = 0; r < rules_.size(); ++r)
        keyRules_[std::size_t(fill[std::size_t(rules_[r].key)]++)] = std::int32_t(r);

    qsizetype longest = 0, total = 1;
    bool used[256] = {};
    for (QByteArrayView key : keys_) {
        longest = std::max(longest, key.size());
        total += key.size();
        for (char c : key)
            used[std::uint8_t(c)] = true;
    }
    margin_ = int(std::min<qsizetype>(longest, MaxMargin));
    // Bytes no key contains share class 0, which always leads back to the root.
    classes_ = 1;
    for (int b = 0; b < 256; ++b)
        classOf_[b] = used[b] ? std::uint8_t(classes_++) : 0;
    if (keys_.empty() || std::size_t(total) * std::size_t(classes_) > MaxAutomatonEntries)
        return;

    const int C = classes_;
    next_.assign(std::size_t(total) * C, -1);
    nodeKey_.assign(std::size_t(total), -1);
    std::int32_t nodes = 1;
    for (std::int32_t k = 0; k < keyCount; ++k) {
        std::int32_t s = 0;
        for (char c : keys_[std::size_t(k)]) {
            std::int32_t &t = next_[std::size_t(s) * C + classOf_[std::uint8_t(c)]];
            if (t < 0)
                t = nodes++;
            s = t;
        }
        nodeKey_[std::size_t(s)] = k;
    }
    next_.resize(std::size_t(nodes) * C);
    nodeKey_.resize(std::size_t(nodes));
    outLink_.assign(std::size_t(nodes), -1);
    std::vector<std::int32_t> fail(std::size_t(nodes), 0), queue;
    queue.reserve(std::size_t(nodes));
    for (int c = 0; c < C; ++c) {
        std::int32_t &t = next_[std::size_t(c)];
        if (t < 0)
            t = 0;
        else
            queue.push_back(t);
    }
    for (std::size_t q = 0; q < queue.size(); ++q) {
        const std::int32_t u = queue[q];
        for (int c = 0; c < C; ++c) {
            std::int32_t &t = next_[std::size_t(u) * C + c];
            const std::int32_t viaFail = next_[std::size_t(fail[std::size_t(u)]) * C + c];
            if (t < 0) {
                t = viaFail;
                continue;
            }
            fail[std::size_t(t)] = viaFail;
            outLink_[std::size_t(t)] =
                nodeKey_[std::size_t(viaFail)] >= 0 ? viaFail : outLink_[std::size_t(viaFail)];
            queue.push_back(t);
        }
    }
    // Renumber the states breadth first: a scan over ordinary text spends
    // most of its time near the root, and those rows then share cache lines.
    {
        std::vector<std::int32_t> order(std::size_t(nodes), 0);
        for (std::size_t q = 0; q < queue.size(); ++q)
            order[std::size_t(queue[q])] = std::int32_t(q + 1);
        std::vector<std::int32_t> next(next_.size());
        std::vector<std::int32_t> key(static_cast<std::size_t>(nodes));
        std::vector<std::int32_t> out(static_cast<std::size_t>(nodes));
        for (std::int32_t u = 0; u < nodes; ++u) {
            const std::int32_t v = order[std::size_t(u)];
            for (int c = 0; c < C; ++c)
                next[std::size_t(v) * C + c] = order[std::size_t(next_[std::size_t(u) * C + c])];
            key[std::size_t(v)] = nodeKey_[std::size_t(u)];
            out[std::size_t(v)] = outLink_[std::size_t(u)] < 0 ? -1 : order[std::size_t(outLink_[std::size_t(u)])];
        }
        next_.swap(next);
        nodeKey_.swap(key);
        outLink_.swap(out);
    }
    // States are stored multiplied by the class count; a state where a key
    // ends is stored complemented, so the scan tests one sign bit.
    for (std::int32_t &t : next_) {
        const bool output = nodeKey_[std::size_t(t)] >= 0 || outLink_[std::size_t(t)] >= 0;
        t *= C;
        if (output)
            t = ~t;
    }
    automaton_ = true;
}

// report(key, index of the key's last byte) for every key ending in [begin, end),
// counting only occurrences that start at or after begin.
template <class Emit>
void CompiledDictionary::Scan(const char *text, qsizetype begin, qsizetype end, Emit &&report) const
{
    const std::int32_t *next = next_.data();
    std::int32_t s = 0;
    for (qsizetype i = begin; i < end; ++i) {
        s = next[s + classOf_[std::uint8_t(text[i])]];
        if (s < 0) {
            s = ~s;
            const std::int32_t node = s / classes_;
            std::int32_t x = nodeKey_[std::size_t(node)] >= 0 ? node : outLink_[std::size_t(node)];
            while (x >= 0) {
                const std::int32_t key = nodeKey_[std::size_t(x)];
                report(key, i);
                x = outLink_[std::size_t(x)];
            }
        }
    }
}

QByteArray CompiledDictionary::ApplyOneByOne(QByteArrayView text, bool *bounded) const
{
    const qsizetype limit = LengthLimit(text.size());
    QByteArray t = text.toByteArray();
    for (const Rule &rule : rules_) {
        bool changed = false;
        QByteArray next = ReplaceAll(t, keys_[std::size_t(rule.key)], rule.replacement, limit, &changed);
        if (next.isNull() && changed) {
            *bounded = true;
            break;
        }
        if (changed)
            t = std::move(next);
    }
    return t;
}

namespace {

// A place in the current text: an original byte (edit < 0) at org, or byte
// `sub` of the content of edit `edit`, whose original range starts at org.
// Ordered by (org, sub).
struct Pos {
    qsizetype org;
    qsizetype sub;
    std::int32_t edit;
};

bool Before(const Pos &a, const Pos &b) { return a.org < b.org || (a.org == b.org && a.sub < b.sub); }

// The text as it stands after some rules: the baseline with edits, each
// replacing the baseline bytes [org0, org1) with its content. Edits never
// overlap (they may touch), and a live edit's content never changes, so an
// edit is a stable anchor for places near it. Every baseline byte knows the
// live edit that replaced it, so no search tree is needed.
class EditedText {
public:
    struct Edit {
        qsizetype org0, org1;
        const char *data;
        qsizetype size;
        bool alive;
    };

    explicit EditedText(QByteArray baseline)
        : base_(std::move(baseline)), owner_(std::size_t(base_.size()), -1)
    {
    }

    const QByteArray &Baseline() const { return base_; }
    bool Empty() const { return edits_.empty(); }
    const Edit &At(std::int32_t id) const { return edits_[std::size_t(id)]; }

    // Whether an edit covers any of the baseline bytes [s, e).
    bool Touched(qsizetype s, qsizetype e) const
    {
        for (qsizetype p = s; p < e; ++p)
            if (owner_[std::size_t(p)] >= 0)
                return true;
        return false;
    }

    // The range may cover removed edits only.
    std::int32_t Add(qsizetype org0, qsizetype org1, const char *data, qsizetype size)
    {
        const auto id = std::int32_t(edits_.size());
        edits_.push_back({org0, org1, data, size, true});
        std::fill(owner_.begin() + org0, owner_.begin() + org1, id);
        return id;
    }

    void Remove(std::int32_t id) { edits_[std::size_t(id)].alive = false; }

    const char *Keep(std::string bytes)
    {
        arena_.push_back(std::move(bytes));
        return arena_.back().data();
    }

    // The current bytes for the baseline range [g0, g1), which starts and ends
    // outside every edit or at an edit's boundary, with their places and the
    // edits inside.
    void Range(qsizetype g0, qsizetype g1, std::vector<char> &bytes, std::vector<Pos> &places,
               std::vector<std::int32_t> &inside) const
    {
        bytes.clear();
        places.clear();
        inside.clear();
        for (qsizetype p = g0; p < g1;) {
            const std::int32_t id = owner_[std::size_t(p)];
            if (id >= 0) {
                const Edit &e = edits_[std::size_t(id)];
                Put({e.data, e.size, e.org0, 0, id}, bytes, &places);
                inside.push_back(id);
                p = e.org1;
                continue;
            }
            qsizetype q = p;
            while (q < g1 && owner_[std::size_t(q)] < 0)
                ++q;
            Put({base_.constData() + p, q - p, p, 0, -1}, bytes, &places);
            p = q;
        }
    }

    // The content of edit id with up to `before` bytes before it and `after`
    // bytes after it (fewer at the ends of the text); returns where the content
    // starts in `bytes`.
    qsizetype Around(std::int32_t id, qsizetype before, qsizetype after, std::vector<char> &bytes,
                     std::vector<Pos> *places) const
    {
        const Edit &e = edits_[std::size_t(id)];
        backward_.clear();
        qsizetype p = e.org0 - 1, need = before;
        while (need > 0 && p >= 0) {
            const std::int32_t owner = owner_[std::size_t(p)];
            if (owner >= 0) {
                const Edit &o = edits_[std::size_t(owner)];
                const qsizetype take = std::min(need, o.size);
                backward_.push_back({o.data + o.size - take, take, o.org0, o.size - take, owner});
                need -= take;
                p = o.org0 - 1;
                continue;
            }
            qsizetype q = p;
            while (q > 0 && p - q + 1 < need && owner_[std::size_t(q - 1)] < 0)
                --q;
            backward_.push_back({base_.constData() + q, p - q + 1, q, 0, -1});
            need -= p - q + 1;
            p = q - 1;
        }
        bytes.clear();
        if (places)
            places->clear();
        for (auto r = backward_.rbegin(); r != backward_.rend(); ++r)
            Put(*r, bytes, places);
        const auto contentAt = qsizetype(bytes.size());
        Put({e.data, e.size, e.org0, 0, id}, bytes, places);
        const qsizetype n = base_.size();
        p = e.org1;
        need = after;
        while (need > 0 && p < n) {
            const std::int32_t owner = owner_[std::size_t(p)];
            if (owner >= 0) {
                const Edit &o = edits_[std::size_t(owner)];
                const qsizetype take = std::min(need, o.size);
                Put({o.data, take, o.org0, 0, owner}, bytes, places);
                need -= take;
                p = o.org1;
                continue;
            }
            qsizetype q = p;
            while (q < n && q - p < need && owner_[std::size_t(q)] < 0)
                ++q;
            Put({base_.constData() + p, q - p, p, 0, -1}, bytes, places);
            need -= q - p;
            p = q;
        }
        return contentAt;
    }

    QByteArray Materialize() const
    {
        if (edits_.empty())
            return base_;
        std::vector<char> bytes;
        bytes.reserve(std::size_t(base_.size()));
        const qsizetype n = base_.size();
        for (qsizetype p = 0; p < n;) {
            const std::int32_t id = owner_[std::size_t(p)];
            if (id >= 0) {
                const Edit &e = edits_[std::size_t(id)];
                bytes.insert(bytes.end(), e.data, e.data + e.size);
                p = e.org1;
                continue;
            }
            qsizetype q = p;
            while (q < n && owner_[std::size_t(q)] < 0)
                ++q;
            bytes.insert(bytes.end(), base_.constData() + p, base_.constData() + q);
            p = q;
        }
        return QByteArray(bytes.data(), qsizetype(bytes.size()));
    }

private:
    struct Piece {
        const char *data;
        qsizetype size;
        qsizetype org, sub;
        std::int32_t edit;
    };

    static void Put(const Piece &p, std::vector<char> &bytes, std::vector<Pos> *places)
    {
        bytes.insert(bytes.end(), p.data, p.data + p.size);
        if (places)
            for (qsizetype k = 0; k < p.size; ++k)
                places->push_back(p.edit < 0 ? Pos{p.org + k, 0, -1} : Pos{p.org, p.sub + k, p.edit});
    }

    QByteArray base_;
    std::vector<Edit> edits_;
    std::vector<std::int32_t> owner_; // the live edit covering each baseline byte, or -1
    std::deque<std::string> arena_;
    mutable std::vector<Piece> backward_;
};

} // namespace

// The rules run in file order, but each only where it can match: a key occurs
// either in untouched original text (one scan of the original finds those
// places for all keys) or across text an earlier rule inserted (each
// insertion is scanned with its surroundings for all keys, and the places are
// kept, anchored to the insertion, for the rules still to come). A rule found
// in neither place leaves the text as it is.
QByteArray CompiledDictionary::Apply(QByteArrayView text, bool *bounded) const
{
    bool unused = false;
    if (!bounded)
        bounded = &unused;
    *bounded = false;
    if (rules_.empty() || text.isEmpty())
        return text.toByteArray();
    if (!automaton_)
        return ApplyOneByOne(text, bounded);
    const qsizetype limit = LengthLimit(text.size());
    qsizetype length = text.size();

    struct Hit {
        std::int32_t edit;
        qsizetype offset; // from the start of the edit's content
    };
    struct Found {
        Pos first, last;
    };

    const std::size_t keyCount = keys_.size();
    std::vector<std::size_t> start;
    std::vector<qsizetype> original;
    std::vector<std::vector<Hit>> hits(rules_.size());
    // The occurrences of every key in the baseline, grouped by key, in order.
    const auto index = [&](const QByteArray &baseline) {
        std::vector<std::pair<std::int32_t, qsizetype>> found;
        Scan(baseline.constData(), 0, baseline.size(), [&](std::int32_t key, qsizetype last) {
            found.emplace_back(key, last + 1 - keys_[std::size_t(key)].size());
        });
        start.assign(keyCount + 1, 0);
        for (const auto &f : found)
            ++start[std::size_t(f.first) + 1];
        for (std::size_t k = 0; k < keyCount; ++k)
            start[k + 1] += start[k];
        original.resize(found.size());
        std::vector<std::size_t> fill(start.begin(), start.end() - 1);
        for (const auto &f : found)
            original[fill[std::size_t(f.first)]++] = f.second;
        return !found.empty();
    };

    auto doc = std::make_unique<EditedText>(text.toByteArray());
    if (!index(doc->Baseline()))
        return text.toByteArray();

    const qsizetype reach = margin_ - 1;
    std::vector<Found> candidates, accepted;
    std::vector<char> bytes;
    std::vector<Pos> places;
    std::vector<std::int32_t> inside, added;
    std::string content;

    for (std::size_t r = 0; r < rules_.size(); ++r) {
        const Rule &rule = rules_[r];
        const std::size_t k = std::size_t(rule.key);
        const QByteArrayView key = keys_[k];
        const QByteArrayView R = rule.replacement;
        const qsizetype L = key.size();

        // Keys longer than the surroundings kept for insertions: search the
        // whole text and start afresh from the result.
        if (L > margin_ && !doc->Empty()) {
            bool changed = false;
            QByteArray next = ReplaceAll(doc->Materialize(), key, R, limit, &changed);
            if (next.isNull() && changed) {
                *bounded = true;
                break;
            }
            if (changed) {
                length = next.size();
                doc = std::make_unique<EditedText>(std::move(next));
                for (std::size_t q = r + 1; q < hits.size(); ++q)
                    hits[q].clear();
                index(doc->Baseline());
            }
            continue;
        }
        if (start[k + 1] == start[k] && hits[r].empty())
            continue;

        candidates.clear();
        for (std::size_t m = start[k]; m < start[k + 1]; ++m) {
            const qsizetype s = original[m];
            if (!doc->Touched(s, s + L))
                candidates.push_back({{s, 0, -1}, {s + L - 1, 0, -1}});
        }
        if (!hits[r].empty()) {
            for (const Hit &h : hits[r]) {
                const EditedText::Edit &e = doc->At(h.edit);
                if (!e.alive)
                    continue;
                const qsizetype at = doc->Around(h.edit, std::max<qsizetype>(0, -h.offset),
                                                 std::max<qsizetype>(0, h.offset + L - e.size),
                                                 bytes, &places);
                const qsizetype i0 = at + h.offset;
                if (i0 < 0 || i0 + L > qsizetype(bytes.size()) ||
                    std::memcmp(bytes.data() + i0, key.data(), std::size_t(L)) != 0)
                    continue;
                candidates.push_back({places[std::size_t(i0)], places[std::size_t(i0 + L - 1)]});
            }
            hits[r].clear();
            std::sort(candidates.begin(), candidates.end(),
                      [](const Found &a, const Found &b) { return Before(a.first, b.first); });
        }
        // Left to right, no overlaps.
        accepted.clear();
        for (const Found &c : candidates)
            if (accepted.empty() || Before(accepted.back().last, c.first))
                accepted.push_back(c);
        if (accepted.empty())
            continue;
        const qsizetype grown = length + qsizetype(accepted.size()) * (R.size() - L);
        if (grown > limit) {
            *bounded = true;
            break;
        }
        length = grown;

        // Occurrences that share an edit become one new edit.
        const auto orgEnd = [&](const Pos &p) { return p.edit < 0 ? p.org + 1 : doc->At(p.edit).org1; };
        added.clear();
        for (std::size_t a = 0; a < accepted.size();) {
            const qsizetype g0 = accepted[a].first.org;
            qsizetype g1 = orgEnd(accepted[a].last);
            std::size_t b = a + 1;
            while (b < accepted.size() && accepted[b].first.org < g1)
                g1 = std::max(g1, orgEnd(accepted[b++].last));
            if (b == a + 1 && accepted[a].first.edit < 0 && !doc->Touched(g0, g1)) {
                added.push_back(doc->Add(g0, g1, R.data(), R.size()));
            } else {
                doc->Range(g0, g1, bytes, places, inside);
                content.clear();
                std::size_t o = a;
                for (std::size_t i = 0; i < bytes.size();) {
                    if (o < b && places[i].org == accepted[o].first.org &&
                        places[i].sub == accepted[o].first.sub) {
                        content.append(R.data(), std::size_t(R.size()));
                        i += std::size_t(L);
                        ++o;
                    } else {
                        content.push_back(bytes[i++]);
                    }
                }
                for (std::int32_t id : inside)
                    doc->Remove(id);
                const auto size = qsizetype(content.size());
                added.push_back(doc->Add(g0, g1, doc->Keep(content), size));
            }
            a = b;
        }

        // Keys that now run across inserted text, for the rules still to come.
        for (std::int32_t id : added) {
            const qsizetype at = doc->Around(id, reach, reach, bytes, nullptr);
            const qsizetype end = at + doc->At(id).size;
            Scan(bytes.data(), 0, qsizetype(bytes.size()), [&](std::int32_t seen, qsizetype last) {
                const qsizetype first = last + 1 - keys_[std::size_t(seen)].size();
                if (first >= end || last < at)
                    return;
                for (std::int32_t q = keyRulesStart_[std::size_t(seen)];
                     q < keyRulesStart_[std::size_t(seen) + 1]; ++q)
                    if (std::size_t(keyRules_[std::size_t(q)]) > r)
                        hits[std::size_t(keyRules_[std::size_t(q)])].push_back({id, first - at});
            });
        }
    }
    return doc->Materialize();
}

std::shared_ptr<const CompiledDictionary> CompiledDictionary::For(QByteArrayView file)
{
    static std::mutex mutex;
    static std::shared_ptr<const CompiledDictionary> last;
    {
        const std::lock_guard lock(mutex);
        if (last && last->File().size() == file.size() &&
            std::memcmp(last->File().constData(), file.data(), std::size_t(file.size())) == 0)
            return last;
    }
    auto built = std::make_shared<const CompiledDictionary>(file.toByteArray());
    const std::lock_guard lock(mutex);
    last = built;
    return built;
}
