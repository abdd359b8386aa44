#include "editor/RecentFiles.h"
#include "core/DocumentState.h"
#include "core/Settings.h"
#include "platform/FileMount.h"

#include <QFileInfo>
#include <optional>

namespace {

constexpr int Slots = 10;
// A path is at most 260 characters, as the value holds it.
constexpr int PathCapacity = 261;

QString PathName(QChar digit)
{
    return QString(digit) + QLatin1Char('F');
}

QString CaretName(QChar digit)
{
    return QString(digit) + QLatin1String("FC");
}

QString SlotPath(QChar digit)
{
    return ReadSettingString(PathName(digit), PathCapacity);
}

// The same file is the same canonical path, symlinks resolved, letter case
// kept (Linux names are case-sensitive). A path whose file is gone compares
// as it stands.
QString Identity(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

} // namespace

RecentFiles::RecentFiles(Hooks hooks) : hooks_(std::move(hooks)) {}

bool RecentFiles::SaveCaretPos() const
{
    return !hooks_.saveCaretPos || hooks_.saveCaretPos();
}

void RecentFiles::Changed() const
{
    if (hooks_.listChanged)
        hooks_.listChanged();
}

QString RecentFiles::Order()
{
    return Get<Setting::List>();
}

QString RecentFiles::PathAt(int k)
{
    const QString order = Order();
    if (k < 0 || k >= order.size())
        return {};
    return SlotPath(order[k]);
}

bool RecentFiles::Recordable(const QString &path)
{
    // A path with "$" is never listed.
    if (path.contains(QLatin1Char('$')))
        return false;
    // A longer path does not fit its value and would read back as a free slot.
    if (path.size() >= PathCapacity)
        return false;
    // Only files on fixed local disks: not on a network share (NFS, SMB/CIFS,
    // SSHFS and other FUSE network mounts), a RAM file system (tmpfs, ramfs)
    // or removable media (mounted under /media or /run/media).
    return MountKindOf(path) == MountKind::Fixed;
}

void RecentFiles::AddRecentFile(const QString &path, bool restoreCaret)
{
    if (!Recordable(path))
        return;
    const QString self = Identity(path);
    QString order = Order();
    std::optional<QChar> free;
    for (char c = '0'; c <= '9'; ++c) {
        const QChar d = QLatin1Char(c);
        const QString stored = order.contains(d) ? SlotPath(d) : QString();
        if (stored.isEmpty()) {
            if (!free)
                free = d;
            continue;
        }
        if (Identity(stored) != self)
            continue;
        if (restoreCaret && SaveCaretPos()) {
            const auto caret = std::int32_t(ReadSettingDword(CaretName(d), 0xFFFFFFFFu));
            if (caret >= 0 && hooks_.placeCaret)
                hooks_.placeCaret(caret);
        }
        if (order.startsWith(d))
            return;
        order.remove(d);
        Set<Setting::List>(d + order);
        Changed();
        return;
    }
    // Not listed yet: the first free slot, else the least recently opened.
    const QChar slot = free ? *free : order.back();
    // A new file starts at the beginning, whatever the slot held before.
    WriteSettingDword(CaretName(slot), 0);
    WriteSettingString(PathName(slot), path);
    order.remove(slot);
    Set<Setting::List>((slot + order).left(Slots));
    Changed();
}

void RecentFiles::OpenRecentFile(int k)
{
    const QString order = Order();
    if (k < 0 || k >= order.size())
        return;
    const QChar digit = order[k];
    const QString path = SlotPath(digit);
    if (path.isEmpty())
        return;   // a free slot: nothing to open
    // Only the lower-case ending counts, as for a file handed over.
    const std::uint32_t format = path.contains(QLatin1String(".rtf"), Qt::CaseSensitive) ? RichText : PlainText;
    if (hooks_.loadDocument && hooks_.loadDocument(path, format))
        return;
    // The file is gone or unreadable: the slot is freed, its digit stays in
    // "List" until the slot is used again.
    WriteSettingString(PathName(digit), QString());
    Changed();
}

void RecentFiles::RememberCaret(const QString &currentFile, int position)
{
    if (!SaveCaretPos() || currentFile.isEmpty() || position < 0)
        return;
    // Every slot is looked at, listed or not; the first one with the file wins.
    const QString self = Identity(currentFile);
    for (char c = '0'; c <= '9'; ++c) {
        const QChar d = QLatin1Char(c);
        const QString stored = SlotPath(d);
        if (!stored.isEmpty() && Identity(stored) == self) {
            WriteSettingDword(CaretName(d), std::uint32_t(position));
            return;
        }
    }
}
