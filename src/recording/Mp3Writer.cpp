#include "recording/Mp3Writer.h"
#include "recording/Mp3Config.h"
#include "recording/Stopwatch.h"
#include "recording/Id3Tag.h"
#include "reading/RecordingControl.h"
#include "core/AppState.h"
#include "shell/MainWindow.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

template <typename F> void PostToMainWindow(F &&f)
{
    QObject *target = AppState.MainWindow ? static_cast<QObject *>(AppState.MainWindow)
                                          : QCoreApplication::instance();
    if (target)
        QMetaObject::invokeMethod(target, std::forward<F>(f), Qt::QueuedConnection);
}

QString SystemErrorText(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

} // namespace

TWR::~TWR()
{
    if (Opened)
        Stop();
    // A device that never closed leaves the encoder and file to finish here.
    if (writing_)
        FinishFile();
}

void TWR::ProcessMessage(std::uint16_t msg, char *, std::int32_t, WAVEHDR *header)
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

void TWR::BeginFile()
{
    openFailure_.clear();
    writeFailed_ = false;
    if (writing_)
        FinishFile();

    // 1. The encoder configuration from the format index.
    Mp3Config = Mp3ConfigOfBitrate(std::atomic_ref(AppState.Bitrate).load());

    // 2.
    Mp3BytesWritten = 0;
    PostProgress(0);

    // 3. Nothing is ever passed to an encoder that did not start.
    Mp3Stream = 0;
    if (beInitStream(&Mp3Config, &Mp3ChunkSamples, &Mp3OutBufferSize, &Mp3Stream)
            != BE_ERR_SUCCESSFUL
        || Mp3ChunkSamples == 0) {
        Mp3Stream = 0;
        openFailure_ = QStringLiteral("кодировщик MP3 не запускается");
        return;
    }
    Mp3OutBuffer.assign(Mp3OutBufferSize, 0);

    // 4. The file replaces one of the same name without asking.
    const QString path = AppState.Mp3File;
    Mp3FileHandle = ::open(QFile::encodeName(path).constData(),
                           O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (Mp3FileHandle < 0) {
        const int e = errno;
        openFailure_ = QStringLiteral("не могу создать файл \"%1\": %2").arg(path, SystemErrorText(e));
        beCloseStream(Mp3Stream);
        Mp3Stream = 0;
        Mp3OutBuffer = {};
        return;
    }

    // 5. The tag, titled after the document.
    const QByteArray tag = Id3Tag(Mp3Title(AppState.CurrentFile));
    std::uint32_t written = 0;
    writing_ = true;
    if (!WriteOut(tag.constData(), std::uint32_t(tag.size()), written)) {
        const int e = errno;
        openFailure_ = QStringLiteral("не могу записать файл \"%1\": %2").arg(path, SystemErrorText(e));
        FinishFile();
        QFile::remove(path);
    }
}

void TWR::AppendBlock(const WAVEHDR &header)
{
    // 1-2. Whole chunks, then one shorter; nothing carries over to the next block.
    const std::uint32_t n = header.dwBytesRecorded;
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
    // 3. Also for an empty block.
    PostProgress(Mp3BytesWritten);
    // 4.
    CheckAutomaticStop();
}

void TWR::CheckAutomaticStop()
{
    // Written whole by the main thread at any time (the options dialog).
    const bool check = std::atomic_ref(AppState.CheckTimeOut).load(std::memory_order_relaxed);
    if (!check || !AppState.Stopwatch)
        return;
    const std::uint32_t limit = std::atomic_ref(AppState.RecordTimeOut).load(std::memory_order_relaxed);
    if (AppState.Stopwatch->Elapsed() >= double(limit))
        PostStopCommand();
}

void TWR::FinishFile()
{
    // 1. The flush is written but not counted.
    if (Mp3Stream) {
        Mp3OutBytes = 0;
        beDeinitStream(Mp3Stream, Mp3OutBuffer.data(), &Mp3OutBytes);
        std::uint32_t written = 0;
        if (!writeFailed_)
            WriteOut(Mp3OutBuffer.data(), Mp3OutBytes, written);
        // 2.
        beCloseStream(Mp3Stream);
        Mp3Stream = 0;
    }
    Mp3OutBuffer = {};
    if (Mp3FileHandle >= 0) {
        ::close(Mp3FileHandle);
        Mp3FileHandle = -1;
    }
    writing_ = false;
}

bool TWR::WriteOut(const void *data, std::uint32_t bytes, std::uint32_t &written)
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

void TWR::PostProgress(std::uint32_t bytes)
{
    PostToMainWindow([bytes] { ShowRecordProgress(bytes); });
}

void TWR::PostStopCommand()
{
    PostCommand(18);
}

void TWR::PostInterrupted(const QString &reason)
{
    PostToMainWindow([reason] { RecordingInterrupted(reason); });
}
