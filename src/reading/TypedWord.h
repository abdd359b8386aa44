#pragma once
#include <QByteArray>
#include <optional>

// The word being typed, collected so that it can be spoken as soon as it
// ends. A space, Enter (CR), ".", ";", "!" or "?" ends it; any other
// character below 0x21 (a tab) drops it; every other character is part of
// it. It starts as " ", so a word is spoken with a leading space, and the
// character that ends it is never part of it.
class TypedWord {
public:
    // c: the typed character in the document's code page. The word that c
    // ended, when there was one.
    std::optional<QByteArray> Feed(char c);

private:
    QByteArray word_ = QByteArrayLiteral(" ");
};
