#include "core/AppState.h"
#include "core/MainThread.h"
#include "dialogs/FindDialog.h"
#include "dialogs/FindReplace.h"
#include "dialogs/GoToLineDialog.h"
#include "editor/DocumentFiles.h"
#include "editor/EditorControl.h"
#include "encodings/CodePages.h"
#include "shell/MenuBuilder.h"
#include "shell/Shutdown.h"
#include "support/Bytes.h"
#include "support/TestHome.h"
#include "support/TestWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>
#include <QtTest>

// Find, replace and go to line in the real main window, worked with the keys
// and buttons a user has.
class TestFindCommands : public QObject {
    Q_OBJECT
    TestWindow *window_ = nullptr;
    EditorControl *editor_ = nullptr;

    static QByteArray Dos(const QString &text) { return FromWin1251(UnicodeToWin1251(text), Dos866); }
    QString Path() const { return TestHome() + QStringLiteral("/book.txt"); }

    FindDialog *Dialog() const { return window_->Find()->OpenFindDialog(); }
    static int VisibleFindDialogs()
    {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            n += qobject_cast<FindDialog *>(w) && w->isVisible();
        return n;
    }

    // The user brings the main window to the front and works in the editor.
    void FocusEditor()
    {
        window_->activateWindow();
        editor_->setFocus();
        QTRY_VERIFY(window_->isActiveWindow());
        QTRY_VERIFY(QApplication::focusWidget() && editor_->isAncestorOf(QApplication::focusWidget()));
    }
    void PressInEditor(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        FocusEditor();
        if (key >= 0x400 && key <= 0x4FF)
            SendKey(QApplication::focusWidget(), key, mods, QString(QChar(key).toLower()));
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mods);
    }
    // A key as a Russian layout reports it (QTest names Latin keys only).
    static void SendKey(QWidget *widget, int key, Qt::KeyboardModifiers mods, const QString &text)
    {
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QApplication::sendEvent(widget, &release);
    }
    static void Type(QWidget *widget, const QString &text)
    {
        for (QChar c : text)
            SendKey(widget, c.toUpper().unicode(), Qt::NoModifier, QString(c));
    }
    // Types into a box of the dialog as a user would, over what it held.
    static void TypeInto(QComboBox *box, const QString &text)
    {
        box->lineEdit()->selectAll();
        QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
        Type(box->lineEdit(), text);
    }
    QString Selection() const
    {
        const QTextCursor c = editor_->TextCursor();
        return QStringLiteral("%1,%2").arg(c.anchor()).arg(c.position());
    }
    bool LoadDos(const QByteArray &bytes)
    {
        return WriteBytes(Path(), bytes) && window_->Files()->LoadDocument(Path(), PlainText)
               && window_->Document().CurrentEncoding() == Dos866;
    }

