#include "shell/DictionaryNotices.h"
#include "core/MainThread.h"
#include "shell/MainWindow.h"
#include "shell/StatusBar.h"
#include "speech/Dictionary.h"

#include <QPointer>

namespace {

// Long enough to be read once, short enough to give the parts back soon.
constexpr int NoticeMilliseconds = 10000;

} // namespace

void ShowDictionaryNotices(MainWindow &window)
{
    const QPointer<StatusBar> bar = window.StatusBarWindow();
    SetDictionaryNoticeHandler([bar](DictionaryNotice, const QString &text) {
        PostToMainThread([bar, text] {
            if (bar)
                bar->showMessage(text, NoticeMilliseconds);
        });
    });
}

void StopDictionaryNotices()
{
    SetDictionaryNoticeHandler({});
}
