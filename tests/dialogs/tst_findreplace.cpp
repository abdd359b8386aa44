#include "support/TestHome.h"

#include "core/SettingsStore.h"
#include "dialogs/FindDialog.h"
#include "dialogs/FindReplace.h"
#include "dialogs/GoToLineDialog.h"
#include "editor/EditorControl.h"
#include "encodings/CodePages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

Q_DECLARE_METATYPE(Encoding)

namespace {

QByteArray Bytes(const QString &text, Encoding e)
{
    return e == Utf8 ? text.toUtf8() : FromWin1251(UnicodeToWin1251(text), e);
}

// n lines "строка 1" ... "строка n", each padded to width characters.
QString Lines(int n, int width = 0)
{
    QStringList lines;
    for (int i = 1; i <= n; ++i)
        lines << QStringLiteral("строка %1 ").arg(i).leftJustified(width, QChar(u'ю'));
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace

// The find and replace dialog, F3 and go to line over a real editor in a
// window, as the user works them.
class TestFindReplace : public QObject {
    Q_OBJECT
    QWidget *window_ = nullptr;
    EditorControl *editor_ = nullptr;
    FindReplace *find_ = nullptr;
    Encoding encoding_ = Win1251;
    QString status_;

    void Load(const QString &text, Encoding e)
    {
        encoding_ = e;
        editor_->SetPlainBytes(Bytes(text, e), e);
    }
    void Select(int anchor, int position)
    {
        QTextCursor c(editor_->Document());
        c.setPosition(anchor);
        c.setPosition(position, QTextCursor::KeepAnchor);
        editor_->SetTextCursor(c);
    }
    FindDialog *Dialog() const { return find_->OpenFindDialog(); }
    QList<FindDialog *> VisibleDialogs() const
    {
        QList<FindDialog *> open;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<FindDialog *>(w); d && d->isVisible())
                open << d;
        return open;
    }
    QString Flags() const
    {
        const FindFlags &f = find_->Flags();
        QStringList on;
        if (f.FindWholeWord)
            on << QStringLiteral("word");
        if (f.FindMatchCase)
            on << QStringLiteral("case");
        if (f.FindWholeText)
            on << QStringLiteral("whole");
        if (f.FindUp)
            on << QStringLiteral("up");
        return on.join(QLatin1Char(','));
    }
    int TopLine() const
    {
        auto *view = qobject_cast<QPlainTextEdit *>(editor_->View());
        return view->cursorForPosition(QPoint(1, 1)).blockNumber() + 1;
    }
    // Types into the go-to-line dialog once it is up, then presses Enter.
    void GoToLine(const QString &typed)
    {
        bool seen = false;
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<GoToLineDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            seen = dialog->windowTitle() == QStringLiteral("Переход на строку...")
                   && dialog->focusWidget() == dialog->LineBox();
            QTest::keyClicks(dialog->LineBox(), typed);
            QTest::keyClick(dialog->LineBox(), Qt::Key_Return);
        });
        find_->GoToLine();
        QVERIFY2(seen, "the dialog came up with the focus in its box");
    }
    void Check(QCheckBox *box, bool on)
    {
        if (box->isChecked() != on)
            box->click();
    }
    QCheckBox *Option(const QString &name) const
    {
        if (name == QLatin1String("word"))
            return Dialog()->WholeWordBox();
        if (name == QLatin1String("case"))
            return Dialog()->MatchCaseBox();
        if (name == QLatin1String("whole"))
            return Dialog()->WholeTextBox();
        return Dialog()->UpBox();
    }

    // One user action or one check per step; see the table below.
    void Run(const QStringList &steps)
    {
        for (const QString &step : steps) {
            const QString arg = step.section(QLatin1Char('='), 1);
            const QString op = step.section(QLatin1Char('='), 0, 0);
            const QStringList nums = arg.split(QLatin1Char(','));
            const bool needsDialog = QStringList {QStringLiteral("box"), QStringLiteral("with"), QStringLiteral("next"),
                                                  QStringLiteral("repl"), QStringLiteral("all"), QStringLiteral("cancel"),
                                                  QStringLiteral("esc"), QStringLiteral("?box"), QStringLiteral("type"),
                                                  QStringLiteral("enter")}
                                         .contains(op)
                                     || op.startsWith(QLatin1Char('+')) || op.startsWith(QLatin1Char('-'));
            if (needsDialog)
                QVERIFY2(Dialog(), qPrintable(step + ": no dialog is open"));
            if (op == QLatin1String("find") || op == QLatin1String("replace"))
                find_->RunFindDialog(op == QLatin1String("replace"));
            else if (op == QLatin1String("box"))
                Dialog()->SearchBox()->setEditText(arg);
            else if (op == QLatin1String("type")) {
                Dialog()->SearchBox()->clearEditText();
                for (const QChar ch : arg) {   // QTest's key clicks take ASCII only
                    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                    QApplication::sendEvent(Dialog()->SearchBox()->lineEdit(), &press);
                }
            } else if (op == QLatin1String("enter"))
                QTest::keyClick(Dialog()->SearchBox()->lineEdit(), Qt::Key_Return);
            else if (op == QLatin1String("with"))
                Dialog()->ReplaceBox()->setEditText(arg);
            else if (op.startsWith(QLatin1Char('+')) || op.startsWith(QLatin1Char('-')))
                Check(Option(op.mid(1)), op.startsWith(QLatin1Char('+')));
            else if (op == QLatin1String("next"))
                Dialog()->FindNextButton()->click();
            else if (op == QLatin1String("repl"))
                Dialog()->ReplaceOrCancelButton()->click();
            else if (op == QLatin1String("all"))
                Dialog()->ReplaceAllButton()->click();
            else if (op == QLatin1String("cancel"))
                (Dialog()->ReplaceMode() ? Dialog()->CancelButton() : Dialog()->ReplaceOrCancelButton())->click();
            else if (op == QLatin1String("esc"))
                QTest::keyClick(Dialog()->focusWidget(), Qt::Key_Escape);
            else if (op == QLatin1String("F3"))
                find_->FindNext();
            else if (op == QLatin1String("sel"))
                Select(nums.value(0).toInt(), nums.value(1).toInt());
            else if (op == QLatin1String("at"))
                Select(editor_->Document()->findBlockByNumber(arg.toInt() - 1).position(),
                       editor_->Document()->findBlockByNumber(arg.toInt() - 1).position());
            else if (op == QLatin1String("wrap"))
                editor_->SetWordWrap(true);
            else if (op == QLatin1String("goto"))
                GoToLine(arg);
            else if (op == QLatin1String("?box"))
                QCOMPARE(Dialog()->SearchBox()->currentText(), arg);
            else if (op == QLatin1String("?sel"))
                QCOMPARE(QStringLiteral("%1,%2").arg(editor_->TextCursor().anchor()).arg(editor_->TextCursor().position()),
                         arg);
            else if (op == QLatin1String("?open"))
                QVERIFY2(find_->FindDialogOpen() && Dialog()->isVisible(), qPrintable(step));
            else if (op == QLatin1String("?closed"))
                QVERIFY2(!find_->FindDialogOpen() && VisibleDialogs().isEmpty(), qPrintable(step));
            else if (op == QLatin1String("?dialogs"))
                QCOMPARE(VisibleDialogs().size(), arg.toInt());
            else if (op == QLatin1String("?mode"))
                QCOMPARE(Dialog()->windowTitle(), arg);
            else if (op == QLatin1String("?flags"))
                QCOMPARE(Flags(), arg);
            else if (op == QLatin1String("?text"))
                QCOMPARE(editor_->Document()->toPlainText(), arg);
            else if (op == QLatin1String("?search"))
                QCOMPARE(find_->SearchText(), arg);
            else if (op == QLatin1String("?line")) {
                QCoreApplication::processEvents();
                const QTextCursor c = editor_->TextCursor();
                QVERIFY2(!c.hasSelection() && c.positionInBlock() == 0, qPrintable(step));
                QCOMPARE(c.blockNumber() + 1, arg.toInt());
            } else if (op == QLatin1String("?top")) {
                QCoreApplication::processEvents();
                QCOMPARE(TopLine(), arg.toInt());
            } else
                QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
            if (QTest::currentTestFailed()) {
                qWarning("at step %s", qPrintable(step));
                return;
            }
        }
    }

