// The options dialog through the real main window, on an X server of the
// test's own with a window manager: opened with Ctrl+P, its hotkeys free
// while it is open, and what OK stores in effect at once and after a restart.
#include "core/AppState.h"
#include "core/MainThread.h"
#include "core/Settings.h"
#include "dialogs/HotkeyField.h"
#include "dialogs/OptionsDialog.h"
#include "editor/EditorControl.h"
#include "encodings/CodePages.h"
#include "reading/RecordingControl.h"
#include "recording/AutomaticStop.h"
#include "recording/Id3Tag.h"
#include "recording/Mp3Writer.h"
#include "shell/TrayIcon.h"
#include "support/Desktop.h"
#include "support/Mp3Probe.h"
#include "support/SpeakingWindow.h"
#include "support/TestHome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>
#include <QtTest>

namespace {

constexpr std::uint32_t F9 = 120, F11 = 122, CtrlAltR = 0x0652;

template <typename T> T *Find(const QWidget &dialog, const QString &name)
{
    for (T *w : dialog.findChildren<T *>())
        if (w->accessibleName() == name)
            return w;
    return nullptr;
}

// Runs `act` on the options dialog as soon as something opens it, within
// the dialog's own event loop; a dialog `act` leaves open is cancelled, so
// that a failing check never leaves the test waiting.
void WhenOptionsOpen(std::function<void(OptionsDialog &)> act, bool &done)
{
    done = false;
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act, &done] {
        auto *dialog = qobject_cast<OptionsDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        act(*dialog);
        if (dialog->isVisible())
            dialog->reject();
        done = true;
    });
    timer->start();
}

bool AllReleased(const GlobalHotkeys &hotkeys)
{
    for (int id = GlobalHotkeys::FirstId; id < GlobalHotkeys::FirstId + GlobalHotkeys::Count; ++id)
        if (hotkeys.IsRegistered(id))
            return false;
    return true;
}

} // namespace

class TestWindowOptions : public QObject {
    Q_OBJECT

    WindowManager manager_;
    OtherProgram other_;
    std::unique_ptr<TestWindow> window_;
    RecordingEngine *engine_ = nullptr;
    QString mp3_;

    // The window through start-up with a document to read, active.
    bool Start(bool freshUser = true)
    {
        if (freshUser) {
            ResetTestHome();
            mp3_ = TestHome() + QStringLiteral("/out/options.mp3");
            QDir().mkpath(TestHome() + QStringLiteral("/out"));
            Set<Setting::Mp3File>(mp3_);
            Set<Setting::Mp3Buffer>(16);
        }
        AppState = AppStateRecord{};
        window_ = StartSpeakingWindow();
        engine_ = window_ ? RecordingEngineOf(*window_) : nullptr;
        if (!engine_ || !AppState.SpeechAvailable)
            return false;
        window_->Editor()->SetPlainBytes(UnicodeToWin1251(QStringLiteral("Да. Нет. Это длинное предложение.")),
                                         Win1251);
        return Activate();
    }
    bool Activate()
    {
        window_->activateWindow();
        return QTest::qWaitForWindowActive(window_.get());
    }

    // A hotkey pressed while another program has the focus reads.
    bool ReadsWith(const QString &keys)
    {
        const qsizetype before = engine_->texts.size();
        if (!OtherProgram::Focus() || !PressKeys(keys))
            return false;
        const bool read = QTest::qWaitFor([&] { return engine_->texts.size() > before; }, 5000);
        PressKeys(QStringLiteral("F12"));
        return read && QTest::qWaitFor([] { return !AppState.Speaking; }, 5000);
    }
    bool ReadsNothingWith(const QString &keys)
    {
        const qsizetype before = engine_->texts.size();
        if (!OtherProgram::Focus() || !PressKeys(keys))
            return false;
        QTest::qWait(300);
        return engine_->texts.size() == before && !AppState.Speaking;
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(manager_.Start());
        QVERIFY(other_.Start());
    }
    void cleanup()
    {
        window_.reset();
        engine_ = nullptr;
        AppState = AppStateRecord{};
    }

