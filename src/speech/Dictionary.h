#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The user dictionary: plain replacements in "dict.ini", applied to every text
// before the engine hears it. Only what is spoken changes, never the document.

// The text with the rules of the dictionary file applied. Reads the file anew
// on every call, so a saved edit counts from the next spoken text. Unchanged
// when the dictionary is switched off or the file is missing or unreadable.
QByteArray ApplyDictionary(QByteArrayView text1251);

// The same on the bytes of a dictionary file: each rule in file order replaces
// the occurrences of its key from left to right, never searching its own
// inserted text again; each later rule works on the result.
QByteArray ApplyDictionaryRules(QByteArrayView text1251, QByteArrayView dictFile);

// The directory of "dict.ini", with a trailing "/": the settings directory, or
// the program's own directory when a "dict.ini" lies there (portable use).
QString ProgramDirectory();

// The full path of the dictionary file in use.
QString DictionaryPath();

// The file written when the user first asks to edit the dictionary.
QByteArray DefaultDictionaryText();

