#pragma once
#include <QByteArrayView>
#include <vector>

// One line of the dictionary file that is a rule: the key before the first
// "=", the replacement after it, nothing trimmed.
struct DictionaryRule {
    QByteArrayView key;
    QByteArrayView replacement;
};

// The rules of a dictionary file in file order. Lines end at CR LF, at CR and
// at LF, whichever editor wrote the file; 0x1A ends the file. A line with "//"
// anywhere is a comment; a line without "=" or with an empty key is skipped.
// The views point into `file`.
std::vector<DictionaryRule> ParseDictionaryRules(QByteArrayView file);
