#include "core/AppState.h"
#include "encodings/CodePages.h"
#include "shell/StatusBar.h"
#include "speech/Dictionary.h"
#include "support/Bytes.h"
#include "support/TestHome.h"
#include "support/TestWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>
#include <thread>

// What the dictionary has to tell reaches the window's status bar, from the
// thread that speaks, and stays readable while the reading writes part 6.
class TestDictionaryNotices : public QObject {
    Q_OBJECT

    // Applies the dictionary on a thread of its own, as a reading does.
    static QByteArray ApplyElsewhere(const QByteArray &text)
    {
        QByteArray out;
        std::thread([&] { out = ApplyDictionary(text); }).join();
        return out;
    }

private slots:
    void init()
    {
        ResetTestHome();
        AppState = AppStateRecord{};
        AppState.Dictionary = true;
        QDir().mkpath(QFileInfo(DictionaryPath()).absolutePath());
    }
    void cleanup() { AppState = AppStateRecord{}; }

    void noticeIsShownOverTheParts_data()
    {
        QTest::addColumn<QByteArray>("dictionary");
        QTest::addColumn<int>("notice");
        const QByteArray a = UnicodeToWin1251(QStringLiteral("а"));
        // Twenty rules that each double the letter.
        QTest::newRow("bounded") << (a + '=' + a + a + "\r\n").repeated(20) << int(DictionaryNotice::Bounded);
        QTest::newRow("refused") << QByteArray("x=y\r\n").repeated(900000) << int(DictionaryNotice::Refused);
    }
    void noticeIsShownOverTheParts()
    {
        QFETCH(QByteArray, dictionary);
        QFETCH(int, notice);
        QVERIFY(WriteBytes(DictionaryPath(), dictionary));
        TestWindow window;
        QVERIFY(window.CreateWindows());
        StatusBar *bar = window.StatusBarWindow();
        QVERIFY(bar->currentMessage().isEmpty());

        ApplyElsewhere(UnicodeToWin1251(QStringLiteral("а")).repeated(85));
        const QString text = DictionaryNoticeText(DictionaryNotice(notice), DictionaryPath());
        QTRY_COMPARE(bar->currentMessage(), text);
        // The reading's next portion does not take it away.
        window.SetStatusPart(StatusPart::Activity, QStringLiteral(" Читает:"));
        QCOMPARE(bar->currentMessage(), text);
        // Once per state of the file.
        bar->clearMessage();
        ApplyElsewhere(UnicodeToWin1251(QStringLiteral("а")).repeated(85));
        QTest::qWait(50);
        QVERIFY(bar->currentMessage().isEmpty());
    }

    void aGoneWindowIsNotReached()
    {
        const QByteArray a = UnicodeToWin1251(QStringLiteral("а"));
        QVERIFY(WriteBytes(DictionaryPath(), (a + '=' + a + a + "\r\n").repeated(20)));
        {
            TestWindow window;
            QVERIFY(window.CreateWindows());
        }
        ApplyElsewhere(a.repeated(85));
        QTest::qWait(50);   // a notice posted to a window that is gone would crash here
    }
};

QTEST_MAIN(TestDictionaryNotices)
#include "tst_dictionarynotices.moc"
