#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <utility>

// The dictionary rules done the plain way: parse the file line by line, then
// for each rule one search after another through the whole text. Slow, but
// obviously what the rules say; the fast version must agree with it.
inline QByteArray ReferenceApplyDictionary(QByteArrayView text, QByteArrayView file)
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
        if (file[i] == '\r') {
            endLine();
            if (i + 1 < file.size() && file[i + 1] == '\n')
                ++i;
        } else {
            line.append(file[i]);
        }
    }
    endLine();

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
        t = out + t.mid(from);
    }
    return t;
}
