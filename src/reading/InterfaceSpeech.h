#pragma once
#include "reading/TypedWord.h"

#include <QString>

class DocumentState;
struct SpeechObjects;

// The interface speaking for itself, never during a reading.
class InterfaceSpeech {
public:
    InterfaceSpeech(SpeechObjects &speech, const DocumentState &document);

    // A tool bar button's tip has been shown: earlier speech is cut off (even
    // with "SpeakHint" off) and, with "SpeakHint" and speech, `spokenTip` (the
    // tip's spoken form) is said.
    void SpeakToolTip(const QString &spokenTip);

    // A status-bar change the user is told of (insert/overwrite, keyboard
    // language): only with "SpeakText"; earlier speech is cut off first.
    void SpeakStatusWord(const QString &word);

    // The display font of the document's code page has been applied: with
    // "SpeakText", earlier speech is cut off and the code page's name said.
    void SpeakCodePageName();

    // A character typed into the document, in its code page (Enter as CR):
    // with "SpeakText", the word it ends is said, earlier speech cut off.
    // Outside those times (a reading, no speech, "SpeakText" off) the typed
    // word is not collected either.
    void SpeakTypedCharacter(char c);

private:
    void CutOffSpeech();
    void Say(const QString &text);

    SpeechObjects &speech_;
    const DocumentState &document_;
    TypedWord typedWord_;
};
