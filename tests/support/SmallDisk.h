#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>

#include <unistd.h>

// A small disk of its own at path, a tmpfs with the given mount options
// ("size=64k", "nr_inodes=16"), to fill up or run out of files on. False
// when the test is not root or the system refuses it.
inline bool MountSmallDisk(const QString &path, const QString &options)
{
    return ::geteuid() == 0
           && QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                          options, QStringLiteral("tmpfs"), path})
                  == 0;
}

inline void UnmountSmallDisk(const QString &path)
{
    QProcess::execute(QStringLiteral("umount"), {path});
}
