#pragma once
#include "core/Encoding.h"

#include <QFont>
#include <QString>
#include <QStringList>

class DocumentState;
class EditorControl;

// Character sets offered for a display font, in the dialog's order; the entry
// at the position of an Encoding is that code page's default.
constexpr int RussianCharSet = 204;
constexpr int OemCharSet = 255;
constexpr int DefaultCharSet = 1;

// The stored display font of one code page; UTF-8 uses the Windows-1251 one.
struct DisplayFontSettings {
    QString face;       // empty: the default faces
    int size = 10;      // points
    int charSet = RussianCharSet;
    int effects = 0;    // bit 0 bold, bit 1 italic
};

DisplayFontSettings ReadDisplayFontSettings(Encoding e);
void WriteDisplayFontSettings(Encoding e, const DisplayFontSettings &s);

// The faces asked for when none is stored, with the stand-in that is always
// installed last.
QStringList DefaultDisplayFaces(Encoding e);
QFont MakeDisplayFont(const QString &face, int size, int effects, Encoding e);

// Which byte → letter table a character set shows the bytes of page e with:
// the Russian set shows Windows-1251, the OEM set DOS 866, any other set the
// page the font belongs to. UTF-8 always shows its own characters.
Encoding DisplayTableFor(Encoding e, int charSet);

// Formats a plain-text document with the font of its code page and shows its
// bytes through that font's table. Neither a modification nor undoable; the
// undo history is emptied. Does nothing for a rich-text document.
void ApplyDisplayFont(EditorControl &editor, const DocumentState &document);
// The font and text colour of the document's code page alone, for a plain
// document already shown through that page's table: its text and undo
// history stay as they are.
void ShowDisplayFont(EditorControl &editor, const DocumentState &document);
