#include "shell/MainWindow.h"
#include "editor/DocumentFiles.h"
#include "shell/StatusBar.h"
#include "shell/StatusFormat.h"
#include "shell/StatusParts.h"
#include "core/AppState.h"
#include "shell/MainWindowProc.h"
#include "shell/Shutdown.h"
#include "reading/VoiceControls.h"

#include <QApplication>
#include <QCloseEvent>
#include <QSessionManager>

TMainWindow::TMainWindow()
{
    setWindowTitle(QStringLiteral("Noname.txt - Ondravelix"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/ondravelix.svg")));
    resize(800, 600);
    // Logging out asks about the document as closing does; Cancel keeps the session.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [](QSessionManager &manager) {
        if (!manager.allowsInteraction())
            return;
        const bool agreed = QuerySaveChanges();
        manager.release();
        if (!agreed)
            manager.cancel();
    });
}

void TMainWindow::Destroy()
{
    if (destroyed_)
        return;
    destroyed_ = true;
    Shutdown();
    hide();
    QApplication::quit();
}

void TMainWindow::UpdatePosition()
{
    UpdatePositionParts();
}

void TMainWindow::RecordProgress(qint64 bytesWritten)
{
    SetStatusPart(6, FormatRecordProgress(bytesWritten));
}

void TMainWindow::SetVolume(std::uint32_t value)
{
    SetVoiceFromMessage(UM_SET_VOLUME, value);
}

void TMainWindow::SetSpeed(std::uint32_t value)
{
    SetVoiceFromMessage(UM_SET_SPEED, value);
}

void TMainWindow::SetPitch(std::uint32_t value)
{
    SetVoiceFromMessage(UM_SET_PITCH, value);
}

void TMainWindow::closeEvent(QCloseEvent *event)
{
    if (destroyed_) {
        event->accept();
        return;
    }
    event->ignore();
    // The document is asked about first; Cancel keeps the program open.
    if (!QuerySaveChanges())
        return;
    Destroy();
}

QMenu *TMainWindow::createPopupMenu()
{
    // No menu of bars on a right click: the "&Вид" menu shows and hides them.
    return nullptr;
}

void PostCommand(int command)
{
    QMetaObject::invokeMethod(qApp, [command] { MainWindowProc(command); }, Qt::QueuedConnection);
}

void PostRecordProgress(qint64 bytesWritten)
{
    QMetaObject::invokeMethod(
        qApp,
        [bytesWritten] {
            if (AppState.MainWindow)
                AppState.MainWindow->RecordProgress(bytesWritten);
        },
        Qt::QueuedConnection);
}
