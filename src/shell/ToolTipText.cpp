#include "shell/ToolTipText.h"
#include "encodings/CodePageNames.h"
#include "shell/CommandTable.h"

QString ToolTipText(Command command)
{
    QString menu = MainMenuText(command);
    if (menu.isEmpty())
        return command == Command::Redo ? QStringLiteral("Повторить") : QString();
    QString shown;
    for (qsizetype i = 0; i < menu.size(); ++i) {
        if (menu[i] == QLatin1Char('&')) {
            if (i + 1 < menu.size() && menu[i + 1] == QLatin1Char('&'))
                shown += menu[++i];
            continue;
        }
        shown += menu[i];
    }
    const qsizetype tab = shown.indexOf(QLatin1Char('\t'));
    if (tab < 0)
        return shown.trimmed();
    return shown.left(tab).trimmed() + QStringLiteral("   ") + shown.mid(tab + 1).trimmed();
}

QString SpokenTipText(Command command)
{
    for (Encoding e : AllEncodings)
        if (command == CodePageCommand(e))
            return CodePageSpokenName(e);
    QString spoken;
    for (QChar c : MainMenuText(command).left(64)) {
        const char16_t u = c.unicode();
        if (u < 0x20)
            break;
        // Everything beyond ASCII sits above 0x7F in Windows-1251.
        if (u == 0x20 || u >= 0x61)
            spoken += c;
    }
    return spoken;
}
