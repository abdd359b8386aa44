#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

// What one argument (or a switch with its number) of the command line asks for.
struct CommandLineAction {
    enum Kind {
        Command,     // value: 16 read, 17 read the clipboard, 18 stop
        SetSpeed,    // value: the number after "-s"
        SetVolume,   // value: the number after "-v"
        SetPitch,    // value: the number after "-p"
        OpenFile,    // path: the full path of the document
        Exit,        // end without asking about the document
        Activate,    // a second start without arguments: bring the window to the front
        Help,        // "-h" (value 0, the help box) or "--help" (value 1, on stdout): ends the pass
        Version,     // "--version": ends the pass
    };
    Kind kind = Command;
    int value = 0;
    QString path;
    bool operator==(const CommandLineAction &) const = default;
};

constexpr int MaxArgumentLength = 4096;
// Longest full path handed over, in UTF-8 bytes without the terminating NUL.
constexpr int MaxHandedPathBytes = 4095;

// One element of argv as an argument. The shell has already split the line
// and removed its quoting, so blanks inside an element belong to it; double
// quotes are dropped, and an element left empty is no argument at all.
std::optional<QString> CommandLineArgument(const QString &element);

// The number after "-s", "-v" or "-p": leading blanks, then a sign and decimal
// digits, or hexadecimal digits after "$", "x" or "0x". Nothing else may follow.
std::optional<qint32> ParseCommandLineNumber(const QString &text);

// The actions of the arguments (argv without the program path), in order.
// Relative file names are resolved against workingDirectory. "-h", "--help"
// and "--version" end the list: what follows them is never looked at.
std::vector<CommandLineAction> ParseCommandLine(const QStringList &arguments,
                                                const QString &workingDirectory);

// The file type a file named on the command line opens as: rich text when its
// path contains ".rtf", compared case-sensitively; plain text otherwise.
std::uint32_t FormatOfCommandLineFile(const QString &path);
