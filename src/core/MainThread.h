#pragma once
#include "core/Command.h"

#include <functional>

// The one way to reach the main thread and the shell's dispatcher from below.

// Runs `call` later on the main thread; safe from any thread. Dropped when
// the application has already gone.
void PostToMainThread(std::function<void()> call);

// The dispatcher that acts on commands: the shell installs it once its window
// is up and removes it (an empty function) before the window goes. Commands
// arriving while there is none are dropped.
void SetCommandHandler(std::function<void(Command)> handler);

// Queued from any thread: the command is acted on once the main thread gets to it.
void Post(Command command);
// At once, on the main thread only: the command is done when this returns.
void Send(Command command);
