#include "editor/EditorLines.h"

QString ToEditorLines(QString text)
{
    QChar *p = text.data();
    const qsizetype n = text.size();
    qsizetype w = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = p[i];
        if (c == QLatin1Char('\r')) {
            p[w++] = QLatin1Char('\n');
            if (i + 1 < n && p[i + 1] == QLatin1Char('\n'))
                ++i;
        } else {
            p[w++] = c;
        }
    }
    text.truncate(w);
    return text;
}
