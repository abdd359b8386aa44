#pragma once
#include "support/Bytes.h"
#include "support/TestHome.h"
#include "support/TestUiHost.h"

#include "core/AppState.h"
#include "core/DocumentState.h"
#include "core/Settings.h"
#include "editor/DocumentFiles.h"
#include "editor/EditorControl.h"
#include "editor/EditorSetup.h"

#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <memory>

// A fresh user, a fresh editor with its document files, and prompts
// answered by the test.
struct EditorFixture {
    TestUiHost host;
    DocumentState document;
    std::unique_ptr<EditorControl> editor;
    std::unique_ptr<DocumentFiles> files;
    QStringList &questions = host.questions;
    QStringList &messages = host.messages;
    PromptAnswer &answer = host.answer;
    std::optional<FileChoice> &fileChoice = host.fileChoice;

    void SetUp()
    {
        ResetTestHome();
        TearDown();
        AppState = AppStateRecord();
        AppState.RTFWordWrap = NoWordWrap;
        document.SetCurrentFile(NonameFile);
        document.SetDocumentFormat(PlainText);
        document.SetCurrentEncoding(Win1251);
        host = TestUiHost();
        editor.reset(CreateEditor(nullptr, document));
        files = std::make_unique<DocumentFiles>(*editor, document, host);
    }

    void TearDown()
    {
        files.reset();
        editor.reset();
    }

    EditorControl &Editor() { return *editor; }

    // What the plain view shows, lines joined by '\n'.
    QString Shown()
    {
        QStringList lines;
        for (QTextBlock b = Editor().Document()->begin(); b.isValid(); b = b.next())
            lines << b.text();
        return lines.join(QLatin1Char('\n'));
    }
};