private slots:
    void init()
    {
        ResetTestHome();
        status_.clear();
        window_ = new QWidget;
        window_->setGeometry(100, 80, 800, 600);
        editor_ = new EditorControl(window_);
        auto *layout = new QVBoxLayout(window_);
        layout->addWidget(editor_);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_));
        editor_->setFocus();
        find_ = new FindReplace(*editor_, window_, [this] { return encoding_; },
                                [this](const QString &text) { status_ = text; });
    }
    void cleanup()
    {
        delete find_;
        delete window_;
        QCoreApplication::processEvents();
        QCOMPARE(VisibleDialogs().size(), 0);
    }

    void edgeCases_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Encoding>("encoding");
        QTest::addColumn<QStringList>("steps");
        const QString cats = QStringLiteral("кот, кот и кот");
        QTest::newRow("caret inside a word: the word, without its spaces")
            << QStringLiteral("Серый кот  спит") << Win1251 << QStringList {"sel=7,7", "find", "?box=кот"};
        QTest::newRow("caret in an empty document: an empty box")
            << QString() << Win1251 << QStringList {"find", "?box="};
        QTest::newRow("caret in a DOS 866 word")
            << QStringLiteral("Серый кот") << Dos866 << QStringList {"sel=2,2", "find", "?box=Серый"};
        QTest::newRow("whole text on: the first one, before the caret")
            << cats << Win1251 << QStringList {"sel=14,14", "find", "box=кот", "+whole", "next", "?sel=3,0", "?closed"};
        QTest::newRow("whole text off: a selected match is found again")
            << cats << Win1251 << QStringList {"sel=8,5", "find", "box=кот", "next", "?sel=8,5"};
        QTest::newRow("whole text off: nothing after the selection's start")
            << cats << Win1251 << QStringList {"sel=12,14", "find", "box=кот", "next", "?sel=12,12"};
        QTest::newRow("F3 through all matches, then collapsed after the last")
            << cats << Win1251
            << QStringList {"find", "box=КОТ", "next", "?sel=3,0", "F3", "?sel=8,5", "F3", "?sel=14,11", "F3", "?sel=14,14"};
        QTest::newRow("DOS 866: a Cyrillic search finds the 866 bytes, any case")
            << QStringLiteral("Спит КОТ.\r\nкот") << Dos866
            << QStringList {"find", "box=Кот", "next", "?sel=8,5", "F3", "?sel=13,10"};
        QTest::newRow("KOI8-R: the same")
            << QStringLiteral("Спит КОТ.\r\nкот") << Koi8r << QStringList {"find", "box=кот", "+case", "next", "?sel=13,10"};
        QTest::newRow("UTF-8: a Cyrillic search finds any case")
            << QStringLiteral("Спит КОТ.\r\nкот") << Utf8
            << QStringList {"find", "box=Кот", "next", "?sel=8,5", "F3", "?sel=13,10"};
        QTest::newRow("UTF-8: a letter Windows-1251 lacks, any case")
            << QStringLiteral("Слово ÉCOLE и α? и école.") << Utf8
            << QStringList {"find", "box=école", "next", "?sel=11,6", "F3", "?sel=24,19", "find", "box=α", "+whole", "next",
                            "?sel=15,14"};
        QTest::newRow("caret in a UTF-8 word: the word as written")
            << QStringLiteral("Слово café и α?") << Utf8 << QStringList {"sel=8,8", "find", "?box=café"};
        QTest::newRow("whole word in the dialog")
            << QStringLiteral("котёнок скот кот") << Win1251 << QStringList {"find", "box=кот", "+word", "next", "?sel=16,13"};
        QTest::newRow("up: the dialog and F3 go backwards from the selection's start")
            << QStringLiteral("кот кот кот") << Win1251
            << QStringList {"sel=9,11", "find", "box=кот", "+up", "next", "?sel=7,4", "F3", "?sel=3,0", "F3", "?sel=0,0"};
        QTest::newRow("up with the whole text: from the end")
            << QStringLiteral("кот кот кот") << Win1251 << QStringList {"find", "box=кот", "+up", "+whole", "next", "?sel=11,8"};
        QTest::newRow("Ctrl+F while open does nothing")
            << cats << Win1251
            << QStringList {"find", "box=пёс", "find", "replace", "?dialogs=1", "?mode=Поиск текста...", "?box=пёс"};
        QTest::newRow("Esc keeps the options (find)")
            << cats << Win1251
            << QStringList {"find", "+word", "box=кот", "next", "?flags=word", "find", "-word", "+case", "+up",
                            "box=пёс", "esc", "?closed", "?flags=word", "?search=кот"};
        QTest::newRow("Esc keeps the options (replace)")
            << cats << Win1251
            << QStringList {"replace", "+whole", "box=кот", "with=пёс", "next", "?flags=whole", "replace", "-whole",
                            "+word", "esc", "?closed", "?flags=whole", "?search=кот"};
        QTest::newRow("Отмена in find mode keeps the options")
            << cats << Win1251 << QStringList {"find", "+case", "box=пёс", "cancel", "?closed", "?flags=", "?search="};
        QTest::newRow("the dialog opens with the options as they were")
            << cats << Win1251
            << QStringList {"find", "+case", "+up", "box=кот", "next", "replace", "?flags=case,up", "cancel", "find",
                            "esc"};
        QTest::newRow("F3 before any search does nothing")
            << cats << Win1251 << QStringList {"sel=6,5", "F3", "?sel=6,5"};
        QTest::newRow("an empty search text: collapsed at the selection's start")
            << cats << Win1251 << QStringList {"sel=6,5", "find", "box=", "next", "?sel=5,5", "F3", "?sel=5,5"};
        QTest::newRow("an empty search text over the whole text: collapsed at its start")
            << cats << Win1251 << QStringList {"sel=6,5", "find", "box=", "+whole", "next", "?sel=0,0"};
        QTest::newRow("an empty search text replaces nothing")
            << cats << Win1251 << QStringList {"sel=6,5", "replace", "box=", "with=пёс", "all", "?sel=6,5", "?text=" + cats};
        // Typed, not filled out to the history entry the typing begins.
        QTest::newRow("a typed prefix of a history entry is searched as typed")
            << QStringLiteral("Кот и котёнок") << Win1251
            << QStringList {"find", "box=котёнок", "next", "?sel=13,6", "sel=13,13", "find", "type=кот", "+whole",
                            "enter", "?search=кот", "?sel=3,0"};
        QTest::newRow("go to line 1: the start, scrolled to the top")
            << Lines(100) << Win1251 << QStringList {"at=60", "goto=60", "?top=60", "goto=1", "?line=1", "?top=1"};
        QTest::newRow("go to line 5 of 100: the first visible line")
            << Lines(100) << Win1251 << QStringList {"goto=5", "?line=5", "?top=5"};
        QTest::newRow("go to a line past the end: the last line")
            << Lines(100) << Win1251 << QStringList {"goto=500", "?line=100", "goto=99999999999", "?line=100"};
        QTest::newRow("go to line 0: nothing moves")
            << Lines(100) << Win1251 << QStringList {"at=10", "goto=0", "?line=10"};
        QTest::newRow("go to line with text: nothing moves")
            << Lines(100) << Win1251 << QStringList {"at=10", "goto=abc", "?line=10", "goto=", "?line=10"};
        QTest::newRow("go to line with word wrap: the document's lines")
            << Lines(100, 400) << Win1251 << QStringList {"wrap", "goto=5", "?line=5", "?top=5"};
    }
    void edgeCases()
    {
        QFETCH(QString, text);
        QFETCH(Encoding, encoding);
        QFETCH(QStringList, steps);
        Load(text, encoding);
        Run(steps);
    }

    // The bytes saved after replacing: the matches changed, every other byte
    // as it was, line ends of each kind included.
    void replaceKeepsEveryOtherByte_data()
    {
        QTest::addColumn<Encoding>("encoding");
        QTest::newRow("Windows-1251") << Win1251;
        QTest::newRow("DOS 866") << Dos866;
        QTest::newRow("KOI8-R") << Koi8r;
    }
    void replaceKeepsEveryOtherByte()
    {
        QFETCH(Encoding, encoding);
        const QByteArray raw("\x01\x7f\x98\xb0\xff", 5);   // bytes of no letter in particular
        auto document = [&](const QString &text) { return Bytes(text, encoding) + raw; };
        const QByteArray original = document(QStringLiteral("Кот и кот.\r\nКОТ, котёнок\nкот\r"));
        encoding_ = encoding;
        editor_->SetPlainBytes(original, encoding);

        // "Заменить" on a selection that is no match only finds.
        Run({"sel=1,1", "replace", "box=кот", "with=Пёс", "+word", "repl", "?sel=9,6"});
        QCOMPARE(editor_->PlainBytes(), original);
        // On a match: replaced, and the next one selected.
        Run({"replace", "repl", "?sel=14,11"});
        QCOMPARE(editor_->PlainBytes(), document(QStringLiteral("Кот и Пёс.\r\nКОТ, котёнок\nкот\r")));
        // "Заменить все" from the selection's start to the end.
        Run({"replace", "all", "?closed"});
        QCOMPARE(status_, QStringLiteral("Заменено: 2"));
        QCOMPARE(editor_->PlainBytes(), document(QStringLiteral("Кот и Пёс.\r\nПёс, котёнок\nПёс\r")));
        // ... and over the whole text. The dialog starts with the word at the
        // caret, here the last replacement.
        Run({"replace", "?box=Пёс", "box=кот", "+whole", "all"});
        QCOMPARE(status_, QStringLiteral("Заменено: 1"));
        QCOMPARE(editor_->PlainBytes(), document(QStringLiteral("Пёс и Пёс.\r\nПёс, котёнок\nПёс\r")));
    }

    // A UTF-8 document takes the replacement's characters as they are: the
    // file gets their UTF-8, byte-order mark and every other byte kept (a
    // stray byte and a sequence cut off at the end included).
    void replaceInUtf8WritesTheCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("status");
        const QString sample = QStringLiteral("Слово café и α? и кот.");
        QTest::newRow("all: Cyrillic by Latin with an accent")
            << sample << QStringList {"replace", "box=кот", "with=café", "+whole", "all"}
            << QStringLiteral("Слово café и α? и café.") << QStringLiteral("Заменено: 1");
        QTest::newRow("all: any case, by Cyrillic")
            << sample << QStringList {"replace", "box=CAFÉ", "with=кафе", "+whole", "all"}
            << QStringLiteral("Слово кафе и α? и кот.") << QStringLiteral("Заменено: 1");
        QTest::newRow("all: the Greek letter only, not the \"?\"")
            << sample << QStringList {"replace", "box=α", "with=β", "+whole", "all"}
            << QStringLiteral("Слово café и β? и кот.") << QStringLiteral("Заменено: 1");
        QTest::newRow("all: Cyrillic in any case by characters beyond 16 bits")
            << QStringLiteral("Кот, КОТ и кот.") << QStringList {"replace", "box=кОт", "with=😀ǽ", "+whole", "all"}
            << QStringLiteral("😀ǽ, 😀ǽ и 😀ǽ.") << QStringLiteral("Заменено: 3");
        QTest::newRow("all: a Control Picture is written as the character")
            << sample << QStringList {"replace", "box=кот", "with=␀", "+whole", "all"}
            << QStringLiteral("Слово café и α? и ␀.") << QStringLiteral("Заменено: 1");
        QTest::newRow("one: the selected match")
            << sample << QStringList {"sel=18,18", "replace", "box=КОТ", "with=chat è", "repl", "?sel=21,18", "replace", "repl"}
            << QStringLiteral("Слово café и α? и chat è.") << QString();
    }
    void replaceInUtf8WritesTheCharacters()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, steps);
        QFETCH(QString, saved);
        QFETCH(QString, status);
        const QByteArray mark("\xEF\xBB\xBF"), stray("\xFF", 1), cut("\xD0", 1);
        const QByteArray original = mark + text.toUtf8() + stray + QByteArray("\r\n") + cut;
        encoding_ = Utf8;
        editor_->SetPlainBytes(original, Utf8);
        QCOMPARE(editor_->PlainBytes(), original);
        Run(steps);
        QCOMPARE(status_, status);
        QCOMPARE(editor_->PlainBytes(), mark + saved.toUtf8() + stray + QByteArray("\r\n") + cut);
        editor_->Document()->undo();
        QCOMPARE(editor_->PlainBytes(), original);
    }

    void replaceAllIsOneUndoStep()
    {
        const QString text = Lines(300) + QStringLiteral("\r\nстрока строка");
        Load(text, Dos866);
        const QByteArray original = editor_->PlainBytes();
        QVERIFY(!editor_->Document()->isUndoAvailable());
        Run({"replace", "box=СТРОКА", "with=ряд", "+whole", "all"});
        QCOMPARE(status_, QStringLiteral("Заменено: 302"));
        QCOMPARE(editor_->PlainBytes(), Bytes(QString(text).replace(QStringLiteral("строка"), QStringLiteral("ряд")), Dos866));
        QVERIFY(editor_->IsModified());
        editor_->Document()->undo();
        QCOMPARE(editor_->PlainBytes(), original);
        QVERIFY(!editor_->Document()->isUndoAvailable());
        QVERIFY(!editor_->IsModified());
    }

    void replacingWithTheSearchTextInsideMovesOn()
    {
        Load(QStringLiteral("кот кот"), Win1251);
        Run({"replace", "box=кот", "with=котик", "+whole", "next", "?sel=3,0", "replace", "repl", "?sel=9,6", "replace",
             "repl", "?sel=11,11"});
        QCOMPARE(editor_->PlainBytes(), Bytes(QStringLiteral("котик котик"), Win1251));
        Run({"replace", "box=кот", "with=котик", "+whole", "all"});
        QCOMPARE(status_, QStringLiteral("Заменено: 2"));
        QCOMPARE(editor_->PlainBytes(), Bytes(QStringLiteral("котикик котикик"), Win1251));
    }

    void nothingIsReplacedWhileTheTextIsLocked()
    {
        Load(QStringLiteral("кот кот"), Win1251);
        editor_->SetReadOnly(true);
        Run({"replace", "box=кот", "with=пёс", "+whole", "all", "replace", "repl", "?sel=3,0"});
        QCOMPARE(editor_->PlainBytes(), Bytes(QStringLiteral("кот кот"), Win1251));
        QCOMPARE(status_, QString());
    }

    void richDocumentsAreSearchedAsTheirText()
    {
        auto *rich = new QTextDocument;
        rich->setHtml(QStringLiteral("<p>Котёнок и <b>КОТ</b>.</p><p>Кот</p>"));
        editor_->SetRich(true);
        editor_->SetRichDocument(rich);
        Run({"find", "box=кот", "+word", "next", "?sel=13,10", "F3", "?sel=18,15"});
        Run({"replace", "box=кот", "with=пёс", "+whole", "all"});
        QCOMPARE(status_, QStringLiteral("Заменено: 2"));
        QCOMPARE(editor_->Document()->toPlainText(), QStringLiteral("Котёнок и пёс.\nпёс"));
        QTextCursor bold(editor_->Document());
        bold.setPosition(12);
        QVERIFY(bold.charFormat().fontWeight() >= QFont::Bold);
    }

    void historyRoundTrip()
    {
        WriteSettingString(QStringLiteral("Find0"), QStringLiteral("один"));
        WriteSettingString(QStringLiteral("Find4"), QStringLiteral("пять"));
        WriteSettingString(QStringLiteral("Find9"), QStringLiteral("десять"));
        WriteSettingString(QStringLiteral("Repl1"), QStringLiteral("два"));
        Load(QString(), Win1251);
        auto items = [](QComboBox *box) {
            QStringList list;
            for (int i = 0; i < box->count(); ++i)
                list << box->itemText(i);
            return list;
        };
        Run({"replace"});
        QCOMPARE(items(Dialog()->SearchBox()), (QStringList {"один", "пять", "десять"}));
        QCOMPARE(Dialog()->SearchBox()->currentText(), QString());
        QCOMPARE(items(Dialog()->ReplaceBox()), QStringList {"два"});
        QCOMPARE(Dialog()->ReplaceBox()->currentText(), QStringLiteral("два"));
        Run({"esc"});
        QCOMPARE(ReadSettingString(QStringLiteral("Find0"), 65), QStringLiteral("один"));   // Esc stores nothing

        Run({"replace", "box=пять", "with=три", "next"});
        for (const auto &[name, value] : std::initializer_list<std::pair<const char *, const char *>> {
                 {"Find0", "пять"}, {"Find1", "один"}, {"Find2", "десять"}, {"Find3", ""}, {"Repl0", "три"},
                 {"Repl1", "два"}})
            QCOMPARE(ReadSettingString(QLatin1String(name), 65), QString::fromUtf8(value));

        for (int i = 1; i <= 12; ++i)
            Run({"find", QStringLiteral("box=слово %1").arg(i), "next"});
        Run({"find", QStringLiteral("box=") + QString(70, QChar(u'ж')), "next"});
        Run({"find"});
        QStringList want {QString(64, QChar(u'ж'))};
        for (int i = 12; i >= 4; --i)
            want << QStringLiteral("слово %1").arg(i);
        QCOMPARE(items(Dialog()->SearchBox()), want);
        QCOMPARE(ReadFindHistoryCount(), 10);
        Run({"esc"});
        Run({"find", "box=слово 9", "next", "find"});
        QCOMPARE(items(Dialog()->SearchBox()).mid(0, 3),
                 (QStringList {"слово 9", QString(64, QChar(u'ж')), "слово 12"}));
        QCOMPARE(items(Dialog()->SearchBox()).count(QStringLiteral("слово 9")), 1);
    }

    void dialogLooksAsItShould_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("find") << false;
        QTest::newRow("replace") << true;
    }
    void dialogLooksAsItShould()
    {
        QFETCH(bool, replace);
        Load(QStringLiteral("кот"), Win1251);
        find_->RunFindDialog(replace);
        FindDialog *d = Dialog();
        QVERIFY(d && d->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(d));
        QCOMPARE(d->windowTitle(), replace ? QStringLiteral("Поиск и замена текста...") : QStringLiteral("Поиск текста..."));
        QCOMPARE(d->ReplaceBox()->isVisible(), replace);
        QCOMPARE(d->ReplaceAllButton()->isVisible(), replace);
        QCOMPARE(d->CancelButton()->isVisible(), replace);
        QCOMPARE(d->ReplaceOrCancelButton()->text(), replace ? QStringLiteral("Заменить") : QStringLiteral("Отмена"));
        QCOMPARE(d->FindNextButton()->text(), QStringLiteral("Найти далее"));
        QVERIFY(d->FindNextButton()->isDefault());
        QCOMPARE(d->WholeWordBox()->text(), QStringLiteral("Слово целиком"));
        QCOMPARE(d->MatchCaseBox()->text(), QStringLiteral("С учетом регистра"));
        QCOMPARE(d->WholeTextBox()->text(), QStringLiteral("По всему тексту"));
        QCOMPARE(d->UpBox()->text(), QStringLiteral("Вверх"));
        QCOMPARE(QApplication::focusWidget(), d->SearchBox());
        QCOMPARE(d->SearchBox()->lineEdit()->selectedText(), QStringLiteral("кот"));

        // Tab from the search box through every shown control in order.
        QList<QWidget *> order {d->SearchBox()};
        if (replace)
            order << d->ReplaceBox();
        order << d->WholeWordBox() << d->MatchCaseBox() << d->WholeTextBox() << d->UpBox() << d->FindNextButton()
              << d->ReplaceOrCancelButton();
        if (replace)
            order << d->ReplaceAllButton() << d->CancelButton();
        for (int i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY2(QApplication::focusWidget() == order[i]
                         || QApplication::focusWidget()->parentWidget() == order[i],
                     qPrintable(QStringLiteral("tab stop %1").arg(i)));
        }
        for (QWidget *w : d->findChildren<QWidget *>())
            if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QLineEdit *>(w))
                QVERIFY2(!w->accessibleName().isEmpty(), w->metaObject()->className());

        // Centred over the main window, with its own size.
        const QRect outer = window_->frameGeometry(), own = d->frameGeometry();
        QCOMPARE(own.x(), outer.x() + (outer.width() - own.width()) / 2);
        QCOMPARE(own.y(), outer.y() + (outer.height() - own.height()) / 2);

        // Enter in the search box is "Найти далее".
        d->SearchBox()->setFocus();
        QTest::keyClick(d->SearchBox()->lineEdit(), Qt::Key_Return);
        QVERIFY(!find_->FindDialogOpen());
        QCOMPARE(editor_->TextCursor().anchor(), 3);
    }

    void mainWindowStaysUsableWhileTheDialogIsUp()
    {
        Load(QStringLiteral("кот и кот"), Win1251);
        Run({"find", "box=кот", "next", "?sel=3,0", "find", "?open"});
        QVERIFY(!Dialog()->isModal());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        Run({"F3", "?sel=9,6"});
        editor_->View()->setFocus();
        QTest::keyClicks(editor_->View(), QStringLiteral("!"));
        QCOMPARE(editor_->PlainBytes(), Bytes(QStringLiteral("кот и !"), Win1251));
        Run({"?open", "esc", "?closed"});
    }

    void goToLineDialog()
    {
        GoToLineDialog d(window_);
        QCOMPARE(d.windowTitle(), QStringLiteral("Переход на строку..."));
        QTest::keyClicks(d.LineBox(), QStringLiteral("1x2-3"));
        QCOMPARE(d.LineBox()->text(), QStringLiteral("123"));
        QCOMPARE(d.LineNumber(), std::optional<int>(123));
        for (QAbstractButton *b : d.findChildren<QAbstractButton *>())
            QVERIFY(!b->accessibleName().isEmpty());
        QVERIFY(!d.LineBox()->accessibleName().isEmpty());
        QCOMPARE(GoToLineDialog::ParseLineNumber(QString()), std::nullopt);
        QCOMPARE(GoToLineDialog::ParseLineNumber(QStringLiteral("007")), std::optional<int>(7));
        QCOMPARE(GoToLineDialog::ParseLineNumber(QStringLiteral("0")), std::optional<int>(0));
    }

private:
    static int ReadFindHistoryCount()
    {
        int n = 0;
        for (int i = 0; i < 10; ++i)
            n += !ReadSettingString(QStringLiteral("Find%1").arg(i), 65).isEmpty();
        return n;
    }
};

QTEST_MAIN(TestFindReplace)
#include "tst_findreplace.moc"
