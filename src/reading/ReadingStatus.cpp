#include "reading/ReadingStatus.h"
#include "shell/StatusBar.h"
#include "speech/SpeechObjects.h"

QString ReadingStatusText()
{
    const QString mode =
        SpeechObjects.SelectedMode ? SpeechObjects.SelectedMode->szModeName : QString();
    return QStringLiteral(" Читает:  ") + mode;
}

void ShowReadingStatus(const QString &text)
{
    SetStatusPart(6, text);
}
