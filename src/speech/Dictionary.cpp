#include "speech/Dictionary.h"

#include "encodings/CodePages.h"
#include "core/AppState.h"
#include "core/SettingsStore.h"
#include "speech/CompiledDictionary.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

const QString DictionaryName = QStringLiteral("dict.ini");

} // namespace

QByteArray ApplyDictionaryRules(QByteArrayView text1251, QByteArrayView dictFile)
{
    return CompiledDictionary::For(dictFile)->Apply(text1251);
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
    // named pipe would wait for a writer.)
    const QString path = DictionaryPath();
    if (!QFileInfo(path).isFile())
        return text1251.toByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return text1251.toByteArray();
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return text1251.toByteArray();
    return ApplyDictionaryRules(text1251, bytes);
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
        text += UnicodeToWin1251(line) + "\r\n";
    return text;
}
