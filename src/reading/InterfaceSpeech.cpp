#include "reading/InterfaceSpeech.h"
#include "shell/ToolTipText.h"
#include "encodings/CodePages.h"
#include "encodings/SpokenText.h"
#include "core/AppState.h"
#include "speech/SpeakString.h"
#include "speech/SpeechObjects.h"

namespace {

void CutOffSpeech()
{
    if (SpeechObjects.Engine)
        SpeechObjects.Engine->AudioReset();
}

void Say(const QString &text)
{
    // SpeakString takes text in the document's code page.
    SpeakString(FromWin1251(SpokenWin1251(text), AppState.CurrentEncoding));
}

} // namespace

void SpeakToolTip(int command)
{
    if (AppState.Speaking)
        return;
    CutOffSpeech();
    const QString text = SpokenTipText(command);
    if (AppState.SpeechAvailable && AppState.SpeakHint && !text.isEmpty())
        Say(text);
}

void SpeakStatusWord(const QString &word)
{
    if (AppState.Speaking || !AppState.SpeakText)
        return;
    CutOffSpeech();
    if (AppState.SpeechAvailable && !word.isEmpty())
        Say(word);
}
