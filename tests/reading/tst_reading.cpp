// A document reading through a recording engine: what the engine is given,
// where the caret and the highlight go, the editor's state and the status bar.
#include "support/ReadingFixture.h"

#include "editor/EditorControl.h"
#include "editor/EditorSetup.h"
#include "encodings/CodePages.h"
#include "core/AppState.h"
#include "speech/Dictionary.h"
#include "reading/ReadingAloud.h"
#include "speech/SpeakString.h"
#include "speech/SpeechObjects.h"
#include "reading/TTSNotifySink.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {

QByteArray Cp(const QString &s)
{
    return UnicodeToWin1251(s);
}

void WriteDictionary(const QString &rules)
{
    QDir().mkpath(ProgramDirectory());
    QFile dict(DictionaryPath());
    QVERIFY(dict.open(QIODevice::WriteOnly));
    dict.write(UnicodeToWin1251(rules));
}

const QString Reading = QStringLiteral(" Читает:  Тестовый голос");

} // namespace

class TstReading : public QObject {
    Q_OBJECT

    ReadingFixture fx_;
    RecordingEngine *engine_ = nullptr;

    EditorControl &Editor() { return *fx_.editor; }

    void Load(const QString &text, int caret = 0)
    {
        Editor().SetPlainBytes(Cp(text), Win1251);
        QTextCursor c = Editor().TextCursor();
        c.setPosition(caret);
        Editor().SetTextCursor(c);
    }
    int Caret() { return Editor().TextCursor().position(); }
    // The range painted in the reading colour, or (-1, -1) when none is.
    QPair<int, int> Highlight()
    {
        QPair<int, int> found{-1, -1};
        for (const auto &s : Editor().ExtraSelections())
            if (s.format.foreground().color() == QColor(0, 0, 255))
                found = {s.cursor.selectionStart(), s.cursor.selectionEnd()};
        return found;
    }
    QList<QByteArray> Heard() { return engine_->texts; }

private slots:
    void init()
    {
        fx_.SetUp();
        fx_.GiveRecordingEngine();
        engine_ = fx_.engine;
    }
    void cleanup()
    {
        fx_.TearDown();
        QApplication::processEvents();
        engine_ = nullptr;
    }

    void fullReading()
    {
        Load(QStringLiteral("Да. Нет.\r\n  Это длинное предложение."));
        fx_.reading->StartReading();
        QVERIFY(AppState.Speaking);
        QCOMPARE(Heard(), QList<QByteArray>{Cp("Да. Нет.")});
        QCOMPARE(Highlight(), qMakePair(0, 8));
        QCOMPARE(Caret(), 0);
        QVERIFY(Editor().IsReadOnly());
        QCOMPARE(fx_.host.Activity(), QString());

        engine_->TriggerAudioStart();
        QCOMPARE(fx_.host.Activity(), Reading);
        engine_->TriggerAudioStop();
        // The line break is one character in the editor and CR LF for the engine.
        QCOMPARE(Heard().value(1), Cp("\r\n  Это длинное предложение."));
        QCOMPARE(Highlight(), qMakePair(8, 35));
        QCOMPARE(Caret(), 11);   // on "Э", past the break and the two spaces
        QVERIFY(Editor().IsReadOnly());

        engine_->TriggerAudioStart();
        engine_->TriggerAudioStop();
        QCOMPARE(Heard().size(), 2);
        QVERIFY(!AppState.Speaking);
        QVERIFY(!Editor().IsReadOnly());
        QCOMPARE(Highlight(), qMakePair(-1, -1));
        QCOMPARE(fx_.host.Activity(), QString());
        QCOMPARE(Caret(), 11);
        // The highlight is no edit.
        QVERIFY(!Editor().IsModified());
        QVERIFY(!Editor().Document()->isUndoAvailable());
    }

    void startsAtSelectionStart()
    {
        Load(QStringLiteral("Первое длинное предложение. Второе длинное предложение."));
        QTextCursor c = Editor().TextCursor();
        c.setPosition(28);
        c.setPosition(35, QTextCursor::KeepAnchor);
        Editor().SetTextCursor(c);
        fx_.reading->StartReading();
        QCOMPARE(Heard(), QList<QByteArray>{Cp("Второе длинное предложение.")});
        QCOMPARE(Highlight(), qMakePair(28, 55));
        QCOMPARE(Editor().TextCursor().hasSelection(), false);
    }

