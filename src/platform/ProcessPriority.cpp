#include "platform/ProcessPriority.h"

#include <sys/resource.h>

void ApplyProcessPriority(std::uint32_t priority)
{
    // Nice values: real time is the strongest a process may ask for without a
    // real-time scheduler (which could starve the desktop), idle the weakest.
    static constexpr int niceOf[] = {-20, -10, 0, 19};
    if (priority > 3)
        return;
    (void)setpriority(PRIO_PROCESS, 0, niceOf[priority]);
}
