#include "speech/DictionaryRules.h"

std::vector<DictionaryRule> ParseDictionaryRules(QByteArrayView file)
{
    const qsizetype eof = file.indexOf('\x1A');
    if (eof >= 0)
        file = file.first(eof);
    std::vector<DictionaryRule> rules;
    qsizetype pos = 0;
    while (pos < file.size()) {
        qsizetype end = file.indexOf('\r', pos);
        if (end < 0)
            end = file.size();
        const QByteArrayView line = file.sliced(pos, end - pos);
        pos = end + 1;
        if (pos < file.size() && file[pos] == '\n')
            ++pos;
        if (line.contains("//"))
            continue;
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        rules.push_back({line.first(eq), line.sliced(eq + 1)});
    }
    return rules;
}
