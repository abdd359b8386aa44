#include "dialogs/EditDictionary.h"
#include "speech/Dictionary.h"


#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace {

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
    if (!QFileInfo::exists(path)) {
        QString reason;
        if (!CreateDefaultDictionary(path, &reason)) {
            QMessageBox box(QMessageBox::Information, QStringLiteral("Ondravelix"),
                            QDir::toNativeSeparators(path) + QStringLiteral("\n") + reason,
                            QMessageBox::Ok, parent);
            box.exec();
            return;
        }
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
