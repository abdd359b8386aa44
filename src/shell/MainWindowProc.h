#pragma once
#include "core/Command.h"

#include <functional>
#include <unordered_map>

class MainWindow;

// The one dispatcher every user action ends in: menu items, accelerators, tool
// bar and panel buttons, the tray menu, hotkeys and a second start's command
// line all arrive here as a Command (through Post or Send). It hands each to
// the operation of the part that owns the work. Main thread only.
class CommandDispatcher {
public:
    explicit CommandDispatcher(MainWindow &window);

    void Dispatch(Command command);
    // Whether the command has an action here.
    bool Handles(Command command) const;

private:
    void On(Command command, std::function<void()> handler);
    void AddEditing();
    void AddDocuments();
    void AddSearch();
    void AddReading();
    void AddView();
    void AddWindow();

    MainWindow &w_;
    std::unordered_map<int, std::function<void()>> handlers_;
};
