#include "shell/StatusParts.h"
#include "core/AppState.h"
#include "editor/EditorControl.h"
#include "platform/x11/KeyboardLayout.h"
#include "reading/InterfaceSpeech.h"
#include "shell/MainWindow.h"
#include "shell/StatusFormat.h"

#include <QTextBlock>
#include <QTextDocument>

void UpdatePositionParts(MainWindow &window, const QTextCursor &cursor)
{
    if (!window.StatusBarWindow() || cursor.isNull())
        return;
    const QTextDocument *doc = cursor.document();
    const std::int64_t cpMin = cursor.selectionStart();
    const std::int64_t cpMax = cursor.selectionEnd();
    if (cpMin == cpMax) {
        const QTextBlock block = doc->findBlock(int(cpMin));
        window.SetStatusPart(StatusPart::Position, FormatPosition(std::uint32_t(block.blockNumber() + 1), std::uint32_t(doc->blockCount()),
                                        std::uint32_t(cpMin - block.position() + 1),
                                        std::uint32_t(block.length() - 1)));
    } else {
        window.SetStatusPart(StatusPart::Position, FormatSize(cpMax - cpMin));
    }
    const std::int64_t n = std::int64_t(doc->characterCount()) - 1;   // without the closing paragraph mark
    window.SetStatusPart(StatusPart::Percent, FormatPercent(cpMin, n));
    window.SetStatusPart(StatusPart::Size, FormatSize(n));
}

void UpdatePositionParts(MainWindow &window)
{
    if (window.StatusBarWindow() && window.Editor())
        UpdatePositionParts(window, window.Editor()->TextCursor());
}

void UpdateInsertPart(MainWindow &window)
{
    const QString text = AppState.OverwriteMode ? QStringLiteral(" Замена") : QStringLiteral(" Вставка");
    window.SetStatusPart(StatusPart::Insert, text);
    if (InterfaceSpeech *speaking = window.Speaking())
        speaking->SpeakStatusWord(text);
}

bool UpdateKeyboardPart(MainWindow &window)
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
    window.SetStatusPart(StatusPart::Keyboard, text);
    if (InterfaceSpeech *speaking = window.Speaking(); speaking && !word.isEmpty())
        speaking->SpeakStatusWord(word);
    return language == KeyboardLanguage::Russian;
}
