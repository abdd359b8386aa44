#include "platform/LargeAllocations.h"
#include "shell/ExportCommandLine.h"
#include "shell/Startup.h"

int main(int argc, char **argv)
{
    ReturnLargeBlocksAtOnce();
    // An export runs on its own, before anything of a normal start (no
    // instance check, no hand-over, no window).
    if (IsExportCommandLine(argc, argv))
        return RunExportCommandLine(argc, argv);
    return RunOndravelix(argc, argv);
}
