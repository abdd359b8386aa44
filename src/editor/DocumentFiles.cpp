#include "editor/DocumentFiles.h"
#include "dialogs/DocumentPrompts.h"
#include "editor/EditorControl.h"
#include "editor/FileRead.h"
#include "rtf/RichTextCodec.h"
#include "encodings/CodePages.h"
#include "editor/DisplayFont.h"
#include "core/AppState.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowProc.h"
#include "core/SettingsStore.h"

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

constexpr qsizetype GuessLength = 4092;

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

// Saving under another type turns the document into that type: rich text
// keeps its letters as bytes of the current code page, plain text becomes a
// rich document in the letters its bytes stand for.
void ConvertToFormat(EditorControl &editor, std::uint32_t format)
{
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
        QString text = DecodeForDisplay(bytes, AppState.CurrentEncoding);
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
        editor.SetPlainBytes(FromWin1251(UnicodeToWin1251(text), AppState.CurrentEncoding),
                             editor.DisplayEncoding());
        editor.SetRichDocument(new QTextDocument);
        AppState.DocumentFormat = format;
        ApplyDisplayFont();
    }
    QTextCursor c(editor.Document());
    const int last = editor.Document()->characterCount() - 1;
    c.setPosition(qBound(0, anchor, last));
    c.setPosition(qBound(0, position, last), QTextCursor::KeepAnchor);
    editor.SetTextCursor(c);
    editor.SetModified(modified);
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

void ShowLastError(const QString &systemText)
{
    ShowInformation(systemText.isEmpty() ? SystemText(EIO) : systemText);
}

void SetWindowTitle(const QString &path)
{
    QString name = path;
    if (path != NonameFile) {
        const QString onDisk = NameOnDisk(path);
        if (!onDisk.isEmpty())
            name = onDisk;
    }
    if (AppState.MainWindow)
        AppState.MainWindow->setWindowTitle(name + QStringLiteral(" - Ondravelix"));
}

bool LoadDocument(const QString &path, std::uint32_t format)
{
    EditorControl *editor = AppState.EditorWindow;
    if (!editor)
        return false;
    QByteArray bytes;
    QString error;
    switch (ReadWholeFile(path, AppState.EditorTextLimit, bytes, error)) {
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
        AppState.DocumentFormat = format;
        editor->SetRichDocument(doc);
        editor->SetRich(true);
        AppState.CurrentEncoding = GuessEncoding(LeadingRichBytes(*doc));
    } else {
        // The guess comes first so that the bytes are shown only once.
        AppState.DocumentFormat = format;
        AppState.CurrentEncoding = GuessEncoding(QByteArrayView(bytes).first(qMin(bytes.size(), GuessLength)));
        const Encoding e = AppState.CurrentEncoding;
        editor->SetRich(false);
        editor->SetPlainBytes(bytes, DisplayTableFor(e, ReadDisplayFontSettings(e).charSet));
        bytes = QByteArray();
        editor->SetRichDocument(new QTextDocument);
    }
    editor->SetModified(false);
    AppState.CurrentFile = path;
    editor->SetTextCursor(QTextCursor(editor->Document()));
    SetWindowTitle(path);
    ApplyDisplayFont();
    return true;
}

bool SaveDocument()
{
    EditorControl *editor = AppState.EditorWindow;
    if (!editor)
        return false;
    const QString path = AppState.CurrentFile;
    const QString target = QFileInfo(path).exists() ? QFileInfo(path).canonicalFilePath() : path;
    struct stat before {};
    const bool exists = ::stat(QFile::encodeName(target).constData(), &before) == 0;
    const QByteArray targetName = QFile::encodeName(target);
    const mode_t mode = before.st_mode & 07777;

    bool madeWritable = false;
    if (exists && (!(mode & S_IWUSR) || !QFileInfo(target).isWritable())) {
        const QString question = QStringLiteral("Файл: ") + path + QStringLiteral(" : только для чтения")
                                 + QLatin1Char('\n') + QStringLiteral("Перезаписать?");
        if (AskYesNo(question) != PromptAnswer::Yes)
            return false;
        madeWritable = ::chmod(targetName.constData(), mode | S_IWUSR) == 0;
    }

    QByteArray bytes;
    TLineEnds savedEnds;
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

void SaveDocumentAs()
{
    EditorControl *editor = AppState.EditorWindow;
    if (!editor)
        return;
    const std::optional<FileChoice> choice = ChooseFileToSave(AppState.CurrentFile, AppState.DocumentFormat);
    if (!choice)
        return;
    AppState.CurrentFile = choice->path;
    // The type chosen decides the format written, whatever the name's extension.
    ConvertToFormat(*editor, choice->type);
    AppState.DocumentFormat = choice->type;
    SaveDocument();
    SetWindowTitle(AppState.CurrentFile);
}

void OpenDocument()
{
    const std::optional<FileChoice> choice = ChooseFileToOpen(AppState.DocumentFormat);
    if (!choice)
        return;
    // A document reading stops before its text goes; a clipboard reading goes on.
    if (AppState.Speaking && !AppState.ReadingClipboard)
        MainWindowProc(18);
    LoadDocument(choice->path, choice->type);
    if (AppState.EditorWindow)
        AppState.EditorWindow->PostUpdatePosition();
}

void NewDocument()
{
    EditorControl *editor = AppState.EditorWindow;
    if (!editor || !QuerySaveChanges())
        return;
    AppState.DocumentFormat = PlainText;
    const Encoding e = AppState.CurrentEncoding;
    editor->SetRich(false);
    editor->SetPlainBytes({}, DisplayTableFor(e, ReadDisplayFontSettings(e).charSet));
    editor->SetLineEnds(TLineEnds());
    editor->SetRichDocument(new QTextDocument);
    ApplyDisplayFont();
    editor->SetModified(false);
    AppState.CurrentFile = NonameFile;
    SetWindowTitle(NonameFile);
}

bool QuerySaveChanges()
{
    EditorControl *editor = AppState.EditorWindow;
    if (!editor)
        return true;
    // The caret of a recent file is kept, whatever the answer below.
    if (AppState.CurrentFile != NonameFile) {
        for (char digit = '0'; digit <= '9'; ++digit) {
            const QString slot = QString(QLatin1Char(digit)) + QLatin1Char('F');
            if (ReadSettingString(slot, 281).compare(AppState.CurrentFile, Qt::CaseInsensitive) == 0) {
                WriteSettingDword(slot + QLatin1Char('C'), std::uint32_t(editor->TextCursor().selectionStart()));
                break;
            }
        }
    }
    if (!editor->IsModified())
        return true;
    switch (AskYesNoCancel(QStringLiteral("Сохранить изменения в ") + AppState.CurrentFile + QStringLiteral(" ?"))) {
    case PromptAnswer::Cancel:
        return false;
    case PromptAnswer::No:
        return true;
    case PromptAnswer::Yes:
        break;
    }
    if (AppState.CurrentFile == NonameFile)
        SaveDocumentAs();
    else
        SaveDocument();
    return true;
}
