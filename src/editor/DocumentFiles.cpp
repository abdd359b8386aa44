#include "editor/DocumentFiles.h"
#include "core/AppState.h"
#include "core/DocumentState.h"
#include "core/MainThread.h"
#include "core/UiHost.h"
#include "editor/DisplayFont.h"
#include "editor/DocumentText.h"
#include "editor/EditorControl.h"
#include "editor/FileRead.h"
#include "editor/RecentFiles.h"
#include "encodings/CodePageClipboard.h"
#include "encodings/CodePages.h"
#include "encodings/FileEncodingGuess.h"
#include "encodings/Utf8Display.h"
#include "rtf/RichTextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype GuessLength = CodePageGuessLength;

QString SystemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The first characters of a rich document in the single-byte form the
// code-page guess reads.
QByteArray LeadingRichBytes(const QTextDocument &doc)
{
    QString text;
    for (QTextBlock b = doc.begin(); b.isValid() && text.size() < GuessLength; b = b.next()) {
        if (b != doc.begin())
            text += QStringLiteral("\r\n");
        text += b.text();
    }
    return UnicodeToWin1251(QStringView(text).left(GuessLength));
}

// The letters a plain document's bytes stand for, as a rich document holds
// them: a page's as its table shows them, UTF-8 as other programs read it
// (no byte-order mark, U+FFFD for a byte of no sequence).
QString RichTextOfPlain(QByteArrayView bytes, Encoding e)
{
    if (e != Utf8)
        return DecodeForDisplay(bytes, e);
    if (StartsWithUtf8ByteOrderMark(bytes))
        bytes = bytes.sliced(Utf8ByteOrderMark.size());
    return ClipboardTextFromDocument(bytes, Utf8);
}

// The file's name as the file system spells it, or empty when it is not there.
QString NameOnDisk(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    const QString name = info.fileName();
    if (!name.contains(QLatin1Char('*')) && !name.contains(QLatin1Char('?'))
        && !name.contains(QLatin1Char('['))) {
        // Name filters ignore letter case, so on a file system that does too
        // the listing gives the stored spelling.
        const QStringList found = info.dir().entryList({name}, QDir::AllEntries | QDir::Hidden
                                                                   | QDir::System | QDir::NoDotAndDotDot);
        if (found.contains(name))
            return name;
        if (!found.isEmpty())
            return found.constFirst();
    }
    return name;
}

} // namespace

DocumentFiles::DocumentFiles(EditorControl &editor, DocumentState &document, UiHost &host)
    : editor_(editor), document_(document), host_(host)
{
}

// Saving under another type turns the document into that type: rich text
// keeps its letters as bytes of the current code page, plain text becomes a
// rich document in the letters its bytes stand for.
void DocumentFiles::ConvertToFormat(std::uint32_t format)
{
    EditorControl &editor = editor_;
    const bool rich = format == RichText;
    if (rich == editor.IsRich())
        return;
    const bool modified = editor.IsModified();
    const QTextCursor cursor = editor.TextCursor();
    const int anchor = cursor.anchor(), position = cursor.position();
    if (rich) {
        const QByteArray bytes = editor.PlainBytes();
        auto *doc = new QTextDocument;
        doc->setDefaultFont(editor.View()->font());
        QString text = RichTextOfPlain(bytes, document_.CurrentEncoding());
        doc->setPlainText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        editor.SetRichDocument(doc);
        editor.SetRich(true);
    } else {
        QString text;
        const QTextDocument *doc = editor.Document();
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            if (b != doc->begin())
                text += QStringLiteral("\r\n");
            text += b.text();
        }
        editor.SetRich(false);
        editor.SetPlainBytes(DocumentBytesFromClipboard(text, document_.CurrentEncoding()), editor.DisplayEncoding());
        editor.SetRichDocument(new QTextDocument);
        document_.SetDocumentFormat(format);
        ApplyDisplayFont(editor, document_);
    }
    QTextCursor c(editor.Document());
    const int last = editor.Document()->characterCount() - 1;
    c.setPosition(qBound(0, anchor, last));
    c.setPosition(qBound(0, position, last), QTextCursor::KeepAnchor);
    editor.SetTextCursor(c);
    editor.SetModified(modified);
}

