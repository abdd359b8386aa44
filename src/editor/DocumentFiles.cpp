#include "editor/DocumentFiles.h"
#include "core/AppState.h"
#include "core/DocumentState.h"
#include "core/MainThread.h"
#include "core/UiHost.h"
#include "editor/DisplayFont.h"
#include "editor/DocumentText.h"
#include "editor/EditorControl.h"
#include "editor/FileRead.h"
#include "editor/FileWrite.h"
#include "editor/LargePlainOpen.h"
#include "editor/LargeRichOpen.h"
#include "editor/RecentFiles.h"
#include "encodings/CodePageClipboard.h"
#include "encodings/CodePages.h"
#include "encodings/FileEncodingGuess.h"
#include "encodings/Utf8Display.h"
#include "rtf/RichTextCodec.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// A paragraph's text with its line breaks as plain text's line ends.
QString PlainLines(const QTextBlock &block)
{
    return block.text().replace(QChar::LineSeparator, QStringLiteral("\r\n"));
}

// The first characters of a rich document in the single-byte form the
// code-page guess reads.
QByteArray LeadingRichBytes(const QTextDocument &doc)
{
    QString text;
    for (QTextBlock b = doc.begin(); b.isValid() && text.size() < GuessLength; b = b.next()) {
        if (b != doc.begin())
            text += QStringLiteral("\r\n");
        text += PlainLines(b);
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

// A rich document's letters as plain text, paragraphs and the line breaks
// inside them ending in CR LF.
QString PlainTextOfRich(const QTextDocument &doc)
{
    QString text;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b != doc.begin())
            text += QStringLiteral("\r\n");
        text += PlainLines(b);
    }
    return text;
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
        const QString text = PlainTextOfRich(*editor.Document());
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

bool DocumentFiles::ReadFailed(FileReadResult result, const QString &path, const QString &error)
{
    switch (result) {
    case FileReadResult::Missing:
    case FileReadResult::TooLarge:
    case FileReadResult::Cancelled:
        return true;
    case FileReadResult::NotAFile:
        ShowLastError(QStringLiteral("Не удаётся открыть ") + path + QStringLiteral(": это не файл"));
        return true;
    case FileReadResult::Unreadable:
        ShowLastError(QStringLiteral("Не удаётся открыть ") + path + QStringLiteral(": ") + error);
        return true;
    case FileReadResult::Failed:
        ShowLastError(error);
        return true;
    case FileReadResult::Ok:
        break;
    }
    return false;
}

bool DocumentFiles::OpensInPieces(const QString &path) const
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode)
           && st.st_size >= piecesFrom_;
}

