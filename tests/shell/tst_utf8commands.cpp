// The UTF-8 code page and the re-encoding commands through the real window:
// menus, tool bar, check marks, the status bar and the undo history.
#include "support/Bytes.h"
#include "support/IconvText.h"
#include "support/TestHome.h"
#include "support/TestWindow.h"

#include "core/AppState.h"
#include "core/DocumentState.h"
#include "core/MainThread.h"
#include "editor/DocumentFiles.h"
#include "editor/EditorControl.h"
#include "encodings/Utf8Display.h"
#include "shell/MenuBuilder.h"
#include "shell/ToolBar.h"

#include <QApplication>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

Q_DECLARE_METATYPE(Encoding)

class TestUtf8Commands : public QObject {
    Q_OBJECT
    TestWindow *window = nullptr;
    EditorControl *editor = nullptr;
    QTemporaryDir dir;
    QString path;

    bool Load(const QByteArray &bytes)
    {
        path = dir.filePath(QStringLiteral("document.txt"));
        return WriteBytes(path, bytes) && window->Files()->LoadDocument(path, PlainText);
    }
    Encoding Current() const { return window->Document().CurrentEncoding(); }
    QString Label() const { return window->StatusPartText(StatusPart::CodePage); }
    QString Shown() const { return editor->Document()->toPlainText(); }
    // The code-page items that carry a check mark, in the menu bar and the
    // context menu alike, as they are before any menu opens.
    QList<int> Checked()
    {
        QList<int> out;
        for (int n : {19, 20, 21, 68}) {
            const QList<QAction *> items = FindCommandActions(window->menuBar(), CommandOf(n))
                                           + FindCommandActions(window->ContextMenu(), CommandOf(n));
            bool all = !items.isEmpty(), any = false;
            for (QAction *a : items) {
                all = all && a->isChecked();
                any = any || a->isChecked();
            }
            if (all)
                out << n;
            else if (any)
                out << -n;   // marked in one menu only: wrong
        }
        return out;
    }
    // Ctrl+Z as the user types it in the editor.
    void CtrlZ()
    {
        editor->setFocus();
        QTRY_VERIFY(QApplication::focusWidget() && editor->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    }

private slots:
    void init()
    {
        ResetTestHome();
        AppState = AppStateRecord{};
        window = new TestWindow;
        QVERIFY(window->CreateWindows());
        editor = window->Editor();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    void cleanup()
    {
        delete window;
        window = nullptr;
        AppState = AppStateRecord{};
    }

    // A new user's first document is Windows-1251; a new document keeps the
    // code page of the one before, UTF-8 included, as with every page.
    void theFirstDocumentIsWindows1251()
    {
        QCOMPARE(Current(), Win1251);
        QCOMPARE(Label(), QStringLiteral(" ANSI-1251"));
        QCOMPARE(Checked(), QList<int>{19});
        QVERIFY(Load(QStringLiteral("Привет, мир\r\n").toUtf8()));
        Send(Command::NewDocument);
        QCOMPARE(Current(), Utf8);
        editor->TypeText(QStringLiteral("α"));
        QCOMPARE(editor->PlainBytes(), QStringLiteral("α").toUtf8());
    }

    void aUtf8FileOpensAsUtf8()
    {
        const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + QStringLiteral("Привет, мир\r\nударе\u0301ние").toUtf8();
        QVERIFY(Load(bytes));
        QCOMPARE(Current(), Utf8);
        QCOMPARE(Label(), QStringLiteral(" UTF-8"));
        QCOMPARE(Shown(), QStringLiteral("Привет, мир\nударе\u0301ние"));
        QCOMPARE(Checked(), QList<int>{68});
        Send(Command::SaveDocument);
        QCOMPARE(ReadBytes(path), bytes);
    }

    // The menu item and the tool bar button show the same bytes anew and
    // mark the item; nothing is modified.
    void theUtf8ItemSwitchesAndMarks()
    {
        const QByteArray bytes = QStringLiteral("Привет, мир\r\n").toUtf8();
        QVERIFY(Load(bytes));
        Send(Command::CodePageWin1251);
        QCOMPARE(Current(), Win1251);
        const QString asPage = Shown();

        FindCommandActions(window->menuBar(), Command::CodePageUtf8).first()->trigger();
        QCOMPARE(Current(), Utf8);
        QCOMPARE(Label(), QStringLiteral(" UTF-8"));
        QCOMPARE(Shown(), QStringLiteral("Привет, мир\n"));
        QCOMPARE(Checked(), QList<int>{68});
        QCOMPARE(editor->PlainBytes(), bytes);
        QVERIFY(!editor->IsModified());

        FindCommandActions(window->ContextMenu(), Command::CodePageKoi8r).first()->trigger();
        QCOMPARE(Checked(), QList<int>{21});
        QAction *button = window->ToolBarWindow()->ButtonAction(Command::CodePageUtf8);
        QVERIFY(button && button->isVisible());
        QCOMPARE(button->toolTip(), QStringLiteral("UTF-8"));
        button->trigger();
        QCOMPARE(Current(), Utf8);
        QCOMPARE(Checked(), QList<int>{68});
        window->ToolBarWindow()->ButtonAction(Command::CodePageWin1251)->trigger();
        QCOMPARE(Shown(), asPage);
        QCOMPARE(editor->PlainBytes(), bytes);
        QVERIFY(!editor->IsModified());
    }

    // 1251 → UTF-8 → KOI8-R → 1251 through the menu commands gives the first
    // bytes back; each Ctrl+Z takes one step back, to the text and code page
    // before it, and what is saved then is what is shown.
    void recodingGoesRoundAndUndoes()
    {
        const QString text = QStringLiteral("Съешь же ещё этих мягких французских булок, да выпей чаю.\r\n"
                                            "Ёлка, ёж\nи \"щи\" (100%)!\r\n");
        const QString shown = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const QByteArray first = IconvFromUnicode(text, Win1251);
        QVERIFY(Load(first));
        Send(Command::CodePageWin1251);

        const struct {
            Command command;
            Encoding encoding;
            const char *label;
        } steps[] = {{Command::RecodeUtf8, Utf8, " UTF-8"},
                     {Command::RecodeKoi8r, Koi8r, " KOI-8r"},
                     {Command::RecodeWin1251, Win1251, " ANSI-1251"}};
        for (const auto &step : steps) {
            Send(step.command);
            QCOMPARE(Current(), step.encoding);
            QCOMPARE(Label(), QLatin1String(step.label));
            QCOMPARE(Checked(), QList<int>{CommandNumber(CodePageCommand(step.encoding))});
            QCOMPARE(editor->PlainBytes(), IconvFromUnicode(text, step.encoding));
            QCOMPARE(Shown(), shown);
            QVERIFY(editor->IsModified());
        }
        QCOMPARE(editor->PlainBytes(), first);
        QVERIFY(window->questions.isEmpty());

        CtrlZ();
        QCOMPARE(Current(), Koi8r);
        QCOMPARE(Label(), QStringLiteral(" KOI-8r"));
        QCOMPARE(Checked(), QList<int>{21});
        QCOMPARE(editor->PlainBytes(), IconvFromUnicode(text, Koi8r));
        QCOMPARE(Shown(), shown);
        Send(Command::SaveDocument);
        QCOMPARE(ReadBytes(path), IconvFromUnicode(text, Koi8r));

        CtrlZ();
        QCOMPARE(Current(), Utf8);
        QCOMPARE(editor->PlainBytes(), text.toUtf8());
        CtrlZ();
        QCOMPARE(Current(), Win1251);
        QCOMPARE(Label(), QStringLiteral(" ANSI-1251"));
        QCOMPARE(editor->PlainBytes(), first);
        QCOMPARE(Shown(), shown);
        Send(Command::Redo);
        QCOMPARE(Current(), Utf8);
        QCOMPARE(editor->PlainBytes(), text.toUtf8());
    }

    // Unsaved edits stay edits: the re-encoding takes them along, its undo
    // gives them back.
    void recodingTakesEditsAlong()
    {
        QVERIFY(Load(IconvFromUnicode(QStringLiteral("Первая строка\r\nвторая\n"), Win1251)));
        Send(Command::CodePageWin1251);
        QTextCursor end(editor->Document());
        end.movePosition(QTextCursor::End);
        editor->SetTextCursor(end);
        editor->TypeText(QStringLiteral("ещё"));
        const QByteArray edited = editor->PlainBytes();
        Send(Command::RecodeUtf8);
        QCOMPARE(editor->PlainBytes(), QStringLiteral("Первая строка\r\nвторая\nещё").toUtf8());
        CtrlZ();
        QCOMPARE(editor->PlainBytes(), edited);
        QVERIFY(editor->IsModified());
        CtrlZ();
        QCOMPARE(editor->PlainBytes(), IconvFromUnicode(QStringLiteral("Первая строка\r\nвторая\n"), Win1251));
        QVERIFY(!editor->IsModified());
    }

    // What the target cannot hold is counted and asked about first; "No"
    // leaves the document as it was.
    void charactersWithoutAFormNeedTheUsersYes()
    {
        const QByteArray bytes = QStringLiteral("α и β: Привет").toUtf8();
        QVERIFY(Load(bytes));
        QCOMPARE(Current(), Utf8);
        window->answer = PromptAnswer::No;
        Send(Command::RecodeWin1251);
        QCOMPARE(window->questions,
                 QStringList{QStringLiteral("Символов, которых нет в кодировке Windows-1251: 2.\nЗаменить их?")});
        QCOMPARE(Current(), Utf8);
        QCOMPARE(editor->PlainBytes(), bytes);
        QVERIFY(!editor->IsModified());
        QVERIFY(!editor->Document()->isUndoAvailable());

        window->answer = PromptAnswer::Yes;
        Send(Command::RecodeWin1251);
        QCOMPARE(window->questions.size(), 2);
        QCOMPARE(Current(), Win1251);
        QCOMPARE(editor->PlainBytes(), IconvFromUnicode(QStringLiteral("? и ?: Привет"), Win1251));
        CtrlZ();
        QCOMPARE(Current(), Utf8);
        QCOMPARE(editor->PlainBytes(), bytes);
    }

    void transliterationIsOneUndoStep_data()
    {
        QTest::addColumn<Encoding>("encoding");
        QTest::newRow("Windows-1251") << Win1251;
        QTest::newRow("UTF-8") << Utf8;
    }
    void transliterationIsOneUndoStep()
    {
        QFETCH(Encoding, encoding);
        const QString text = QStringLiteral("Щука и ёж живут в Цюрихе у царя.\r\nЦирк!");
        QVERIFY(Load(IconvFromUnicode(text, encoding)));
        Send(CodePageCommand(encoding));
        FindCommandActions(window->menuBar(), Command::Transliterate).first()->trigger();
        QCOMPARE(editor->PlainBytes(), QByteArray("Shhuka i yozh zhivut v Cyurixe u czarya.\r\nCirk!"));
        QCOMPARE(Current(), encoding);
        QVERIFY(editor->IsModified());
        CtrlZ();
        QCOMPARE(editor->PlainBytes(), IconvFromUnicode(text, encoding));
        QVERIFY(!editor->IsModified());
    }

    // A rich document holds letters, not bytes: nothing to re-encode.
    void aRichDocumentIsNotRecoded()
    {
        const QString file = dir.filePath(QStringLiteral("rich.rtf"));
        QVERIFY(WriteBytes(file, "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}"));
        QVERIFY(window->Files()->LoadDocument(file, RichText));
        const Encoding before = Current();
        Send(Command::RecodeUtf8);
        Send(Command::RecodeKoi8r);
        QCOMPARE(Current(), before);
        QVERIFY(!editor->IsModified());
        Send(Command::Transliterate);
        QCOMPARE(editor->Document()->toPlainText(), QStringLiteral("Privet"));
    }
};

QTEST_MAIN(TestUtf8Commands)
#include "tst_utf8commands.moc"
