#pragma once

enum class SoundInput { NoServer, NoSource, Present };

// Asks the sound server whether it has anything to record from. Never starts
// a server; gives up after timeoutMs.
SoundInput ProbeSoundInput(int timeoutMs = 2000);
