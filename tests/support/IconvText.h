#pragma once
#include "core/Encoding.h"

#include <QByteArray>
#include <QString>
#include <iconv.h>

// The system's own converter, an independent witness for the published pages.
// Returns an empty array when iconv cannot convert the whole input.
inline QByteArray IconvText(const char *from, const char *to, const QByteArray &in)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return {};
    QByteArray out(in.size() * 4 + 16, '\0');
    char *src = const_cast<char *>(in.data());
    size_t srcLeft = size_t(in.size());
    char *dst = out.data();
    size_t dstLeft = size_t(out.size());
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (r == size_t(-1) || srcLeft != 0)
        return {};
    out.truncate(out.size() - qsizetype(dstLeft));
    return out;
}

// The system converter's name of an encoding.
inline const char *IconvEncodingName(Encoding e)
{
    switch (e) {
    case Dos866: return "CP866";
    case Koi8r: return "KOI8-R";
    case Utf8: return "UTF-8";
    case Win1251: break;
    }
    return "CP1251";
}

// Text in an encoding, as the system converts it; empty when it cannot.
inline QByteArray IconvFromUnicode(const QString &text, Encoding e)
{
    return IconvText("UTF-8", IconvEncodingName(e), text.toUtf8());
}