bool DocumentFiles::LoadDocument(const QString &path, std::uint32_t format)
{
    EditorControl *editor = &editor_;
    FileStamp stamp;
    cancelled_ = false;
    if (format != RichText && OpensInPieces(path)) {
        std::array<Encoding, 4> displays{};
        for (Encoding e : AllEncodings)
            displays[e] = DisplayTableFor(e, ReadDisplayFontSettings(e).charSet);
        const LargePlainOpenResult opened = OpenLargePlainFile(*editor, host_, path, displays);
        cancelled_ = opened.read == FileReadResult::Cancelled;
        if (ReadFailed(opened.read, path, opened.error))
            return false;
        stamp = opened.stamp;
        document_.SetDocumentFormat(format);
        document_.SetCurrentEncoding(opened.encoding);
        editor->SetRich(false);
        editor->SetRichDocument(new QTextDocument);
        return Loaded(path, stamp);
    }

    if (format == RichText && OpensInPieces(path)) {
        const LargeRichOpenResult opened = OpenLargeRichFile(host_, path, editor->TextLimit());
        cancelled_ = opened.read == FileReadResult::Cancelled;
        if (ReadFailed(opened.read, path, opened.error) || !ShowRichDocument(opened.document, path))
            return false;
        return Loaded(path, opened.stamp);
    }

    QByteArray bytes;
    QString error;
    if (ReadFailed(ReadWholeFile(path, editor->TextLimit(), bytes, error, &stamp), path, error))
        return false;

    if (format == RichText) {
        auto *doc = new QTextDocument;
        if (!RichBytesToDocument(bytes, *doc)) {
            delete doc;
            doc = nullptr;
        }
        if (!ShowRichDocument(doc, path))
            return false;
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
    return Loaded(path, stamp);
}

bool DocumentFiles::ShowRichDocument(QTextDocument *doc, const QString &path)
{
    if (!doc) {
        ShowLastError(QStringLiteral("Файл ") + path + QStringLiteral(" не является документом в формате RTF."));
        return false;
    }
    document_.SetDocumentFormat(RichText);
    editor_.SetRichDocument(doc);
    editor_.SetRich(true);
    document_.SetCurrentEncoding(GuessEncoding(LeadingRichBytes(*doc)));
    return true;
}

bool DocumentFiles::Loaded(const QString &path, const FileStamp &stamp)
{
    EditorControl *editor = &editor_;
    editor->SetCodePage(document_.CurrentEncoding());
    editor->SetModified(false);
    document_.SetCurrentFile(path);
    loaded_ = stamp;
    loadedTarget_ = QFileInfo(path).canonicalFilePath();
    editor->SetTextCursor(QTextCursor(editor->Document()));
    // After the caret went to the start, so that a remembered one wins.
    if (recent_)
        recent_->AddRecentFile(path, true);
    SetWindowTitle(path);
    ApplyDisplayFont(*editor, document_);
    return true;
}

std::optional<QByteArray> DocumentFiles::BytesAs(std::uint32_t format, LineEnds *ends) const
{
    const EditorControl &editor = editor_;
    const bool rich = format == RichText;
    if (rich && editor.IsRich())
        return DocumentToRichBytes(*editor.Document());
    if (rich) {
        QTextDocument doc;
        doc.setDefaultFont(editor.View()->font());
        QString text = RichTextOfPlain(editor.PlainBytes(), document_.CurrentEncoding());
        doc.setPlainText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        return DocumentToRichBytes(doc);
    }
    if (editor.IsRich())
        return DocumentBytesFromClipboard(PlainTextOfRich(*editor.Document()), document_.CurrentEncoding());
    return editor.PlainBytes(ends);
}

SaveResult DocumentFiles::WriteDocument(const QString &path, std::uint32_t format)
{
    const QString target = QFileInfo(path).exists() ? QFileInfo(path).canonicalFilePath() : path;
    const QByteArray targetName = QFile::encodeName(target);
    struct stat before {};
    const bool exists = ::stat(targetName.constData(), &before) == 0;
    const mode_t mode = before.st_mode & 07777;
    // A pipe or a device is no document: a new file in its place would cut
    // off whatever reads it.
    if (exists && !S_ISREG(before.st_mode)) {
        ShowLastError(QStringLiteral("Не удаётся сохранить ") + path + QStringLiteral(": это не файл"));
        return SaveResult::Failed;
    }

    // Another program wrote the file since it was read or saved here.
    if (exists && loaded_ && target == loadedTarget_ && FileStamp::Of(before) != *loaded_
        && host_.Ask(QStringLiteral("Файл изменён другой программой. Перезаписать?"), false) != PromptAnswer::Yes)
        return SaveResult::Cancelled;

    bool madeWritable = false;
    if (exists && (!(mode & S_IWUSR) || !QFileInfo(target).isWritable())) {
        const QString question = QStringLiteral("Файл: ") + path + QStringLiteral(" : только для чтения")
                                 + QLatin1Char('\n') + QStringLiteral("Перезаписать?");
        if (host_.Ask(question, false) != PromptAnswer::Yes)
            return SaveResult::Cancelled;
        madeWritable = ::chmod(targetName.constData(), mode | S_IWUSR) == 0;
    }

    LineEnds savedEnds;
    const std::optional<QByteArray> bytes = BytesAs(format, &savedEnds);
    FileWriteResult written;
    if (bytes)
        written = WriteWholeFile(target, *bytes);
    else
        written.error = SystemText(EINVAL);
    if (madeWritable)
        (void)::chmod(targetName.constData(), mode);
    if (!written.ok) {
        QString text = written.error.isEmpty() ? SystemText(EIO) : written.error;
        if (!written.keptCopy.isEmpty()) {
            text += QStringLiteral("\nТекст документа сохранён в ") + written.keptCopy;
            // The file was written over here, if not whole: this program
            // was the last to change it, not another one.
            if (loaded_ && target == loadedTarget_)
                loaded_ = StampOf(loadedTarget_);
        }
        ShowLastError(text);
        return SaveResult::Failed;
    }
    // From here what was written is the state of the file that counts.
    loadedTarget_ = QFileInfo(target).canonicalFilePath();
    loaded_ = StampOf(loadedTarget_);
    if (format != RichText && !editor_.IsRich())
        editor_.SetLineEnds(std::move(savedEnds));
    return SaveResult::Saved;
}

bool DocumentFiles::SaveDocument()
{
    if (WriteDocument(document_.CurrentFile(), editor_.IsRich() ? RichText : document_.DocumentFormat())
        != SaveResult::Saved)
        return false;
    editor_.SetModified(false);
    return true;
}

SaveResult DocumentFiles::SaveDocumentAs()
{
    const std::optional<FileChoice> choice =
        host_.ChooseFile(true, document_.CurrentFile(), document_.DocumentFormat());
    if (!choice)
        return SaveResult::Cancelled;
    // The type chosen decides the format written, whatever the name's
    // extension. The document takes the new name and type only once its file
    // holds it.
    const SaveResult result = WriteDocument(choice->path, choice->type);
    if (result != SaveResult::Saved)
        return result;
    ConvertToFormat(choice->type);
    document_.SetDocumentFormat(choice->type);
    document_.SetCurrentFile(choice->path);
    editor_.SetModified(false);
    SetWindowTitle(document_.CurrentFile());
    return SaveResult::Saved;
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
    loaded_.reset();
    loadedTarget_.clear();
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
    // What asked goes on only when the document is safely in its file.
    if (document_.IsUnnamed())
        return SaveDocumentAs() == SaveResult::Saved;
    return SaveDocument();
}