void DocumentFiles::ShowLastError(const QString &systemText)
{
    host_.ShowInformation(systemText.isEmpty() ? SystemText(EIO) : systemText);
}

void DocumentFiles::SetWindowTitle(const QString &path)
{
    QString name = path;
    if (path != NonameFile) {
        const QString onDisk = NameOnDisk(path);
        if (!onDisk.isEmpty())
            name = onDisk;
    }
    host_.SetWindowTitle(name + QStringLiteral(" - Ondravelix"));
}

bool DocumentFiles::LoadDocument(const QString &path, std::uint32_t format)
{
    EditorControl *editor = &editor_;
    QByteArray bytes;
    QString error;
    switch (ReadWholeFile(path, editor->TextLimit(), bytes, error)) {
    case FileReadResult::Missing:
    case FileReadResult::TooLarge:
        return false;
    case FileReadResult::NotAFile:
        ShowLastError(QStringLiteral("Не удаётся открыть ") + path + QStringLiteral(": это не файл"));
        return false;
    case FileReadResult::Unreadable:
        ShowLastError(QStringLiteral("Не удаётся открыть ") + path + QStringLiteral(": ") + error);
        return false;
    case FileReadResult::Failed:
        ShowLastError(error);
        return false;
    case FileReadResult::Ok:
        break;
    }

    if (format == RichText) {
        auto *doc = new QTextDocument;
        if (!RichBytesToDocument(bytes, *doc)) {
            delete doc;
            ShowLastError(QStringLiteral("Файл ") + path + QStringLiteral(" не является документом в формате RTF."));
            return false;
        }
        document_.SetDocumentFormat(format);
        editor->SetRichDocument(doc);
        editor->SetRich(true);
        document_.SetCurrentEncoding(GuessEncoding(LeadingRichBytes(*doc)));
    } else {
        // The guess comes first so that the bytes are shown only once.
        document_.SetDocumentFormat(format);
        document_.SetCurrentEncoding(GuessFileEncoding(bytes));
        const Encoding e = document_.CurrentEncoding();
        editor->SetRich(false);
        editor->SetPlainBytes(bytes, DisplayTableFor(e, ReadDisplayFontSettings(e).charSet));
        bytes = QByteArray();
        editor->SetRichDocument(new QTextDocument);
    }
    editor->SetCodePage(document_.CurrentEncoding());
    editor->SetModified(false);
    document_.SetCurrentFile(path);
    editor->SetTextCursor(QTextCursor(editor->Document()));
    // After the caret went to the start, so that a remembered one wins.
    if (recent_)
        recent_->AddRecentFile(path, true);
    SetWindowTitle(path);
    ApplyDisplayFont(*editor, document_);
    return true;
}

