// "Сохранить в MP3..." through the real main window: its File menu item, its
// status bar and the real program as the export's child; the test answers
// the window's dialogs.
#include "core/AppState.h"
#include "core/MainThread.h"
#include "editor/DocumentFiles.h"
#include "editor/EditorControl.h"
#include "reading/Mp3ExportJob.h"
#include "recording/Id3Tag.h"
#include "shell/CommandTable.h"
#include "shell/MenuBuilder.h"
#include "shell/Mp3ExportBar.h"
#include "shell/SaveAsMp3.h"
#include "shell/Shutdown.h"
#include "shell/StatusBar.h"

#include "support/EngineReference.h"
#include "support/Mp3Probe.h"
#include "support/ProgramBinary.h"
#include "support/TestHome.h"
#include "support/TestWindow.h"

#include <QAction>
#include <QMenuBar>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTextCursor>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <cmath>

class TestSaveAsMp3 : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    TestWindow *window_ = nullptr;

    QString Path(const QString &name) const { return dir_.filePath(name); }
    Mp3ExportJob &Job() { return window_->Mp3Saving()->Job(); }
    Mp3ExportBar *Bar() { return window_->Mp3Saving()->Bar(); }
    // What is left of an export to name: the file itself or its temporary one.
    QStringList Leftovers(const QString &name) const
    {
        return QDir(dir_.path()).entryList({name + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
    }
    static QByteArray Book()
    {
        QByteArray book;
        const QByteArray text = SampleRussianText();
        while (book.size() < 1500000)
            book += text;
        return book;
    }
    // The File menu's item, as the user picks it.
    void ChooseMenuItem()
    {
        const QList<QAction *> items = FindCommandActions(window_->menuBar(), Command::SaveDocumentAsMp3);
        QCOMPARE(items.size(), 1);
        QVERIFY(items.first()->isEnabled());
        items.first()->trigger();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QVERIFY(!SampleRussianText().isEmpty());
    }

    void init()
    {
        ResetTestHome();
        AppState = AppStateRecord{};
        for (const QString &f : QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(Path(f));
        window_ = new TestWindow;
        QVERIFY(window_->CreateWindows());
        window_->ApplyStartupSettings();
        QVERIFY(window_->Mp3Saving());
        Job().SetProgram(ProgramBinary());
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_));
    }

    void cleanup()
    {
        delete window_;
        window_ = nullptr;
        AppState = AppStateRecord{};
    }

    // Right after "Сохранить как...", in the main menu only.
    void itemFollowsSaveAs()
    {
        const QList<QAction *> file = MainMenuPopup(window_->menuBar(), 0)->actions();
        const QList<QAction *> saveAs = FindCommandActions(window_->menuBar(), Command::SaveDocumentAs);
        QCOMPARE(saveAs.size(), 1);
        const qsizetype at = file.indexOf(saveAs.first());
        QVERIFY(at >= 0 && at + 1 < file.size());
        QCOMPARE(file.at(at + 1)->text(), QStringLiteral("Сохранить &в MP3..."));
        QCOMPARE(CommandNumber(Command::SaveDocumentAsMp3), 107);
        QCOMPARE(FindCommand(Command::SaveDocumentAsMp3)->places, unsigned(InMainMenu));
    }

    void proposesTheDocumentsName_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("named") << "/books/утро.txt" << "/books/утро.mp3";
        QTest::newRow("two dots") << "/books/a.b.rtf" << "/books/a.b.mp3";
        QTest::newRow("no extension") << "/books/README" << "/books/README.mp3";
        QTest::newRow("unnamed") << NonameFile << QDir::current().absoluteFilePath(QStringLiteral("Noname.mp3"));
    }

    // A cancelled dialog does nothing.
    void proposesTheDocumentsName()
    {
        QFETCH(QString, document);
        QFETCH(QString, proposed);
        window_->Document().SetCurrentFile(document);
        window_->mp3Choice = std::nullopt;
        ChooseMenuItem();
        QCOMPARE(window_->mp3Proposed, QStringList{proposed});
        QVERIFY(!Job().IsRunning());
        QVERIFY(Bar()->isHidden());
        QVERIFY(window_->messages.isEmpty());
    }

    // The text as it stands in the editor, edits not saved included; the bar
    // shows the progress and goes at the end; the editor stays usable.
    void menuItemExportsTheUnsavedText()
    {
        EditorControl *editor = window_->Editor();
        const QString document = Path(QStringLiteral("утро.txt"));
        QFile saved(document);
        // On disk a line; in the editor, unsaved, the whole sample after it.
        QVERIFY(saved.open(QIODevice::WriteOnly) && saved.write(UnicodeToWin1251(u"Утро.")) > 0);
        saved.close();
        QVERIFY(window_->Files()->LoadDocument(document, PlainText));
        QTextCursor end = editor->TextCursor();
        end.movePosition(QTextCursor::End);
        editor->SetTextCursor(end);
        editor->TypeText(QStringLiteral(" ") + Win1251ToUnicode(SampleRussianText()));
        QVERIFY(editor->IsModified());
        const QByteArray exported = editor->PlainBytes();
        QVERIFY(exported.size() > 1000);
        const QString out = Path(QStringLiteral("утро.mp3"));
        window_->mp3Choice = out;
        QVERIFY(Bar());
        QVERIFY(Bar()->isHidden());
        QSignalSpy progress(&Job(), &Mp3ExportJob::progress);
        QSignalSpy finished(&Job(), &Mp3ExportJob::finished);

        ChooseMenuItem();
        QCOMPARE(window_->mp3Proposed, QStringList{out});
        QVERIFY(Job().IsRunning());
        QVERIFY(Bar()->isVisible());
        QCOMPARE(Bar()->parentWidget(), window_->StatusBarWindow());
        // Typing goes on while the export runs, and does not reach it.
        QVERIFY(!editor->IsReadOnly());
        editor->TypeText(QStringLiteral("Потом. "));
        QVERIFY(finished.wait(60000));
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last().first().toInt(), 100);
        QTRY_VERIFY(Bar()->isHidden());
        QVERIFY2(window_->messages.isEmpty(), qPrintable(window_->messages.join(u'\n')));

        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().startsWith(Id3Tag(UnicodeToWin1251(u"утро.txt"))));
        const DecodedPcm pcm = DecodeMp3(out, Path(QStringLiteral("утро.wav")));
        QVERIFY2(pcm.ok, qPrintable(pcm.error));
        QCOMPARE(pcm.rate, 44100);
        QCOMPARE(pcm.channels, 1);
        const double whole = SecondsOf(SpeakInOnePiece(exported));
        const double seconds = double(pcm.frames()) / pcm.rate;
        QVERIFY2(std::abs(seconds - whole) <= 0.05 * whole, qPrintable(QStringLiteral("%1 / %2").arg(seconds).arg(whole)));
    }

    // The bar follows the export's progress; its button cancels, and neither
    // the file nor its temporary one is left.
    void cancelFromTheBarLeavesNoFile()
    {
        window_->Editor()->SetPlainBytes(Book(), Win1251);
        window_->mp3Choice = Path(QStringLiteral("book.mp3"));
        QSignalSpy progress(&Job(), &Mp3ExportJob::progress);
        QSignalSpy cancelled(&Job(), &Mp3ExportJob::cancelled);
        QSignalSpy finished(&Job(), &Mp3ExportJob::finished);
        ChooseMenuItem();
        QVERIFY(Bar()->isVisible());
        QVERIFY(QTest::qWaitFor([&] { return !progress.isEmpty() && Leftovers(QStringLiteral("book.mp3.")).size() == 1; },
                                30000));
        QCOMPARE(Bar()->ProgressBar()->value(), progress.last().first().toInt());
        QTest::mouseClick(Bar()->CancelButton(), Qt::LeftButton);
        QVERIFY(cancelled.wait(10000));
        QVERIFY(finished.isEmpty());
        QVERIFY(Bar()->isHidden());
        QVERIFY(!Job().IsRunning());
        QCOMPARE(Leftovers(QStringLiteral("book.mp3")), QStringList());
        QVERIFY(window_->messages.isEmpty());
    }

    void aSecondExportIsRefused()
    {
        window_->Editor()->SetPlainBytes(Book(), Win1251);
        window_->mp3Choice = Path(QStringLiteral("first.mp3"));
        Send(Command::SaveDocumentAsMp3);
        QVERIFY(Job().IsRunning());
        window_->mp3Choice = Path(QStringLiteral("second.mp3"));
        Send(Command::SaveDocumentAsMp3);
        QCOMPARE(window_->messages.size(), 1);
        QVERIFY(window_->messages.first().contains(QStringLiteral("уже идёт")));
        QCOMPARE(window_->mp3Proposed.size(), 1);   // no dialog the second time
        QVERIFY(Job().IsRunning());
        QSignalSpy cancelled(&Job(), &Mp3ExportJob::cancelled);
        Job().Cancel();
        QVERIFY(cancelled.wait(10000));
        QCOMPARE(Leftovers(QStringLiteral("first.mp3")), QStringList());
        QCOMPARE(Leftovers(QStringLiteral("second.mp3")), QStringList());
    }

    void aFailureIsShown()
    {
        window_->Editor()->SetPlainBytes(" ... ", Win1251);
        window_->mp3Choice = Path(QStringLiteral("empty.mp3"));
        QSignalSpy failed(&Job(), &Mp3ExportJob::failed);
        Send(Command::SaveDocumentAsMp3);
        QVERIFY(failed.wait(30000));
        QCOMPARE(window_->messages.size(), 1);
        QVERIFY2(window_->messages.first().startsWith(QStringLiteral("Не удалось сохранить в MP3: ")),
                 qPrintable(window_->messages.first()));
        QVERIFY(window_->messages.first().contains(QStringLiteral("нечего")));
        QVERIFY(Bar()->isHidden());
        QCOMPARE(Leftovers(QStringLiteral("empty.mp3")), QStringList());
    }

    // Rich text goes as its letters.
    void richTextIsExported()
    {
        EditorControl *editor = window_->Editor();
        editor->SetRich(true);
        editor->TypeText(QStringLiteral("Мальчик сел на мостки."));
        window_->mp3Choice = Path(QStringLiteral("rich.mp3"));
        QSignalSpy finished(&Job(), &Mp3ExportJob::finished);
        Send(Command::SaveDocumentAsMp3);
        QVERIFY(finished.wait(60000));
        const DecodedPcm pcm = DecodeMp3(Path(QStringLiteral("rich.mp3")), Path(QStringLiteral("rich.wav")));
        QVERIFY(pcm.ok);
        const double expected = SecondsOf(SpeakInOnePiece(UnicodeToWin1251(u"Мальчик сел на мостки.")));
        QVERIFY(std::abs(double(pcm.frames()) / pcm.rate - expected) <= 0.1 * expected);
    }

    // The program's end takes a running export along, leaving no file.
    void shutdownEndsTheExport()
    {
        window_->Editor()->SetPlainBytes(Book(), Win1251);
        window_->mp3Choice = Path(QStringLiteral("gone.mp3"));
        QSignalSpy progress(&Job(), &Mp3ExportJob::progress);
        Send(Command::SaveDocumentAsMp3);
        QVERIFY(progress.wait(30000));
        Shutdown(*window_);
        QVERIFY(!window_->Mp3Saving());
        QCOMPARE(Leftovers(QStringLiteral("gone.mp3")), QStringList());
    }
};

QTEST_MAIN(TestSaveAsMp3)
#include "tst_saveasmp3.moc"
