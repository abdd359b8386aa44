#pragma once
#include "shell/CommandLine.h"

#include <functional>
#include <vector>

class InstanceClient;
class MainWindow;

using CommandLineTarget = std::function<void(const CommandLineAction &)>;

// One pass over the actions, strictly in order, each handed to target and
// finished before the next. Help and version are shown by this process and
// end the pass; the result then is true: the process is to end.
bool ProcessCommandLine(const std::vector<CommandLineAction> &actions, const CommandLineTarget &target);

// Targets: the running instance (each action one message, waiting for its
// answer), this instance, or nowhere (the first pass without a running instance).
CommandLineTarget RunningInstanceTarget(InstanceClient &instance);
CommandLineTarget ThisInstanceTarget(MainWindow &window);
CommandLineTarget NoTarget();
