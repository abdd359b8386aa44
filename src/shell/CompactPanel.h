#pragma once
#include "core/Command.h"

#include <QDialog>
#include <array>
#include <functional>

class QPushButton;

// The small always-on-top window of four picture buttons that stands in for
// MainWindow: read the document (16), read the clipboard (17), stop (18) and
// record (35, which the dispatcher carries out only while Ctrl is held, as
// everywhere). Esc or the close box ends it; whoever opened it then brings
// MainWindow back.
class CompactPanel : public QDialog {
    Q_OBJECT
public:
    static constexpr std::array<Command, 4> Commands = {Command::ReadDocument, Command::ReadClipboard,
                                                        Command::StopReading, Command::StartRecording};

    // texts: the menu texts of the four commands, in that order; each button
    // takes its text, without '&' and without a key name after a tab, as its
    // accessible name and tool tip. command(n) is called for a button's
    // command; closed() when the user ends the panel.
    CompactPanel(const std::array<QString, 4> &texts, std::function<void(Command command)> command,
                 std::function<void()> closed);

    // Shows the panel in front, active, with the focus on the first button.
    void Open();

    QPushButton *Button(int index) const { return buttons_[std::size_t(index)]; }

private:

    std::array<QPushButton *, 4> buttons_{};
    std::function<void(Command)> command_;
    std::function<void()> closed_;
};
