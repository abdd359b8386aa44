// A whole reading through the embedded engine on the private sound server:
// the portions follow one another on the engine's AudioStop and the reading
// ends by itself.
#include "support/Bytes.h"
#include "support/MonitorCapture.h"
#include "support/ReadingFixture.h"

#include "editor/DocumentFiles.h"
#include "editor/EditorControl.h"
#include "editor/EditorSetup.h"
#include "encodings/CodePages.h"
#include "core/AppState.h"
#include "reading/EngineSelection.h"
#include "reading/ReadingAloud.h"
#include "reading/ReadingView.h"
#include "speech/SpeakString.h"
#include "speech/SpeechObjects.h"
#include "speech/SpeechVolume.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

Q_DECLARE_METATYPE(Encoding)

class TstReadAloud : public QObject {
    Q_OBJECT
private slots:
    // A file opened as the user opens it; in UTF-8 with and without its
    // byte-order mark, and with a stress mark the engine must not hear.
    void readsToTheEnd_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Encoding>("encoding");
        const QString text = QStringLiteral("Первое предложение этого текста. Второе предложение чуть длиннее первого. "
                                            "И третье, после\u0301днее предложение.");
        QTest::newRow("Windows-1251") << UnicodeToWin1251(QString(text).remove(QChar(0x0301))) << Win1251;
        QTest::newRow("UTF-8") << text.toUtf8() << Utf8;
        QTest::newRow("UTF-8 with its mark") << "\xEF\xBB\xBF" + text.toUtf8() << Utf8;
    }
    void readsToTheEnd()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Encoding, encoding);
        ReadingFixture fx;
        fx.SetUp();
        QComboBox list;
        QVERIFY2(fx.SetUpSpeech(&list), "no speech: run under scripts/with-pulse");
        SetSpeechVolume(255);
        fx.speech.EngineAttributes->SpeedSet(255);   // fastest: a short test

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("reading.txt"));
        QVERIFY(WriteBytes(path, bytes));
        DocumentFiles files(*fx.editor, fx.document, fx.host);
        QVERIFY(files.LoadDocument(path, PlainText));
        QCOMPARE(fx.document.CurrentEncoding(), encoding);
        const ReadingView view(*fx.editor, fx.document);
        const QString text = view.ReadingText(0, view.ReadingTextLength());
        QCOMPARE(SpokenForm(view.ReadingBytes(text), encoding),
                 UnicodeToWin1251(QString(text).remove(QChar(0x0301))));
        QVERIFY(!SpokenForm(view.ReadingBytes(text), encoding).contains('?'));

        MonitorCapture capture;
        QVERIFY(capture.Start());
        QTest::qWait(200);

        // What the reading shows over time.
        QList<ReadingAloud::PortionRange> shown;
        bool statusSeen = false;
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            if (shown.isEmpty() || shown.last().start != fx.reading->LastPortion().start)
                if (AppState.Speaking)
                    shown << fx.reading->LastPortion();
            statusSeen |= fx.host.Activity().startsWith(QStringLiteral(" Читает:  "));
        });
        sampler.start(5);

        QElapsedTimer clock;
        clock.start();
        fx.reading->StartReading();
        QVERIFY(AppState.Speaking);
        QVERIFY(QTest::qWaitFor([] { return !AppState.Speaking; }, 30000));
        const qint64 took = clock.elapsed();
        sampler.stop();
        QTest::qWait(200);
        const auto samples = capture.Stop();

        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[0].start, 0);
        QCOMPARE(shown[1].start, 32);
        QCOMPARE(shown[2].end, qsizetype(text.size()));
        QVERIFY(statusSeen);
        QVERIFY(!fx.editor->IsReadOnly());
        QTRY_COMPARE(fx.host.Activity(), QString());
        // Three sentences take a while to say even at the fastest speed.
        QVERIFY2(took > 1000, qPrintable(QString::number(took)));
        QVERIFY(MonitorCapture::Rms(samples, 0, samples.size()) > 100);

        fx.TearDown();
    }
};

QTEST_MAIN(TstReadAloud)
#include "tst_readaloud.moc"
