#pragma once
#include "support/TestHome.h"

#include "dialogs/DocumentPrompts.h"
#include "editor/EditorControl.h"
#include "editor/EditorSetup.h"
#include "core/AppState.h"

#include <QFile>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>

// A fresh user, a fresh editor and prompts answered by the test.
struct EditorFixture {
    QStringList questions;
    QStringList messages;
    PromptAnswer answer = PromptAnswer::Cancel;
    std::optional<FileChoice> fileChoice;

    void SetUp()
    {
        ResetTestHome();
        TearDown();
        AppState = AppStateRecord();
        AppState.CurrentFile = NonameFile;
        AppState.RTFWordWrap = 0x00100080;
        questions.clear();
        messages.clear();
        answer = PromptAnswer::Cancel;
        fileChoice.reset();
        DocumentPromptHooks hooks;
        hooks.question = [this](const QString &text, bool) {
            questions << text;
            return answer;
        };
        hooks.information = [this](const QString &text) { messages << text; };
        hooks.file = [this](bool, const QString &, std::uint32_t) { return fileChoice; };
        SetDocumentPromptHooks(hooks);
        CreateEditor(nullptr);
    }

    void TearDown()
    {
        delete AppState.EditorWindow;
        AppState.EditorWindow = nullptr;
    }

    EditorControl &Editor() { return *AppState.EditorWindow; }

    // What the plain view shows, lines joined by '\n'.
    QString Shown()
    {
        QStringList lines;
        for (QTextBlock b = Editor().Document()->begin(); b.isValid(); b = b.next())
            lines << b.text();
        return lines.join(QLatin1Char('\n'));
    }
};

inline QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return f.readAll();
}

inline bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}
