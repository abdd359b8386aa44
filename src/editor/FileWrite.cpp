#include "editor/FileWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// An owner-only file for the copy, beside the file or, where its folder takes
// no new file, in a place of this user's own; -1 with errno set otherwise.
int MakeCopy(const QString &path, QByteArray *copy)
{
    *copy = QFile::encodeName(path) + ".XXXXXX";
    int fd = ::mkostemp(copy->data(), O_CLOEXEC);
    if (fd >= 0)
        return fd;
    const int besideError = errno;
    QString place = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (place.isEmpty())
        place = QDir::tempPath();
    *copy = QFile::encodeName(place + QLatin1Char('/') + QFileInfo(path).fileName()) + ".XXXXXX";
    fd = ::mkostemp(copy->data(), O_CLOEXEC);
    if (fd < 0)
        errno = besideError;
    return fd;
}

FileWriteResult WriteOver(const QString &path, const QByteArray &bytes)
{
    const QByteArray name = QFile::encodeName(path);
    // The whole text first, on the disk.
    QByteArray copy;
    const int copyFd = MakeCopy(path, &copy);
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

bool InOurGroups(gid_t group)
{
    if (group == ::getegid())
        return true;
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(std::size_t(std::max(count, 0)));
    return count > 0 && ::getgroups(count, groups.data()) == count
           && std::find(groups.begin(), groups.end(), group) != groups.end();
}

// Whether a new file put in place of this one can be made the same file to
// its users: only root can give it back an owner or a group that is not ours,
// and the folder must let us make the new file and rename it over the old.
// A sticky folder refuses the rename only of a file that is not ours, which
// the owner check has already sent elsewhere (root may rename anything).
bool ReplacementKeepsFile(const QString &path, const struct stat &file)
{
    if (::geteuid() != 0 && (file.st_uid != ::geteuid() || !InOurGroups(file.st_gid)))
        return false;
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    return ::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

} // namespace

FileWriteResult WriteWholeFile(const QString &path, const QByteArray &bytes)
{
    struct stat before {};
    if (::stat(QFile::encodeName(path).constData(), &before) != 0)
        return WriteBeside(path, bytes, nullptr);
    if (S_ISREG(before.st_mode) && (before.st_nlink > 1 || !ReplacementKeepsFile(path, before)))
        return WriteOver(path, bytes);
    return WriteBeside(path, bytes, &before);
}
