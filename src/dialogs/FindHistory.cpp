#include "dialogs/FindHistory.h"
#include "core/SettingsStore.h"

QStringList ReadFindHistory(const QString &prefix)
{
    QStringList texts;
    for (int i = 0; i < FindHistoryLength; ++i) {
        const QString text = ReadSettingString(prefix + QString::number(i), FindTextLength + 1);
        if (!text.isEmpty())
            texts << text;
    }
    return texts;
}

void RememberFindText(const QString &prefix, const QString &text)
{
    const QString entry = text.left(FindTextLength);
    if (entry.isEmpty())
        return;
    QStringList texts = ReadFindHistory(prefix);
    texts.removeAll(entry);
    texts.prepend(entry);
    for (int i = 0; i < FindHistoryLength; ++i) {
        const QString name = prefix + QString::number(i);
        const QString value = i < texts.size() ? texts.at(i) : QString();
        if (ReadSettingString(name, FindTextLength + 1) != value)
            WriteSettingString(name, value);
    }
}
