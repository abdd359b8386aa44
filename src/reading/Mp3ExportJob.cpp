#include "reading/Mp3ExportJob.h"
#include "encodings/CodePages.h"
#include "encodings/SpokenText.h"
#include "reading/ExportEncodingOption.h"
#include "reading/ExportProgressLine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryFile>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

const QString ChildPrefix = QStringLiteral("Ondravelix: ");

} // namespace

Mp3ExportJob::Mp3ExportJob(QObject *parent) : QObject(parent), program_(QCoreApplication::applicationFilePath())
{
}

Mp3ExportJob::~Mp3ExportJob()
{
    if (process_) {
        process_->disconnect(this);
        if (process_->state() != QProcess::NotRunning) {
            process_->terminate();
            if (!process_->waitForFinished(3000)) {
                process_->kill();
                process_->waitForFinished(1000);
            }
        }
    }
}

bool Mp3ExportJob::IsRunning() const
{
    return process_ != nullptr;
}

bool Mp3ExportJob::Start(const QString &text, const QString &outPath, const QString &title)
{
    // As a reading hears it: no "?" for what Windows-1251 lacks.
    return Start(SpokenWin1251(text), Win1251, outPath, title);
}

bool Mp3ExportJob::Start(const QByteArray &text, Encoding codePage, const QString &outPath, const QString &title)
{
    const std::optional<QString> encoding = EncodingOption(codePage);
    if (process_ || !encoding)
        return false;
    // Only this user may read the text on its way.
    auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/ondravelix-export-XXXXXX.txt"));
    if (!file->open() || file->write(text) != text.size() || !file->flush())
        return false;

    outPath_ = outPath;
    textFile_ = std::move(file);
    pending_.clear();
    lastMessage_.clear();
    cancelling_ = false;
    process_ = new QProcess(this);
    process_->setProcessChannelMode(QProcess::SeparateChannels);
    process_->setStandardOutputFile(QProcess::nullDevice());
    process_->setStandardInputFile(QProcess::nullDevice());
    process_->setChildProcessModifier([] {
        // Ends with the window's process, and yields to what plays sound.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        [[maybe_unused]] int n = ::nice(10);
    });
    connect(process_, &QProcess::readyReadStandardError, this, [this] { ReadErrors(false); });
    connect(process_, &QProcess::finished, this,
            [this](int code, QProcess::ExitStatus status) { Ended(code, status == QProcess::NormalExit); });
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            Ended(-1, false);
    });
    process_->start(program_, {QStringLiteral("--export-mp3"), outPath, textFile_->fileName(),
                               QStringLiteral("--encoding"), *encoding,
                               QStringLiteral("--title"), title});
    emit started();
    return true;
}

void Mp3ExportJob::Cancel()
{
    if (!process_ || cancelling_)
        return;
    cancelling_ = true;
    // The child removes its unfinished file on the signal.
    process_->terminate();
}

void Mp3ExportJob::ReadErrors(bool all)
{
    if (!process_)
        return;
    pending_ += process_->readAllStandardError();
    for (;;) {
        qsizetype end = pending_.indexOf('\n');
        if (end < 0 && all && !pending_.isEmpty())
            end = pending_.size();
        if (end < 0)
            break;
        const QString line = QString::fromLocal8Bit(pending_.left(end)).trimmed();
        pending_.remove(0, end + 1);
        if (const auto percent = ParseExportProgress(line)) {
            if (!cancelling_)
                emit progress(*percent, line);
        } else if (line.startsWith(ChildPrefix)) {
            lastMessage_ = line.mid(ChildPrefix.size());
        }
    }
}

void Mp3ExportJob::Ended(int exitCode, bool normalExit)
{
    if (!process_)
        return;
    ReadErrors(true);
    const bool failedToStart = process_->error() == QProcess::FailedToStart;
    process_->deleteLater();
    process_ = nullptr;
    textFile_.reset();
    if (cancelling_) {
        // Cancelled just as it finished: the file asked for goes too.
        if (normalExit && exitCode == 0)
            QFile::remove(outPath_);
        emit cancelled();
    } else if (normalExit && exitCode == 0) {
        emit finished(outPath_);
    } else if (!lastMessage_.isEmpty()) {
        emit failed(lastMessage_);
    } else {
        emit failed(failedToStart ? QStringLiteral("не запускается программа озвучивания")
                                  : QStringLiteral("озвучивание прервано"));
    }
}
