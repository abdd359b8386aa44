#pragma once
// The desktop around a test on its own X server (with-xvfb): another
// program that has the focus, a window manager, a notification area, and
// keys and clicks through XTEST (xdotool).
#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWidget>

// Runs a tool to its end; one still running after `ms` is ended and counts
// as failed.
inline bool RunTool(const QString &program, const QStringList &args, int ms = 20000, QByteArray *output = nullptr)
{
    QProcess p;
    p.start(program, args);
    const bool finished = p.waitForFinished(ms);
    if (!finished) {
        p.kill();
        p.waitForFinished();
    }
    if (output)
        *output = p.readAllStandardOutput();
    return finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// What a tool prints.
inline QString ToolOutput(const QString &program, const QStringList &args, int ms = 20000)
{
    QByteArray out;
    RunTool(program, args, ms, &out);
    return QString::fromLatin1(out);
}

// The windows a process shows, once it shows one (within `ms`).
inline QString VisibleWindowsOf(qint64 pid, int ms = 20000)
{
    return ToolOutput(QStringLiteral("xdotool"), {"search", "--sync", "--onlyvisible", "--pid", QString::number(pid)},
                      ms)
        .trimmed();
}

// Presses keys as a user would, e.g. "ctrl+F5".
inline bool PressKeys(const QString &keys)
{
    return RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
}

inline bool ClickAt(QPoint at, int button, int times)
{
    return RunTool(QStringLiteral("xdotool"), {"mousemove", QString::number(at.x()), QString::number(at.y()), "click",
                                               "--repeat", QString::number(times), "--delay", "60",
                                               QString::number(button)});
}

// The ICCCM state the window manager gave a window: "Normal", "Iconic" or
// "Withdrawn" (hidden, also when the manager dropped the property).
inline QString WindowManagerState(WId window)
{
    const QString out = ToolOutput(QStringLiteral("xprop"), {"-id", QString::number(window), "WM_STATE"});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("window state:\\s+(\\w+)")).match(out);
    return m.hasMatch() ? m.captured(1) : QStringLiteral("Withdrawn");
}

// A process of the desktop that lives as long as this object.
class DesktopProcess {
public:
    DesktopProcess() = default;
    DesktopProcess(const DesktopProcess &) = delete;
    DesktopProcess &operator=(const DesktopProcess &) = delete;
    ~DesktopProcess() { Stop(); }

    bool Start(const QString &program, const QStringList &args)
    {
        process_.start(program, args);
        return process_.waitForStarted();
    }
    void Stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.kill();
        process_.waitForFinished();
    }
    bool Running() const { return process_.state() != QProcess::NotRunning; }

private:
    QProcess process_;
};

// Another program's window, which holds the keyboard focus.
class OtherProgram : public DesktopProcess {
public:
    bool Start()
    {
        return DesktopProcess::Start(QStringLiteral("xmessage"),
                                     {"-geometry", "300x100+600+50", "another program"})
               && Focus();
    }
    // Once its window is mapped; a window manager may still be placing it,
    // so a refusal is tried again.
    static bool Focus()
    {
        return QTest::qWaitFor(
            [] {
                if (RunTool(QStringLiteral("xdotool"),
                            {"search", "--sync", "--onlyvisible", "--class", "xmessage", "windowfocus", "--sync"},
                            3000))
                    return true;
                // A window manager still starting up can drop a map request,
                // and the window then stays unmapped: it asks once more.
                RunTool(QStringLiteral("xdotool"), {"search", "--class", "xmessage", "windowmap"}, 3000);
                return false;
            },
            15000);
    }
};

// A window manager, so that windows are minimized and restored for real.
class WindowManager : public DesktopProcess {
public:
    bool Start()
    {
        if (!DesktopProcess::Start(QStringLiteral("openbox"), {"--sm-disable"}))
            return false;
        // The check window comes early in its start; the desktop's state
        // comes once it takes windows.
        for (int i = 0; i < 100; ++i) {
            const QString root =
                ToolOutput(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK", "_NET_SHOWING_DESKTOP"});
            if (root.contains("window id") && root.contains("_NET_SHOWING_DESKTOP(CARDINAL)"))
                return true;
            QTest::qWait(50);
        }
        return false;
    }
};

// A notification area along the top left corner of the screen.
class TrayHost : public DesktopProcess {
public:
    static constexpr int Height = 32;

    bool Start()
    {
        if (!DesktopProcess::Start(QStringLiteral("trayer"),
                                   {"--edge", "top", "--align", "left", "--widthtype", "pixel", "--width", "120",
                                    "--height", QString::number(Height), "--SetDockType", "false"}))
            return false;
        return QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 10000);
    }
    bool StopAndWait()
    {
        Stop();
        return QTest::qWaitFor([] { return !QSystemTrayIcon::isSystemTrayAvailable(); }, 10000);
    }

    // The window of this program's icon in the area, when it shows one.
    static QWidget *IconWindow()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->inherits("QSystemTrayIconSys") && w->isVisible())
                return w;
        return nullptr;
    }

    // The middle of the icon on the screen, from the X server (the icon's
    // window lives inside the area's window); a null point until it is placed.
    static QPoint IconCentre()
    {
        QWidget *icon = IconWindow();
        if (!icon)
            return {};
        const QString out = ToolOutput(QStringLiteral("xwininfo"), {"-id", QString::number(icon->winId())});
        auto field = [&out](const char *name) {
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("%1:\\s+(-?\\d+)").arg(QLatin1String(name))).match(out);
            return m.hasMatch() ? m.captured(1).toInt() : -1;
        };
        const QPoint centre(field("Absolute upper-left X") + field("Width") / 2,
                            field("Absolute upper-left Y") + field("Height") / 2);
        return centre.y() > 0 && centre.y() < Height ? centre : QPoint();
    }

    // The icon's middle once the area has stopped moving it about; null when
    // it does not settle.
    static QPoint SettledIconCentre()
    {
        QPoint last;
        for (int i = 0; i < 100; ++i) {
            QTest::qWait(100);
            const QPoint now = IconCentre();
            if (!now.isNull() && now == last)
                return now;
            last = now;
        }
        return {};
    }
};
