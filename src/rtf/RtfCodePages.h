#pragma once
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <map>
#include <memory>

// Decoders for the code pages an RTF document switches between. Single-byte
// pages decode through a 256-entry table; multi-byte pages (932, 936, 949,
// 950) through the system's converter. An unknown page decodes as 1252.
class RtfCodePages {
public:
    struct Page {
        bool singleByte = true;
        char16_t table[256];
        std::unique_ptr<QStringDecoder> decoder; // multi-byte pages only
    };

    // The page for a Windows code page number; the reference stays valid.
    const Page &page(int codePage);
    // Decodes a run of bytes that all belong to one multi-byte page.
    static QString decodeMultiByte(const Page &page, QByteArrayView bytes);

private:
    std::map<int, std::unique_ptr<Page>> pages_;
    int lastCodePage_ = -1;
    const Page *last_ = nullptr;
};