    void caretAtTheEnd()
    {
        const QString text = QStringLiteral("Одно предложение.");
        Load(text, int(text.size()));
        fx_.reading->StartReading();
        QVERIFY(Heard().isEmpty());
        QVERIFY(!AppState.Speaking);
        QVERIFY(!Editor().IsReadOnly());
    }

    void secondCommandsRefused()
    {
        Load(QStringLiteral("Первое длинное предложение. Второе длинное предложение."));
        QApplication::clipboard()->setText(QStringLiteral("Буфер"));
        fx_.reading->StartReading();
        fx_.reading->StartReading();
        fx_.reading->ReadClipboard();
        QCOMPARE(Heard().size(), 1);
        QVERIFY(!AppState.ReadingClipboard);
        // Paste is refused while reading.
        Editor().Paste();
        QCOMPARE(Editor().PlainBytes(),
                 Cp("Первое длинное предложение. Второе длинное предложение."));
    }

    void stopMidway()
    {
        Load(QStringLiteral("Первое длинное предложение. Второе длинное предложение. "
                            "Третье длинное предложение."));
        fx_.reading->StartReading();
        engine_->TriggerAudioStart();
        engine_->TriggerAudioStop();
        QCOMPARE(Heard().size(), 2);
        QVERIFY(fx_.reading->StopReading());
        QCOMPARE(engine_->resets, 1);
        QVERIFY(!AppState.Speaking);
        QVERIFY(!Editor().IsReadOnly());
        QCOMPARE(Highlight(), qMakePair(-1, -1));
        QCOMPARE(Caret(), 28);   // where the last portion put it
        // The engine's AudioStop after the reset moves nothing on.
        engine_->TriggerAudioStop();
        QCOMPARE(Heard().size(), 2);
        QCOMPARE(fx_.host.Activity(), QString());

        // A new reading right after the stop is not pushed on by that AudioStop.
        fx_.reading->StartReading();
        engine_->TriggerAudioStart();
        engine_->TriggerAudioStop();
        QCOMPARE(Heard().size(), 4);
        QVERIFY(AppState.Speaking);
    }

    void staleStopAfterQuickRestart()
    {
        Load(QStringLiteral("Первое длинное предложение. Второе длинное предложение. "
                            "Третье длинное предложение."));
        fx_.reading->StartReading();
        engine_->TriggerAudioStart();
        QVERIFY(fx_.reading->StopReading());
        fx_.reading->StartReading();   // before the reset's AudioStop has come
        QCOMPARE(Heard().size(), 2);
        engine_->TriggerAudioStop();   // the reset's
        QCOMPARE(Heard().size(), 2);
        QCOMPARE(Highlight(), qMakePair(0, 27));
        engine_->TriggerAudioStart();
        engine_->TriggerAudioStop();
        QCOMPARE(Heard().size(), 3);
        QCOMPARE(Heard().last(), Cp(" Второе длинное предложение."));
    }

    void failingReset()
    {
        Load(QStringLiteral("Первое длинное предложение. Второе длинное предложение."));
        fx_.reading->StartReading();
        engine_->failAudioReset = true;
        QVERIFY(!fx_.reading->StopReading());
        QVERIFY(AppState.Speaking);
        QVERIFY(Editor().IsReadOnly());
        engine_->failAudioReset = false;
        QVERIFY(fx_.reading->StopReading());
        QVERIFY(!AppState.Speaking);
    }

    void failingTextDataWaitsForStop()
    {
        Load(QStringLiteral("Первое длинное предложение. Второе длинное предложение."));
        engine_->failTextData = true;
        fx_.reading->StartReading();
        QVERIFY(AppState.Speaking);
        QCOMPARE(Highlight(), qMakePair(0, 27));
        QVERIFY(fx_.reading->StopReading());
        QVERIFY(!AppState.Speaking);
        QVERIFY(!Editor().IsReadOnly());
    }

    void withoutEngine()
    {
        Load(QStringLiteral("Первое длинное предложение."));
        fx_.speech.Engine.reset();
        engine_ = nullptr;
        fx_.reading->StartReading();
        QVERIFY(!AppState.Speaking);
        QVERIFY(!Editor().IsReadOnly());
        QVERIFY(!fx_.reading->StopReading());
        QVERIFY(!SpeakString(fx_.speech, "текст", Win1251));
        QApplication::clipboard()->setText(QStringLiteral("Буфер"));
        fx_.reading->ReadClipboard();
        QVERIFY(!AppState.Speaking);
    }