    // Open, the six keys are free: one pressed reaches the dialog, not the
    // reading, and a field records it. Cancel registers what the fields
    // show, for this run only.
    void hotkeysFreeWhileOpenAndCancelAppliesThem()
    {
        QVERIFY(Start());
        QVERIFY(window_->Hotkeys()->IsRegistered(HotkeySpeak));
        bool done = false;
        WhenOptionsOpen(
            [this](OptionsDialog &dialog) {
                QVERIFY(QTest::qWaitForWindowActive(&dialog));
                QCOMPARE(dialog.parentWidget(), window_.get());
                QVERIFY(AllReleased(*window_->Hotkeys()));
                QVERIFY(PressKeys(QStringLiteral("F11")));
                QTest::qWait(300);
                QVERIFY(engine_->texts.isEmpty());
                HotkeyField *read = Find<HotkeyField>(dialog, QStringLiteral("Читать:"));
                read->setFocus();
                QTRY_VERIFY(read->hasFocus());
                QVERIFY(PressKeys(QStringLiteral("F9")));
                QTRY_COMPARE(read->text(), QStringLiteral("F9"));
                QVERIFY(AllReleased(*window_->Hotkeys()));
                QTest::mouseClick(Find<QPushButton>(dialog, QStringLiteral("Отмена")), Qt::LeftButton);
            },
            done);
        QVERIFY(PressKeys(QStringLiteral("ctrl+p")));
        QTRY_VERIFY_WITH_TIMEOUT(done, 20000);

        QVERIFY(window_->Hotkeys()->IsRegistered(HotkeySpeak));
        QVERIFY(window_->Hotkeys()->IsRegistered(HotkeyStop));
        QCOMPARE(AppState.hotSpeak, std::uint16_t(F9));
        QCOMPARE(Get<Setting::hotSpeak>(), F11);
        QVERIFY(ReadsWith(QStringLiteral("F9")));
        QVERIFY(ReadsNothingWith(QStringLiteral("F11")));
    }

