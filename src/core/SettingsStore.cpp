#include "core/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>

namespace {

// Only a regular file is read or written: QSettings would wait forever in
// opening a named pipe put in the file's place (or its lock file's), and a
// device may never end. Anything else reads as defaults and takes no writes.
// (QFileInfo::isFile() holds for devices too.)
bool IsRegular(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsRegularOrAbsent(const QString &path)
{
    struct stat st {};
    return IsRegular(path) || (::lstat(QFile::encodeName(path).constData(), &st) != 0 && errno == ENOENT);
}

// One QSettings per call, as the store is opened and closed for each value:
// a value written by another instance is seen at once, and sync() merges only
// the keys this call changed, so two instances never undo each other.
std::optional<QVariant> ReadValue(const QString &name)
{
    const QString path = SettingsFilePath();
    if (!IsRegular(path) || !QFileInfo(path).isReadable())
        return std::nullopt;
    QSettings s(path, QSettings::IniFormat);
    if (s.status() != QSettings::NoError || !s.contains(name))
        return std::nullopt;
    return s.value(name);
}

// Whether the file already holds the value in the form it would be written
// in: a number and a text as their text (read back from disk both are text;
// a value this process wrote keeps its kind), a block as a block.
bool Holds(const QSettings &s, const QString &name, const QVariant &value)
{
    if (!s.contains(name))
        return false;
    const QVariant stored = s.value(name);
    const bool block = stored.typeId() == QMetaType::QByteArray;
    if (value.typeId() == QMetaType::QByteArray)
        return block && stored.toByteArray() == value.toByteArray();
    return !block && stored.typeId() != QMetaType::QStringList && stored.toString() == value.toString();
}

void WriteValue(const QString &name, const QVariant &value)
{
    const QString path = SettingsFilePath();
    if (!IsRegularOrAbsent(path) || !IsRegularOrAbsent(path + QStringLiteral(".lock")))
        return;
    QDir().mkpath(SettingsDirectory());
    QSettings s(path, QSettings::IniFormat);
    // Every start puts the sliders' positions and the recent files back as
    // they were; rewriting an unchanged value would cost a flush to disk each.
    if (s.status() == QSettings::NoError && Holds(s, name, value))
        return;
    s.setValue(name, value);
    s.sync();
}

} // namespace

QString SettingsDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Ondravelix");
}

QString SettingsFilePath()
{
    return SettingsDirectory() + QStringLiteral("/Ondravelix.conf");
}

std::uint32_t ReadSettingDword(const QString &name, std::uint32_t defaultValue)
{
    const auto v = ReadValue(name);
    if (!v || v->typeId() == QMetaType::QByteArray || v->typeId() == QMetaType::QStringList)
        return defaultValue;
    bool ok = false;
    const qlonglong n = v->toString().trimmed().toLongLong(&ok, 0);
    // A number is four bytes: anything that does not fit is not this value.
    if (!ok || n < -qlonglong(0x80000000LL) || n > qlonglong(0xFFFFFFFFLL))
        return defaultValue;
    return std::uint32_t(n);
}

void WriteSettingDword(const QString &name, std::uint32_t value)
{
    WriteValue(name, QVariant::fromValue<qulonglong>(value));
}

QString ReadSettingString(const QString &name, int capacity)
{
    const auto v = ReadValue(name);
    if (!v || v->typeId() == QMetaType::QByteArray || v->typeId() == QMetaType::QStringList)
        return {};
    QString text = v->toString();
    if (text.size() + 1 > capacity)
        return {};
    return text;
}

void WriteSettingString(const QString &name, const QString &text)
{
    WriteValue(name, text);
}

std::optional<QByteArray> ReadSettingBlock(const QString &name)
{
    const auto v = ReadValue(name);
    if (!v || v->typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return v->toByteArray();
}

void WriteSettingBlock(const QString &name, const QByteArray &bytes)
{
    WriteValue(name, bytes);
}
