#include "editor/DisplayFont.h"
#include "core/DocumentState.h"
#include "core/SettingsCatalogue.h"
#include "editor/EditorControl.h"

#include <QColor>
#include <QScrollBar>

namespace {

struct FontNames {
    const char *face, *height, *charSet, *effect;
};

const FontNames &NamesOf(Encoding e)
{
    static const FontNames names[] = {
        {"WinFont", "WinHeight", "WinCharSet", "WinEffect"},
        {"DosFont", "DosHeight", "DosCharSet", "DosEffect"},
        {"KOI8Font", "KOI8Height", "KOI8CharSet", "KOI8Effect"},
    };
    // UTF-8 has no font of its own: it is shown in the Windows-1251 font.
    return names[e <= Koi8r ? e : Win1251];
}

} // namespace

DisplayFontSettings ReadDisplayFontSettings(Encoding e)
{
    const FontNames &n = NamesOf(e);
    DisplayFontSettings s;
    s.face = ReadCatalogueString(n.face);
    s.size = int(ReadCatalogueDword(n.height));
    s.charSet = int(ReadCatalogueDword(n.charSet));
    s.effects = int(ReadCatalogueDword(n.effect));
    return s;
}

void WriteDisplayFontSettings(Encoding e, const DisplayFontSettings &s)
{
    const FontNames &n = NamesOf(e);
    WriteSettingDword(QLatin1String(n.effect), std::uint32_t(s.effects));
    WriteSettingDword(QLatin1String(n.height), std::uint32_t(s.size));
    WriteSettingDword(QLatin1String(n.charSet), std::uint32_t(s.charSet));
    WriteSettingString(QLatin1String(n.face), s.face.left(30));
}

QStringList DefaultDisplayFaces(Encoding e)
{
    return {e == Koi8r ? QStringLiteral("Lucida Console KOI8") : QStringLiteral("Lucida Console"),
            QStringLiteral("DejaVu Sans Mono")};
}

QFont MakeDisplayFont(const QString &face, int size, int effects, Encoding e)
{
    QFont font;
    if (face.isEmpty()) {
        // The default faces are fixed-pitch; asking for one family alone
        // falls back to a proportional font where it is missing.
        font.setFamilies(DefaultDisplayFaces(e));
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
    } else {
        font.setFamilies({face});
    }
    font.setPointSize(size > 0 ? size : 10);
    font.setBold(effects & 1);
    font.setItalic(effects & 2);
    return font;
}

Encoding DisplayTableFor(Encoding e, int charSet)
{
    // UTF-8 shows its own characters, whatever character set its font has.
    if (e == Utf8)
        return Utf8;
    if (charSet == RussianCharSet)
        return Win1251;
    if (charSet == OemCharSet)
        return Dos866;
    return e;
}

namespace {

void SetFontOf(EditorControl &editor, Encoding e, const DisplayFontSettings &s)
{
    editor.SetDisplayFont(MakeDisplayFont(s.face, s.size, s.effects, e), FromColorRef(Get<Setting::RTFTextColor>()));
}

} // namespace

void ShowDisplayFont(EditorControl &editor, const DocumentState &document)
{
    if (document.IsRich())
        return;
    const Encoding e = document.CurrentEncoding();
    SetFontOf(editor, e, ReadDisplayFontSettings(e));
    emit editor.displayFontApplied();
}

void ApplyDisplayFont(EditorControl &editorControl, const DocumentState &document)
{
    EditorControl *editor = &editorControl;
    if (document.IsRich())
        return;
    const Encoding e = document.CurrentEncoding();
    const DisplayFontSettings s = ReadDisplayFontSettings(e);
    const bool modified = editor->IsModified();
    QScrollBar *vertical = editor->View()->verticalScrollBar();
    const int firstVisible = vertical->value();

    editor->setUpdatesEnabled(false);
    editor->SetDisplayEncoding(DisplayTableFor(e, s.charSet));
    SetFontOf(*editor, e, s);
    editor->ClearUndoHistory();
    editor->SetModified(modified);
    if (vertical->value() > firstVisible)
        vertical->setValue(firstVisible);
    editor->setUpdatesEnabled(true);
    editor->Viewport()->update();
    emit editor->displayFontApplied();
}
