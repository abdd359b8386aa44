#include "shell/ClipboardState.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {
bool hasText = false;
bool watching = false;

void Refresh()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    hasText = data && data->hasText();
}
} // namespace

void WatchClipboard()
{
    if (watching)
        return;
    watching = true;
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &Refresh);
    Refresh();
}

bool ClipboardHasText()
{
    if (!watching)
        WatchClipboard();
    return hasText;
}
