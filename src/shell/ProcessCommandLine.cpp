#include "shell/ProcessCommandLine.h"
#include "core/Command.h"
#include "shell/CommandLineActions.h"
#include "shell/CommandLineHelp.h"
#include "shell/CommandLineMessage.h"
#include "shell/InstanceChannel.h"
#include "shell/MainWindow.h"

#include <algorithm>

namespace {

bool Speaks(const CommandLineAction &a)
{
    return a.kind == CommandLineAction::Command
           && (CommandOf(a.value) == Command::ReadDocument || CommandOf(a.value) == Command::ReadClipboard);
}

} // namespace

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

bool EndsAtHelp(const std::vector<CommandLineAction> &actions)
{
    return std::any_of(actions.begin(), actions.end(), [](const CommandLineAction &a) {
        return a.kind == CommandLineAction::Help || a.kind == CommandLineAction::Version;
    });
}

void ProcessCommandLineInWindow(const std::vector<CommandLineAction> &actions, MainWindow &window)
{
    const auto speaking = std::find_if(actions.begin(), actions.end(), Speaks);
    ProcessCommandLine({actions.begin(), speaking}, ThisInstanceTarget(window));
    if (speaking == actions.end())
        return;
    std::vector<CommandLineAction> rest(speaking, actions.end());
    auto later = [rest = std::move(rest), &window] { ProcessCommandLine(rest, ThisInstanceTarget(window)); };
    if (EngineSelection *engines = window.Engines())
        engines->WhenStoredVoiceSettled(std::move(later));
    else
        later();
}

void ProcessHandedOverAction(const CommandLineAction &action, MainWindow &window)
{
    EngineSelection *engines = window.Engines();
    if (engines && (Speaks(action) || engines->HoldingForStoredVoice()))
        engines->WhenStoredVoiceSettled([action, &window] { PerformCommandLineAction(window, action); });
    else
        PerformCommandLineAction(window, action);
}

CommandLineTarget RunningInstanceTarget(InstanceClient &instance, HandOver *handOver)
{
    return [&instance, handOver](const CommandLineAction &a) {
        if (handOver && handOver->lost)
            return;
        const auto message = EncodeCommandLineMessage(a);
        if (message && !instance.Send(*message)) {
            if (handOver)
                handOver->lost = true;
            return;
        }
        if (handOver)
            ++handOver->taken;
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
