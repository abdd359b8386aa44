#pragma once
#include "speech/Speech.h"

class ReadingAloud;

// The program's notification sink: what the program does when an engine
// starts and stops sounding (the reading aloud).
class TTSNotifySink : public ITTSNotifySink {
public:
    explicit TTSNotifySink(ReadingAloud &reading) : reading_(reading) {}

    int AttribChanged(int attribute) override;
    int AudioStart(std::uint64_t timestamp) override;
    int AudioStop(std::uint64_t timestamp) override;
    int Visual(std::uint64_t timestamp) override;

private:
    ReadingAloud &reading_;
};
