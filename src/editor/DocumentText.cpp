#include "editor/DocumentText.h"
#include "core/DocumentState.h"
#include "editor/FileRead.h"
#include "encodings/CodePages.h"
#include "encodings/FileEncodingGuess.h"
#include "encodings/SpokenText.h"
#include "rtf/RichTextCodec.h"

#include <QTextDocument>

#include <limits>

std::optional<QByteArray> DocumentTextAsWin1251(const QString &path, std::uint32_t format,
                                               std::optional<Encoding> codePage, QString &error)
{
    QByteArray bytes;
    QString reason;
    switch (ReadWholeFile(path, std::numeric_limits<int>::max(), bytes, reason)) {
    case FileReadResult::Ok:
        break;
    case FileReadResult::Missing:
        error = QStringLiteral("файл \"%1\" не найден").arg(path);
        return std::nullopt;
    case FileReadResult::NotAFile:
        error = QStringLiteral("\"%1\" не является файлом").arg(path);
        return std::nullopt;
    case FileReadResult::Unreadable:
        error = QStringLiteral("не могу открыть файл \"%1\": %2").arg(path, reason);
        return std::nullopt;
    case FileReadResult::TooLarge:
        error = QStringLiteral("файл \"%1\" слишком велик").arg(path);
        return std::nullopt;
    case FileReadResult::Failed:
    case FileReadResult::Cancelled:
        error = QStringLiteral("не могу прочитать файл \"%1\": %2").arg(path, reason);
        return std::nullopt;
    }

    if (format == RichText && !codePage) {
        QTextDocument doc;
        if (!RichBytesToDocument(bytes, doc)) {
            error = QStringLiteral("Файл ") + path + QStringLiteral(" не является документом в формате RTF.");
            return std::nullopt;
        }
        // Rich text holds letters: their spoken Windows-1251 form (no "?" for
        // what the page lacks), paragraphs ending as in a text file, as a
        // reading hears them.
        QString text = doc.toPlainText();
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        return SpokenWin1251(text);
    }
    // Guessed as the window guesses a file it opens, UTF-8 included.
    const Encoding e = codePage ? *codePage
                                : GuessFileEncoding(QByteArrayView(bytes).first(qMin(bytes.size(), Utf8GuessLength)));
    return ToWin1251(bytes, e);
}
