#include "shell/Startup.h"
#include "core/Settings.h"
#include "shell/CommandLine.h"
#include "shell/IdleUpdate.h"
#include "shell/InstanceChannel.h"
#include "shell/InstanceLock.h"
#include "shell/InstanceMessages.h"
#include "shell/MainWindow.h"
#include "shell/ProcessCommandLine.h"
#include "shell/QtTranslations.h"
#include "shell/SignalClose.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

bool HaveDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

void StartupError(const QString &text)
{
    std::fprintf(stderr, "Ondravelix: %s\n", text.toLocal8Bit().constData());
    if (qApp)
        QMessageBox::warning(nullptr, QStringLiteral("Ошибка!"), text);
}

} // namespace

int RunOndravelix(int argc, char **argv)
{
    // Without a display the process can still hand its command line over or
    // print the help; only a full start needs the graphical application.
    std::unique_ptr<QCoreApplication> app;
    if (HaveDisplay())
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Ondravelix"));
    LoadQtTranslations();
    QCoreApplication::setApplicationVersion(QStringLiteral(ONDRAVELIX_VERSION));
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    std::vector<CommandLineAction> commandLine = ParseCommandLine(arguments, QDir::currentPath());

    // The running instance, when only one is wanted. Looking for it and
    // becoming it are one step: the lock is held until this start listens.
    // A start that ends at its help becomes no instance, so it does not keep
    // other starts waiting while its box is up.
    std::unique_ptr<InstanceClient> running;
    InstanceLock firstLock;
    if (Get<Setting::OneProgram>() == 1) {
        firstLock = InstanceLock::Acquire();
        running = InstanceClient::Connect();
        if (running || EndsAtHelp(commandLine))
            firstLock.Release();
    }

    // First pass: everything acts in the running instance, or nowhere.
    bool helpShown = false;
    for (int tries = 1;; ++tries) {
        HandOver handOver;
        helpShown = ProcessCommandLine(commandLine, running ? RunningInstanceTarget(*running, &handOver) : NoTarget());
        if (!running)
            break;
        // A running instance took over.
        if (!handOver.lost) {
            if (std::all_of(arguments.begin(), arguments.end(), [](const QString &a) { return a.isEmpty(); }))
                RunningInstanceTarget(*running)({CommandLineAction::Activate, 0, {}});
            return 0;
        }
        // It was closing and took no more: the rest is this start's own, for
        // the instance that follows it, or for this start as the instance.
        commandLine.erase(commandLine.begin(), commandLine.begin() + std::ptrdiff_t(handOver.taken));
        running.reset();
        if (tries == 5) {
            StartupError(QStringLiteral("Работающая программа не принимает командную строку."));
            return 1;
        }
        QThread::msleep(200);   // while it finishes going
        firstLock = InstanceLock::Acquire();
        running = InstanceClient::Connect();
        if (running || EndsAtHelp(commandLine))
            firstLock.Release();
    }
    // The help ended the start.
    if (helpShown)
        return 0;

    if (!qobject_cast<QApplication *>(app.get())) {
        std::fprintf(stderr, "Ondravelix needs a graphical display (none found: DISPLAY is not set).\n");
        return 1;
    }
    QApplication::setQuitOnLastWindowClosed(false);
    QGuiApplication::setDesktopFileName(QStringLiteral("ondravelix"));

    // The windows, speech, and what the run keeps of the settings.
    auto window = std::make_unique<MainWindow>();
    if (!window->winId() || !window->CreateWindows()) {
        StartupError(QStringLiteral("Невозможно создать основное окно программы."));
        return 1;
    }
    window->SetUpSpeech();
    window->ApplyStartupSettings();

    // From here a second start finds this instance; whoever finds it may also
    // end it with a signal, so the signals are caught first.
    MainWindow *w = window.get();
    CloseOnTerminationSignals(*w);
    InstanceServer instance([w](const QByteArray &message) { return HandleInstanceMessage(*w, message); });
    instance.SetBusy([w] { return w->IsBusy(); });
    instance.Listen();
    firstLock.Release();

    // Second pass, from inside the event loop so that "-exit" can end it; a
    // reading waits for the stored voice.
    QTimer::singleShot(0, app.get(), [&commandLine, w] { ProcessCommandLineInWindow(commandLine, *w); });

    // The event loop, with the idle update whenever the queue runs empty.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, w,
                     [w] { IdleUpdate(*w); });
    return QApplication::exec();
}
