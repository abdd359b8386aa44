// libFuzzer target: any bytes through the RTF reader, and what it read
// through the writer and the reader again. A crash, a hang or a sanitizer
// report is a fault.
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static QGuiApplication *app = [] {
        static int argc = 1;
        static char name[] = "fuzz_rtf";
        static char *argv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    QTextDocument doc;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (!ReadRtf(bytes, doc))
        return 0;
    // The store of what was read takes edits, and its pieces add up to its
    // paragraphs.
    QTextCursor c(&doc);
    for (int k = 1; k <= 3; ++k) {
        const int before = doc.characterCount();
        const int at = (k * 7919) % before;
        c.setPosition(at);
        c.insertText(QStringLiteral("x"));
        if (doc.characterCount() != before + 1 || doc.characterAt(c.position() - 1) != u'x')
            std::abort();
    }
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        int length = 0;
        for (auto it = b.begin(); !it.atEnd(); ++it)
            length += it.fragment().length();
        if (length != b.length() - 1)
            std::abort();
    }
    const QByteArray written = WriteRtf(doc);
    QTextDocument again;
    if (!ReadRtf(written, again))
        std::abort(); // our own output must always read as RTF
    return 0;
}
