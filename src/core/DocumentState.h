#pragma once
#include "core/Encoding.h"

#include <QObject>
#include <QString>
#include <cstdint>

// File-type indexes of the file dialogs; only RichText means rich text.
constexpr std::uint32_t PlainText = 1;
constexpr std::uint32_t RichText = 2;

// The name that marks a document without a file; compared exactly.
inline const QString NonameFile = QStringLiteral("Noname.txt");

// What the program knows of the document in the editor: the code page its
// bytes are read in, its file type and its file. The title, the status bar
// and the menus follow the signals.
class DocumentState : public QObject {
    Q_OBJECT
public:
    Encoding CurrentEncoding() const { return encoding_; }
    std::uint32_t DocumentFormat() const { return format_; }
    QString CurrentFile() const { return file_; }
    bool IsRich() const { return format_ == RichText; }
    bool IsUnnamed() const { return file_ == NonameFile; }

    void SetCurrentEncoding(Encoding e);
    void SetDocumentFormat(std::uint32_t format);
    void SetCurrentFile(const QString &path);

signals:
    void encodingChanged(Encoding e);
    void formatChanged(std::uint32_t format);
    void fileChanged(const QString &path);

private:
    Encoding encoding_ = Win1251;
    std::uint32_t format_ = PlainText;
    QString file_ = NonameFile;
};
