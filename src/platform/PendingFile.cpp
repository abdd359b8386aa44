#include "platform/PendingFile.h"
#include "platform/RemoveOnTermination.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

PendingFile::~PendingFile()
{
    Discard();
}

void PendingFile::Fail(int error)
{
    error_ = QString::fromLocal8Bit(std::strerror(error));
}

QString PendingFile::TemporaryPath() const
{
    return QFile::decodeName(temporary_);
}

bool PendingFile::Open(const QString &path)
{
    Discard();
    error_.clear();
    final_ = QFile::encodeName(path);
    struct stat st {};
    if (::stat(final_.constData(), &st) == 0) {
        // Replaced only where it could have been written over, and never a
        // directory, device or pipe, which a rename would put aside.
        if (S_ISDIR(st.st_mode)) {
            Fail(EISDIR);
            return false;
        }
        if (!S_ISREG(st.st_mode)) {
            Fail(EINVAL);
            return false;
        }
        if (::access(final_.constData(), W_OK) != 0) {
            Fail(errno);
            return false;
        }
    }
    QByteArray name = final_ + ".XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        Fail(errno);
        return false;
    }
    // The finished file gets the permissions a newly created one would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    (void)::fchmod(fd, 0666 & ~mask);
    fd_ = fd;
    temporary_ = name;
    SetFileToRemoveOnTermination(temporary_);
    return true;
}

bool PendingFile::Write(const void *data, std::size_t bytes)
{
    if (fd_ < 0)
        return false;
    const char *p = static_cast<const char *>(data);
    while (bytes > 0) {
        const ssize_t r = ::write(fd_, p, bytes);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0) {
            Fail(r == 0 ? ENOSPC : errno);
            return false;
        }
        p += r;
        bytes -= std::size_t(r);
    }
    return true;
}

bool PendingFile::Commit()
{
    if (fd_ < 0)
        return false;
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 || ::rename(temporary_.constData(), final_.constData()) != 0) {
        Fail(errno);
        Discard();
        return false;
    }
    SetFileToRemoveOnTermination({});
    temporary_.clear();
    return true;
}

void PendingFile::Discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.isEmpty()) {
        SetFileToRemoveOnTermination({});
        ::unlink(temporary_.constData());
        temporary_.clear();
    }
}
