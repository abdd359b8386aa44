#include "editor/RecodeDocument.h"
#include "core/DocumentState.h"
#include "core/UiHost.h"
#include "editor/DisplayFont.h"
#include "editor/EditorControl.h"
#include "encodings/Recode.h"
#include "encodings/Transliteration.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <vector>

namespace {

QString TargetName(Encoding e)
{
    switch (e) {
    case Dos866: return QStringLiteral("DOS (OEM-866)");
    case Koi8r: return QStringLiteral("KOI-8r");
    case Utf8: return QStringLiteral("UTF-8");
    case Win1251: break;
    }
    return QStringLiteral("Windows-1251");
}

// The text of each fragment replaced, formats kept, from the last fragment
// to the first so that the earlier positions hold.
bool TransliterateRich(EditorControl &editor)
{
    struct Change {
        int position, length;
        QString text;
        QTextCharFormat format;
    };
    std::vector<Change> changes;
    QTextDocument *doc = editor.Document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            QString latin = TransliterateCyrillic(f.text());
            if (latin != f.text())
                changes.push_back({f.position(), f.length(), std::move(latin), f.charFormat()});
        }
    }
    if (changes.empty())
        return false;
    QTextCursor c(doc);
    c.beginEditBlock();
    for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
        c.setPosition(it->position);
        c.setPosition(it->position + it->length, QTextCursor::KeepAnchor);
        c.insertText(it->text, it->format);
    }
    c.endEditBlock();
    return true;
}

} // namespace

bool RecodeDocument(EditorControl &editor, DocumentState &document, UiHost &host, Encoding to)
{
    const Encoding from = document.CurrentEncoding();
    if (editor.IsRich() || editor.IsReadOnly() || from == to)
        return false;
    const QByteArray bytes = editor.PlainBytes();
    if (const qsizetype without = CountWithoutForm(bytes, from, to); without > 0) {
        const QString question = QStringLiteral("Символов, которых нет в кодировке %1: %2.\nЗаменить их?")
                                     .arg(TargetName(to))
                                     .arg(without);
        if (host.Ask(question, false) != PromptAnswer::Yes)
            return false;
    }
    auto follow = [&editor, &document, from, to](bool redone) {
        const Encoding e = redone ? to : from;
        document.SetCurrentEncoding(e);
        editor.SetCodePage(e);
        ShowDisplayFont(editor, document);
    };
    editor.ReplacePlainBytes(Recode(bytes, from, to), DisplayTableFor(to, ReadDisplayFontSettings(to).charSet),
                             follow);
    follow(true);
    return true;
}

bool TransliterateDocument(EditorControl &editor, const DocumentState &document)
{
    if (editor.IsReadOnly())
        return false;
    if (editor.IsRich())
        return TransliterateRich(editor);
    const QByteArray bytes = editor.PlainBytes();
    const QByteArray latin = TransliterateBytes(bytes, document.CurrentEncoding());
    if (latin == bytes)
        return false;
    editor.ReplacePlainBytes(latin, editor.DisplayEncoding());
    return true;
}
