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
        for (Encoding e : AllEncodings)
            CheckCommandItems(root, CodePageCommand(e), e == current);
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
