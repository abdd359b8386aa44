#include "reading/TTSNotifySink.h"
#include "reading/ReadingAloud.h"

int TTSNotifySink::AttribChanged(int)
{
    return 1;
}

int TTSNotifySink::AudioStart(std::uint64_t)
{
    reading_.AudioStart();
    return 1;
}

int TTSNotifySink::AudioStop(std::uint64_t)
{
    reading_.AudioStop();
    return 0;
}

int TTSNotifySink::Visual(std::uint64_t)
{
    return 1;
}
