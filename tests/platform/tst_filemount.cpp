#include "platform/FileMount.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <linux/magic.h>
#include <sys/statfs.h>

Q_DECLARE_METATYPE(MountKind)

namespace {

// A machine with a share, a stick, a RAM disk and a name with a space.
const char *const SampleMountInfo =
    "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
    "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
    "30 28 8:17 / /home rw,relatime shared:1 - ext4 /dev/sdb1 rw\n"
    "31 30 0:50 / /home/ann/server rw,nosuid,nodev - fuse.sshfs ann@server: rw,user_id=1000\n"
    "32 28 0:24 / /dev/shm rw,relatime - tmpfs tmpfs rw\n"
    "33 28 8:33 / /media/ann/STICK rw,nosuid shared:5 master:2 - vfat /dev/sdc1 rw\n"
    "34 28 8:49 / /run/media/bob/Backup\\040Disk rw - ext4 /dev/sdd1 rw\n"
    "35 28 0:60 / /mnt/nas rw - nfs4 nas:/export rw\n"
    "36 28 8:65 / /srv rw - ext4 /dev/sde1 rw\n"
    "37 28 0:61 / /srv rw - cifs //win/share rw\n"
    "38 30 0:62 / /home/ann/Windows rw - fuseblk /dev/sda2 rw\n";

bool StatfsType(const QString &path, std::uint32_t &type)
{
    struct statfs fs {};
    if (::statfs(QFile::encodeName(path).constData(), &fs) != 0)
        return false;
    type = std::uint32_t(fs.f_type);
    return true;
}

} // namespace

