#include "shell/MainWindow.h"
#include "editor/DocumentFiles.h"
#include "shell/Shutdown.h"

#include <QApplication>
#include <QCloseEvent>

TMainWindow::TMainWindow()
{
    setWindowTitle(QStringLiteral("Noname.txt - Ondravelix"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/ondravelix.svg")));
    resize(800, 600);
}

void TMainWindow::Activate()
{
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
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
