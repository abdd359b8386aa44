#pragma once
#include "core/Settings.h"

#include <QAnyStringView>
#include <QString>
#include <cstdint>
#include <span>

struct SettingInfo {
    const char *name;
    SettingKind kind;
    std::uint32_t defaultNumber;   // numbers: the default value
    int capacity;                  // texts: longest text + 1; 0 otherwise
    SettingDefault defaultFrom = SettingDefault::Constant;
};

// Every value the program stores, with its kind, default and capacity. The
// numbered families ("0F" … "9F", "0FC" … "9FC", "Find0" … "Repl9") are listed
// one entry per name.
std::span<const SettingInfo> SettingsCatalogue();
const SettingInfo *FindSetting(QAnyStringView name);

// The default of a number in the catalogue (palette colours resolved now).
std::uint32_t CatalogueDefault(const SettingInfo &info);

// Read a catalogued value by name with its own default or capacity: for the
// numbered families ("0F", "Find3", …); fixed names go through Get<>.
std::uint32_t ReadCatalogueDword(const char *name);
QString ReadCatalogueString(const char *name);

// Qt colour <-> the stored form 0x00BBGGRR.
class QColor;
std::uint32_t ToColorRef(const QColor &c);
QColor FromColorRef(std::uint32_t ref);