bool DocumentFiles::SaveDocument()
{
    EditorControl *editor = &editor_;
    const QString path = document_.CurrentFile();
    const QString target = QFileInfo(path).exists() ? QFileInfo(path).canonicalFilePath() : path;
    struct stat before {};
    const bool exists = ::stat(QFile::encodeName(target).constData(), &before) == 0;
    const QByteArray targetName = QFile::encodeName(target);
    const mode_t mode = before.st_mode & 07777;

    bool madeWritable = false;
    if (exists && (!(mode & S_IWUSR) || !QFileInfo(target).isWritable())) {
        const QString question = QStringLiteral("Файл: ") + path + QStringLiteral(" : только для чтения")
                                 + QLatin1Char('\n') + QStringLiteral("Перезаписать?");
        if (host_.Ask(question, false) != PromptAnswer::Yes)
            return false;
        madeWritable = ::chmod(targetName.constData(), mode | S_IWUSR) == 0;
    }

    QByteArray bytes;
    LineEnds savedEnds;
    if (editor->IsRich()) {
        std::optional<QByteArray> rich = DocumentToRichBytes(*editor->Document());
        if (!rich) {
            if (madeWritable)
                (void)::chmod(targetName.constData(), mode);
            ShowLastError(SystemText(EINVAL));
            return false;
        }
        bytes = std::move(*rich);
    } else {
        bytes = editor->PlainBytes(&savedEnds);
    }

    // Written beside the file and then put in its place, so that a failed
    // write leaves the file as it was.
    QSaveFile out(target);
    // Unbuffered, so that a failed write reports the system's reason.
    bool ok = out.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    // A short write is tried again, so that the failing call gives the reason.
    for (qint64 done = 0; ok && done < bytes.size();) {
        const qint64 n = out.write(bytes.constData() + done, bytes.size() - done);
        ok = n > 0;
        done += qMax<qint64>(n, 0);
    }
    if (ok)
        ok = out.commit();
    const QString error = out.errorString();
    if (!ok)
        out.cancelWriting();

    if (exists) {
        // The new file takes the old one's permissions and, where we may, its owner.
        struct stat after {};
        const char *name = targetName.constData();
        if (ok && ::stat(name, &after) == 0
            && (after.st_uid != before.st_uid || after.st_gid != before.st_gid)) {
            if (::chown(name, before.st_uid, before.st_gid) != 0)
                (void)::chown(name, uid_t(-1), before.st_gid);
        }
        (void)::chmod(name, mode);   // after chown, which may clear set-id bits
    }
    if (!ok) {
        ShowLastError(error);
        return false;
    }
    editor->SetModified(false);
    if (!editor->IsRich())
        editor->SetLineEnds(std::move(savedEnds));
    return true;
}

void DocumentFiles::SaveDocumentAs()
{
    const std::optional<FileChoice> choice =
        host_.ChooseFile(true, document_.CurrentFile(), document_.DocumentFormat());
    if (!choice)
        return;
    document_.SetCurrentFile(choice->path);
    // The type chosen decides the format written, whatever the name's extension.
    ConvertToFormat(choice->type);
    document_.SetDocumentFormat(choice->type);
    SaveDocument();
    SetWindowTitle(document_.CurrentFile());
}

void DocumentFiles::OpenDocument()
{
    const std::optional<FileChoice> choice = host_.ChooseFile(false, {}, document_.DocumentFormat());
    if (!choice)
        return;
    // A document reading stops before its text goes; a clipboard reading goes on.
    if (AppState.Speaking && !AppState.ReadingClipboard)
        Send(Command::StopReading);
    LoadDocument(choice->path, choice->type);
    editor_.PostUpdatePosition();
}

void DocumentFiles::NewDocument()
{
    EditorControl *editor = &editor_;
    if (!QuerySaveChanges())
        return;
    document_.SetDocumentFormat(PlainText);
    const Encoding e = document_.CurrentEncoding();
    editor->SetRich(false);
    editor->SetPlainBytes({}, DisplayTableFor(e, ReadDisplayFontSettings(e).charSet));
    editor->SetLineEnds(LineEnds());
    editor->SetRichDocument(new QTextDocument);
    ApplyDisplayFont(*editor, document_);
    editor->SetModified(false);
    document_.SetCurrentFile(NonameFile);
    SetWindowTitle(NonameFile);
}

bool DocumentFiles::QuerySaveChanges()
{
    EditorControl *editor = &editor_;
    // The caret of a recent file is kept, whatever the answer below.
    if (recent_ && !document_.IsUnnamed())
        recent_->RememberCaret(document_.CurrentFile(), editor->TextCursor().selectionStart());
    if (!editor->IsModified())
        return true;
    switch (host_.Ask(QStringLiteral("Сохранить изменения в ") + document_.CurrentFile() + QStringLiteral(" ?"), true)) {
    case PromptAnswer::Cancel:
        return false;
    case PromptAnswer::No:
        return true;
    case PromptAnswer::Yes:
        break;
    }
    if (document_.IsUnnamed())
        SaveDocumentAs();
    else
        SaveDocument();
    return true;
}
