#include "dialogs/EditDictionary.h"
#include "speech/Dictionary.h"

#include "platform/OpenAsPlainText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

namespace {

void Tell(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Ondravelix"), text, QMessageBox::Ok,
                    parent);
    box.exec();
}

// Writes the default dictionary to a file that must not exist yet. On failure
// nothing is left behind and `reason` holds the system's words.
bool CreateDefaultDictionary(const QString &path, QString *reason)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *reason = file.errorString();
        return false;
    }
    const QByteArray text = DefaultDictionaryText();
    if (file.write(text) != text.size() || !file.flush()) {
        *reason = file.errorString();
        file.close();
        file.remove();
        return false;
    }
    file.close();
    return true;
}

} // namespace

void EditDictionary(QWidget *parent)
{
    const QString path = DictionaryPath();
    QString reason;
    if (!QFileInfo::exists(path) && !CreateDefaultDictionary(path, &reason)) {
        Tell(parent, QDir::toNativeSeparators(path) + QStringLiteral("\n") + reason);
        return;
    }
    // The editor for plain text, not whatever the system opens ".ini" files with.
    if (!OpenAsPlainText(path, &reason))
        Tell(parent, reason + QStringLiteral("\nСловарь можно открыть вручную: ") + QDir::toNativeSeparators(path));
}
