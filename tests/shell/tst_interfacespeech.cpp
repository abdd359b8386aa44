#include "core/AppState.h"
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
