#pragma once
#include "core/Encoding.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

// "ondravelix --export-mp3 OUT.mp3 FILE": the document spoken into an MP3 file
// with the stored voice, speed, pitch, volume, dictionary and recording
// format, without a window, a display or a sound server, and never handed
// over to a running instance.

struct ExportArguments {
    QString output;
    QString document;
    std::optional<QString> title;        // --title: instead of the document's name
    std::optional<Encoding> codePage;    // --encoding: instead of the guess
    bool help = false;                   // --help where an option may stand: the rest is not read
};

// True when the arguments ask for an export ("--export-mp3" among them).
bool IsExportCommandLine(int argc, char **argv);

// The export's arguments (argv without the program path), or why they are wrong.
std::variant<ExportArguments, QString> ParseExportArguments(const QStringList &arguments);

// The whole process of an export; its exit status.
int RunExportCommandLine(int argc, char **argv);
