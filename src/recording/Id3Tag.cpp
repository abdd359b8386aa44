#include "recording/Id3Tag.h"
#include "encodings/CodePages.h"
#include "core/DocumentState.h"

#include <QFileInfo>

namespace {

void PutBigEndian(char *p, std::uint32_t v)
{
    p[0] = char(v >> 24);
    p[1] = char(v >> 16);
    p[2] = char(v >> 8);
    p[3] = char(v);
}

void PutSynchsafe(char *p, std::uint32_t v)
{
    p[0] = char((v >> 21) & 0x7F);
    p[1] = char((v >> 14) & 0x7F);
    p[2] = char((v >> 7) & 0x7F);
    p[3] = char(v & 0x7F);
}

// Bytes 0-175, with the header size left zero.
QByteArray Id3Template()
{
    using namespace Qt::Literals::StringLiterals;
    static const QByteArray bytes = [] {
        QByteArray t;
        t += "ID3\x03\x00\x00"_ba;
        t += QByteArray(4, '\0');                           // size, filled per tag
        t += "TRCK\x00\x00\x00\x01\x00\x00\x00"_ba;
        t += "TENC\x00\x00\x00\x01\x40\x00\x00"_ba;         // discard when the file is altered
        t += "WXXX\x00\x00\x00\x02\x00\x00\x00\x00"_ba;
        t += "TCOP\x00\x00\x00\x01\x00\x00\x00"_ba;
        t += "TOPE\x00\x00\x00\x01\x00\x00\x00"_ba;
        t += "TCOM\x00\x00\x00\x01\x00\x00\x00"_ba;
        t += "COMM\x00\x00\x00\x1B\x00\x00"_ba;
        t += "\x00\x00\x64\x20\x00"_ba;                     // encoding, language "\0d ", empty description
        t += "Recorded by Ondravelix"_ba;
        t += "TCON\x00\x00\x00\x0F\x00\x00\x00"_ba;
        t += "Text-To-Speech"_ba;
        t += "TYER\x00\x00\x00\x01\x00\x00\x00"_ba;
        t += "TALB\x00\x00\x00\x01\x00\x00\x00"_ba;
        t += "TPE1\x00\x00\x00\x01\x00\x00\x00"_ba;
        t += "TIT2"_ba;
        Q_ASSERT(t.size() == Id3TemplateSize);
        return t;
    }();
    return bytes;
}

} // namespace

QByteArray Id3Tag(const QByteArray &title)
{
    const QByteArray text = title.left(Id3MaxTitle);
    const auto L = std::uint32_t(text.size());
    QByteArray tag = Id3Template();
    PutSynchsafe(tag.data() + 6, 173 + L);
    char frame[7] = {};
    PutBigEndian(frame, L + 1);   // flags 00 00 and encoding 00 follow
    tag.append(frame, 7);
    tag += text;
    return tag;
}

QByteArray Mp3Title(const QString &path)
{
    if (path == NonameFile)
        return NonameFile.toLatin1();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return {};
    return UnicodeToWin1251(info.fileName());
}
