#pragma once

// The whole life of the process: instance check, start-up in its fixed order,
// the event loop and the exit code.
int RunOndravelix(int argc, char **argv);
