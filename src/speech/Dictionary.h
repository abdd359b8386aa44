#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

// The user dictionary: plain replacements in "dict.ini", applied to every text
// before the engine hears it. Only what is spoken changes, never the document.

// The text with the rules of the dictionary file applied. Reads the file anew
// on every call, so a saved edit counts from the next spoken text. Unchanged
// when the dictionary is switched off or the file is missing, unreadable or
// refused (see CompiledDictionary for the bounds).
QByteArray ApplyDictionary(QByteArrayView text1251);

// The same on the bytes of a dictionary file (UTF-8 or Windows-1251): each
// rule in file order replaces the occurrences of its key from left to right,
// never searching its own inserted text again; each later rule works on the
// result. bounded, when given, tells whether rules were left out because the
// text would have grown too long.
QByteArray ApplyDictionaryRules(QByteArrayView text1251, QByteArrayView dictFile, bool *bounded = nullptr);

// What ApplyDictionary has to tell the user. Each is reported once for a given
// content of the file (a changed file may be reported again), on the thread
// that called ApplyDictionary, to the handler set here; the handler shows the
// text, e.g. in the status bar.
enum class DictionaryNotice {
    Bounded, // rules left out of a text that would have grown too long
    Refused, // the file is too large: no rule is applied
};
using DictionaryNoticeHandler = std::function<void(DictionaryNotice notice, const QString &text)>;
void SetDictionaryNoticeHandler(DictionaryNoticeHandler handler);
// The user's words for a notice about the file at path.
QString DictionaryNoticeText(DictionaryNotice notice, const QString &path);

// The directory of "dict.ini", with a trailing "/": the settings directory, or
// the program's own directory when a "dict.ini" lies there (portable use).
QString ProgramDirectory();

// The full path of the dictionary file in use.
QString DictionaryPath();

// The file written when the user first asks to edit the dictionary, in UTF-8
// as the editors of the desktop expect.
QByteArray DefaultDictionaryText();

