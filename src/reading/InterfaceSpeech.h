#pragma once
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

private:
    void CutOffSpeech();
    void Say(const QString &text);

    SpeechObjects &speech_;
    const DocumentState &document_;
};
