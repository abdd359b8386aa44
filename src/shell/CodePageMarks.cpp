#include "shell/CodePageMarks.h"
#include "encodings/CodePageNames.h"
#include "shell/MainWindow.h"
#include "shell/MenuBuilder.h"

#include <QMenu>
#include <QMenuBar>

void ShowDocumentCodePage(MainWindow &window)
{
    const Encoding current = window.Document().CurrentEncoding();
    window.SetStatusPart(StatusPart::CodePage, CodePageLabel(current));
    const QWidget *roots[] = {window.menuBar(), window.ContextMenu()};
    for (const QWidget *root : roots)
        for (int page = Win1251; page <= Koi8r; ++page)
            CheckCommandItems(root, CommandOf(CommandNumber(Command::CodePageWin1251) + page), page == current);
}

void FollowDocumentCodePage(MainWindow &window)
{
    DocumentState *document = &window.Document();
    auto show = [&window] { ShowDocumentCodePage(window); };
    QObject::connect(document, &DocumentState::encodingChanged, &window, show);
    QObject::connect(document, &DocumentState::formatChanged, &window, show);
    QObject::connect(document, &DocumentState::fileChanged, &window, show);
    ShowDocumentCodePage(window);
}
