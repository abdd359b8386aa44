#pragma once
#include "shell/CommandLine.h"

#include <QByteArray>
#include <optional>

// The hand-over messages between a second start and the running instance,
// one UTF-8 line each (without its line end):
//   "command 16" | "command 17" | "command 18"
//   "speed N" | "volume N" | "pitch N"      N: decimal, at most 255, may be negative
//   "open PATH"                             PATH: an absolute path
//   "exit"
//   "activate"
// Help and version are never sent: they are shown by the process that parses them.
std::optional<QByteArray> EncodeCommandLineMessage(const CommandLineAction &action);

// The action of a message from a peer; nullopt for anything that is not
// exactly one of the forms above.
std::optional<CommandLineAction> DecodeCommandLineMessage(const QByteArray &message);
