#include "platform/ProcessPriority.h"

#include <cstdlib>
#include <dirent.h>
#include <sys/resource.h>

void ApplyProcessPriority(std::uint32_t priority)
{
    // Nice values: real time is the strongest a process may ask for without a
    // real-time scheduler (which could starve the desktop), idle the weakest.
    static constexpr int niceOf[] = {-20, -10, 0, 19};
    if (priority > 3)
        return;
    const int nice = niceOf[priority];
    // A nice value belongs to each thread, not to the process: every thread
    // running now takes it (speech, sound and capture have their own), and
    // threads started later inherit it from the thread that starts them.
    DIR *tasks = ::opendir("/proc/self/task");
    if (!tasks) {
        (void)setpriority(PRIO_PROCESS, 0, nice);
        return;
    }
    while (const dirent *entry = ::readdir(tasks)) {
        char *end = nullptr;
        const long tid = std::strtol(entry->d_name, &end, 10);
        if (tid > 0 && *end == '\0')
            (void)setpriority(PRIO_PROCESS, id_t(tid), nice);
    }
    ::closedir(tasks);
}
