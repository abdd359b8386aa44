#include "shell/SaveAsMp3.h"
#include "core/AppState.h"
#include "dialogs/DocumentPrompts.h"
#include "dialogs/Mp3FileChooser.h"
#include "editor/EditorControl.h"
#include "encodings/CodePages.h"
#include "reading/Mp3ExportBar.h"
#include "reading/Mp3ExportJob.h"
#include "recording/Id3Tag.h"
#include "shell/MainWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStatusBar>
#include <QTextDocument>

namespace {

QPointer<Mp3ExportJob> Job;

} // namespace

QString ProposedMp3Name(const QString &documentPath)
{
    const QFileInfo info(documentPath);
    const QString name = info.completeBaseName().isEmpty() ? info.fileName() : info.completeBaseName();
    const QString file = name + QStringLiteral(".mp3");
    if (documentPath == NonameFile || !info.isAbsolute())
        return QDir::current().absoluteFilePath(file);
    return info.dir().absoluteFilePath(file);
}

Mp3ExportJob *WindowMp3Export()
{
    if (Job || !AppState.MainWindow)
        return Job;
    Job = new Mp3ExportJob(AppState.MainWindow);
    if (AppState.StatusBarWindow)
        AppState.StatusBarWindow->addPermanentWidget(new Mp3ExportBar(Job, AppState.StatusBarWindow));
    QObject::connect(Job, &Mp3ExportJob::failed, Job, [](const QString &reason) {
        ShowInformation(QStringLiteral("Не удалось сохранить в MP3: ") + reason);
    });
    return Job;
}

void SaveDocumentAsMp3()
{
    EditorControl *editor = AppState.EditorWindow;
    Mp3ExportJob *job = WindowMp3Export();
    if (!editor || !job)
        return;
    if (job->IsRunning()) {
        ShowInformation(QStringLiteral("Сохранение в MP3 уже идёт. Дождитесь его конца или отмените его."));
        return;
    }
    const std::optional<QString> out = ChooseMp3FileToSave(AppState.MainWindow, ProposedMp3Name(AppState.CurrentFile));
    if (!out)
        return;
    // The title a recording of this document would get.
    const QString title = Win1251ToUnicode(Mp3Title(AppState.CurrentFile));
    bool started = false;
    if (editor->IsRich()) {
        QString text = editor->Document()->toPlainText();
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        started = job->Start(text, *out, title);
    } else {
        started = job->Start(editor->PlainBytes(), AppState.CurrentEncoding, *out, title);
    }
    if (!started)
        ShowInformation(QStringLiteral("Не удалось сохранить в MP3: нет места для временного файла"));
}
