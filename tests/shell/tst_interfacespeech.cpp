#include "core/AppState.h"
#include "core/MainThread.h"
#include "editor/EditorControl.h"
#include "encodings/CodePages.h"
#include "reading/InterfaceSpeech.h"
#include "shell/StatusParts.h"
#include "shell/ToolBar.h"
#include "shell/ToolTipText.h"
#include "speech/SpeechObjects.h"
#include "support/RecordingEngine.h"
#include "support/TestHome.h"
#include "support/TestWindow.h"

#include <QHelpEvent>
#include <QToolButton>
#include <QTextDocument>
#include <QtTest>

class TestInterfaceSpeech : public QObject {
    Q_OBJECT
    RecordingEngine *engine = nullptr;
    TestWindow *window = nullptr;

    static QByteArray W(const char *utf8) { return UnicodeToWin1251(QString::fromUtf8(utf8)); }
    // A tool bar button's tip, as the bar reports it when shown.
    void SpeakToolTip(int command)
    {
        window->Speaking()->SpeakToolTip(SpokenTipText(CommandOf(command)));
    }
    void SpeakStatusWord(const QString &word) { window->Speaking()->SpeakStatusWord(word); }

private slots:
    void init()
    {
        ResetTestHome();
        AppState = AppStateRecord{};
        window = new TestWindow;
        QVERIFY(window->CreateWindows());
        auto e = std::make_unique<RecordingEngine>();
        engine = e.get();
        window->Speech().Engine = std::move(e);
        AppState.SpeechAvailable = true;
    }
    void cleanup()
    {
        window->Speech().Engine.reset();
        delete window;
        window = nullptr;
        AppState = AppStateRecord{};
    }

    void tipsAreSpokenWithSpeakHint()
    {
        AppState.SpeakHint = true;
        SpeakToolTip(19);
        SpeakToolTip(27);
        QCOMPARE(engine->texts, QList<QByteArray>({W("Кодировка windows"), W("Сохранить как")}));
        QCOMPARE(engine->resets, 2);
    }

    void aTipCutsOffSpeechEvenWithoutSpeakHint()
    {
        SpeakToolTip(19);
        QVERIFY(engine->texts.isEmpty());
        QCOMPARE(engine->resets, 1);
    }

    void aReadingIsNeverInterrupted()
    {
        AppState.SpeakHint = true;
        AppState.SpeakText = true;
        AppState.Speaking = true;
        SpeakToolTip(19);
        SpeakStatusWord(QStringLiteral(" Вставка"));
        QVERIFY(engine->texts.isEmpty());
        QCOMPARE(engine->resets, 0);
    }

    void withoutSpeechTipsStaySilent()
    {
        AppState.SpeakHint = true;
        AppState.SpeechAvailable = false;
        SpeakToolTip(7);
        QVERIFY(engine->texts.isEmpty());
    }

    void theInsertPartIsSpokenWithSpeakText()
    {
        UpdateInsertPart(*window);
        QVERIFY(engine->texts.isEmpty());
        QCOMPARE(engine->resets, 0);
        AppState.SpeakText = true;
        AppState.OverwriteMode = true;
        UpdateInsertPart(*window);
        QCOMPARE(engine->texts, QList<QByteArray>({W(" Замена")}));
        QCOMPARE(engine->resets, 1);
    }

    void typedWordsAreSpokenAsTheyEnd_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<QByteArray>>("spoken");
        QTest::newRow("Windows-1251") << 0 << QStringLiteral("слово. ") << QList<QByteArray>{W(" слово")};
        QTest::newRow("KOI8-R, heard as Windows-1251") << 2 << QStringLiteral("слово!") << QList<QByteArray>{W(" слово")};
        QTest::newRow("DOS 866, the last word waits")
            << 1 << QStringLiteral("мама мыла") << QList<QByteArray>{W(" мама")};
        QTest::newRow("a tab drops the word") << 0 << QStringLiteral("слово\t?") << QList<QByteArray>{};
    }
    void typedWordsAreSpokenAsTheyEnd()
    {
        QFETCH(int, page);
        QFETCH(QString, typed);
        QFETCH(QList<QByteArray>, spoken);
        Send(CommandOf(19 + page));
        AppState.SpeakText = true;
        window->Editor()->TypeText(typed);
        QCOMPARE(engine->texts, spoken);
        QCOMPARE(engine->resets, int(spoken.size()));   // each cuts off what was said before
    }

    void enterEndsATypedWord()
    {
        AppState.SpeakText = true;
        EditorControl *editor = window->Editor();
        editor->TypeText(QStringLiteral("слово"));
        QTest::keyClick(editor->View(), Qt::Key_Return);
        QCOMPARE(engine->texts, QList<QByteArray>({W(" слово")}));
        QCOMPARE(editor->Document()->blockCount(), 2);
    }

    void backspaceDropsATypedWord()
    {
        AppState.SpeakText = true;
        EditorControl *editor = window->Editor();
        editor->TypeText(QStringLiteral("привт"));
        QTest::keyClick(editor->View(), Qt::Key_Backspace);
        editor->TypeText(QStringLiteral("ет "));
        QCOMPARE(engine->texts, QList<QByteArray>({W(" ет")}));
        QCOMPARE(editor->Document()->toPlainText(), QStringLiteral("привет "));
    }

    // In rich text a letter Windows-1251 lacks is reduced, not a "?" that
    // would end the word early.
    void anAccentedLetterStaysInTheTypedWord()
    {
        AppState.SpeakText = true;
        EditorControl *editor = window->Editor();
        editor->SetRichDocument(new QTextDocument);
        editor->SetRich(true);
        editor->TypeText(QStringLiteral("кофé "));
        QCOMPARE(engine->texts, QList<QByteArray>({W(" кофe")}));
    }

    void typingIsNotCollectedDuringAReading()
    {
        AppState.SpeakText = true;
        AppState.Speaking = true;
        window->Editor()->TypeText(QStringLiteral("сло"));
        AppState.Speaking = false;
        window->Editor()->TypeText(QStringLiteral("во."));
        QCOMPARE(engine->texts, QList<QByteArray>({W(" во")}));
        AppState.SpeakText = false;
        window->Editor()->TypeText(QStringLiteral(" дом "));
        QCOMPARE(engine->texts.size(), 1);
    }

    void theCodePageIsNamedWhenItsFontApplies()
    {
        Send(Command::CodePageDos866);
        QVERIFY(engine->texts.isEmpty());   // only with "SpeakText"
        AppState.SpeakText = true;
        Send(Command::CodePageKoi8r);
        QCOMPARE(engine->texts, QList<QByteArray>({W("Кодировка koi8")}));
        QCOMPARE(engine->resets, 1);
        AppState.Speaking = true;
        Send(Command::CodePageWin1251);
        QCOMPARE(engine->texts.size(), 1);
        QCOMPARE(engine->resets, 1);
    }

    void aShownButtonTipIsSpoken()
    {
        AppState.SpeakHint = true;
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        ToolBar *bar = window->ToolBarWindow();
        QWidget *button = bar->widgetForAction(bar->ButtonAction(Command::NewDocument));
        QVERIFY(button);
        QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(button, &tip);
        QCOMPARE(engine->texts, QList<QByteArray>({W("Новый")}));
    }
};

QTEST_MAIN(TestInterfaceSpeech)
#include "tst_interfacespeech.moc"
