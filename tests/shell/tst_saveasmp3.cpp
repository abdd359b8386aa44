// The window's "Сохранить в MP3..." with the real editor, status bar and
// program.
#include "core/AppState.h"
#include "dialogs/DocumentPrompts.h"
#include "dialogs/Mp3FileChooser.h"
#include "editor/EditorControl.h"
#include "editor/EditorSetup.h"
#include "reading/Mp3ExportBar.h"
#include "reading/Mp3ExportJob.h"
#include "recording/Id3Tag.h"
#include "shell/MainWindow.h"
#include "shell/SaveAsMp3.h"
#include "shell/StatusBar.h"

#include "support/EngineReference.h"
#include "support/Mp3Probe.h"
#include "support/ProgramProcess.h"
#include "support/TestHome.h"

#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

class TestSaveAsMp3 : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    TMainWindow *window_ = nullptr;
    QStringList messages_;
    QStringList proposed_;
    std::optional<QString> answer_;

private slots:
    void init()
    {
        ResetTestHome();
        AppState = AppStateRecord{};
        window_ = new TMainWindow;
        AppState.MainWindow = window_;
        AppState.CurrentFile = NonameFile;
        QVERIFY(CreateEditor(window_));
        QVERIFY(CreateStatusBar());
        messages_.clear();
        proposed_.clear();
        DocumentPromptHooks hooks;
        hooks.information = [this](const QString &text) { messages_ << text; };
        SetDocumentPromptHooks(hooks);
        SetMp3FileChooserHook([this](const QString &proposed) {
            proposed_ << proposed;
            return answer_;
        });
        QVERIFY(WindowMp3Export());
        WindowMp3Export()->SetProgram(ProgramBinary());
    }

    void cleanup()
    {
        delete window_;
        AppState = AppStateRecord{};
        SetMp3FileChooserHook({});
    }

    void proposesTheDocumentsName_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("named") << "/books/утро.txt" << "/books/утро.mp3";
        QTest::newRow("two dots") << "/books/a.b.rtf" << "/books/a.b.mp3";
        QTest::newRow("unnamed") << NonameFile << QDir::current().absoluteFilePath(QStringLiteral("Noname.mp3"));
    }

    void proposesTheDocumentsName()
    {
        QFETCH(QString, document);
        QFETCH(QString, proposed);
        AppState.CurrentFile = document;
        answer_ = std::nullopt;   // the dialog is cancelled: nothing happens
        SaveDocumentAsMp3();
        QCOMPARE(proposed_, QStringList{proposed});
        QVERIFY(!WindowMp3Export()->IsRunning());
        QVERIFY(messages_.isEmpty());
    }

    // The text as it stands in the editor, edits not saved included, with
    // the progress bar in the status bar while it runs.
    void exportsTheUnsavedText()
    {
        EditorControl *editor = AppState.EditorWindow;
        editor->SetPlainBytes(SampleRussianText(), Win1251);
        editor->TypeText(QStringLiteral("Начало. "));
        QVERIFY(editor->IsModified());
        const QString out = dir_.filePath(QStringLiteral("edited.mp3"));
        answer_ = out;
        auto *bar = AppState.StatusBarWindow->findChild<Mp3ExportBar *>();
        QVERIFY(bar);
        QSignalSpy finished(WindowMp3Export(), &Mp3ExportJob::finished);
        SaveDocumentAsMp3();
        QVERIFY(WindowMp3Export()->IsRunning());
        QVERIFY(!bar->isHidden());
        QVERIFY(finished.wait(60000));
        QVERIFY(bar->isHidden());
        QVERIFY(messages_.isEmpty());
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().startsWith(Id3Tag("Noname.txt")));
        const DecodedPcm pcm = DecodeMp3(out, dir_.filePath(QStringLiteral("edited.wav")));
        QVERIFY(pcm.ok);
        const double whole = SecondsOf(SpeakInOnePiece(editor->PlainBytes()));
        QVERIFY(std::abs(double(pcm.frames()) / pcm.rate - whole) <= 0.05 * whole);
    }

    void aSecondExportIsRefused()
    {
        QByteArray book;
        while (book.size() < 1500000)
            book += SampleRussianText();
        AppState.EditorWindow->SetPlainBytes(book, Win1251);
        answer_ = dir_.filePath(QStringLiteral("first.mp3"));
        SaveDocumentAsMp3();
        QVERIFY(WindowMp3Export()->IsRunning());
        answer_ = dir_.filePath(QStringLiteral("second.mp3"));
        SaveDocumentAsMp3();
        QCOMPARE(messages_.size(), 1);
        QVERIFY(messages_.first().contains(QStringLiteral("уже идёт")));
        QCOMPARE(proposed_.size(), 1);   // no dialog the second time
        QSignalSpy cancelled(WindowMp3Export(), &Mp3ExportJob::cancelled);
        WindowMp3Export()->Cancel();
        QVERIFY(cancelled.wait(10000));
        QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("first.mp3"))));
    }

    void aFailureIsShown()
    {
        AppState.EditorWindow->SetPlainBytes(" ... ", Win1251);
        answer_ = dir_.filePath(QStringLiteral("empty.mp3"));
        QSignalSpy failed(WindowMp3Export(), &Mp3ExportJob::failed);
        SaveDocumentAsMp3();
        QVERIFY(failed.wait(30000));
        QCOMPARE(messages_.size(), 1);
        QVERIFY2(messages_.first().startsWith(QStringLiteral("Не удалось сохранить в MP3: ")), qPrintable(messages_.first()));
        QVERIFY(messages_.first().contains(QStringLiteral("нечего")));
        QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("empty.mp3"))));
    }
};

QTEST_MAIN(TestSaveAsMp3)
#include "tst_saveasmp3.moc"
