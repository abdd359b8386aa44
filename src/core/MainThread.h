#pragma once
#include <functional>

// Runs `call` later on the main thread; safe from any thread. Dropped when
// the application has already gone.
void PostToMainThread(std::function<void()> call);
