// "ondravelix --export-mp3 OUT FILE": the real program, without a display or
// a sound server, its files decoded back with mpg123.
#include "core/SettingsStore.h"
#include "encodings/CodePages.h"
#include "recording/Id3Tag.h"
#include "shell/InstanceChannel.h"
#include "speech/Dictionary.h"
#include "speech/EspeakEngine.h"

#include "support/EngineReference.h"
#include "support/Mp3Probe.h"
#include "support/ProgramProcess.h"
#include "support/TestHome.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <csignal>
#include <sys/stat.h>

namespace {

struct Outcome {
    int status = -1;
    bool crashed = false;
    QString errors;   // stderr
    QString output;   // stdout
};

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Neither a display nor a sound server to be found.
QProcessEnvironment Headless(const QStringList &extra = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent"));
    for (const QString &e : extra)
        env.insert(e.section(u'=', 0, 0), e.section(u'=', 1));
    return env;
}

void Start(QProcess &p, const QStringList &args, const QString &cwd, const QStringList &env = {})
{
    p.setProcessEnvironment(Headless(env));
    p.setWorkingDirectory(cwd);
    p.start(ProgramBinary(), args);
}

// Runs the program while this process's event loop turns (a test instance
// server may be listening in it).
Outcome Run(const QStringList &args, const QString &cwd, const QStringList &env = {})
{
    QProcess p;
    Start(p, args, cwd, env);
    QElapsedTimer t;
    t.start();
    while (p.state() != QProcess::NotRunning && t.elapsed() < 120000)
        QTest::qWait(10);
    Outcome o;
    o.crashed = p.exitStatus() != QProcess::NormalExit;
    o.status = p.exitCode();
    o.errors = QString::fromLocal8Bit(p.readAllStandardError());
    o.output = QString::fromLocal8Bit(p.readAllStandardOutput());
    return o;
}

// The files of dir whose names begin with prefix.
QStringList Leftovers(const QString &dir, const QString &prefix)
{
    return QDir(dir).entryList({prefix + QLatin1Char('*')}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

double Seconds(const DecodedPcm &d)
{
    return d.rate ? double(d.frames()) / d.rate : 0;
}

} // namespace

class TestExportCommandLine : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QByteArray text_;

    QString Path(const QString &name) const { return dir_.filePath(name); }

    DecodedPcm Decode(const QString &mp3)
    {
        return DecodeMp3(mp3, mp3 + QStringLiteral(".wav"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        text_ = SampleRussianText();
        QVERIFY(!text_.isEmpty());
    }

    void init()
    {
        ResetTestHome();
        for (const QString &f : QDir(dir_.path()).entryList(QDir::Files | QDir::System))
            QFile::remove(Path(f));
    }

    // The stored defaults: the Russian voice at normal speed and pitch, the
    // default format, the tag of a recording titled after the document; and
    // a running instance is not asked to do anything.
    void exportsTheDocument()
    {
        QStringList handedOver;
        InstanceServer instance([&](const QByteArray &m) {
            handedOver << QString::fromUtf8(m);
            return QByteArray("ok");
        });
        QVERIFY(instance.Listen());
        const QString name = QStringLiteral("утро на реке.txt");
        QVERIFY(WriteFile(Path(name), text_));
        const Outcome o = Run({QStringLiteral("--export-mp3"), QStringLiteral("утро.mp3"), name}, dir_.path());
        QVERIFY2(!o.crashed && o.status == 0, qPrintable(o.errors));
        QVERIFY(handedOver.isEmpty());
        // Plain lines on a pipe, the last one the end.
        const QStringList lines = o.errors.split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        QVERIFY2(lines.last().startsWith(QStringLiteral("100%  ")), qPrintable(o.errors));
        QVERIFY(lines.last().contains(QStringLiteral("озвучено, осталось")));

        const QByteArray file = ReadAll(Path(QStringLiteral("утро.mp3")));
        const QByteArray tag = Id3Tag(UnicodeToWin1251(name));
        QVERIFY(file.startsWith(tag));
        bool ok = false;
        const QVector<Mp3Frame> frames = ParseMp3Frames(file, int(tag.size()), &ok);
        QVERIFY(ok && !frames.isEmpty());
        QCOMPARE(frames.first().kbps, 32);
        QVERIFY(frames.first().mono);
        const DecodedPcm pcm = Decode(Path(QStringLiteral("утро.mp3")));
        QVERIFY2(pcm.ok, qPrintable(pcm.error));
        QCOMPARE(pcm.channels, 1);
        QCOMPARE(pcm.rate, 44100);
        const double whole = SecondsOf(SpeakInOnePiece(text_));
        QVERIFY2(std::abs(Seconds(pcm) - whole) <= 0.05 * whole, qPrintable(QString::number(Seconds(pcm))));
        QCOMPARE(Leftovers(dir_.path(), QStringLiteral("утро.mp3.")), QStringList{QStringLiteral("утро.mp3.wav")});
    }

    void titleAndCodePageGiven()
    {
        QVERIFY(WriteFile(Path(QStringLiteral("doc.tmp")), FromWin1251(text_, Koi8r)));
        const Outcome o = Run({QStringLiteral("--export-mp3"), QStringLiteral("t.mp3"), QStringLiteral("doc.tmp"),
                               QStringLiteral("--title"), QStringLiteral("Книга"), QStringLiteral("--encoding=koi8-r")},
                              dir_.path());
        QVERIFY2(o.status == 0, qPrintable(o.errors));
        QVERIFY(ReadAll(Path(QStringLiteral("t.mp3"))).startsWith(Id3Tag(UnicodeToWin1251(u"Книга"))));
        const double whole = SecondsOf(SpeakInOnePiece(text_));
        QVERIFY(std::abs(Seconds(Decode(Path(QStringLiteral("t.mp3")))) - whole) <= 0.05 * whole);
    }

    // "--help" as the value of an option is that value, not a call for help:
    // the window hands a document's name as the title.
    void helpAsATitleIsATitle()
    {
        QVERIFY(WriteFile(Path(QStringLiteral("h.txt")), text_.left(200)));
        const Outcome o = Run({QStringLiteral("--export-mp3"), QStringLiteral("h.mp3"), QStringLiteral("h.txt"),
                               QStringLiteral("--title"), QStringLiteral("--help")},
                              dir_.path());
        QVERIFY2(o.status == 0, qPrintable(o.errors));
        QVERIFY(!o.output.contains(QStringLiteral("--export-mp3")));
        QVERIFY(ReadAll(Path(QStringLiteral("h.mp3"))).startsWith(Id3Tag("--help")));
    }

    void richTextIsSpokenAsItsLetters()
    {
        QVERIFY(WriteFile(Path(QStringLiteral("doc.rtf")),
                          "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 "
                          "\\'cc\\'e0\\'eb\\'fc\\'f7\\'e8\\'ea \\'f1\\'e5\\'eb \\'ed\\'e0 \\'ec\\'ee\\'f1\\'f2\\'ea\\'e8.\\par}"));
        const Outcome o = Run({QStringLiteral("--export-mp3"), QStringLiteral("r.mp3"), QStringLiteral("doc.rtf")},
                              dir_.path());
        QVERIFY2(o.status == 0, qPrintable(o.errors));
        const double expected = SecondsOf(SpeakInOnePiece(UnicodeToWin1251(u"Мальчик сел на мостки.")));
        QVERIFY(std::abs(Seconds(Decode(Path(QStringLiteral("r.mp3")))) - expected) <= 0.1 * expected);
    }

    // A rule that makes a word longer makes the sound longer, and only with
    // "Dictionary" on.
    void dictionaryRulesApply()
    {
        QVERIFY(WriteFile(Path(QStringLiteral("d.txt")), text_));
        QDir().mkpath(SettingsDirectory());
        QVERIFY(WriteFile(DictionaryPath(), UnicodeToWin1251(u"мальчик=маленький светловолосый мальчик\r\n")));
        const QStringList args = {QStringLiteral("--export-mp3"), QStringLiteral("off.mp3"), QStringLiteral("d.txt")};
        WriteSettingDword(QStringLiteral("Dictionary"), 0);
        QCOMPARE(Run(args, dir_.path()).status, 0);
        WriteSettingDword(QStringLiteral("Dictionary"), 1);
        QCOMPARE(Run({args[0], QStringLiteral("on.mp3"), args[2]}, dir_.path()).status, 0);
        const double off = Seconds(Decode(Path(QStringLiteral("off.mp3"))));
        const double on = Seconds(Decode(Path(QStringLiteral("on.mp3"))));
        // Two words more at each "мальчик": more than half a second each.
        const qsizetype count = text_.count(UnicodeToWin1251(u"мальчик"));
        QVERIFY(count >= 2);
        QVERIFY2(on - off > 0.5 * double(count), qPrintable(QStringLiteral("%1 -> %2").arg(off).arg(on)));
    }

    // The stored slider positions, mapped as the sliders map them.
    void slidersSetSpeedAndVolume()
    {
        const QByteArray text = text_.left(text_.indexOf('.', 300) + 1);
        QVERIFY(WriteFile(Path(QStringLiteral("s.txt")), text));
        WriteSettingDword(QStringLiteral("VolumePosition"), 0);
        QCOMPARE(Run({QStringLiteral("--export-mp3"), QStringLiteral("loud.mp3"), QStringLiteral("s.txt")}, dir_.path()).status, 0);
        WriteSettingDword(QStringLiteral("SpeedPosition"), 28);
        WriteSettingDword(QStringLiteral("VolumePosition"), 191);
        QCOMPARE(Run({QStringLiteral("--export-mp3"), QStringLiteral("fast.mp3"), QStringLiteral("s.txt")}, dir_.path()).status, 0);
        const DecodedPcm loud = Decode(Path(QStringLiteral("loud.mp3")));
        const DecodedPcm fast = Decode(Path(QStringLiteral("fast.mp3")));
        QVERIFY(loud.ok && fast.ok);
        const double expected = SecondsOf(SpeakInOnePiece(text, EspeakEngine::RateFor(255 - 28)));
        QVERIFY2(std::abs(Seconds(fast) - expected) <= 0.05 * expected, qPrintable(QString::number(Seconds(fast))));
        QVERIFY(Seconds(fast) < 0.7 * Seconds(loud));
        // Volume 64 of 255, measured on the sound only (the pauses differ with the speed).
        auto loudness = [](const DecodedPcm &d) { return d.Rms() / std::sqrt(LoudSeconds(d) * d.rate / double(d.frames())); };
        const double ratio = loudness(fast) / loudness(loud);
        QVERIFY2(std::abs(ratio - 64.0 / 255) < 0.04, qPrintable(QString::number(ratio)));
    }

    // The stored voice is the one the window speaks with: by its identity,
    // the index serving only when no identity was stored.
    void storedVoiceByIdentity()
    {
        const QByteArray text = text_.left(text_.indexOf('.', 200) + 1);
        QVERIFY(WriteFile(Path(QStringLiteral("v.txt")), text));
        std::string english;
        for (const EspeakWorker::Voice &v : EspeakWorker::Instance().Voices())
            if (v.language == "en-gb")
                english = v.identifier;
        QVERIFY(!english.empty());
        WriteSettingDword(QStringLiteral("TTSEngine"), 0);   // an index left behind
        WriteSettingString(QStringLiteral("TTSVoice"), QStringLiteral("espeak-ng:") + QString::fromStdString(english));
        const Outcome o = Run({QStringLiteral("--export-mp3"), QStringLiteral("v.mp3"), QStringLiteral("v.txt")}, dir_.path());
        QVERIFY2(o.status == 0 && o.errors.split(u'\n').filter(QStringLiteral("Ondravelix: ")).isEmpty(), qPrintable(o.errors));
        const double seconds = Seconds(Decode(Path(QStringLiteral("v.mp3"))));
        const double asEnglish = SecondsOf(SpeakInOnePiece(text, 175, 50, english));
        const double asRussian = SecondsOf(SpeakInOnePiece(text));
        QVERIFY(std::abs(asEnglish - asRussian) > 0.2 * asRussian);
        QVERIFY2(std::abs(seconds - asEnglish) <= 0.05 * asEnglish, qPrintable(QStringLiteral("%1 / %2").arg(seconds).arg(asEnglish)));
    }

    void voiceThatCannotSpeakIntoAFileFallsBackToRussian_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QString>("message");
        QTest::newRow("a service voice by index") << 100000 << QString() << "Speech Dispatcher";
        QTest::newRow("a service voice by identity") << 0 << "speechd:flite/kal16" << "Speech Dispatcher";
    }

    void voiceThatCannotSpeakIntoAFileFallsBackToRussian()
    {
        QFETCH(int, index);
        QFETCH(QString, identity);
        QFETCH(QString, message);
        const QByteArray text = text_.left(200);
        QVERIFY(WriteFile(Path(QStringLiteral("sd.txt")), text));
        WriteSettingDword(QStringLiteral("TTSEngine"), std::uint32_t(index));
        if (!identity.isEmpty())
            WriteSettingString(QStringLiteral("TTSVoice"), identity);
        const Outcome o = Run({QStringLiteral("--export-mp3"), QStringLiteral("sd.mp3"), QStringLiteral("sd.txt")}, dir_.path());
        QVERIFY2(o.status == 0, qPrintable(o.errors));
        QVERIFY2(o.errors.contains(message), qPrintable(o.errors));
        const double whole = SecondsOf(SpeakInOnePiece(text));
        QVERIFY(std::abs(Seconds(Decode(Path(QStringLiteral("sd.mp3")))) - whole) <= 0.05 * whole);
    }

    // A stored voice of the embedded engine that is not installed cannot be
    // loaded: no sound of another voice is written in its place.
    void missingEmbeddedVoiceIsRefused()
    {
        QVERIFY(WriteFile(Path(QStringLiteral("mv.txt")), text_.left(200)));
        WriteSettingString(QStringLiteral("TTSVoice"), QStringLiteral("espeak-ng:xx-none"));
        const Outcome o = Run({QStringLiteral("--export-mp3"), QStringLiteral("mv.mp3"), QStringLiteral("mv.txt")}, dir_.path());
        QVERIFY(!o.crashed);
        QCOMPARE(o.status, 1);
        QVERIFY2(o.errors.contains(QStringLiteral("«xx-none» недоступен")), qPrintable(o.errors));
        QCOMPARE(Leftovers(dir_.path(), QStringLiteral("mv.mp3")), QStringList());
    }

    void badInputs_data()
    {
        QTest::addColumn<QStringList>("args");      // "@" stands for the test directory
        QTest::addColumn<QStringList>("env");
        QTest::addColumn<QString>("message");
        const QString e = QStringLiteral("--export-mp3");
        QTest::newRow("missing document") << QStringList{e, "o.mp3", "none.txt"} << QStringList() << "none.txt";
        QTest::newRow("document is a directory") << QStringList{e, "o.mp3", "sub"} << QStringList() << "sub";
        QTest::newRow("document is a pipe") << QStringList{e, "o.mp3", "fifo"} << QStringList() << "fifo";
        QTest::newRow("not RTF") << QStringList{e, "o.mp3", "bad.rtf"} << QStringList() << "RTF";
        QTest::newRow("nothing to say") << QStringList{e, "o.mp3", "silent.txt"} << QStringList() << "нечего";
        QTest::newRow("no such directory") << QStringList{e, "nodir/o.mp3", "doc.txt"} << QStringList() << "nodir/o.mp3";
        QTest::newRow("output is a directory") << QStringList{e, "sub", "doc.txt"} << QStringList() << "sub";
        QTest::newRow("output is a pipe") << QStringList{e, "fifo", "doc.txt"} << QStringList() << "fifo";
        QTest::newRow("output is the document") << QStringList{e, "doc.txt", "doc.txt"} << QStringList() << "сам документ";
        QTest::newRow("output is the document by another name")
            << QStringList{e, "./sub/../doc.txt", "doc.txt"} << QStringList() << "сам документ";
        QTest::newRow("engine cannot load its voices")
            << QStringList{e, "o.mp3", "doc.txt"} << QStringList{"ESPEAK_DATA_PATH=@/sub"} << "eSpeak NG";
        QTest::newRow("no output name") << QStringList{"doc.txt", e} << QStringList() << e;
        QTest::newRow("no document") << QStringList{e, "o.mp3"} << QStringList() << "документ";
        QTest::newRow("two documents") << QStringList{e, "o.mp3", "doc.txt", "doc.txt"} << QStringList() << "документ";
        QTest::newRow("unknown option") << QStringList{e, "o.mp3", "doc.txt", "-read"} << QStringList() << "-read";
        QTest::newRow("unknown code page") << QStringList{e, "o.mp3", "doc.txt", "--encoding", "utf-16"}
                                           << QStringList() << "utf-16";
    }

    // Each: a status other than 0, one line that says why, and no file
    // (neither the one asked for nor a temporary one).
    void badInputs()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, env);
        QFETCH(QString, message);
        QVERIFY(WriteFile(Path(QStringLiteral("doc.txt")), text_.left(300)));
        QVERIFY(WriteFile(Path(QStringLiteral("bad.rtf")), "not rich text"));
        QVERIFY(WriteFile(Path(QStringLiteral("silent.txt")), " ...\r\n--\r\n"));
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("sub")));
        QVERIFY(::mkfifo(QFile::encodeName(Path(QStringLiteral("fifo"))).constData(), 0600) == 0);
        env.replaceInStrings(QStringLiteral("@"), dir_.path());

        const Outcome o = Run(args, dir_.path(), env);
        QVERIFY(!o.crashed);
        QVERIFY(o.status != 0);
        const QStringList ours = o.errors.split(u'\n').filter(QRegularExpression(QStringLiteral("^Ondravelix: ")));
        QCOMPARE(ours.size(), 1);
        QVERIFY2(ours.first().contains(message), qPrintable(ours.first()));
        QCOMPARE(Leftovers(dir_.path(), QStringLiteral("o.mp3")), QStringList());
        QCOMPARE(Leftovers(dir_.path() + QStringLiteral("/sub"), QString()), QStringList());
        QCOMPARE(Leftovers(dir_.path(), QStringLiteral("fifo")), QStringList{QStringLiteral("fifo")});
        QVERIFY(QFileInfo(Path(QStringLiteral("sub"))).isDir());
        QCOMPARE(ReadAll(Path(QStringLiteral("doc.txt"))), text_.left(300));
        struct stat st {};
        QVERIFY(::stat(QFile::encodeName(Path(QStringLiteral("fifo"))).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
    }

    void terminationLeavesNoFile_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    void terminationLeavesNoFile()
    {
        QFETCH(int, signal);
        QByteArray book;
        while (book.size() < 1500000)
            book += text_;
        QVERIFY(WriteFile(Path(QStringLiteral("book.txt")), book));
        QProcess p;
        Start(p, {QStringLiteral("--export-mp3"), QStringLiteral("book.mp3"), QStringLiteral("book.txt")}, dir_.path());
        QVERIFY(p.waitForStarted());
        // Under way: a progress line has come and the temporary file is there.
        QString errors;
        QVERIFY(QTest::qWaitFor([&] {
            errors += QString::fromLocal8Bit(p.readAllStandardError());
            return errors.contains(u'%') && Leftovers(dir_.path(), QStringLiteral("book.mp3.")).size() == 1;
        }, 20000));
        QCOMPARE(p.state(), QProcess::Running);
        ::kill(pid_t(p.processId()), signal);
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);   // ended by the signal
        QCOMPARE(Leftovers(dir_.path(), QStringLiteral("book.mp3")), QStringList());
    }

    void helpListsTheExport_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("alone") << QStringList{"--help"};
        QTest::newRow("with an export") << QStringList{"--export-mp3", "o.mp3", "--help", "doc.txt"};
    }

    void helpListsTheExport()
    {
        QFETCH(QStringList, args);
        const Outcome o = Run(args, dir_.path());
        QCOMPARE(o.status, 0);
        QVERIFY(o.output.contains(QStringLiteral("--export-mp3")));
        QVERIFY(o.output.contains(QStringLiteral("-readbuf")));
        QCOMPARE(Leftovers(dir_.path(), QStringLiteral("o.mp3")), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestExportCommandLine)
#include "tst_exportcommandline.moc"
