#include "core/AppState.h"
#include "core/MainThread.h"
#include "core/SettingsStore.h"
#include "editor/EditorControl.h"
#include "editor/RecentFiles.h"
#include "platform/FileMount.h"
#include "shell/CommandLineActions.h"
#include "shell/MenuBuilder.h"
#include "support/Bytes.h"
#include "support/TestHome.h"
#include "support/TestWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTextBlock>
#include <QtTest>

// Recent files in the real main window: every way of loading records the file,
// and a book left at some line and reopened from the File menu or with
// Ctrl+digit comes back at that line.
class TestReopenRecent : public QObject {
    Q_OBJECT
    TestWindow *window = nullptr;
    QString dir;

    QString Path(const QString &name) const { return dir + QLatin1Char('/') + name; }

    // File > Open, as the user does it.
    void Open(const QString &path)
    {
        window->fileChoice = FileChoice{path, PlainText};
        Send(Command::OpenDocument);
        QCOMPARE(window->Document().CurrentFile(), path);
    }

    // A new file of the test's folder, opened as above.
    void OpenNew(const QString &name, const QByteArray &bytes)
    {
        QVERIFY(WriteBytes(Path(name), bytes));
        Open(Path(name));
    }

    QAction *Item(int k) const
    {
        const QList<QAction *> found = FindCommandActions(window->menuBar(), RecentFileCommand(k));
        return found.size() == 1 ? found.first() : nullptr;
    }

    QString Shown() const { return window->Editor()->Document()->toPlainText(); }

    void ShowWindow()
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QApplication::setActiveWindow(window);
        QTRY_VERIFY(window->isActiveWindow());
    }

    void FocusEditor()
    {
        window->Editor()->View()->setFocus();
        QTRY_VERIFY(window->Editor()->View()->hasFocus());
    }

