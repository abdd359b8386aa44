#include "speech/DictionaryRules.h"

#include <algorithm>

std::vector<DictionaryRule> ParseDictionaryRules(QByteArrayView file)
{
    const qsizetype eof = file.indexOf('\x1A');
    if (eof >= 0)
        file = file.first(eof);
    std::vector<DictionaryRule> rules;
    const char *const data = file.data();
    const char *const stop = data + file.size();
    const char *p = data;
    while (p < stop) {
        const char *end = std::find_if(p, stop, [](char c) { return c == '\r' || c == '\n'; });
        const QByteArrayView line(p, end - p);
        p = end;
        if (p < stop && *p++ == '\r' && p < stop && *p == '\n')
            ++p; // CR LF is one line end
        if (line.contains("//"))
            continue;
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        rules.push_back({line.first(eq), line.sliced(eq + 1)});
    }
    return rules;
}