    // "..." opens where the recording would go: a relative name beside the
    // document, or in the home folder for a new one.
    void chooserOfTheRecordingFile_data()
    {
        QTest::addColumn<QString>("document");   // empty: a new document
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("folder");     // relative to the test's home; "~": the home folder
        QTest::newRow("new document") << QString() << "file.mp3" << "~";
        QTest::newRow("beside the document") << "books/Книга.txt" << "file.mp3" << "books";
        QTest::newRow("a path of its own") << "books/Книга.txt" << "" << "out";
    }
    void chooserOfTheRecordingFile()
    {
        QFETCH(QString, document);
        QFETCH(QString, current);
        QFETCH(QString, folder);
        ResetTestHome();
        const QString home = TestHome() + QLatin1Char('/');
        QVERIFY(QDir().mkpath(home + QStringLiteral("books")) && QDir().mkpath(home + QStringLiteral("out")));
        if (current.isEmpty())
            current = home + QStringLiteral("out/Запись.mp3");
        MainWindow window;
        QVERIFY(window.CreateWindows());
        if (!document.isEmpty())
            window.Document().SetCurrentFile(home + document);
        QString title, suffix, directory, selected;
        QStringList filters;
        bool confirms = false;
        QTimer probe;
        probe.setInterval(20);
        connect(&probe, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            probe.stop();
            title = dialog->windowTitle();
            filters = dialog->nameFilters();
            suffix = dialog->defaultSuffix();
            directory = dialog->directory().absolutePath();
            selected = dialog->selectedFiles().value(0);
            confirms = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            // Typed over the proposed name, without the extension.
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (name)
                name->setText(home + QStringLiteral("out/выбрано"));
            static_cast<QDialog *>(dialog)->accept();
        });
        probe.start();
        const std::optional<QString> chosen = window.ChooseRecordingFile(current);
        QCOMPARE(title, QStringLiteral("Сохранить как"));
        QCOMPARE(filters, QStringList{QStringLiteral("Звуковые файлы (*.mp3)")});
        QCOMPARE(suffix, QStringLiteral("mp3"));
        QVERIFY(confirms);
        const QString expected = folder == QLatin1String("~") ? QDir::homePath() : home + folder;
        QCOMPARE(directory, QDir(expected).absolutePath());
        QCOMPARE(QFileInfo(selected).fileName(), QFileInfo(current).fileName());
        QVERIFY(chosen);
        QCOMPARE(*chosen, home + QStringLiteral("out/выбрано.mp3"));
    }

    // The user sets the read hotkey to Ctrl+Alt+R, ticks "Минимизировать в
    // трей", the automatic stop at 00:30:00 and the format stereo 128, and
    // presses OK: each is in effect at once and after a restart.
    void changesTakeEffectAtOnceAndSurviveARestart()
    {
        TrayHost tray;
        QVERIFY(tray.Start());
        QVERIFY(Start());
        bool done = false;
        WhenOptionsOpen(
            [](OptionsDialog &dialog) {
                QVERIFY(QTest::qWaitForWindowActive(&dialog));
                HotkeyField *read = Find<HotkeyField>(dialog, QStringLiteral("Читать:"));
                read->setFocus();
                QTRY_VERIFY(read->hasFocus());
                QVERIFY(PressKeys(QStringLiteral("ctrl+alt+r")));
                QTRY_COMPARE(read->text(), QStringLiteral("Ctrl+Alt+R"));

                QCheckBox *toTray = Find<QCheckBox>(dialog, QStringLiteral("Минимизировать в трей"));
                QTest::mouseClick(toTray, Qt::LeftButton, {}, QPoint(8, toTray->height() / 2));
                QVERIFY(toTray->isChecked());
                QCheckBox *autoStop = Find<QCheckBox>(dialog, QStringLiteral("Автостоп через"));
                QTest::mouseClick(autoStop, Qt::LeftButton, {}, QPoint(8, autoStop->height() / 2));
                QVERIFY(autoStop->isChecked());
                QTimeEdit *time = Find<QTimeEdit>(dialog, QStringLiteral("Автостоп через"));
                time->setFocus(Qt::TabFocusReason);
                QTRY_VERIFY(time->hasFocus());
                QVERIFY(RunTool(QStringLiteral("xdotool"), {"type", "--delay", "50", "003000"}));
                QTRY_COMPARE(time->text(), QStringLiteral("00:30:00"));
                QComboBox *format = Find<QComboBox>(dialog, QStringLiteral("Формат"));
                format->setFocus();
                QTRY_VERIFY(format->hasFocus());
                QVERIFY(PressKeys(QStringLiteral("Home")));
                QTRY_COMPARE(format->currentText(), QStringLiteral("Stereo, 128kbps"));

                QTest::mouseClick(Find<QPushButton>(dialog, QStringLiteral("OK")), Qt::LeftButton);
                QVERIFY(!dialog.isVisible());
            },
            done);
        QVERIFY(PressKeys(QStringLiteral("ctrl+p")));
        QTRY_VERIFY_WITH_TIMEOUT(done, 30000);
        QVERIFY(!QTest::currentTestFailed());

        auto inEffect = [&] {
            // The hotkey reads, the old one no longer.
            QCOMPARE(AppState.hotSpeak, std::uint16_t(CtrlAltR));
            QVERIFY(ReadsWith(QStringLiteral("ctrl+alt+r")));
            QVERIFY(ReadsNothingWith(QStringLiteral("F11")));
            // Minimizing goes into the tray.
            QVERIFY(PressKeys(QStringLiteral("ctrl+F5")));
            QTRY_VERIFY(!window_->isVisible());
            QVERIFY(window_->Tray()->IsShown());
            QVERIFY(PressKeys(QStringLiteral("ctrl+F6")));
            QTRY_VERIFY(window_->isVisible());
            // A recording stops itself after half an hour and is stereo at
            // 128 kbit/s.
            QFile::remove(mp3_);
            window_->Recording()->StartRecording();
            QVERIFY(AppState.Recording);
            Mp3Writer *recorder = window_->Recording()->Recorder();
            QVERIFY(recorder->Job().automaticStop->Due(1800));
            QVERIFY(!recorder->Job().automaticStop->Due(1799.9));
            QCOMPARE(recorder->Job().bitrate, 0u);
            QTRY_VERIFY(recorder->DoneCount > 2);
            Send(Command::StopReading);
            QTRY_VERIFY(!AppState.Recording);
            QFile f(mp3_);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            bool ok = false;
            const QVector<Mp3Frame> frames =
                ParseMp3Frames(bytes, int(Id3Tag(Mp3Title(window_->Document().CurrentFile())).size()), &ok);
            QVERIFY(ok);
            QVERIFY(frames.size() > 2);
            QCOMPARE(frames.last().kbps, 128);
            QVERIFY(!frames.last().mono);
        };
        inEffect();
        if (QTest::currentTestFailed())
            return;

        // Stored: a new window reads them at its start-up.
        QCOMPARE(Get<Setting::hotSpeak>(), CtrlAltR);
        QCOMPARE(Get<Setting::MinimizeToTray>(), 1u);
        QCOMPARE(Get<Setting::CheckTimeOut>(), 1u);
        QCOMPARE(Get<Setting::RecordTimeOut>(), 1800u);
        QCOMPARE(Get<Setting::Bitrate>(), 0u);
        window_.reset();
        QVERIFY(Start(false));
        inEffect();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(Activate());
        WhenOptionsOpen(
            [](OptionsDialog &dialog) {
                QCOMPARE(Find<HotkeyField>(dialog, QStringLiteral("Читать:"))->text(), QStringLiteral("Ctrl+Alt+R"));
                QVERIFY(Find<QCheckBox>(dialog, QStringLiteral("Минимизировать в трей"))->isChecked());
                QVERIFY(Find<QCheckBox>(dialog, QStringLiteral("Автостоп через"))->isChecked());
                QCOMPARE(Find<QTimeEdit>(dialog, QStringLiteral("Автостоп через"))->text(), QStringLiteral("00:30:00"));
                QCOMPARE(Find<QComboBox>(dialog, QStringLiteral("Формат"))->currentText(),
                         QStringLiteral("Stereo, 128kbps"));
            },
            done);
        Send(Command::Options);
        QVERIFY(done);
    }
};

QTEST_MAIN(TestWindowOptions)
#include "tst_windowoptions.moc"
