#pragma once
#include "core/Encoding.h"

#include <QString>
#include <optional>

// The value of an export's "--encoding": how the window names the code page
// of the text it hands to its export, and how the command line reads it. The
// one table of these names is in ExportEncodingOption.cpp.

// "cp1251", "cp866" or "koi8-r"; nothing for an encoding the table lacks.
std::optional<QString> EncodingOption(Encoding e);
// The code page an option value names, small or capital letters alike;
// besides the names above it takes "windows-1251", "1251", "ibm866", "866",
// "koi8r" and "20866". Nothing for any other value.
std::optional<Encoding> EncodingOfOption(const QString &value);
// The names a user may give, for messages: "cp1251, cp866 или koi8-r".
QString EncodingOptionList();
