#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

// A dictionary file made ready for fast application: its rules and one
// Aho-Corasick automaton over all their keys. Applying it gives exactly the
// result of running the rules one after the other, each over the whole text,
// as long as the text stays within bounds: a rule that would make it longer
// than MaxGrowth times the input, or more than MaxAddedBytes longer, is not
// applied, nor is any rule after it. A file larger than MaxFileBytes or with
// more than MaxRules rules is refused and applies no rule.
class CompiledDictionary {
public:
    static constexpr qsizetype MaxFileBytes = 4 * 1024 * 1024;
    static constexpr std::size_t MaxRules = 100000;
    static constexpr qsizetype MaxGrowth = 8;
    static constexpr qsizetype MaxAddedBytes = 1024 * 1024;

    // The longest a text of `length` bytes may become.
    static qsizetype LengthLimit(qsizetype length)
    {
        return length + std::min((MaxGrowth - 1) * length, MaxAddedBytes);
    }

    // The file as read (UTF-8 or Windows-1251, see DictionaryFileTo1251).
    explicit CompiledDictionary(QByteArray file);

    // The bytes it was built from.
    const QByteArray &File() const { return file_; }
    bool Refused() const { return refused_; }
    // bounded, when given, tells whether rules were left out for the bounds.
    QByteArray Apply(QByteArrayView text, bool *bounded = nullptr) const;

    // The compiled form of a file's bytes; the last one is kept, so an
    // unchanged file is not compiled again.
    static std::shared_ptr<const CompiledDictionary> For(QByteArrayView file);

private:
    struct Rule {
        std::int32_t key;         // index into keys_
        QByteArrayView replacement;
    };

    template <class Emit>
    void Scan(const char *text, qsizetype begin, qsizetype end, Emit &&report) const;
    void Build();
    QByteArray ApplyOneByOne(QByteArrayView text, bool *bounded) const;

    QByteArray file_;
    QByteArray text1251_;                          // the rules' bytes
    bool refused_ = false;
    std::vector<Rule> rules_;
    std::vector<QByteArrayView> keys_;             // distinct keys
    std::vector<std::int32_t> keyRulesStart_;      // rules of key k: keyRules_[start[k]..start[k+1])
    std::vector<std::int32_t> keyRules_;
    int margin_ = 0;                               // longest key the context scans cover

    // automaton: next_[state + class] is the next state (states are
    // pre-multiplied by the class count)
    bool automaton_ = false;
    std::uint8_t classOf_[256] = {};
    int classes_ = 1;
    std::vector<std::int32_t> next_;
    std::vector<std::int32_t> nodeKey_;            // key ending here, or -1 (index state / classes)
    std::vector<std::int32_t> outLink_;            // nearest suffix state with a key, or -1
    std::vector<std::uint8_t> hasOutput_;
};
