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
#include <QTextCursor>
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

    // A small plain file at path opened whole, typed in ("firstЁЖ line") and
    // with the selection from 7 back to 2: what an open that fails must
    // leave. Later opens go in pieces.
    bool OpenTypedPlainDocument(const QString &path)
    {
        if (!WriteBytes(path, "first line\r\nsecond line\r\n"))
            return false;
        files->SetPiecesFrom(qint64(1) << 40);
        const bool loaded = files->LoadDocument(path, PlainText);
        files->SetPiecesFrom(0);
        QTextCursor c(Editor().Document());
        c.setPosition(5);
        Editor().SetTextCursor(c);
        Editor().TypeText(QStringLiteral("ЁЖ"));
        c = Editor().TextCursor();
        c.setPosition(2, QTextCursor::KeepAnchor);
        Editor().SetTextCursor(c);
        return loaded;
    }

    // What the plain view shows, lines joined by '\n'.
    QString Shown()
    {
        QStringList lines;
        for (QTextBlock b = Editor().Document()->begin(); b.isValid(); b = b.next())
            lines << b.text();
        return lines.join(QLatin1Char('\n'));
    }
};