private slots:
    void initTestCase()
    {
        dir = TestHome() + QStringLiteral("/files");
        QDir().mkpath(dir);
        if (MountKindOf(dir) != MountKind::Fixed)
            QSKIP("the test's files are not on a fixed disk here");
    }

    void init()
    {
        ResetTestHome();
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        AppState = AppStateRecord{};
        AppState.SaveCaretPos = true;   // the setting's default
        window = new TestWindow;
        QVERIFY(window->CreateWindows());
    }

    void cleanup()
    {
        delete window;
        window = nullptr;
        AppState = AppStateRecord{};
    }

    void cleanupTestCase() { QDir(dir).removeRecursively(); }

    void everyLoadIsRecorded_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("File > Open") << "open";
        QTest::newRow("handed over by a second start") << "handover";
    }
    void everyLoadIsRecorded()
    {
        QFETCH(QString, way);
        const QString path = Path(QStringLiteral("BOOK.TXT"));
        QVERIFY(WriteBytes(path, "text\r\n"));
        if (way == QLatin1String("open"))
            Open(path);
        else
            ReceiveFile(*window, path);
        QCOMPARE(window->Document().CurrentFile(), path);
        QCOMPARE(ReadSettingString(QStringLiteral("List"), 11), QStringLiteral("0"));
        QCOMPARE(ReadSettingString(QStringLiteral("0F"), 261), path);
        // The menu item follows at once, without the menu being opened.
        QVERIFY(Item(0)->isVisible());
        QCOMPARE(Item(0)->text(), QStringLiteral("&0 Book.txt"));
        QVERIFY(!Item(1)->isVisible());
    }

    // Leave a book at line 40, read another, come back to the book.
    void caretComesBack_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("saveCaretPos");
        QTest::newRow("the File menu item") << "menu" << true;
        QTest::newRow("the digit in the open File menu") << "digit" << true;
        QTest::newRow("Ctrl+1 in the editor") << "editor" << true;
        QTest::newRow("Ctrl+1 in the engine list") << "engines" << true;
        QTest::newRow("SaveCaretPos off") << "editor" << false;
    }
    void caretComesBack()
    {
        QFETCH(QString, way);
        QFETCH(bool, saveCaretPos);
        AppState.SaveCaretPos = saveCaretPos;
        QByteArray book;
        for (int i = 1; i <= 300; ++i)
            book += "line " + QByteArray::number(i) + " of the book\r\n";
        const QString bookPath = Path(QStringLiteral("book.txt"));
        const QString otherPath = Path(QStringLiteral("other.txt"));
        QVERIFY(WriteBytes(bookPath, book));
        QVERIFY(WriteBytes(otherPath, "another text\r\n"));
        ShowWindow();

        Open(bookPath);
        EditorControl *editor = window->Editor();
        QCOMPARE(editor->TextCursor().position(), 0);
        const int line40 = editor->Document()->findBlockByNumber(39).position() + 3;
        QTextCursor c(editor->Document());
        c.setPosition(line40);
        editor->SetTextCursor(c);
        Open(otherPath);
        QCOMPARE(editor->TextCursor().position(), 0);
        QCOMPARE(Item(1)->text(), QStringLiteral("&1 book.txt"));

        if (way == QLatin1String("menu")) {
            Item(1)->trigger();
        } else if (way == QLatin1String("digit")) {
            QMenu *file = MainMenuPopup(window->menuBar(), 0);
            file->popup(window->mapToGlobal(QPoint(0, 0)));
            QVERIFY(QTest::qWaitForWindowExposed(file));
            QTest::keyClick(file, Qt::Key_1);
            QTRY_VERIFY(!file->isVisible());
        } else if (way == QLatin1String("editor")) {
            FocusEditor();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_1, Qt::ControlModifier);
        } else {
            QComboBox *engines = window->EngineListWindow();
            engines->setFocus();
            QTRY_VERIFY(engines->hasFocus());
            QTest::keyClick(engines, Qt::Key_1, Qt::ControlModifier);
        }

        QCOMPARE(window->Document().CurrentFile(), bookPath);
        QCOMPARE(window->windowTitle(), QStringLiteral("book.txt - Ondravelix"));
        const QTextCursor back = editor->TextCursor();
        QVERIFY(!back.hasSelection());
        QCOMPARE(back.blockNumber(), saveCaretPos ? 39 : 0);
        QCOMPARE(back.position(), saveCaretPos ? line40 : 0);
        // The reader sees where they stopped.
        QTRY_VERIFY(editor->Viewport()->rect().contains(editor->CursorRect(back).center()));
        QCOMPARE(ReadSettingString(QStringLiteral("List"), 11), QStringLiteral("01"));
    }

    // Cancel keeps the document, and still its caret is kept for later.
    void cancelKeepsTheDocumentAndItsCaret()
    {
        OpenNew(QStringLiteral("a.txt"), "first\r\nsecond\r\n");
        OpenNew(QStringLiteral("b.txt"), "third\r\n");
        window->Editor()->TypeText(QStringLiteral("x"));
        window->answer = PromptAnswer::Cancel;
        Send(RecentFileCommand(1));
        QCOMPARE(window->questions.size(), 1);
        QCOMPARE(window->Document().CurrentFile(), Path(QStringLiteral("b.txt")));
        QCOMPARE(Shown(), QStringLiteral("xthird\n"));
        QCOMPARE(ReadSettingDword(QStringLiteral("1FC"), 99), 1u);
        QCOMPARE(ReadSettingString(QStringLiteral("List"), 11), QStringLiteral("10"));
    }

    // The file went away: the document on screen stays, the slot is freed.
    void failedReopenLeavesTheDocument()
    {
        OpenNew(QStringLiteral("gone.txt"), "soon gone\r\n");
        OpenNew(QStringLiteral("kept.txt"), "still here\r\n");
        QTextCursor c = window->Editor()->TextCursor();
        c.setPosition(3);
        window->Editor()->SetTextCursor(c);
        QVERIFY(QFile::remove(Path(QStringLiteral("gone.txt"))));

        Item(1)->trigger();
        QCOMPARE(window->Document().CurrentFile(), Path(QStringLiteral("kept.txt")));
        QCOMPARE(Shown(), QStringLiteral("still here\n"));
        QCOMPARE(window->windowTitle(), QStringLiteral("kept.txt - Ondravelix"));
        QVERIFY(!window->Editor()->IsModified());
        QCOMPARE(window->Editor()->TextCursor().position(), 3);
        QVERIFY(window->messages.isEmpty());
        QCOMPARE(ReadSettingString(QStringLiteral("0F"), 261), QString());
        QCOMPARE(ReadSettingString(QStringLiteral("List"), 11), QStringLiteral("10"));
        QVERIFY(!Item(1)->isVisible());
        QVERIFY(Item(0)->isVisible());
    }

    // Ctrl with a keypad digit is not Ctrl with a digit key, wherever the focus is.
    void keypadDigitsOpenNothing_data()
    {
        QTest::addColumn<bool>("inEditor");
        QTest::newRow("editor") << true;
        QTest::newRow("engine list") << false;
    }
    void keypadDigitsOpenNothing()
    {
        QFETCH(bool, inEditor);
        OpenNew(QStringLiteral("a.txt"), "a\r\n");
        OpenNew(QStringLiteral("b.txt"), "b\r\n");
        ShowWindow();
        QWidget *target = window->EngineListWindow();
        if (inEditor) {
            FocusEditor();
            target = QApplication::focusWidget();
        } else {
            target->setFocus();
            QTRY_VERIFY(target->hasFocus());
        }
        QTest::keyClick(target, Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier);
        QCOMPARE(window->Document().CurrentFile(), Path(QStringLiteral("b.txt")));
        // Nor is it typed.
        QVERIFY(!window->Editor()->IsModified());
        // The digit key itself does open it from there.
        QTest::keyClick(target, Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(window->Document().CurrentFile(), Path(QStringLiteral("a.txt")));
    }

    // Only the recent files act from outside the editor: Ctrl+N there does not.
    void otherKeysStayInTheEditor()
    {
        OpenNew(QStringLiteral("a.txt"), "a\r\n");
        ShowWindow();
        QComboBox *engines = window->EngineListWindow();
        engines->setFocus();
        QTRY_VERIFY(engines->hasFocus());
        QTest::keyClick(engines, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(window->Document().CurrentFile(), Path(QStringLiteral("a.txt")));
        FocusEditor();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(window->Document().CurrentFile(), NonameFile);
    }
};

QTEST_MAIN(TestReopenRecent)
#include "tst_reopenrecent.moc"
