#include "shell/StatusParts.h"
#include "platform/x11/KeyboardLayout.h"
#include "shell/StatusBar.h"
#include "shell/StatusFormat.h"
#include "core/AppState.h"
#include "shell/EditorQueries.h"
#include "reading/InterfaceSpeech.h"

#include <QTextBlock>
#include <QTextDocument>

void UpdatePositionParts(const QTextCursor &cursor)
{
    if (!AppState.StatusBarWindow || cursor.isNull())
        return;
    const QTextDocument *doc = cursor.document();
    const std::int64_t cpMin = cursor.selectionStart();
    const std::int64_t cpMax = cursor.selectionEnd();
    if (cpMin == cpMax) {
        const QTextBlock block = doc->findBlock(int(cpMin));
        SetStatusPart(0, FormatPosition(std::uint32_t(block.blockNumber() + 1), std::uint32_t(doc->blockCount()),
                                        std::uint32_t(cpMin - block.position() + 1),
                                        std::uint32_t(block.length() - 1)));
    } else {
        SetStatusPart(0, FormatSize(cpMax - cpMin));
    }
    const std::int64_t n = std::int64_t(doc->characterCount()) - 1;   // without the closing paragraph mark
    SetStatusPart(2, FormatPercent(cpMin, n));
    SetStatusPart(1, FormatSize(n));
}

void UpdatePositionParts()
{
    if (AppState.StatusBarWindow)
        UpdatePositionParts(EditorCursor());
}

void UpdateInsertPart()
{
    const QString text = AppState.OverwriteMode ? QStringLiteral(" Замена") : QStringLiteral(" Вставка");
    SetStatusPart(5, text);
    SpeakStatusWord(text);
}

bool UpdateKeyboardPart()
{
    const KeyboardLanguage language = ActiveKeyboardLanguage();
    QString text, word;
    if (language == KeyboardLanguage::English) {
        text = QStringLiteral(" EN");
        word = QStringLiteral("Английский");
    } else if (language == KeyboardLanguage::Russian) {
        text = QStringLiteral(" RU");
        word = QStringLiteral("Русский");
    }
    SetStatusPart(3, text);
    if (!word.isEmpty())
        SpeakStatusWord(word);
    return language == KeyboardLanguage::Russian;
}
