#include "speech/CompiledDictionary.h"

#include "speech/DictionaryRules.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string_view>
#include <unordered_map>

// Where the text differs from the original: the current bytes [cur0, cur1)
// stand for the original bytes [org0, org1). Kept sorted and apart; between
// two of them the text is an untouched run of the original.
struct TCompiledDictionary::Dirty {
    qsizetype cur0, cur1, org0, org1;
};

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

std::string_view View(QByteArrayView v) { return {v.data(), std::size_t(v.size())}; }

} // namespace

TCompiledDictionary::TCompiledDictionary(QByteArray file) : file_(std::move(file)) { Build(); }

void TCompiledDictionary::Build()
{
    std::unordered_map<std::string_view, std::int32_t> keyIndex;
    for (const DictionaryRule &rule : ParseDictionaryRules(file_)) {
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
void TCompiledDictionary::Scan(const char *text, qsizetype begin, qsizetype end, Emit &&report) const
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

QByteArray TCompiledDictionary::ApplyOneByOne(QByteArrayView text) const
{
    QByteArray t = text.toByteArray();
    std::vector<qsizetype> hits;
    for (const Rule &rule : rules_) {
        const QByteArrayView key = keys_[std::size_t(rule.key)];
        hits.clear();
        FindAll(t.constData(), 0, t.size(), key, hits);
        QByteArray out;
        qsizetype prev = 0;
        bool changed = false;
        for (qsizetype c : hits) {
            if (c < prev)
                continue;
            out.append(t.constData() + prev, c - prev).append(rule.replacement);
            prev = c + key.size();
            changed = true;
        }
        if (changed)
            t = out.append(t.constData() + prev, t.size() - prev);
    }
    return t;
}

// The rules run in file order, but only where they can match: a rule's key
// occurs either in an untouched run of the original text (found by one scan
// of the original for all keys) or across a place an earlier rule changed
// (found by scanning the surroundings of each change for all keys). Rules
// found in neither place leave the text as it is and are skipped.
QByteArray TCompiledDictionary::Apply(QByteArrayView text) const
{
    if (rules_.empty() || text.isEmpty())
        return text.toByteArray();
    if (!automaton_)
        return ApplyOneByOne(text);

    const std::size_t keyCount = keys_.size();
    std::vector<std::pair<std::int32_t, qsizetype>> found;
    Scan(text.data(), 0, text.size(), [&](std::int32_t key, qsizetype last) {
        found.emplace_back(key, last + 1 - keys_[std::size_t(key)].size());
    });
    if (found.empty())
        return text.toByteArray();
    // The original occurrences grouped by key, each group in text order.
    std::vector<std::size_t> start(keyCount + 1, 0);
    for (const auto &f : found)
        ++start[std::size_t(f.first) + 1];
    for (std::size_t k = 0; k < keyCount; ++k)
        start[k + 1] += start[k];
    std::vector<qsizetype> original(found.size());
    {
        std::vector<std::size_t> fill(start.begin(), start.end() - 1);
        for (const auto &f : found)
            original[fill[std::size_t(f.first)]++] = f.second;
    }

    QByteArray t = text.toByteArray();
    std::vector<Dirty> dirty, newDirty;
    std::vector<std::uint8_t> nearChange(rules_.size(), 0);
    std::vector<qsizetype> inRuns, nearDirty, candidates, accepted;
    std::vector<std::pair<qsizetype, qsizetype>> windows;

    for (std::size_t r = 0; r < rules_.size(); ++r) {
        const Rule &rule = rules_[r];
        const QByteArrayView key = keys_[std::size_t(rule.key)];
        const qsizetype L = key.size();
        const std::size_t k = std::size_t(rule.key);
        const bool inOriginal = start[k + 1] > start[k];
        const bool searchChanges = !dirty.empty() && (nearChange[r] || L > margin_);
        if (!inOriginal && !searchChanges)
            continue;

        // Original occurrences still intact, moved to where they are now.
        inRuns.clear();
        auto d = dirty.begin();
        for (std::size_t m = start[k]; m < start[k + 1]; ++m) {
            const qsizetype s = original[m];
            if (d != dirty.end() && d->org1 <= s)
                d = std::partition_point(d, dirty.end(), [s](const Dirty &x) { return x.org1 <= s; });
            if (d != dirty.end() && d->org0 < s + L)
                continue;
            const qsizetype delta = d == dirty.begin() ? 0 : (d - 1)->cur1 - (d - 1)->org1;
            inRuns.push_back(s + delta);
        }
        // Occurrences that touch a change.
        nearDirty.clear();
        if (searchChanges) {
            qsizetype w0 = 0, w1 = -1;
            for (const Dirty &x : dirty) {
                const qsizetype lo = std::max<qsizetype>(0, x.cur0 - (L - 1));
                const qsizetype hi = std::min<qsizetype>(t.size(), x.cur1 + (L - 1));
                if (w1 >= 0 && lo <= w1) {
                    w1 = std::max(w1, hi);
                    continue;
                }
                if (w1 >= 0)
                    FindAll(t.constData(), w0, w1, key, nearDirty);
                w0 = lo;
                w1 = hi;
            }
            if (w1 >= 0)
                FindAll(t.constData(), w0, w1, key, nearDirty);
        }
        candidates.clear();
        std::merge(inRuns.begin(), inRuns.end(), nearDirty.begin(), nearDirty.end(),
                   std::back_inserter(candidates));
        // Left to right, no overlaps.
        accepted.clear();
        qsizetype free = 0;
        for (qsizetype c : candidates)
            if (c >= free) {
                accepted.push_back(c);
                free = c + L;
            }
        if (accepted.empty())
            continue;

        const QByteArrayView R = rule.replacement;
        const qsizetype growth = R.size() - L;
        QByteArray out(t.size() + qsizetype(accepted.size()) * growth, Qt::Uninitialized);
        {
            char *o = out.data();
            qsizetype prev = 0;
            for (qsizetype c : accepted) {
                std::memcpy(o, t.constData() + prev, std::size_t(c - prev));
                o += c - prev;
                std::memcpy(o, R.data(), std::size_t(R.size()));
                o += R.size();
                prev = c + L;
            }
            std::memcpy(o, t.constData() + prev, std::size_t(t.size() - prev));
        }

        // The new list of changes: the replaced spans joined with the earlier
        // changes they overlap or touch.
        newDirty.clear();
        windows.clear();
        std::size_t i = 0, j = 0;
        qsizetype shift = 0, runDelta = 0;
        while (i < dirty.size() || j < accepted.size()) {
            qsizetype g0, g1, o0, o1 = 0, grown = 0;
            bool endFromDirty, hasMatch = false;
            if (j == accepted.size() || (i < dirty.size() && dirty[i].cur0 <= accepted[j])) {
                const Dirty &x = dirty[i++];
                g0 = x.cur0, g1 = x.cur1, o0 = x.org0, o1 = x.org1;
                endFromDirty = true;
                runDelta = x.cur1 - x.org1;
            } else {
                g0 = accepted[j++];
                g1 = g0 + L;
                o0 = g0 - runDelta;
                endFromDirty = false;
                grown += growth;
                hasMatch = true;
            }
            for (;;) {
                if (i < dirty.size() && dirty[i].cur0 <= g1) {
                    const Dirty &x = dirty[i++];
                    if (x.cur1 >= g1) {
                        g1 = x.cur1;
                        o1 = x.org1;
                        endFromDirty = true;
                    }
                    runDelta = x.cur1 - x.org1;
                } else if (j < accepted.size() && accepted[j] <= g1) {
                    const qsizetype e = accepted[j++] + L;
                    if (e > g1) {
                        g1 = e;
                        endFromDirty = false;
                    }
                    grown += growth;
                    hasMatch = true;
                } else {
                    break;
                }
            }
            if (!endFromDirty)
                o1 = g1 - runDelta;
            newDirty.push_back({g0 + shift, g1 + shift + grown, o0, o1});
            shift += grown;
            if (hasMatch)
                windows.emplace_back(newDirty.back().cur0, newDirty.back().cur1);
        }

        // Which later rules may now match around the new changes.
        const qsizetype reach = margin_ - 1;
        const auto mark = [&](std::int32_t seen, qsizetype) {
            for (std::int32_t q = keyRulesStart_[std::size_t(seen)];
                 q < keyRulesStart_[std::size_t(seen) + 1]; ++q)
                if (std::size_t(keyRules_[std::size_t(q)]) > r)
                    nearChange[std::size_t(keyRules_[std::size_t(q)])] = 1;
        };
        qsizetype w0 = 0, w1 = -1;
        for (const auto &[c0, c1] : windows) {
            const qsizetype lo = std::max<qsizetype>(0, c0 - reach);
            const qsizetype hi = std::min<qsizetype>(out.size(), c1 + reach);
            if (w1 >= 0 && lo <= w1) {
                w1 = std::max(w1, hi);
                continue;
            }
            if (w1 >= 0)
                Scan(out.constData(), w0, w1, mark);
            w0 = lo;
            w1 = hi;
        }
        if (w1 >= 0)
            Scan(out.constData(), w0, w1, mark);

        t = std::move(out);
        dirty.swap(newDirty);
    }
    return t;
}

std::shared_ptr<const TCompiledDictionary> TCompiledDictionary::For(QByteArrayView file)
{
    static std::mutex mutex;
    static std::shared_ptr<const TCompiledDictionary> last;
    {
        const std::lock_guard lock(mutex);
        if (last && last->File().size() == file.size() &&
            std::memcmp(last->File().constData(), file.data(), std::size_t(file.size())) == 0)
            return last;
    }
    auto built = std::make_shared<const TCompiledDictionary>(file.toByteArray());
    const std::lock_guard lock(mutex);
    last = built;
    return built;
}
