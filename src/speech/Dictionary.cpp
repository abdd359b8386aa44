#include "speech/Dictionary.h"

#include "core/AppState.h"
#include "core/SettingsStore.h"
#include "speech/CompiledDictionary.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <mutex>
#include <sys/stat.h>

namespace {

const QString DictionaryName = QStringLiteral("dict.ini");

std::mutex noticeMutex;
DictionaryNoticeHandler noticeHandler;
QString lastNotice; // what was last reported, and for which file state

// Reports the notice unless the same one was reported for the same file.
void Notice(DictionaryNotice notice, const QString &path, const QString &fileState)
{
    const QString key = QString::number(int(notice)) + QLatin1Char(':') + fileState;
    DictionaryNoticeHandler handler;
    {
        const std::lock_guard lock(noticeMutex);
        if (key == lastNotice)
            return;
        lastNotice = key;
        handler = noticeHandler;
    }
    if (handler)
        handler(notice, DictionaryNoticeText(notice, path));
}

} // namespace

QByteArray ApplyDictionaryRules(QByteArrayView text1251, QByteArrayView dictFile, bool *bounded)
{
    return CompiledDictionary::For(dictFile)->Apply(text1251, bounded);
}

void SetDictionaryNoticeHandler(DictionaryNoticeHandler handler)
{
    const std::lock_guard lock(noticeMutex);
    noticeHandler = std::move(handler);
    lastNotice.clear();
}

QString DictionaryNoticeText(DictionaryNotice notice, const QString &path)
{
    switch (notice) {
    case DictionaryNotice::Bounded:
        return QStringLiteral("Словарь сделал бы текст слишком длинным: остальные замены пропущены");
    case DictionaryNotice::Refused:
        return QStringLiteral("Словарь %1 не используется: в нём больше 100 000 правил или 4 МБ")
            .arg(QDir::toNativeSeparators(path));
    }
    return {};
}

QString ProgramDirectory()
{
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/');
        if (QFileInfo::exists(beside + DictionaryName))
            return beside;
    }
    return SettingsDirectory() + QLatin1Char('/');
}

QString DictionaryPath() { return ProgramDirectory() + DictionaryName; }

QByteArray ApplyDictionary(QByteArrayView text1251)
{
    if (!AppState.Dictionary)
        return text1251.toByteArray();
    // Missing, unreadable or not a plain file: spoken as it is. (Opening a
    // named pipe would wait for a writer, a terminal for a line; and
    // QFileInfo::isFile() holds for devices too.)
    const QString path = DictionaryPath();
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return text1251.toByteArray();
    const QFileInfo info(path);
    const QString state = QString::number(info.size()) + QLatin1Char(':')
                          + QString::number(info.lastModified().toMSecsSinceEpoch());
    // A file too large is not even read.
    if (info.size() > CompiledDictionary::MaxFileBytes) {
        Notice(DictionaryNotice::Refused, path, state);
        return text1251.toByteArray();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return text1251.toByteArray();
    const QByteArray bytes = file.read(CompiledDictionary::MaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return text1251.toByteArray();
    const std::shared_ptr<const CompiledDictionary> dictionary = CompiledDictionary::For(bytes);
    if (dictionary->Refused()) {
        Notice(DictionaryNotice::Refused, path, state);
        return text1251.toByteArray();
    }
    bool bounded = false;
    QByteArray spoken = dictionary->Apply(text1251, &bounded);
    if (bounded)
        Notice(DictionaryNotice::Bounded, path, state);
    return spoken;
}

QByteArray DefaultDictionaryText()
{
    static const QStringList lines = {
        QStringLiteral("// Словарь пользователя."),
        QStringLiteral("//"),
        QStringLiteral("// Формат: <исходное слово или сочетание слов>=<замена>"),
        QStringLiteral("// Пример: человек=животное"),
        QStringLiteral("//"),
        QStringLiteral("// Также возможно проставление правильного (на Ваш взгляд) ударения,"),
        QStringLiteral("// путем удвоения ударной гласной(некачественно, но это единственный"),
        QStringLiteral("// выход; не всегда срабатывает): дорога=дорогаа"),
        QStringLiteral("//"),
        QStringLiteral("// Текст, находящийся за \"//\", считается комментарием."),
        QStringLiteral("//"),
        QStringLiteral("// На слове \"начав\" (например: \"опять начав\") синтезатор Digalo"),
        QStringLiteral("// давал ошибку, поэтому оно заменено на \"начаф\"."),
        QString(),
        QStringLiteral("начав=начаф"),
    };
    QByteArray text;
    for (const QString &line : lines)
        text += line.toUtf8() + "\r\n";
    return text;
}
