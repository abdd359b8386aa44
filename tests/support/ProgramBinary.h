#pragma once
// The real program binary, built by the same tree, for tests on any floor
// that run it as a child.
#include <QString>

inline QString ProgramBinary()
{
    return qEnvironmentVariable("ONDRAVELIX_BINARY");
}
