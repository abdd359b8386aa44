#include "shell/ProcessCommandLine.h"
#include "shell/CommandLineActions.h"
#include "shell/CommandLineHelp.h"
#include "shell/CommandLineMessage.h"
#include "shell/InstanceChannel.h"

bool ProcessCommandLine(const std::vector<CommandLineAction> &actions, const CommandLineTarget &target)
{
    for (const CommandLineAction &a : actions) {
        switch (a.kind) {
        case CommandLineAction::Help:
            if (a.value == 1)
                PrintCommandLineHelp();
            else
                ShowCommandLineHelp();
            return true;
        case CommandLineAction::Version:
            PrintVersion();
            return true;
        default:
            target(a);
            break;
        }
    }
    return false;
}

CommandLineTarget RunningInstanceTarget(InstanceClient &instance)
{
    return [&instance](const CommandLineAction &a) {
        // An instance that went away or refused a message loses it silently,
        // as a message to a window that no longer exists is lost.
        if (const auto message = EncodeCommandLineMessage(a))
            instance.Send(*message);
    };
}

CommandLineTarget ThisInstanceTarget(MainWindow &window)
{
    return [&window](const CommandLineAction &a) { PerformCommandLineAction(window, a); };
}

CommandLineTarget NoTarget()
{
    return [](const CommandLineAction &) {};
}
