#pragma once
#include "core/Encoding.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <vector>

class QTextDocument;

// What the characters of a document stand for. A rich document holds Unicode
// text, and so does a plain one shown as UTF-8 (Utf8ToDisplay). A plain one in
// a single-byte page shows each byte as one character of the editor's display
// table, which a font's character set may take from another page; what a
// byte means is still what it is in the document's page.
struct SearchTarget {
    bool rich = false;
    Encoding document = Win1251;
    Encoding display = Win1251;
};

struct SearchOptions {
    bool wholeWord = false;   // "Слово целиком"
    bool matchCase = false;   // "С учетом регистра"
};

// One search text made ready for one kind of document. Letter case and word
// characters go by what the characters mean: in a plain single-byte document
// by the document's code page, so "Кот" finds "КОТ" in DOS 866 and KOI8-R
// bytes too, and a word character is a letter or digit there (Cyrillic ones
// included); in rich and UTF-8 documents by Unicode, in the same way.
// The document is read piece by piece, never copied whole.
class TextSearch {
public:
    TextSearch(QStringView text, const SearchTarget &target, SearchOptions options);
    ~TextSearch();
    TextSearch(TextSearch &&) noexcept;
    TextSearch &operator=(TextSearch &&) noexcept;

    // Interface text <-> the document characters that stand for it. A plain
    // single-byte document's text goes through Windows-1251 (a character it
    // cannot hold becomes "?") into the document's page and then into the
    // display table. A UTF-8 document takes every character as its UTF-8
    // bytes, shown as the editor shows them; out, a byte of no well-formed
    // sequence becomes U+FFFD.
    static QString ToDocumentCharacters(QStringView text, const SearchTarget &target);
    static QString FromDocumentCharacters(QStringView characters, const SearchTarget &target);

    bool IsEmpty() const { return pattern_.isEmpty(); }
    // The length of a match, in document characters.
    int Length() const { return int(pattern_.size()); }
    // The search text as the document holds it.
    const QString &Pattern() const { return pattern_; }

    // Positions are the editor's: block breaks count one. Every match lies
    // inside [from, to); nothing found gives -1.
    int FindForward(const QTextDocument &document, int from, int to) const;   // the first
    int FindBackward(const QTextDocument &document, int from, int to) const;  // the last
    // Every match, first to last, each starting after the one before ends.
    std::vector<int> FindAll(const QTextDocument &document, int from, int to) const;
    bool IsMatchAt(const QTextDocument &document, int position, int length) const;

private:
    struct Tables;
    template <class Found>
    void Scan(const QTextDocument &document, int from, int to, bool overlapping, Found found) const;
    bool Matches(const char16_t *at, int position, int documentLength) const;

    QString pattern_;
    std::vector<std::uint16_t> keys_;   // the pattern's characters, compared by key
    bool wholeWord_ = false;
    std::unique_ptr<Tables> tables_;
};
