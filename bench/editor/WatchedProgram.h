#pragma once
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

// A program started on the X display of $DISPLAY and watched from outside, the
// same way whatever toolkit it is built with: the title of its window, the
// paints that reach the screen (the damage extension), whether its event loop
// answers (_NET_WM_PING, which a Qt window answers from its event loop), and
// keys typed into it (the test extension). Times are seconds from Start.
class WatchedProgram {
public:
    WatchedProgram();
    ~WatchedProgram();
    WatchedProgram(const WatchedProgram &) = delete;
    WatchedProgram &operator=(const WatchedProgram &) = delete;

    // False when there is no display or it lacks the damage or test extension.
    bool Connected() const;
    // Why the last call that failed did.
    QString Failure() const;

    // Starts it, its standard error going to log (if named); the clock
    // starts just before.
    bool Start(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
               const QString &log = {});

    // Waits until a window of the process has a title containing titlePart,
    // then until it is idle (see WaitIdle). Returns the time it became idle,
    // or a negative number when the process ended or time ran out.
    double ShownAndIdle(const QString &titlePart, double timeoutSeconds);

    // Idle: its event loop answers pings within 50 ms and nothing wider than
    // a caret is painted for 200 ms. Returns the time of the last paint or
    // late answer before that (when the work ended), negative on time out.
    double WaitIdle(double timeoutSeconds);

    // Gives the window the keyboard focus and waits until it is idle again.
    bool Focus();
    // Sizes the window (there is no window manager to ask) and waits until
    // it is idle again.
    bool Resize(int width, int height);

    // Presses a key (an X keysym), with Control held when asked, and returns
    // the seconds from the press to the first paint wider than a caret, or a
    // negative number when none came within timeoutSeconds; then releases it.
    double KeyToScreen(std::uint32_t keysym, bool control = false, double timeoutSeconds = 30);

    // Seconds since Start.
    double Now() const;
    // The longest a ping to a window of the process has waited for its
    // answer since Start, in seconds: from the moment a window is mapped
    // the process's windows are pinged every 10 ms.
    double LongestUnanswered() const;

    // The most memory the process has held so far (VmHWM), in kB.
    long PeakKb() const;
    // "800x600" of the watched window.
    QString WindowSize() const;

    // Ends the process (SIGKILL) if it still runs.
    void Stop();

private:
    bool Running();

    struct X;
    std::unique_ptr<X> x_;
    QProcess process_;
    QString failure_;
};
