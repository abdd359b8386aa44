#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <algorithm>
#include <utility>

// The dictionary rules done the plain way: parse the file line by line, then
// for each rule one search after another through the whole text, stopping
// before the first rule that would make the text longer than eight times its
// length or more than 1 MB longer. Slow, but obviously what the rules say;
// the fast version must agree with it. The file is Windows-1251.
inline QByteArray ReferenceApplyDictionary(QByteArrayView text, QByteArrayView file, bool *bounded = nullptr)
{
    QList<std::pair<QByteArray, QByteArray>> rules;
    QByteArray line;
    const auto endLine = [&] {
        const qsizetype eq = line.indexOf('=');
        if (!line.contains("//") && eq > 0)
            rules.append({line.left(eq), line.mid(eq + 1)});
        line.clear();
    };
    qsizetype i = 0;
    for (; i < file.size() && file[i] != '\x1A'; ++i) {
        if (file[i] == '\r' || file[i] == '\n') {
            endLine();
            if (file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n')
                ++i;
        } else {
            line.append(file[i]);
        }
    }
    endLine();

    const qsizetype limit = text.size() + std::min<qsizetype>(7 * text.size(), 1024 * 1024);
    if (bounded)
        *bounded = false;
    QByteArray t = text.toByteArray();
    for (const auto &[key, replacement] : rules) {
        QByteArray out;
        qsizetype from = 0;
        for (;;) {
            const qsizetype at = t.indexOf(key, from);
            if (at < 0)
                break;
            out += t.mid(from, at - from) + replacement;
            from = at + key.size();
        }
        out += t.mid(from);
        if (out.size() > limit) {
            if (bounded)
                *bounded = true;
            break;
        }
        t = out;
    }
    return t;
}
