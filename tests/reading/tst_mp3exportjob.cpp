// The window's export job, running the real program as its child.
#include "reading/Mp3ExportJob.h"
#include "recording/Id3Tag.h"

#include "support/EngineReference.h"
#include "support/Mp3Probe.h"
#include "support/ProgramBinary.h"
#include "support/TestHome.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestMp3ExportJob : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QByteArray text_;

    QString Path(const QString &name) const { return dir_.filePath(name); }
    QStringList Leftovers(const QString &prefix) const
    {
        return QDir(dir_.path()).entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
    }
    QByteArray Book() const
    {
        QByteArray book;
        while (book.size() < 1500000)
            book += text_;
        return book;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        text_ = SampleRussianText();
        ResetTestHome();
    }

    // Bytes in their code page, the title given: the child's file, with the
    // progress seen on the way.
    void exportsInTheBackground()
    {
        Mp3ExportJob job;
        job.SetProgram(ProgramBinary());
        QSignalSpy progress(&job, &Mp3ExportJob::progress);
        QSignalSpy finished(&job, &Mp3ExportJob::finished);
        const QString out = Path(QStringLiteral("job.mp3"));
        QVERIFY(job.Start(FromWin1251(text_, Dos866), Dos866, out, QStringLiteral("Утро")));
        QVERIFY(job.IsRunning());
        QVERIFY(finished.wait(60000));
        QVERIFY(!job.IsRunning());
        QCOMPARE(finished.first().first().toString(), out);
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last().first().toInt(), 100);
        QVERIFY(ReadAll(out).startsWith(Id3Tag(UnicodeToWin1251(u"Утро"))));
        const DecodedPcm pcm = DecodeMp3(out, Path(QStringLiteral("job.wav")));
        QVERIFY(pcm.ok);
        const double whole = SecondsOf(SpeakInOnePiece(text_));
        QVERIFY(std::abs(double(pcm.frames()) / pcm.rate - whole) <= 0.05 * whole);
    }

    void richTextAsLetters()
    {
        Mp3ExportJob job;
        job.SetProgram(ProgramBinary());
        QSignalSpy finished(&job, &Mp3ExportJob::finished);
        QVERIFY(job.Start(QStringLiteral("Мальчик сел на мостки.\r\nПоплавок качнулся."), Path(QStringLiteral("rich.mp3")),
                          QStringLiteral("rich")));
        QVERIFY(finished.wait(60000));
        QVERIFY(DecodeMp3(Path(QStringLiteral("rich.mp3")), Path(QStringLiteral("rich.wav"))).ok);
    }

    void secondStartIsRefusedWhileOneRuns()
    {
        Mp3ExportJob job;
        job.SetProgram(ProgramBinary());
        QSignalSpy finished(&job, &Mp3ExportJob::finished);
        QVERIFY(job.Start(text_, Win1251, Path(QStringLiteral("one.mp3")), QStringLiteral("one")));
        QVERIFY(!job.Start(text_, Win1251, Path(QStringLiteral("two.mp3")), QStringLiteral("two")));
        QVERIFY(finished.wait(60000));
        QCOMPARE(finished.size(), 1);
        QVERIFY(QFile::exists(Path(QStringLiteral("one.mp3"))));
        QVERIFY(!QFile::exists(Path(QStringLiteral("two.mp3"))));
    }

    void failureGivesTheReason()
    {
        Mp3ExportJob job;
        job.SetProgram(ProgramBinary());
        QSignalSpy failed(&job, &Mp3ExportJob::failed);
        QVERIFY(job.Start(text_, Win1251, Path(QStringLiteral("nodir/x.mp3")), QStringLiteral("x")));
        QVERIFY(failed.wait(60000));
        const QString reason = failed.first().first().toString();
        QVERIFY2(reason.contains(QStringLiteral("не могу создать файл")), qPrintable(reason));
    }

    // A cancel under way leaves no file; the status bar's view of it is
    // tested with the window.
    void cancelLeavesNoFile()
    {
        Mp3ExportJob job;
        job.SetProgram(ProgramBinary());
        QSignalSpy progress(&job, &Mp3ExportJob::progress);
        QSignalSpy cancelled(&job, &Mp3ExportJob::cancelled);
        QSignalSpy finished(&job, &Mp3ExportJob::finished);
        const QString out = Path(QStringLiteral("book.mp3"));
        QVERIFY(job.Start(Book(), Win1251, out, QStringLiteral("book")));
        QVERIFY(QTest::qWaitFor([&] { return !progress.isEmpty() && Leftovers(QStringLiteral("book.mp3.")).size() == 1; },
                                30000));
        job.Cancel();
        QVERIFY(cancelled.wait(10000));
        QVERIFY(finished.isEmpty());
        QVERIFY(!job.IsRunning());
        QCOMPARE(Leftovers(QStringLiteral("book.mp3")), QStringList());
    }

    // The window going away takes its export along.
    void endingTheJobEndsTheExport()
    {
        const QString out = Path(QStringLiteral("gone.mp3"));
        {
            Mp3ExportJob job;
            job.SetProgram(ProgramBinary());
            QSignalSpy progress(&job, &Mp3ExportJob::progress);
            QVERIFY(job.Start(Book(), Win1251, out, QStringLiteral("gone")));
            QVERIFY(progress.wait(30000));
        }
        QCOMPARE(Leftovers(QStringLiteral("gone.mp3")), QStringList());
    }
};

QTEST_MAIN(TestMp3ExportJob)
#include "tst_mp3exportjob.moc"
