#include "editor/FileWrite.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Every byte to fd; false with errno set otherwise.
bool WriteAll(int fd, const QByteArray &bytes)
{
    const char *p = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, std::size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

FileWriteResult Failure(int error)
{
    FileWriteResult r;
    r.error = SystemText(error);
    return r;
}

FileWriteResult WriteBeside(const QString &path, const QByteArray &bytes, const struct stat *before)
{
    FileWriteResult r;
    QSaveFile out(path);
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
    if (!ok) {
        r.error = out.errorString();
        out.cancelWriting();
    }
    if (before) {
        // The new file takes the old one's permissions and, where we may, its owner.
        const QByteArray name = QFile::encodeName(path);
        struct stat after {};
        if (ok && ::stat(name.constData(), &after) == 0
            && (after.st_uid != before->st_uid || after.st_gid != before->st_gid)) {
            if (::chown(name.constData(), before->st_uid, before->st_gid) != 0)
                (void)::chown(name.constData(), uid_t(-1), before->st_gid);
        }
        (void)::chmod(name.constData(), before->st_mode & 07777);   // after chown, which may clear set-id bits
    }
    r.ok = ok;
    return r;
}

FileWriteResult WriteOver(const QString &path, const QByteArray &bytes)
{
    const QByteArray name = QFile::encodeName(path);
    // The whole text first, beside the file and on the disk.
    QByteArray copy = name + ".XXXXXX";
    const int copyFd = ::mkostemp(copy.data(), O_CLOEXEC);
    if (copyFd < 0)
        return Failure(errno);
    if (!WriteAll(copyFd, bytes) || ::fsync(copyFd) != 0) {
        const int e = errno;
        ::close(copyFd);
        ::unlink(copy.constData());
        return Failure(e);
    }
    if (::close(copyFd) != 0) {
        const int e = errno;
        ::unlink(copy.constData());
        return Failure(e);
    }

    // Then over the file itself: the same inode keeps its owner, permissions
    // and every other name.
    const int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int e = errno;
        ::unlink(copy.constData());
        return Failure(e);
    }
    bool ok = WriteAll(fd, bytes) && ::ftruncate(fd, bytes.size()) == 0 && ::fsync(fd) == 0;
    int e = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        e = errno;
    }
    if (!ok) {
        FileWriteResult r = Failure(e);
        r.keptCopy = QFile::decodeName(copy);
        return r;
    }
    ::unlink(copy.constData());
    FileWriteResult r;
    r.ok = true;
    return r;
}

} // namespace

FileWriteResult WriteWholeFile(const QString &path, const QByteArray &bytes)
{
    struct stat before {};
    if (::stat(QFile::encodeName(path).constData(), &before) != 0)
        return WriteBeside(path, bytes, nullptr);
    if (S_ISREG(before.st_mode) && before.st_nlink > 1)
        return WriteOver(path, bytes);
    return WriteBeside(path, bytes, &before);
}
