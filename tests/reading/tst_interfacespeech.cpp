#include "shell/StatusBar.h"
#include "shell/StatusParts.h"
#include "shell/ToolBar.h"
#include "encodings/CodePages.h"
#include "core/AppState.h"
#include "reading/InterfaceSpeech.h"
#include "shell/MainWindow.h"
#include "speech/SpeechObjects.h"
#include "support/RecordingEngine.h"
#include "support/TestHome.h"

#include <QHelpEvent>
#include <QToolButton>
#include <QtTest>

class TestInterfaceSpeech : public QObject {
    Q_OBJECT
    TRecordingEngine *engine = nullptr;

    static QByteArray W(const char *utf8) { return UnicodeToWin1251(QString::fromUtf8(utf8)); }

private slots:
    void init()
    {
        ResetTestHome();
        AppState = AppStateRecord{};
        auto e = std::make_unique<TRecordingEngine>();
        engine = e.get();
        SpeechObjects.Engine = std::move(e);
        AppState.SpeechAvailable = true;
    }
    void cleanup()
    {
        SpeechObjects.Engine.reset();
        delete AppState.MainWindow;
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
        AppState.MainWindow = new TMainWindow;
        QVERIFY(CreateStatusBar());
        UpdateInsertPart();
        QVERIFY(engine->texts.isEmpty());
        QCOMPARE(engine->resets, 0);
        AppState.SpeakText = true;
        AppState.OverwriteMode = true;
        UpdateInsertPart();
        QCOMPARE(engine->texts, QList<QByteArray>({W(" Замена")}));
        QCOMPARE(engine->resets, 1);
    }

    void aShownButtonTipIsSpoken()
    {
        AppState.MainWindow = new TMainWindow;
        QVERIFY(CreateToolBar());
        AppState.SpeakHint = true;
        AppState.MainWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(AppState.MainWindow));
        auto *bar = qobject_cast<TToolBar *>(AppState.ToolBarWindow);
        QWidget *button = bar->widgetForAction(bar->ButtonAction(7));
        QVERIFY(button);
        QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(button, &tip);
        QCOMPARE(engine->texts, QList<QByteArray>({W("Новый")}));
    }
};

QTEST_MAIN(TestInterfaceSpeech)
#include "tst_interfacespeech.moc"
