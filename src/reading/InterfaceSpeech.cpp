#include "reading/InterfaceSpeech.h"
#include "core/AppState.h"
#include "core/DocumentState.h"
#include "encodings/CodePageNames.h"
#include "encodings/CodePages.h"
#include "encodings/SpokenText.h"
#include "speech/SpeakString.h"
#include "speech/SpeechObjects.h"

InterfaceSpeech::InterfaceSpeech(SpeechObjects &speech, const DocumentState &document)
    : speech_(speech), document_(document)
{
}

void InterfaceSpeech::CutOffSpeech()
{
    if (speech_.Engine)
        speech_.Engine->AudioReset();
}

void InterfaceSpeech::Say(const QString &text)
{
    // SpeakString takes text in the document's code page.
    const Encoding e = document_.CurrentEncoding();
    SpeakString(speech_, FromWin1251(SpokenWin1251(text), e), e);
}

void InterfaceSpeech::SpeakToolTip(const QString &spokenTip)
{
    if (AppState.Speaking)
        return;
    CutOffSpeech();
    if (AppState.SpeechAvailable && AppState.SpeakHint && !spokenTip.isEmpty())
        Say(spokenTip);
}

void InterfaceSpeech::SpeakStatusWord(const QString &word)
{
    if (AppState.Speaking || !AppState.SpeakText)
        return;
    CutOffSpeech();
    if (AppState.SpeechAvailable && !word.isEmpty())
        Say(word);
}

void InterfaceSpeech::SpeakCodePageName()
{
    SpeakStatusWord(CodePageSpokenName(document_.CurrentEncoding()));
}

void InterfaceSpeech::SpeakTypedCharacter(char c)
{
    if (!AppState.SpeechAvailable || AppState.Speaking || !AppState.SpeakText)
        return;
    if (const std::optional<QByteArray> word = typedWord_.Feed(c)) {
        CutOffSpeech();
        SpeakString(speech_, *word, document_.CurrentEncoding());
    }
}
