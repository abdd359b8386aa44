#include "support/EditorFixture.h"

#include "editor/DocumentFiles.h"
#include "editor/SetEncoding.h"
#include "core/SettingsCatalogue.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(Encoding)

class TestEditorControl : public QObject {
    Q_OBJECT
    EditorFixture f;

    // Keys go to the view that has the focus, with their text, as the
    // keyboard delivers them.
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(f.Editor().View(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QApplication::sendEvent(f.Editor().View(), &release);
    }
    void Type(const QString &text)
    {
        for (QChar c : text)
            Key(0, Qt::NoModifier, QString(c));
    }
    void Load(Encoding e, const QByteArray &bytes)
    {
        f.Editor().SetPlainBytes(bytes, e);
        SetEncoding(f.Editor(), f.document, e);
    }
    void Select(int from, int to)
    {
        QTextCursor c = f.Editor().TextCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        f.Editor().SetTextCursor(c);
    }

private slots:
    void init()
    {
        f.SetUp();
        QCoreApplication::processEvents();   // the refresh posted at creation
    }
    void cleanup() { f.TearDown(); }

    void typedCharactersArriveInTheDocumentsPage_data()
    {
        QTest::addColumn<Encoding>("encoding");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("Windows-1251") << Win1251 << QStringLiteral("Ёж я") << QByteArray("\xa8\xe6 \xff");
        QTest::newRow("DOS 866 small a") << Dos866 << QStringLiteral("а") << QByteArray("\xa0");
        QTest::newRow("DOS 866 word") << Dos866 << QStringLiteral("Пример ё") << QByteArray("\x8f\xe0\xa8\xac\xa5\xe0 \xf1");
        QTest::newRow("KOI8-R small a") << Koi8r << QStringLiteral("а") << QByteArray("\xc1");
        QTest::newRow("KOI8-R word") << Koi8r << QStringLiteral("Пример") << QByteArray("\xf0\xd2\xc9\xcd\xc5\xd2");
        QTest::newRow("no Windows-1251 form") << Win1251 << QStringLiteral("中ñ") << QByteArray("??");
        QTest::newRow("tab and ASCII") << Koi8r << QStringLiteral("a\tZ~") << QByteArray("a\tZ~");
    }
    void typedCharactersArriveInTheDocumentsPage()
    {
        QFETCH(Encoding, encoding);
        QFETCH(QString, typed);
        QFETCH(QByteArray, bytes);
        Load(encoding, {});
        Type(typed);
        QCOMPARE(f.Editor().PlainBytes(), bytes);
        QVERIFY(f.Editor().IsModified());
    }

    void typingOverSelectionKeepsItsLineBreak()
    {
        Load(Win1251, "ab\r\ncd");
        Select(0, 3);   // "ab" and the line break
        Type(QStringLiteral("x"));
        QCOMPARE(f.Editor().PlainBytes(), QByteArray("x\r\ncd"));
        Select(1, 2);   // the line break alone is replaced
        Type(QStringLiteral("y"));
        QCOMPARE(f.Editor().PlainBytes(), QByteArray("xycd"));
    }

    void insertFlipsOverwriteMode()
    {
        Load(Dos866, "abc\r\nd");
        QSignalSpy flipped(&f.Editor(), &EditorControl::overwriteModeChanged);
        Key(Qt::Key_Insert, Qt::ControlModifier);
        QVERIFY(!f.Editor().OverwriteMode());
        QCOMPARE(flipped.size(), 0);
        Key(Qt::Key_Insert);
        QVERIFY(f.Editor().OverwriteMode());
        QCOMPARE(flipped.size(), 1);
        Select(0, 0);
        Type(QStringLiteral("а"));   // small a: byte 0xA0 in place of the next one
        Type(QStringLiteral("zzz"));  // at the line's end nothing more is replaced
        QCOMPARE(f.Editor().PlainBytes(), QByteArray("\xa0zzz\r\nd"));
        Key(Qt::Key_Insert);
        QVERIFY(!f.Editor().OverwriteMode());
        Select(0, 0);
        Type(QStringLiteral("q"));
        QCOMPARE(f.Editor().PlainBytes(), QByteArray("q\xa0zzz\r\nd"));
    }

    void enterStartsALineOfItsOwn()
    {
        Load(Win1251, "ab");
        Select(1, 1);
        Key(Qt::Key_Return, Qt::ShiftModifier, QStringLiteral("\r"));
        QCOMPARE(f.Editor().PlainBytes(), QByteArray("a\r\nb"));
    }

    void wordWrapTwiceKeepsEverything()
    {
        Load(Koi8r, "line one\nline two\n");
        Select(3, 12);
        Type(QStringLiteral("Ж"));
        Select(2, 6);
        const QByteArray bytes = f.Editor().PlainBytes();
        const std::uint32_t wrap = AppState.RTFWordWrap;
        for (int i = 0; i < 2; ++i) {
            ToggleWordWrap(f.Editor());
            QCOMPARE(f.Editor().WordWrap(), AppState.RTFWordWrap == 0);
            QCOMPARE(Get<Setting::RTFWordWrap>(), AppState.RTFWordWrap);
            QCOMPARE(f.Editor().PlainBytes(), bytes);
            QCOMPARE(f.Editor().TextCursor().anchor(), 2);
            QCOMPARE(f.Editor().TextCursor().position(), 6);
            QVERIFY(f.Editor().IsModified());
            QCOMPARE(f.document.CurrentEncoding(), Koi8r);
        }
        QCOMPARE(AppState.RTFWordWrap, wrap);
        f.Editor().SetModified(false);
        ToggleWordWrap(f.Editor());
        QVERIFY(!f.Editor().IsModified());
    }

    void acceleratorsBecomeCommands()
    {
        Load(Win1251, "text");
        f.Editor().SetAcceleratorLookup([](const QKeyEvent &e) {
            return e.key() == Qt::Key_O && e.modifiers() == Qt::ControlModifier ? Command::OpenDocument
                                                                                 : Command::None;
        });
        QSignalSpy commands(&f.Editor(), &EditorControl::commandRequested);
        QSignalSpy positions(&f.Editor(), &EditorControl::updatePosition);
        Key(Qt::Key_O, Qt::ControlModifier, QStringLiteral("\x0f"));
        QCOMPARE(commands.size(), 1);
        QCOMPARE(commands.first().first().value<Command>(), Command::OpenDocument);
        Type(QStringLiteral("o"));
        QCOMPARE(commands.size(), 1);
        QCOMPARE(f.Editor().PlainBytes(), QByteArray("otext"));
        // The position refresh is posted: it comes after the key was handled.
        QCOMPARE(positions.size(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(positions.size(), 1);
    }

    void rightClickAsksForTheMenuWithoutMovingTheCaret()
    {
        Load(Win1251, "some words here");
        f.Editor().resize(400, 200);
        f.Editor().show();
        Select(2, 4);
        QSignalSpy menu(&f.Editor(), &EditorControl::contextMenuRequested);
        QSignalSpy positions(&f.Editor(), &EditorControl::updatePosition);
        QTest::mouseClick(f.Editor().Viewport(), Qt::RightButton, {}, QPoint(100, 8));
        QCOMPARE(menu.size(), 1);
        QCOMPARE(f.Editor().TextCursor().anchor(), 2);
        QCOMPARE(f.Editor().TextCursor().position(), 4);
        QTest::mouseClick(f.Editor().Viewport(), Qt::LeftButton, {}, QPoint(4, 8));
        QCoreApplication::processEvents();
        QCOMPARE(positions.size(), 1);
        QVERIFY(!f.Editor().TextCursor().hasSelection());
    }

    void clipboardCarriesLettersOfThePage_data()
    {
        QTest::addColumn<Encoding>("encoding");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("Windows-1251") << Win1251 << QByteArray("\xcf\xf0\xe8\xec\xe5\xf0");
        QTest::newRow("DOS 866") << Dos866 << QByteArray("\x8f\xe0\xa8\xac\xa5\xe0");
        QTest::newRow("KOI8-R") << Koi8r << QByteArray("\xf0\xd2\xc9\xcd\xc5\xd2");
    }
    void clipboardCarriesLettersOfThePage()
    {
        QFETCH(Encoding, encoding);
        QFETCH(QByteArray, bytes);
        Load(encoding, bytes + "\r\n!");
        Select(0, 8);
        f.Editor().Copy();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Пример\n!"));
        // Cut copies and deletes; Paste brings the bytes of the page back.
        f.Editor().Cut();
        QCOMPARE(f.Editor().PlainBytes(), QByteArray());
        f.Editor().Paste();
        QCOMPARE(f.Editor().PlainBytes(), bytes + "\r\n!");
        // Nothing is pasted while the document is being read.
        f.Editor().SetLocked(true);
        f.Editor().Paste();
        f.Editor().SetLocked(false);
        QCOMPARE(f.Editor().PlainBytes(), bytes + "\r\n!");
        // An empty selection copies nothing.
        QApplication::clipboard()->setText(QStringLiteral("keep"));
        Select(1, 1);
        f.Editor().Copy();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("keep"));
    }

    void readOnlyEditorTakesNoTyping()
    {
        Load(Win1251, "abc");
        f.Editor().SetReadOnly(true);
        Type(QStringLiteral("x"));
        Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        f.Editor().SelectAll();
        f.Editor().Delete();
        QCOMPARE(f.Editor().PlainBytes(), QByteArray("abc"));
    }

    void newEditorIsUnmodified()
    {
        QVERIFY(!f.Editor().IsModified());
        QCOMPARE(f.Editor().PlainBytes(), QByteArray());
    }

    void typingAndPastingStopAtTheTextLimit()
    {
        Load(Win1251, "12345678");
        f.Editor().SetTextLimit(10);
        Select(8, 8);
        Type(QStringLiteral("abc"));
        QCOMPARE(f.Editor().PlainBytes(), QByteArray("12345678ab"));
        QApplication::clipboard()->setText(QStringLiteral("xyz"));
        Select(0, 2);
        f.Editor().Paste();   // 11 bytes would not fit
        QCOMPARE(f.Editor().PlainBytes(), QByteArray("12345678ab"));
        Select(0, 3);
        f.Editor().Paste();
        QCOMPARE(f.Editor().PlainBytes(), QByteArray("xyz45678ab"));
    }

    void textLimitComesFromTheMachine()
    {
        const qint64 limit = MachineEditorTextLimit();
        QCOMPARE(f.Editor().TextLimit(), limit);
        QVERIFY(limit >= 0xFFFFF);
        QCOMPARE(limit & 0xFFFFF, 0xFFFFF);
    }
};

QTEST_MAIN(TestEditorControl)
#include "tst_editorcontrol.moc"
