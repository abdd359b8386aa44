#pragma once
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

// What kind of storage holds a file. The recent-file list keeps only files on
// fixed local disks: a share, a RAM disk or a stick may be gone next time.
enum class MountKind { Fixed, Network, Memory, Removable, Unknown };

struct MountEntry {
    QString mountPoint;
    QString fsType;   // as /proc/self/mountinfo names it: "ext4", "tmpfs", "fuse.sshfs"
};

// The mount that holds an absolute, symlink-free path, according to the text
// of /proc/self/mountinfo: the deepest mount point containing the path, and of
// several on the same point the last (the one on top).
std::optional<MountEntry> FindMount(QStringView mountinfo, const QString &path);

// Classifies a mount by its statfs type, its file-system name and its mount
// point.
MountKind ClassifyMount(std::uint64_t fsMagic, QStringView fsType, QStringView mountPoint);

// The kind of the mount that holds the file at path (symlinks resolved).
// Unknown when the file cannot be examined.
MountKind MountKindOf(const QString &path);