    void silentPortionSkipped()
    {
        Load(QStringLiteral("Первое длинное предложение.\r\n-----------------------.\r\n"
                            "Второе длинное предложение."));
        fx_.reading->StartReading();
        engine_->TriggerAudioStart();
        engine_->TriggerAudioStop();
        // The line of dashes is shown as any portion, but not sent.
        QCOMPARE(Heard().size(), 1);
        QCOMPARE(Highlight(), qMakePair(27, 52));
        QCOMPARE(Caret(), 28);
        QTRY_COMPARE(Heard().size(), 2);
        QCOMPARE(Heard().last(), Cp("\r\nВторое длинное предложение."));
        QCOMPARE(Caret(), 53);
        engine_->TriggerAudioStart();
        engine_->TriggerAudioStop();
        QVERIFY(!AppState.Speaking);
    }

    void silentPortionAtTheEnd()
    {
        Load(QStringLiteral("Первое длинное предложение.\r\n\r\n      ...   \r\n"));
        fx_.reading->StartReading();
        engine_->TriggerAudioStart();
        engine_->TriggerAudioStop();
        QTRY_VERIFY(!AppState.Speaking);
        QCOMPARE(Heard().size(), 1);
        QVERIFY(!Editor().IsReadOnly());
    }

    void stopDuringSkippedPortion()
    {
        Load(QStringLiteral("Первое длинное предложение.\r\n-----------------------.\r\n"
                            "Второе длинное предложение."));
        fx_.reading->StartReading();
        engine_->TriggerAudioStart();
        engine_->TriggerAudioStop();
        QVERIFY(fx_.reading->StopReading());
        QTest::qWait(20);
        QCOMPARE(Heard().size(), 1);
        QVERIFY(!AppState.Speaking);
    }

    void dictionaryChangesOnlyWhatIsHeard()
    {
        AppState.Dictionary = true;
        WriteDictionary(QStringLiteral("// правило\r\nНет=Не-а\r\n"));
        Load(QStringLiteral("Да. Нет. Это длинное предложение."));
        fx_.reading->StartReading();
        QCOMPARE(Heard(), QList<QByteArray>{Cp("Да. Не-а.")});
        QCOMPARE(Highlight(), qMakePair(0, 8));
        QCOMPARE(Editor().PlainBytes(), Cp("Да. Нет. Это длинное предложение."));
    }

    void otherCodePage()
    {
        // A DOS 866 document: the engine hears Windows-1251.
        const QByteArray text = FromWin1251(Cp("Текст в другой кодировке."), Dos866);
        fx_.document.SetCurrentEncoding(Dos866);
        Editor().SetPlainBytes(text, Dos866);
        fx_.reading->StartReading();
        QCOMPARE(Heard(), QList<QByteArray>{Cp("Текст в другой кодировке.")});
    }

    void clipboardReading()
    {
        Load(QStringLiteral("Документ."));
        // What Windows-1251 lacks is no "?", which would end a sentence.
        QApplication::clipboard()->setText(QStringLiteral("Привет ✓ ми\u0301р. Второе."));
        fx_.reading->ReadClipboard();
        QCOMPARE(Heard(), QList<QByteArray>{Cp("Привет   мир. Второе.")});
        QVERIFY(AppState.Speaking);
        QVERIFY(AppState.ReadingClipboard);
        QVERIFY(!Editor().IsReadOnly());
        QCOMPARE(Highlight(), qMakePair(-1, -1));
        engine_->TriggerAudioStart();
        QCOMPARE(fx_.host.Activity(), Reading);
        engine_->TriggerAudioStop();
        QVERIFY(!AppState.Speaking);
        QVERIFY(!AppState.ReadingClipboard);
        QCOMPARE(fx_.host.Activity(), QString());
        QCOMPARE(Heard().size(), 1);

        // Refused by the engine: no reading.
        engine_->failTextData = true;
        fx_.reading->ReadClipboard();
        QVERIFY(!AppState.Speaking);
        QVERIFY(!AppState.ReadingClipboard);
    }

