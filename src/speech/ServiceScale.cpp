#include "speech/ServiceScale.h"

#include <algorithm>

int ServiceScale(std::uint8_t value, int serviceDefault)
{
    const int d = std::clamp(serviceDefault, -100, 100);
    const int v = value;
    if (v <= 127)
        return -100 + (d + 100) * v / 127;
    return d + (100 - d) * (v - 128) / 127;
}
