#include "editor/FileRead.h"

#include <QFile>

#include <cerrno>
#include <limits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

bool IsAbsence(int error) { return error == ENOENT || error == ENOTDIR; }

} // namespace

FileReadResult OpenDocumentFile(const QString &path, qint64 limit, QFile &file, QString &error, FileStamp *stamp)
{
    const QByteArray local = QFile::encodeName(path);
    struct stat st {};
    if (::stat(local.constData(), &st) != 0) {
        const int e = errno;
        if (IsAbsence(e))
            return FileReadResult::Missing;
        error = SystemText(e);
        return FileReadResult::Unreadable;
    }
    if (!S_ISREG(st.st_mode))
        return FileReadResult::NotAFile;
    // Not blocking in open even if a pipe took the file's place meanwhile;
    // what was opened is checked again.
    const int fd = ::open(local.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        if (IsAbsence(e))
            return FileReadResult::Missing;
        error = SystemText(e);
        return FileReadResult::Unreadable;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileReadResult::NotAFile;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (stamp)
        *stamp = FileStamp::Of(st);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        error = file.errorString();
        return FileReadResult::Unreadable;
    }
    if (file.size() > limit)
        return FileReadResult::TooLarge;
    return FileReadResult::Ok;
}

FileReadResult ReadFileBytes(QFile &file, qint64 count, qint64 limit, QByteArray &bytes, QString &error,
                             const std::atomic<bool> *cancelled)
{
    char block[1 << 16];
    while (count > 0) {
        if (cancelled && cancelled->load(std::memory_order_relaxed))
            return FileReadResult::Cancelled;
        const qint64 n = file.read(block, qMin<qint64>(count, sizeof block));
        if (n < 0) {
            error = file.errorString();
            return FileReadResult::Failed;
        }
        if (n == 0)
            break;
        if (bytes.size() + n > limit)
            return FileReadResult::TooLarge;
        bytes.append(block, n);
        count -= n;
    }
    return FileReadResult::Ok;
}

FileReadResult ReadWholeFile(const QString &path, qint64 limit, QByteArray &bytes, QString &error,
                             FileStamp *stamp)
{
    QFile file;
    const FileReadResult opened = OpenDocumentFile(path, limit, file, error, stamp);
    if (opened != FileReadResult::Ok)
        return opened;
    bytes.reserve(file.size());
    return ReadFileBytes(file, std::numeric_limits<qint64>::max(), limit, bytes, error);
}