class TestFileMount : public QObject {
    Q_OBJECT
private slots:
    void findMount_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("mountPoint");
        QTest::addColumn<QString>("fsType");
        QTest::newRow("root") << "/etc/passwd" << "/" << "ext4";
        QTest::newRow("root itself") << "/" << "/" << "ext4";
        QTest::newRow("home") << "/home/ann/book.txt" << "/home" << "ext4";
        QTest::newRow("deeper mount wins") << "/home/ann/server/book.txt" << "/home/ann/server" << "fuse.sshfs";
        QTest::newRow("mount point is no prefix of a longer name") << "/home/ann/serverless.txt" << "/home" << "ext4";
        QTest::newRow("the mount point itself") << "/home/ann/server" << "/home/ann/server" << "fuse.sshfs";
        QTest::newRow("optional fields") << "/media/ann/STICK/a.txt" << "/media/ann/STICK" << "vfat";
        QTest::newRow("escaped space") << "/run/media/bob/Backup Disk/a.txt" << "/run/media/bob/Backup Disk" << "ext4";
        QTest::newRow("the later of two mounts on one point") << "/srv/a.txt" << "/srv" << "cifs";
        QTest::newRow("tmpfs") << "/dev/shm/a" << "/dev/shm" << "tmpfs";
    }
    void findMount()
    {
        QFETCH(QString, path);
        QFETCH(QString, mountPoint);
        QFETCH(QString, fsType);
        const std::optional<MountEntry> m = FindMount(QString::fromLatin1(SampleMountInfo), path);
        QVERIFY(m);
        QCOMPARE(m->mountPoint, mountPoint);
        QCOMPARE(m->fsType, fsType);
    }

    void findMountOfNothing()
    {
        QVERIFY(!FindMount(u"", QStringLiteral("/a")));
        QVERIFY(!FindMount(u"garbage line\n", QStringLiteral("/a")));
    }

    void classify_data()
    {
        QTest::addColumn<quint64>("magic");
        QTest::addColumn<QString>("fsType");
        QTest::addColumn<QString>("mountPoint");
        QTest::addColumn<MountKind>("kind");
        const quint64 ext4 = 0xEF53;
        const quint64 fuse = FUSE_SUPER_MAGIC;
        QTest::newRow("ext4") << ext4 << "ext4" << "/" << MountKind::Fixed;
        QTest::newRow("btrfs home") << quint64(0x9123683E) << "btrfs" << "/home" << MountKind::Fixed;
        QTest::newRow("nfs") << quint64(NFS_SUPER_MAGIC) << "nfs4" << "/mnt/nas" << MountKind::Network;
        QTest::newRow("nfs by name only") << quint64(0) << "nfs" << "/mnt/nas" << MountKind::Network;
        QTest::newRow("cifs") << quint64(CIFS_SUPER_MAGIC) << "cifs" << "/srv" << MountKind::Network;
        QTest::newRow("smb2") << quint64(SMB2_SUPER_MAGIC) << "smb3" << "/srv" << MountKind::Network;
        QTest::newRow("sshfs") << fuse << "fuse.sshfs" << "/home/ann/server" << MountKind::Network;
        QTest::newRow("gvfs") << fuse << "fuse.gvfsd-fuse" << "/run/user/1000/gvfs" << MountKind::Network;
        QTest::newRow("rclone") << fuse << "fuse.rclone" << "/home/ann/cloud" << MountKind::Network;
        QTest::newRow("ntfs-3g is local") << fuse << "fuseblk" << "/home/ann/Windows" << MountKind::Fixed;
        QTest::newRow("encrypted folder is local") << fuse << "fuse.gocryptfs" << "/home/ann/Private" << MountKind::Fixed;
        QTest::newRow("tmpfs") << quint64(TMPFS_MAGIC) << "tmpfs" << "/dev/shm" << MountKind::Memory;
        QTest::newRow("ramfs") << quint64(RAMFS_MAGIC) << "ramfs" << "/mnt/ram" << MountKind::Memory;
        QTest::newRow("stick under /media") << quint64(0x4d44) << "vfat" << "/media/ann/STICK" << MountKind::Removable;
        QTest::newRow("disk under /run/media") << ext4 << "ext4" << "/run/media/bob/Backup Disk" << MountKind::Removable;
        QTest::newRow("/media itself") << ext4 << "ext4" << "/media" << MountKind::Removable;
        QTest::newRow("/mediaserver is not /media") << ext4 << "ext4" << "/mediaserver" << MountKind::Fixed;
        QTest::newRow("optical disc") << quint64(ISOFS_SUPER_MAGIC) << "iso9660" << "/mnt/cdrom" << MountKind::Removable;
        QTest::newRow("share under /media is a share") << quint64(NFS_SUPER_MAGIC) << "nfs" << "/media/nas"
                                                       << MountKind::Network;
    }
    void classify()
    {
        QFETCH(quint64, magic);
        QFETCH(QString, fsType);
        QFETCH(QString, mountPoint);
        QFETCH(MountKind, kind);
        QCOMPARE(ClassifyMount(magic, fsType, mountPoint), kind);
    }

    // The real system: /dev/shm is a RAM file system, the build tree a disk.
    void realMounts()
    {
        std::uint32_t type = 0;
        if (!StatfsType(QStringLiteral("/dev/shm"), type) || type != TMPFS_MAGIC)
            QSKIP("/dev/shm is not tmpfs here");
        const QString onShm = QStringLiteral("/dev/shm/ondravelix-tst-filemount-%1").arg(QCoreApplication::applicationPid());
        QFile shm(onShm);
        QVERIFY(shm.open(QIODevice::WriteOnly));
        shm.close();
        QCOMPARE(MountKindOf(onShm), MountKind::Memory);

        const QString dir = TestHome() + QStringLiteral("/files");
        QDir().mkpath(dir);
        if (!StatfsType(dir, type) || type == TMPFS_MAGIC)
            QSKIP("the build tree is not on a disk");
        const QString onDisk = dir + QStringLiteral("/a.txt");
        QFile disk(onDisk);
        QVERIFY(disk.open(QIODevice::WriteOnly));
        disk.close();
        QCOMPARE(MountKindOf(onDisk), MountKind::Fixed);

        // A link on the disk to the file in memory is the file in memory.
        const QString link = dir + QStringLiteral("/to-shm.txt");
        QFile::remove(link);
        QVERIFY(QFile::link(onShm, link));
        QCOMPARE(MountKindOf(link), MountKind::Memory);

        QVERIFY(QFile::remove(onShm));
        QCOMPARE(MountKindOf(onShm), MountKind::Unknown);
        QCOMPARE(MountKindOf(link), MountKind::Unknown);
    }
};

QTEST_GUILESS_MAIN(TestFileMount)
#include "tst_filemount.moc"