    void clipboardThroughDictionaryAndStop()
    {
        AppState.Dictionary = true;
        WriteDictionary(QStringLiteral("мир=свет\r\n"));
        QApplication::clipboard()->setText(QStringLiteral("Привет, мир"));
        fx_.reading->ReadClipboard();
        QCOMPARE(Heard(), QList<QByteArray>{Cp("Привет, свет")});
        engine_->TriggerAudioStart();
        QVERIFY(fx_.reading->StopReading());
        QVERIFY(!AppState.Speaking);
        QVERIFY(!AppState.ReadingClipboard);
    }

    void statusWhileRecording()
    {
        Load(QStringLiteral("Первое длинное предложение."));
        AppState.Recording = true;
        int stops = 0;
        fx_.reading->SetRecordingStop([&] { ++stops; AppState.Recording = false; });
        fx_.host.SetStatusPart(StatusPart::Activity, QStringLiteral("00:01"));
        fx_.reading->StartReading();
        engine_->TriggerAudioStart();
        QCOMPARE(fx_.host.Activity(), QStringLiteral("00:01"));
        engine_->TriggerAudioStop();
        QVERIFY(!AppState.Speaking);
        QCOMPARE(stops, 1);
    }

    void richDocument()
    {
        Editor().SetRich(true);
        auto *doc = new QTextDocument;
        doc->setHtml(QStringLiteral("<p>Первый абзац, <b>довольно</b> длинный.</p>"
                                    "<p>Второй абза\u0301ц тоже, café.</p>"));
        Editor().SetRichDocument(doc);
        fx_.reading->StartReading();
        QCOMPARE(Heard(), QList<QByteArray>{Cp("Первый абзац, довольно длинный.")});
        QCOMPARE(Highlight(), qMakePair(0, 31));
        engine_->TriggerAudioStart();
        engine_->TriggerAudioStop();
        // The stress mark is not heard, é is heard as e, neither as "?".
        QCOMPARE(Heard().value(1), Cp("\r\nВторой абзац тоже, cafe."));
        QCOMPARE(Caret(), 32);
        engine_->TriggerAudioStart();
        engine_->TriggerAudioStop();
        QVERIFY(!AppState.Speaking);
        QVERIFY(!Editor().IsReadOnly());
        QVERIFY(!Editor().IsModified());
        QVERIFY(!Editor().Document()->isUndoAvailable());
    }

    void portionHeldOnLineDelta_data()
    {
        QTest::addColumn<bool>("rich");
        QTest::addColumn<bool>("wrap");
        QTest::newRow("plain, no wrap") << false << false;
        QTest::newRow("plain, word wrap") << false << true;
        QTest::newRow("rich, no wrap") << true << false;
        QTest::newRow("rich, word wrap") << true << true;
    }
    void portionHeldOnLineDelta()
    {
        QFETCH(bool, rich);
        QFETCH(bool, wrap);
        QStringList lines;
        for (int i = 0; i < 200; ++i)
            lines << QStringLiteral("Строка номер %1 с достаточно длинным текстом, чтобы при "
                                    "переносе по словам занять не одну строку экрана.")
                         .arg(i);
        if (rich) {
            Editor().SetRich(true);
            auto *doc = new QTextDocument;
            doc->setPlainText(lines.join(u'\n'));
            Editor().SetRichDocument(doc);
        } else {
            Load(lines.join(QStringLiteral("\r\n")));
        }
        Editor().SetWordWrap(wrap);
        fx_.window->resize(500, 400);
        Editor().resize(500, 400);
        fx_.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(fx_.window.get()));
        const QTextBlock target = Editor().Document()->findBlockByNumber(120);
        QTextCursor c = Editor().TextCursor();
        c.setPosition(target.position());
        Editor().SetTextCursor(c);
        fx_.reading->StartReading();
        QApplication::processEvents();
        QCOMPARE(Caret(), target.position());
        // The caret's screen line is the seventh from the top.
        const int lineHeight = Editor().CursorRect(Editor().TextCursor()).height();
        const int top = Editor().CursorRect(Editor().TextCursor()).top();
        QVERIFY2(qAbs(top - 6 * lineHeight) <= lineHeight / 2,
                 qPrintable(QStringLiteral("caret top %1, line %2").arg(top).arg(lineHeight)));
        QVERIFY(Editor().View()->verticalScrollBar()->value() > 0);
    }
};

QTEST_MAIN(TstReading)
#include "tst_reading.moc"
