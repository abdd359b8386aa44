#include "platform/FileMount.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <linux/magic.h>
#include <sys/statfs.h>

namespace {

// mountinfo writes a space as \040, a tab as \011, a newline as \012 and a
// backslash as \134.
QString Unescape(QStringView field)
{
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == QLatin1Char('\\') && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += QChar(code);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

bool Contains(QStringView mountPoint, QStringView path)
{
    if (mountPoint == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == mountPoint
           || (path.startsWith(mountPoint) && path.size() > mountPoint.size()
               && path[mountPoint.size()] == QLatin1Char('/'));
}

bool Under(QStringView mountPoint, QLatin1StringView dir)
{
    return mountPoint == dir
           || (mountPoint.startsWith(dir) && mountPoint.size() > dir.size()
               && mountPoint[dir.size()] == QLatin1Char('/'));
}

// FUSE file systems that reach other machines; every other FUSE mount
// (ntfs-3g, exFAT, encrypted folders) is taken as local.
constexpr QLatin1StringView FuseNetwork[] = {
    QLatin1StringView("sshfs"),    QLatin1StringView("rclone"),   QLatin1StringView("gvfsd-fuse"),
    QLatin1StringView("curlftpfs"), QLatin1StringView("s3fs"),    QLatin1StringView("gcsfuse"),
    QLatin1StringView("davfs"),    QLatin1StringView("smbnetfs"), QLatin1StringView("glusterfs"),
    QLatin1StringView("ceph-fuse"), QLatin1StringView("kio-fuse"), QLatin1StringView("httpdirfs"),
};

constexpr QLatin1StringView NetworkTypes[] = {
    QLatin1StringView("nfs"),   QLatin1StringView("nfs4"), QLatin1StringView("cifs"),
    QLatin1StringView("smb3"),  QLatin1StringView("smbfs"), QLatin1StringView("ncpfs"),
    QLatin1StringView("coda"),  QLatin1StringView("afs"),  QLatin1StringView("9p"),
    QLatin1StringView("ceph"),  QLatin1StringView("glusterfs"), QLatin1StringView("lustre"),
    QLatin1StringView("davfs"),
};

template <std::size_t N>
bool OneOf(QStringView name, const QLatin1StringView (&names)[N])
{
    for (QLatin1StringView n : names)
        if (name == n)
            return true;
    return false;
}

bool NetworkMagic(std::uint64_t m)
{
    switch (m) {
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case CIFS_SUPER_MAGIC:
    case SMB2_SUPER_MAGIC:
    case CODA_SUPER_MAGIC:
    case AFS_SUPER_MAGIC:
    case AFS_FS_MAGIC:
    case NCP_SUPER_MAGIC:
    case V9FS_MAGIC:
    case CEPH_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

} // namespace

std::optional<MountEntry> FindMount(QStringView mountinfo, const QString &path)
{
    std::optional<MountEntry> best;
    for (QStringView line : mountinfo.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // id parent major:minor root mount-point options [optional…] - type source super-options
        const QList<QStringView> fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() < 7)
            continue;
        const qsizetype dash = fields.indexOf(QStringView(u"-"), 6);
        if (dash < 0 || dash + 1 >= fields.size())
            continue;
        const QString mountPoint = Unescape(fields[4]);
        if (!Contains(mountPoint, path))
            continue;
        if (!best || mountPoint.size() >= best->mountPoint.size())
            best = MountEntry{mountPoint, Unescape(fields[dash + 1])};
    }
    return best;
}

MountKind ClassifyMount(std::uint64_t fsMagic, QStringView fsType, QStringView mountPoint)
{
    // Network shares: NFS, SMB/CIFS and the other network file systems, and
    // FUSE mounts of remote storage (SSHFS, GVFS, rclone …).
    if (NetworkMagic(fsMagic) || OneOf(fsType, NetworkTypes))
        return MountKind::Network;
    if (fsType.startsWith(QLatin1String("fuse.")) && OneOf(fsType.mid(5), FuseNetwork))
        return MountKind::Network;
    // RAM file systems lose their files at the next start.
    if (fsMagic == TMPFS_MAGIC || fsMagic == RAMFS_MAGIC || fsType == QLatin1String("tmpfs")
        || fsType == QLatin1String("ramfs"))
        return MountKind::Memory;
    // Removable media are mounted by the desktop under /media or /run/media;
    // an optical disc has its own file systems wherever it is mounted.
    if (Under(mountPoint, QLatin1StringView("/media")) || Under(mountPoint, QLatin1StringView("/run/media"))
        || fsMagic == ISOFS_SUPER_MAGIC || fsMagic == UDF_SUPER_MAGIC)
        return MountKind::Removable;
    return MountKind::Fixed;
}

MountKind MountKindOf(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return MountKind::Unknown;
    struct statfs fs {};
    if (::statfs(QFile::encodeName(canonical).constData(), &fs) != 0)
        return MountKind::Unknown;
    QFile info(QStringLiteral("/proc/self/mountinfo"));
    QString text;
    if (info.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(info.readAll());
    const std::optional<MountEntry> mount = FindMount(text, canonical);
    // The magic numbers are 32-bit; a signed f_type must not spread its sign.
    return ClassifyMount(std::uint32_t(fs.f_type), mount ? QStringView(mount->fsType) : QStringView(),
                         mount ? QStringView(mount->mountPoint) : QStringView());
}
