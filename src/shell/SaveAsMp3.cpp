#include "shell/SaveAsMp3.h"
#include "core/DocumentState.h"
#include "core/UiHost.h"
#include "editor/EditorControl.h"
#include "encodings/CodePages.h"
#include "reading/ExportEncodingOption.h"
#include "reading/Mp3ExportJob.h"
#include "recording/Id3Tag.h"
#include "shell/Mp3ExportBar.h"

#include <QDir>
#include <QFileInfo>
#include <QStatusBar>
#include <QTextDocument>

namespace {

const QString FailurePrefix = QStringLiteral("Не удалось сохранить в MP3: ");

} // namespace

SaveAsMp3::SaveAsMp3(EditorControl &editor, DocumentState &document, UiHost &host, QStatusBar &statusBar)
    : editor_(editor), document_(document), host_(host), job_(std::make_unique<Mp3ExportJob>())
{
    bar_ = new Mp3ExportBar(job_.get(), &statusBar);
    statusBar.addPermanentWidget(bar_);
    QObject::connect(job_.get(), &Mp3ExportJob::failed, job_.get(),
                     [this](const QString &reason) { host_.ShowInformation(FailurePrefix + reason); });
}

SaveAsMp3::~SaveAsMp3() = default;

Mp3ExportBar *SaveAsMp3::Bar() const
{
    return bar_;
}

QString SaveAsMp3::ProposedName(const QString &documentPath)
{
    const QFileInfo info(documentPath);
    const QString name = info.completeBaseName().isEmpty() ? info.fileName() : info.completeBaseName();
    const QString file = name + QStringLiteral(".mp3");
    if (documentPath == NonameFile || !info.isAbsolute())
        return QDir::current().absoluteFilePath(file);
    return info.dir().absoluteFilePath(file);
}

void SaveAsMp3::Run()
{
    if (job_->IsRunning()) {
        host_.ShowInformation(QStringLiteral("Сохранение в MP3 уже идёт. Дождитесь его конца или отмените его."));
        return;
    }
    const std::optional<QString> out = host_.ChooseMp3File(ProposedName(document_.CurrentFile()));
    if (!out)
        return;
    // The title a recording of this document would get.
    const QString title = Win1251ToUnicode(Mp3Title(document_.CurrentFile()));
    bool started = false;
    if (editor_.IsRich()) {
        // Rich text holds letters; paragraphs end as in a text file.
        QString text = editor_.Document()->toPlainText();
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        started = job_->Start(text, *out, title);
    } else if (EncodingOption(document_.CurrentEncoding())) {
        started = job_->Start(editor_.PlainBytes(), document_.CurrentEncoding(), *out, title);
    } else {
        // An encoding the export's command line has no name for goes as the
        // letters the editor shows.
        started = job_->Start(DecodeForDisplay(editor_.PlainBytes(), document_.CurrentEncoding()), *out, title);
    }
    if (!started)
        host_.ShowInformation(FailurePrefix + QStringLiteral("нет места для временного файла"));
}
