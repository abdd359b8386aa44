#include "shell/HelpPage.h"
#include "core/SettingsStore.h"
#include "core/UiHost.h"
#include "speech/Dictionary.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

QString HelpPageText()
{
    QFile page(QStringLiteral(":/help/help.html"));
    if (!page.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(page.readAll());
    text.replace(QStringLiteral("{{SETTINGS_FILE}}"), QDir::toNativeSeparators(SettingsFilePath()).toHtmlEscaped());
    text.replace(QStringLiteral("{{DICTIONARY_FILE}}"), QDir::toNativeSeparators(DictionaryPath()).toHtmlEscaped());
    return text;
}

QString WriteHelpPage()
{
    // The runtime directory is the user's own; the page is written anew each
    // time, so it always names the paths of this run.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    const QString text = HelpPageText();
    if (dir.isEmpty() || text.isEmpty() || !QDir().mkpath(dir))
        return {};
    const QString path = dir + QStringLiteral("/ondravelix-help.html");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        return {};
    return path;
}

void OpenHelpPage(UiHost &host)
{
    const QString path = WriteHelpPage();
    if (path.isEmpty()) {
        host.ShowInformation(QStringLiteral("Не удалось записать файл справки."));
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        host.ShowInformation(QStringLiteral("Не удалось открыть справку в браузере.\nФайл справки: ")
                             + QDir::toNativeSeparators(path));
}
