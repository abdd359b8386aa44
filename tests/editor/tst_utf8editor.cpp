#include "support/EditorFixture.h"

#include "editor/DisplayFont.h"
#include "editor/DocumentFiles.h"
#include "editor/SetEncoding.h"
#include "encodings/FileEncodingGuess.h"
#include "encodings/Utf8Display.h"
#include "core/SettingsStore.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(Encoding)

// A plain document shown as UTF-8: its characters on screen, its bytes kept.
class TestUtf8Editor : public QObject {
    Q_OBJECT
    EditorFixture f;
    QTemporaryDir dir;

    void Key(const QString &text)
    {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QApplication::sendEvent(f.Editor().View(), &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, text);
        QApplication::sendEvent(f.Editor().View(), &release);
    }
    void Load(const QByteArray &bytes)
    {
        f.Editor().SetPlainBytes(bytes, Utf8);
        SetEncoding(f.Editor(), f.document, Utf8);
    }
    void Place(int from, int to = -1)
    {
        QTextCursor c(f.Editor().Document());
        c.setPosition(from);
        c.setPosition(to < 0 ? from : to, QTextCursor::KeepAnchor);
        f.Editor().SetTextCursor(c);
    }
    static QByteArray U(const QString &text) { return text.toUtf8(); }

private slots:
    void init()
    {
        f.SetUp();
        QCoreApplication::processEvents();
    }
    void cleanup() { f.TearDown(); }

    void unchangedDocumentGivesItsBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("mark and CR LF")
            << QByteArray("\xEF\xBB\xBF") + U(QStringLiteral("Привет,\r\nмир\r\n"))
            << QStringLiteral("Привет,\nмир\n");
        QTest::newRow("mixed line ends") << U(QStringLiteral("а\nб\rв\r\nг")) << QStringLiteral("а\nб\nв\nг");
        QTest::newRow("stray bytes") << QByteArray("\xD0\x9F\xFF\r\n\xC3(\xE2\x82")
                                     << QStringLiteral("П") + QChar(0xDCFF) + QStringLiteral("\n")
                + QChar(0xDCC3) + QStringLiteral("(") + QChar(0xDCE2) + QChar(0xDC82);
        QTest::newRow("control bytes") << QByteArray("a\x01\x1A\t\x7F"
                                                     "b",
                                                     6)
                                       << QStringLiteral("a\u2401\u241A\t\u2421b");
        QTest::newRow("NUL") << QByteArray("\0x", 2) << QStringLiteral("\u2400x");
        QTest::newRow("mark twice") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx")
                                    << QString(QChar(0xDCEF)) + QChar(0xDCBB) + QChar(0xDCBF)
                + QStringLiteral("x");
        QTest::newRow("mark alone") << QByteArray("\xEF\xBB\xBF") << QString();
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("only line ends") << QByteArray("\r\n\n\r") << QStringLiteral("\n\n\n");
        QTest::newRow("four bytes") << U(QStringLiteral("😀 ok\n")) << QStringLiteral("😀 ok\n");
    }
    void unchangedDocumentGivesItsBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        Load(bytes);
        QCOMPARE(f.Editor().DisplayEncoding(), Utf8);
        QCOMPARE(f.Shown(), shown);
        QCOMPARE(f.Editor().PlainBytes(), bytes);
        QVERIFY(!f.Editor().IsModified());
    }

    // Every byte above 0x7F alone inside Russian text: shown as one character,
    // saved back, and deleting that character removes exactly that byte.
    void everyStrayByteSurvivesTheEditor()
    {
        for (int b = 0x80; b <= 0xFF; ++b) {
            const QByteArray bytes = U(QStringLiteral("да ")) + char(b) + U(QStringLiteral(" нет\r\nещё"));
            Load(bytes);
            QCOMPARE(f.Shown(),
                     QStringLiteral("да ") + QChar(StrayByteCharacter(std::uint8_t(b)))
                         + QStringLiteral(" нет\nещё"));
            QCOMPARE(f.Editor().PlainBytes(), bytes);
            Place(3, 4);
            f.Editor().Delete();
            QCOMPARE(f.Editor().PlainBytes(), U(QStringLiteral("да  нет\r\nещё")));
        }
    }

    void typedCharactersAreStoredAsUtf8_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("alpha") << QStringLiteral("α") << U(QStringLiteral("α"));
        QTest::newRow("stress mark") << QStringLiteral("ударе\u0301ние")
                                     << U(QStringLiteral("ударе\u0301ние"));
        QTest::newRow("four bytes") << QStringLiteral("😀") << U(QStringLiteral("😀"));
        QTest::newRow("Windows-1251 letters are not converted")
            << QStringLiteral("Ёж №") << U(QStringLiteral("Ёж №"));
        QTest::newRow("a control picture is that character")
            << QStringLiteral("\u2401") << QByteArray("\xE2\x90\x81");
        QTest::newRow("tab") << QStringLiteral("a\tb") << QByteArray("a\tb");
    }
    void typedCharactersAreStoredAsUtf8()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, bytes);
        Load({});
        // Keys as the keyboard delivers them: a pair of surrogates in one event.
        for (qsizetype i = 0; i < typed.size(); ++i) {
            const bool pair = typed[i].isHighSurrogate();
            Key(typed.mid(i, pair ? 2 : 1));
            if (pair)
                ++i;
        }
        QCOMPARE(f.Editor().PlainBytes(), bytes);
        QVERIFY(f.Editor().IsModified());
    }

    // Typing "α" and "ударе́ние" into a UTF-8 file and saving: only the typed
    // bytes are new, the mark and the line ends stay.
    void typingAndSavingChangesOnlyWhatWasTyped()
    {
        const QString path = dir.filePath(QStringLiteral("utf8.txt"));
        const QByteArray before
            = QByteArray("\xEF\xBB\xBF") + U(QStringLiteral("Первая строка\r\nвторая\nтретья\xFF\r\n"));
        QVERIFY(WriteBytes(path, before));
        Load(before);
        f.document.SetCurrentFile(path);
        Place(7);   // after "Первая "
        f.Editor().TypeText(QStringLiteral("α "));
        QTextCursor end(f.Editor().Document());
        end.movePosition(QTextCursor::End);
        f.Editor().SetTextCursor(end);
        f.Editor().TypeText(QStringLiteral("ударе\u0301ние"));
        QVERIFY(f.files->SaveDocument());
        QCOMPARE(ReadBytes(path),
                 QByteArray("\xEF\xBB\xBF")
                     + U(QStringLiteral("Первая α строка\r\nвторая\nтретья\xFF\r\nударе\u0301ние")));
        QVERIFY(!f.Editor().IsModified());
        QVERIFY(f.messages.isEmpty());
    }

    void clipboardCarriesUnicode()
    {
        Load(U(QStringLiteral("Ёж α 😀\r\n")) + "\xFF!");
        Place(0, 10);
        f.Editor().Copy();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Ёж α 😀\n\uFFFD!"));
        // Pasted text keeps every character, a line break becomes the file's.
        QApplication::clipboard()->setText(QStringLiteral("«中» \u2401\nβ"));
        Place(2, 3);
        f.Editor().Paste();
        QCOMPARE(f.Editor().PlainBytes(), U(QStringLiteral("Ёж«中» \u2401\r\nβα 😀\r\n")) + "\xFF!");
    }

    // Switching between UTF-8 and a single-byte page shows the same bytes
    // anew: nothing is modified, nothing changes when saved.
    void switchingShowsTheSameBytes_data()
    {
        QTest::addColumn<Encoding>("other");
        QTest::newRow("1251") << Win1251;
        QTest::newRow("866") << Dos866;
        QTest::newRow("KOI8-R") << Koi8r;
    }
    void switchingShowsTheSameBytes()
    {
        QFETCH(Encoding, other);
        const QByteArray bytes
            = QByteArray("\xEF\xBB\xBF") + U(QStringLiteral("Привет\r\nмир\n")) + "\xFF\x01";
        Load(bytes);
        const QString asUtf8 = f.Shown();
        SetEncoding(f.Editor(), f.document, other);
        QCOMPARE(f.Editor().DisplayEncoding(),
                 DisplayTableFor(other, ReadDisplayFontSettings(other).charSet));
        QVERIFY(f.Shown() != asUtf8);
        QCOMPARE(f.Shown().size(), bytes.size() - 1);   // one character a byte, CR LF one break
        QCOMPARE(f.Editor().PlainBytes(), bytes);
        QVERIFY(!f.Editor().IsModified());
        SetEncoding(f.Editor(), f.document, Utf8);
        QCOMPARE(f.Shown(), asUtf8);
        QCOMPARE(f.Editor().PlainBytes(), bytes);
        QVERIFY(!f.Editor().IsModified());

        // A document edited in a page is shown as UTF-8 from its new bytes.
        SetEncoding(f.Editor(), f.document, Win1251);
        QTextCursor end(f.Editor().Document());
        end.movePosition(QTextCursor::End);
        f.Editor().SetTextCursor(end);
        f.Editor().TypeText(QStringLiteral("Ж"));
        SetEncoding(f.Editor(), f.document, Utf8);
        QVERIFY(f.Editor().IsModified());
        QCOMPARE(f.Editor().PlainBytes(), bytes + '\xC6');
    }

    // Opening decides from the file's bytes: UTF-8 anywhere in the first
    // megabyte, byte-order mark or not; everything else goes to the guess
    // among the three pages, a UTF-8 file with one stray byte too. Whatever
    // the guess, the bytes are saved back as they came.
    void openingGuessesFromTheFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("utf8");
        const QByteArray russian = U(QStringLiteral("Съешь же ещё этих мягких французских булок.\r\n"));
        QTest::newRow("Russian") << russian << true;
        QTest::newRow("byte-order mark, ASCII after it") << QByteArray("\xEF\xBB\xBFplain\r\n") << true;
        QTest::newRow("first letter after 5000 bytes of ASCII") << QByteArray(5000, 'a') + russian << true;
        QTest::newRow("first letter after a megabyte of ASCII")
            << QByteArray(Utf8GuessLength, 'a') + russian << false;
        QTest::newRow("one stray byte") << russian + char(0xFF) + russian << false;
        QTest::newRow("cut in the middle of a letter") << russian + "\xD0" << true;
        QTest::newRow("Windows-1251") << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0") << false;
    }
    void openingGuessesFromTheFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, utf8);
        const QString path = dir.filePath(QStringLiteral("opened.txt"));
        QVERIFY(WriteBytes(path, bytes));
        QVERIFY(f.files->LoadDocument(path, PlainText));
        QCOMPARE(f.document.CurrentEncoding() == Utf8, utf8);
        QCOMPARE(f.Editor().CodePage(), f.document.CurrentEncoding());
        QCOMPARE(f.Editor().DisplayEncoding() == Utf8, utf8);
        QVERIFY(WriteBytes(path, "overwritten"));
        f.Editor().SetModified(true);
        f.answer = PromptAnswer::Yes;   // to overwriting what was written behind its back
        QVERIFY(f.files->SaveDocument());
        QCOMPARE(ReadBytes(path), bytes);
    }

    // Save As keeps a UTF-8 document's letters: as plain text in UTF-8, and
    // through RTF and back to plain text again in UTF-8.
    void saveAsKeepsTheLetters()
    {
        const QString text = QStringLiteral("Привет, α и ударе\u0301ние\r\n😀 конец");
        const QString source = dir.filePath(QStringLiteral("source.txt"));
        QVERIFY(WriteBytes(source, QByteArray("\xEF\xBB\xBF") + U(text)));
        QVERIFY(f.files->LoadDocument(source, PlainText));
        QCOMPARE(f.document.CurrentEncoding(), Utf8);

        const QString plain = dir.filePath(QStringLiteral("copy.txt"));
        f.fileChoice = FileChoice{plain, PlainText};
        f.files->SaveDocumentAs();
        QCOMPARE(ReadBytes(plain), QByteArray("\xEF\xBB\xBF") + U(text));

        const QString rich = dir.filePath(QStringLiteral("copy.rtf"));
        f.fileChoice = FileChoice{rich, RichText};
        f.files->SaveDocumentAs();
        QVERIFY(f.Editor().IsRich());
        QCOMPARE(f.Editor().Document()->toPlainText(), QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QVERIFY(ReadBytes(rich).startsWith("{\\rtf"));

        const QString back = dir.filePath(QStringLiteral("back.txt"));
        f.fileChoice = FileChoice{back, PlainText};
        f.files->SaveDocumentAs();
        QVERIFY(!f.Editor().IsRich());
        QCOMPARE(ReadBytes(back), U(text));
        QVERIFY(f.messages.isEmpty());
    }

    // A stray byte has no letter: in a rich document it is U+FFFD.
    void aStrayByteBecomesTheReplacementMarkInRichText()
    {
        Load(QByteArray("\xEF\xBB\xBF") + U(QStringLiteral("да")) + "\xFF");
        f.document.SetCurrentFile(dir.filePath(QStringLiteral("stray.txt")));
        f.fileChoice = FileChoice{dir.filePath(QStringLiteral("stray.rtf")), RichText};
        f.files->SaveDocumentAs();
        QCOMPARE(f.Editor().Document()->toPlainText(), QStringLiteral("да\uFFFD"));
    }

    // Bytes replaced as one undo step: what is not text (the display, the
    // byte-order mark, the line ends) goes back and forth with the text.
    void replacingBytesIsOneUndoStep_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<Encoding>("beforeDisplay");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<Encoding>("afterDisplay");
        QTest::newRow("page to UTF-8, mixed line ends")
            << QByteArray("\xCF\xF0\xE8\r\n\xE2\xE5\n\xF2\r") << Win1251
            << U(QStringLiteral("При\r\nве\nт\r")) << Utf8;
        QTest::newRow("the mark goes") << QByteArray("\xEF\xBB\xBF") + U(QStringLiteral("ёж")) << Utf8
                                       << QByteArray("\xB8\xE6") << Win1251;
        QTest::newRow("the mark comes") << QByteArray("ab") << Win1251 << QByteArray("\xEF\xBB\xBF" "ab") << Utf8;
        QTest::newRow("the same characters") << QByteArray("\xE0\xE1") << Win1251 << QByteArray("\xC1\xC2") << Koi8r;
        QTest::newRow("only the second half of a pair differs")
            << U(QStringLiteral("a😀b")) << Utf8 << U(QStringLiteral("a😁b")) << Utf8;
        QTest::newRow("stray bytes") << QByteArray("\xFF\xFE x \xFE\xFF") << Utf8
                                     << QByteArray("\xFF\xFE y \xFE\xFF") << Utf8;
        QTest::newRow("to nothing") << U(QStringLiteral("всё\r\n")) << Utf8 << QByteArray() << Utf8;
        QTest::newRow("from nothing") << QByteArray() << Utf8 << U(QStringLiteral("всё\r\n")) << Utf8;
    }
    void replacingBytesIsOneUndoStep()
    {
        QFETCH(QByteArray, before);
        QFETCH(Encoding, beforeDisplay);
        QFETCH(QByteArray, after);
        QFETCH(Encoding, afterDisplay);
        f.Editor().SetPlainBytes(before, beforeDisplay);
        const QString shownBefore = f.Shown();
        QList<bool> steps;
        f.Editor().ReplacePlainBytes(after, afterDisplay, [&](bool redone) { steps << redone; });
        QCOMPARE(f.Editor().PlainBytes(), after);
        QCOMPARE(f.Editor().DisplayEncoding(), afterDisplay);
        QVERIFY(f.Editor().IsModified());
        const QString shownAfter = f.Shown();
        f.Editor().SetPlainBytes(after, afterDisplay);
        QCOMPARE(shownAfter, f.Shown());   // as if loaded so

        f.Editor().SetPlainBytes(before, beforeDisplay);
        f.Editor().ReplacePlainBytes(after, afterDisplay, [&](bool redone) { steps << redone; });
        f.Editor().Document()->undo();
        QCOMPARE(f.Editor().PlainBytes(), before);
        QCOMPARE(f.Editor().DisplayEncoding(), beforeDisplay);
        QCOMPARE(f.Shown(), shownBefore);
        QVERIFY(!f.Editor().IsModified());
        QVERIFY(!f.Editor().Document()->isUndoAvailable());
        f.Editor().Document()->redo();
        QCOMPARE(f.Editor().PlainBytes(), after);
        QCOMPARE(f.Shown(), shownAfter);
        QCOMPARE(steps, (QList<bool>{false, true}));
    }

    // UTF-8 is shown in the Windows-1251 font, whatever character set that
    // font has, and never through a byte table.
    void usesTheWindows1251Font()
    {
        WriteSettingString(QStringLiteral("WinFont"), QStringLiteral("DejaVu Serif"));
        WriteSettingDword(QStringLiteral("WinHeight"), 14);
        WriteSettingDword(QStringLiteral("WinCharSet"), std::uint32_t(OemCharSet));
        Load(U(QStringLiteral("Ёж")));
        QCOMPARE(f.Editor().DisplayEncoding(), Utf8);
        QCOMPARE(f.Shown(), QStringLiteral("Ёж"));
        QCOMPARE(f.Editor().View()->font().families().value(0), QStringLiteral("DejaVu Serif"));
        QCOMPARE(f.Editor().View()->font().pointSize(), 14);
        QCOMPARE(DisplayTableFor(Utf8, RussianCharSet), Utf8);
        QCOMPARE(DefaultDisplayFaces(Utf8), DefaultDisplayFaces(Win1251));
    }
};

QTEST_MAIN(TestUtf8Editor)
#include "tst_utf8editor.moc"