private slots:
    void init()
    {
        ResetTestHome();
        AppState = AppStateRecord{};
        window_ = new TestWindow;
        QVERIFY(window_->CreateWindows());
        editor_ = window_->Editor();
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_));
    }
    void cleanup()
    {
        delete window_;
        window_ = nullptr;
        AppState = AppStateRecord{};
        QCOMPARE(VisibleFindDialogs(), 0);
    }

    void keysOpenTheDialog_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<bool>("replace");
        QTest::newRow("Ctrl+F") << int(Qt::Key_F) << int(Qt::ControlModifier) << false;
        QTest::newRow("F7") << int(Qt::Key_F7) << int(Qt::NoModifier) << false;
        QTest::newRow("Ctrl+R, as the menu shows") << int(Qt::Key_R) << int(Qt::ControlModifier) << true;
        QTest::newRow("Ctrl+F7") << int(Qt::Key_F7) << int(Qt::ControlModifier) << true;
        QTest::newRow("Ctrl+К on a Russian layout") << 0x041A << int(Qt::ControlModifier) << true;
    }
    void keysOpenTheDialog()
    {
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(bool, replace);
        AppState.ReplaceMode = !replace;
        editor_->TypeText(QStringLiteral("Серый кот"));
        PressInEditor(key, Qt::KeyboardModifiers(mods));
        QVERIFY(Dialog());
        QTRY_VERIFY(Dialog()->isVisible());
        QCOMPARE(AppState.ReplaceMode, replace);
        QCOMPARE(Dialog()->windowTitle(),
                 replace ? QStringLiteral("Поиск и замена текста...") : QStringLiteral("Поиск текста..."));
        QCOMPARE(Dialog()->ReplaceBox()->isVisible(), replace);
        // The word at the caret, ready to search for.
        QCOMPARE(Dialog()->SearchBox()->currentText(), QStringLiteral("кот"));
        QTRY_COMPARE(QApplication::focusWidget(), Dialog()->SearchBox());
    }

    void menuItemsOpenTheDialog()
    {
        FindCommandActions(window_->menuBar(), Command::Replace).first()->trigger();
        QVERIFY(Dialog());
        QVERIFY(Dialog()->ReplaceMode());
        QTest::keyClick(Dialog()->focusWidget(), Qt::Key_Escape);
        QVERIFY(!Dialog());
        FindCommandActions(window_->menuBar(), Command::Find).first()->trigger();
        QVERIFY(Dialog());
        QVERIFY(!Dialog()->ReplaceMode());
    }

    // A Russian word typed in the dialog finds the DOS 866 bytes of the
    // document, whatever their case; F3 goes on to the next.
    void findsACyrillicWordInADos866Document()
    {
        const QByteArray bytes = Dos(QStringLiteral("Жил-был Кот. Ах, этот КОТ!\r\nОн спал.\r\nкот"));
        QVERIFY(LoadDos(bytes));
        PressInEditor(Qt::Key_F, Qt::ControlModifier);
        QVERIFY(Dialog());
        TypeInto(Dialog()->SearchBox(), QStringLiteral("кОт"));
        QVERIFY(!Dialog()->MatchCaseBox()->isChecked());
        QTest::keyClick(Dialog()->SearchBox()->lineEdit(), Qt::Key_Return);
        QVERIFY(!Dialog());
        QCOMPARE(Selection(), QStringLiteral("11,8"));
        QCOMPARE(editor_->SelectedBytes(), Dos(QStringLiteral("Кот")));
        PressInEditor(Qt::Key_F3);
        QCOMPARE(editor_->SelectedBytes(), Dos(QStringLiteral("КОТ")));
        PressInEditor(Qt::Key_F3);
        QCOMPARE(editor_->SelectedBytes(), Dos(QStringLiteral("кот")));
        QCOMPARE(editor_->TextCursor().blockNumber(), 2);
        // After the last one the selection collapses where it ended.
        PressInEditor(Qt::Key_F3);
        QVERIFY(!editor_->TextCursor().hasSelection());
        QCOMPARE(editor_->TextCursor().position(), editor_->Document()->characterCount() - 1);
        QCOMPARE(editor_->PlainBytes(), bytes);
    }

    // "Заменить все" changes every match and nothing else; one Ctrl+Z gives
    // back the very bytes, as a save shows.
    void replaceAllAndOneUndo()
    {
        const QByteArray tail("\xb0\xb1\xdb\xff\x01", 5);   // shades, a block, a non-breaking space, a control byte
        const QByteArray original = Dos(QStringLiteral("Кот спит.\r\nКОТ ест, котёнок играет.\nкот\r\n")) + tail;
        QVERIFY(LoadDos(original));
        PressInEditor(Qt::Key_R, Qt::ControlModifier);
        QVERIFY(Dialog());
        TypeInto(Dialog()->SearchBox(), QStringLiteral("кот"));
        TypeInto(Dialog()->ReplaceBox(), QStringLiteral("Пёс"));
        Dialog()->WholeWordBox()->click();
        Dialog()->WholeTextBox()->click();
        Dialog()->ReplaceAllButton()->click();
        QVERIFY(!Dialog());
        QCOMPARE(window_->StatusPartText(StatusPart::Activity), QStringLiteral("Заменено: 3"));
        const QByteArray replaced = Dos(QStringLiteral("Пёс спит.\r\nПёс ест, котёнок играет.\nПёс\r\n")) + tail;
        QCOMPARE(editor_->PlainBytes(), replaced);
        PressInEditor(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(ReadBytes(Path()), replaced);

        PressInEditor(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor_->PlainBytes(), original);
        PressInEditor(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(ReadBytes(Path()), original);
        QVERIFY(window_->questions.isEmpty());
    }

    void replaceAllThatWouldPassTheTextLimitReplacesNothing()
    {
        const QByteArray original = Dos(QStringLiteral("кот кот кот"));
        QVERIFY(LoadDos(original));
        editor_->SetTextLimit(original.size() + 2);   // room for two more characters, not three
        PressInEditor(Qt::Key_R, Qt::ControlModifier);
        QVERIFY(Dialog());
        TypeInto(Dialog()->SearchBox(), QStringLiteral("кот"));
        TypeInto(Dialog()->ReplaceBox(), QStringLiteral("коты"));
        Dialog()->WholeWordBox()->click();
        Dialog()->WholeTextBox()->click();
        Dialog()->ReplaceAllButton()->click();
        QCOMPARE(window_->StatusPartText(StatusPart::Activity), QStringLiteral("Заменено: 0"));
        QCOMPARE(editor_->PlainBytes(), original);
        QVERIFY(!editor_->Document()->isUndoAvailable());
        // One at a time they fit until the limit: the first "Заменить" selects
        // the first match, each further one replaces and selects the next;
        // the one that does not fit leaves the text and the selection.
        for (int i = 0; i < 5; ++i) {
            PressInEditor(Qt::Key_R, Qt::ControlModifier);
            QVERIFY(Dialog());
            QCOMPARE(Dialog()->ReplaceBox()->currentText(), QStringLiteral("коты"));
            Dialog()->ReplaceOrCancelButton()->click();
        }
        QCOMPARE(editor_->PlainBytes(), Dos(QStringLiteral("коты коты кот")));
        QCOMPARE(Selection(), QStringLiteral("13,10"));
    }

    void altF8GoesToALine()
    {
        QStringList lines;
        for (int i = 1; i <= 200; ++i)
            lines << QStringLiteral("строка %1").arg(i);
        QVERIFY(LoadDos(Dos(lines.join(QStringLiteral("\r\n")))));
        bool seen = false;
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<GoToLineDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            seen = dialog->windowTitle() == QStringLiteral("Переход на строку...") && dialog->parent() == window_;
            QTest::keyClicks(dialog->LineBox(), QStringLiteral("120"));
            QTest::keyClick(dialog->LineBox(), Qt::Key_Return);
        });
        PressInEditor(Qt::Key_F8, Qt::AltModifier);
        QVERIFY2(seen, "the dialog came up over the main window");
        const QTextCursor c = editor_->TextCursor();
        QVERIFY(!c.hasSelection());
        QCOMPARE(c.blockNumber(), 119);
        QCOMPARE(c.positionInBlock(), 0);
        auto *view = qobject_cast<QPlainTextEdit *>(editor_->View());
        QTRY_COMPARE(view->cursorForPosition(QPoint(1, 1)).blockNumber(), 119);
        // The status bar follows the caret.
        QTRY_VERIFY(window_->StatusPartText(StatusPart::Position).startsWith(QStringLiteral(" 120 [200] : 1 [")));
    }

    // While the dialog is up the window goes on working: typing, F3, its
    // menus; only a second find dialog is refused.
    void theWindowStaysUsableWhileTheDialogIsUp()
    {
        QVERIFY(LoadDos(Dos(QStringLiteral("кот и кот и кот"))));
        PressInEditor(Qt::Key_F, Qt::ControlModifier);
        QVERIFY(Dialog());
        TypeInto(Dialog()->SearchBox(), QStringLiteral("кот"));
        Dialog()->WholeTextBox()->click();
        Dialog()->FindNextButton()->click();
        QCOMPARE(Selection(), QStringLiteral("3,0"));
        PressInEditor(Qt::Key_F, Qt::ControlModifier);
        QPointer<FindDialog> dialog = Dialog();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isActiveWindow());
        QVERIFY(!dialog->isModal());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);

        PressInEditor(Qt::Key_F3);
        QCOMPARE(Selection(), QStringLiteral("9,6"));
        PressInEditor(Qt::Key_F, Qt::ControlModifier);   // refused: still the one dialog
        PressInEditor(Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(VisibleFindDialogs(), 1);
        QCOMPARE(Dialog(), dialog.data());
        Type(QApplication::focusWidget(), QStringLiteral("пёс"));
        QCOMPARE(editor_->PlainBytes(), Dos(QStringLiteral("кот и пёс и кот")));
        FindCommandActions(window_->menuBar(), Command::SelectAll).first()->trigger();
        QCOMPARE(editor_->TextCursor().selectedText().size(), 15);
        QVERIFY(dialog && dialog->isVisible());

        dialog->activateWindow();
        QTRY_VERIFY(dialog->isActiveWindow());
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
        QVERIFY(!window_->Find()->FindDialogOpen());
        QTRY_VERIFY(!dialog);
    }

    // Ending the program with the dialog up takes the dialog with it.
    void shutdownWithTheDialogUp()
    {
        PressInEditor(Qt::Key_R, Qt::ControlModifier);
        QPointer<FindDialog> dialog = Dialog();
        QVERIFY(dialog);
        Shutdown(*window_);
        QVERIFY(!dialog);
        QVERIFY(!window_->Find());
        QVERIFY(!window_->Editor());
    }
};

QTEST_MAIN(TestFindCommands)
#include "tst_findcommands.moc"
