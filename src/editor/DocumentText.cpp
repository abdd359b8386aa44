#include "editor/DocumentText.h"
#include "core/DocumentState.h"
#include "encodings/CodePages.h"
#include "rtf/RichTextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QTextDocument>

#include <limits>

ReadResult ReadWholeFile(const QString &path, qint64 limit, QByteArray &bytes, QString &error)
{
    // Only regular files are documents: opening a named pipe would wait for a
    // writer forever, and a device may never end.
    if (!QFileInfo(path).isFile())
        return ReadResult::NotOpened;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return ReadResult::NotOpened;
    }
    if (!file.isSequential() && file.size() > limit)
        return ReadResult::TooLarge;
    if (!file.isSequential())
        bytes.reserve(file.size());
    char block[1 << 16];
    for (;;) {
        const qint64 n = file.read(block, sizeof block);
        if (n < 0) {
            error = file.errorString();
            return ReadResult::Failed;
        }
        if (n == 0)
            break;
        if (bytes.size() + n > limit)
            return ReadResult::TooLarge;
        bytes.append(block, n);
    }
    return ReadResult::Ok;
}

std::optional<QByteArray> DocumentTextAsWin1251(const QString &path, std::uint32_t format,
                                               std::optional<Encoding> codePage, QString &error)
{
    QByteArray bytes;
    QString reason;
    switch (ReadWholeFile(path, std::numeric_limits<int>::max(), bytes, reason)) {
    case ReadResult::Ok:
        break;
    case ReadResult::NotOpened:
        if (!QFileInfo::exists(path))
            error = QStringLiteral("файл \"%1\" не найден").arg(path);
        else if (!QFileInfo(path).isFile())
            error = QStringLiteral("\"%1\" не является файлом").arg(path);
        else
            error = QStringLiteral("не могу открыть файл \"%1\": %2").arg(path, reason);
        return std::nullopt;
    case ReadResult::TooLarge:
        error = QStringLiteral("файл \"%1\" слишком велик").arg(path);
        return std::nullopt;
    case ReadResult::Failed:
        error = QStringLiteral("не могу прочитать файл \"%1\": %2").arg(path, reason);
        return std::nullopt;
    }

    if (format == RichText && !codePage) {
        QTextDocument doc;
        if (!RichBytesToDocument(bytes, doc)) {
            error = QStringLiteral("Файл ") + path + QStringLiteral(" не является документом в формате RTF.");
            return std::nullopt;
        }
        // Rich text holds letters: their Windows-1251 form, paragraphs ending
        // as in a text file, as a reading hears them.
        QString text = doc.toPlainText();
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        return UnicodeToWin1251(text);
    }
    // UTF-8 plain text: decoded here once the code pages know it.
    const Encoding e = codePage ? *codePage
                                : GuessEncoding(QByteArrayView(bytes).first(qMin(bytes.size(), CodePageGuessLength)));
    return ToWin1251(bytes, e);
}
