#include "editor/FileStamp.h"

#include <QFile>

#include <sys/stat.h>

FileStamp FileStamp::Of(const struct stat &st)
{
    FileStamp s;
    s.device = std::uint64_t(st.st_dev);
    s.inode = std::uint64_t(st.st_ino);
    s.size = std::int64_t(st.st_size);
    s.modifiedSeconds = std::int64_t(st.st_mtim.tv_sec);
    s.modifiedNanoseconds = std::int64_t(st.st_mtim.tv_nsec);
    return s;
}

std::optional<FileStamp> StampOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileStamp::Of(st);
}
