#include "recording/Mp3Writer.h"
#include "recording/AutomaticStop.h"
#include "recording/Mp3Config.h"
#include "recording/Stopwatch.h"
#include "recording/Id3Tag.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemErrorText(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

} // namespace

Mp3Writer::~Mp3Writer()
{
    if (Opened)
        Stop();
    // A device that never closed leaves the encoder and file to finish here.
    if (writing_)
        FinishFile();
}

void Mp3Writer::SetJob(RecordingJob job, RecordingCallbacks callbacks)
{
    job_ = std::move(job);
    callbacks_ = std::move(callbacks);
}

void Mp3Writer::ProcessMessage(std::uint16_t msg, char *, std::int32_t, WAVEHDR *header)
{
    switch (msg) {
    case WIM_OPEN:
        BeginFile();
        break;
    case WIM_DATA:
        if (writing_ && header)
            AppendBlock(*header);
        break;
    case WIM_CLOSE:
        if (writing_)
            FinishFile();
        break;
    case WIM_LOST:
        if (writing_)
            PostInterrupted(QStringLiteral("звуковой сервер недоступен"));
        break;
    default:
        break;
    }
}

void Mp3Writer::CaptureStarted()
{
    started_ = true;
}

void Mp3Writer::BeginFile()
{
    openFailure_.clear();
    writeFailed_ = false;
    if (writing_)
        FinishFile();
    begun_ = false;
    created_ = false;
    started_ = false;

    // The encoder configuration from the format index.
    Mp3Config = Mp3ConfigOfBitrate(job_.bitrate);

    Mp3BytesWritten = 0;
    PostProgress(0);

    // Nothing is ever passed to an encoder that did not start.
    Mp3Stream = 0;
    if (beInitStream(&Mp3Config, &Mp3ChunkSamples, &Mp3OutBufferSize, &Mp3Stream)
            != BE_ERR_SUCCESSFUL
        || Mp3ChunkSamples == 0) {
        Mp3Stream = 0;
        openFailure_ = QStringLiteral("кодировщик MP3 не запускается");
        return;
    }
    Mp3OutBuffer.assign(Mp3OutBufferSize, 0);

    // The file is opened as it is: it is replaced, without asking, only once
    // the capture runs. A pipe or a device is no file to record into; opened
    // without waiting, a pipe nobody reads cannot hold the window either.
    const QString path = job_.path;
    const QByteArray name = QFile::encodeName(path);
    Mp3FileHandle = ::open(name.constData(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (Mp3FileHandle < 0 && errno == ENOENT) {
        Mp3FileHandle = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        created_ = Mp3FileHandle >= 0;
        // A link to a file not there yet.
        if (Mp3FileHandle < 0 && errno == EEXIST)
            Mp3FileHandle = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    }
    struct stat opened {};
    QString reason;
    if (Mp3FileHandle < 0) {
        const int e = errno;
        struct stat there {};
        reason = ::stat(name.constData(), &there) == 0 && !S_ISREG(there.st_mode) ? QStringLiteral("это не файл")
                                                                                  : SystemErrorText(e);
    } else if (::fstat(Mp3FileHandle, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        reason = QStringLiteral("это не файл");
        ::close(Mp3FileHandle);
        Mp3FileHandle = -1;
    }
    if (Mp3FileHandle < 0) {
        openFailure_ = QStringLiteral("не могу создать файл \"%1\": %2").arg(path, reason);
        beCloseStream(Mp3Stream);
        Mp3Stream = 0;
        Mp3OutBuffer = {};
        return;
    }
    (void)::fcntl(Mp3FileHandle, F_SETFL, ::fcntl(Mp3FileHandle, F_GETFL) & ~O_NONBLOCK);
    writing_ = true;
}

void Mp3Writer::StartFile()
{
    begun_ = true;
    // The tag, titled after the document, in place of what the file held.
    const QByteArray tag = Id3Tag(job_.title);
    std::uint32_t written = 0;
    if (::ftruncate(Mp3FileHandle, 0) != 0 || !WriteOut(tag.constData(), std::uint32_t(tag.size()), written)) {
        const int e = errno;
        writeFailed_ = true;
        PostInterrupted(QStringLiteral("не могу записать файл \"%1\": %2").arg(job_.path, SystemErrorText(e)));
    }
}

void Mp3Writer::AppendBlock(const WAVEHDR &header)
{
    const std::uint32_t n = header.dwBytesRecorded;
    if (!begun_ && (n > 0 || started_))
        StartFile();
    // Whole chunks, then one shorter; nothing carries over to the next block.
    const std::uint32_t chunkBytes = 2 * Mp3ChunkSamples;
    for (std::uint32_t offset = 0; offset < n && !writeFailed_;) {
        const std::uint32_t chunk = std::min(chunkBytes, n - offset);
        Mp3OutBytes = 0;
        beEncodeChunk(Mp3Stream, chunk / 2,
                      reinterpret_cast<const std::int16_t *>(header.lpData + offset),
                      Mp3OutBuffer.data(), &Mp3OutBytes);
        std::uint32_t written = 0;
        if (!WriteOut(Mp3OutBuffer.data(), Mp3OutBytes, written)) {
            const int e = errno;
            writeFailed_ = true;
            PostInterrupted(QStringLiteral("ошибка записи файла: %1").arg(SystemErrorText(e)));
        }
        Mp3BytesWritten += written;
        offset += chunk;
    }
    // Also for an empty block.
    PostProgress(Mp3BytesWritten);
    CheckAutomaticStop();
}

void Mp3Writer::CheckAutomaticStop()
{
    if (job_.automaticStop && job_.stopwatch && job_.automaticStop->Due(job_.stopwatch->Elapsed()))
        PostStopCommand();
}

void Mp3Writer::FinishFile()
{
    // A capture that ran, if only for a moment, leaves its file, if only the tag.
    if (!begun_ && started_)
        StartFile();
    // The flush is written but not counted.
    if (Mp3Stream) {
        Mp3OutBytes = 0;
        beDeinitStream(Mp3Stream, Mp3OutBuffer.data(), &Mp3OutBytes);
        std::uint32_t written = 0;
        if (begun_ && !writeFailed_)
            WriteOut(Mp3OutBuffer.data(), Mp3OutBytes, written);
        beCloseStream(Mp3Stream);
        Mp3Stream = 0;
    }
    Mp3OutBuffer = {};
    if (Mp3FileHandle >= 0) {
        ::close(Mp3FileHandle);
        Mp3FileHandle = -1;
    }
    // One that never started leaves no file of its own behind.
    if (!begun_ && created_)
        ::unlink(QFile::encodeName(job_.path).constData());
    writing_ = false;
    begun_ = false;
    created_ = false;
}

bool Mp3Writer::WriteOut(const void *data, std::uint32_t bytes, std::uint32_t &written)
{
    written = 0;
    if (Mp3FileHandle < 0 || writeFailed_)
        return false;
    const char *p = static_cast<const char *>(data);
    while (written < bytes) {
        const ssize_t r = ::write(Mp3FileHandle, p + written, bytes - written);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0) {
            if (r == 0)
                errno = ENOSPC;
            return false;
        }
        written += std::uint32_t(r);
    }
    return true;
}

void Mp3Writer::PostProgress(std::uint32_t bytes)
{
    if (callbacks_.progress)
        callbacks_.progress(bytes);
}

void Mp3Writer::PostStopCommand()
{
    if (callbacks_.timeUp)
        callbacks_.timeUp();
}

void Mp3Writer::PostInterrupted(const QString &reason)
{
    if (callbacks_.interrupted)
        callbacks_.interrupted(reason);
}
