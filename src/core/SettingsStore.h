#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// The program's persistent settings: one INI file per user, every write on
// disk before the call returns, every read fresh from the file. Nothing here
// reports an error: a failed read gives the default, a failed write is lost.

QString SettingsDirectory();   // $XDG_CONFIG_HOME/Ondravelix, without a trailing "/"
QString SettingsFilePath();    // SettingsDirectory() + "/Ondravelix.conf"

std::uint32_t ReadSettingDword(const QString &name, std::uint32_t defaultValue);
void WriteSettingDword(const QString &name, std::uint32_t value);

// capacity counts the terminating NUL as the stored form did: a text of
// capacity characters or more does not fit and reads as empty.
QString ReadSettingString(const QString &name, int capacity);
void WriteSettingString(const QString &name, const QString &text);

std::optional<QByteArray> ReadSettingBlock(const QString &name);
void WriteSettingBlock(const QString &name, const QByteArray &bytes);
