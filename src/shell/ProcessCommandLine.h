#pragma once
#include "shell/CommandLine.h"

#include <cstddef>
#include <functional>
#include <vector>

class InstanceClient;
class MainWindow;

using CommandLineTarget = std::function<void(const CommandLineAction &)>;

// One pass over the actions, strictly in order, each handed to target and
// finished before the next. Help and version are shown by this process and
// end the pass; the result then is true: the process is to end.
bool ProcessCommandLine(const std::vector<CommandLineAction> &actions, const CommandLineTarget &target);

// Whether the first pass ends at a help or version action.
bool EndsAtHelp(const std::vector<CommandLineAction> &actions);

// The second pass, in this instance. From the first action that speaks
// (reading the document or the clipboard) on, the actions wait until the
// start-up's choice of voice is settled, so that a stored voice of the speech
// service, listed seconds later, reads from the start rather than the default
// voice. The actions before it run at once.
void ProcessCommandLineInWindow(const std::vector<CommandLineAction> &actions, MainWindow &window);

// One action handed over by a later start, in this instance: a reading waits
// for the start-up's choice of voice as in the second pass, and whatever comes
// after a waiting action waits behind it, so that the order holds.
void ProcessHandedOverAction(const CommandLineAction &action, MainWindow &window);

// Targets: the running instance (each action one message, waiting for its
// answer), this instance, or nowhere (the first pass without a running instance).
// How a hand-over went: how many actions the running instance took, and
// whether it went away before it answered the next one (it was closing).
struct HandOver {
    std::size_t taken = 0;
    bool lost = false;
};
// Once the instance is lost, nothing more is sent; handOver, when given, says so.
CommandLineTarget RunningInstanceTarget(InstanceClient &instance, HandOver *handOver = nullptr);
CommandLineTarget ThisInstanceTarget(MainWindow &window);
CommandLineTarget NoTarget();
