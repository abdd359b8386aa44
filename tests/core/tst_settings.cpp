#include "core/SettingsCatalogue.h"
#include "core/SettingsStore.h"
#include "support/TestHome.h"

#include <QFile>
#include <QSettings>
#include <QtTest>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Runs f on a thread of its own and tells whether it ended within the time.
// A call stuck in opening a pipe is set free afterwards by a writer that
// opens and closes the pipe, so a failing test still ends.
bool EndsWithin(std::chrono::seconds limit, const std::function<void()> &f, const QStringList &pipes)
{
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ended = done->get_future();
    std::thread([f, done] {
        f();
        done->set_value();
    }).detach();
    const bool inTime = ended.wait_for(limit) == std::future_status::ready;
    for (int round = 0; !inTime && round < 50 && ended.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready; ++round) {
        for (const QString &pipe : pipes) {
            const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
    }
    return inTime;
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void init() { ResetTestHome(); }

    void catalogueDefaults_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<quint32>("expected");
        const struct { const char *n; quint32 v; } rows[] = {
            {"OneProgram", 1}, {"RTFWordWrap", 1048704}, {"hotSpeak", 122}, {"hotSpeakBuf", 0},
            {"hotStop", 123}, {"hotHide", 628}, {"hotShow", 629}, {"SpeakColor", 0x00FF0000},
            {"EscapeExit", 1}, {"SaveWindowsPos", 1}, {"SpeakText", 0}, {"Dictionary", 1},
            {"Delta", 7}, {"Bitrate", 17}, {"Priority", 1}, {"Mp3Buffer", 64},
            {"SpeedPosition", 128}, {"ShowWindow", 5}, {"TTSEngine", 0}, {"WinCharSet", 204},
            {"DosCharSet", 255}, {"KOI8CharSet", 1}, {"KOI8Height", 10}, {"3FC", 0xFFFFFFFFu},
        };
        for (const auto &r : rows)
            QTest::newRow(r.n) << QString::fromLatin1(r.n) << r.v;
    }
    void catalogueDefaults()
    {
        QFETCH(QString, name);
        QFETCH(quint32, expected);
        QVERIFY(!QFile::exists(SettingsFilePath()));
        QCOMPARE(ReadCatalogueDword(name.toLatin1().constData()), expected);
    }

    void catalogueHasEveryFamilyName()
    {
        for (const char *n : {"0F", "9F", "0FC", "9FC", "Find0", "Repl9", "List", "WindowPos"})
            QVERIFY2(FindSetting(QLatin1String(n)), n);
        QCOMPARE(FindSetting(u"Mp3File")->capacity, 261);
        QCOMPARE(FindSetting(u"WinFont")->capacity, 32);
        QCOMPARE(FindSetting(u"List")->capacity, 11);
        QCOMPARE(FindSetting(u"Find4")->capacity, 65);
    }

    void paletteColoursAreColorRefs()
    {
        const QColor base = QGuiApplication::palette().color(QPalette::Base);
        QCOMPARE(ReadCatalogueDword("RTFBackGround"), ToColorRef(base));
        QCOMPARE(ToColorRef(QColor(0x11, 0x22, 0x33)), 0x00332211u);
        QCOMPARE(FromColorRef(0x00332211u), QColor(0x11, 0x22, 0x33));
    }

    void numbersRoundTripAndNarrow()
    {
        WriteSettingDword("SpeakText", 256);
        QCOMPARE(std::uint8_t(ReadSettingDword("SpeakText", 1)) != 0, false);   // boolean 256 reads off
        WriteSettingDword("hotSpeak", 0x12345678);
        QCOMPARE(std::uint16_t(ReadCatalogueDword("hotSpeak")), std::uint16_t(0x5678));
        WriteSettingDword("0FC", 0xFFFFFFFFu);
        QCOMPARE(ReadSettingDword("0FC", 0), 0xFFFFFFFFu);
        WriteSettingDword("RTFWordWrap", 0);
        QCOMPARE(ReadCatalogueDword("RTFWordWrap"), 0u);
    }

    void textCapacity()
    {
        WriteSettingString("WinFont", QString(31, QLatin1Char('x')));
        QCOMPARE(ReadCatalogueString("WinFont").size(), 31);
        WriteSettingString("WinFont", QString(32, QLatin1Char('x')));   // one over the capacity
        QCOMPARE(ReadCatalogueString("WinFont"), QString());
        WriteSettingString("0F", QStringLiteral("/home/u/Книги/война и мир.txt"));
        QCOMPARE(ReadCatalogueString("0F"), QStringLiteral("/home/u/Книги/война и мир.txt"));
    }

    void wrongKindsReadAsDefaults()
    {
        WriteSettingString("Delta", QStringLiteral("seven"));
        QCOMPARE(ReadCatalogueDword("Delta"), 7u);
        WriteSettingBlock("List", QByteArray("\x01\x02", 2));
        QCOMPARE(ReadCatalogueString("List"), QString());
        QVERIFY(!ReadSettingBlock("Delta"));
    }

    void damagedOrUnreadableFileReadsDefaults()
    {
        QDir().mkpath(SettingsDirectory());
        QFile f(SettingsFilePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("\x00\xff[General\nDelta=\x01\x02garbage\n===\n[[[", 30);
        f.close();
        QCOMPARE(ReadCatalogueDword("Bitrate"), 17u);
        QCOMPARE(ReadCatalogueString("Mp3File"), QString());
        QFile::setPermissions(SettingsFilePath(), {});
        if (::getuid() != 0)   // root reads whatever the mode says
            QCOMPARE(ReadCatalogueDword("Delta"), 7u);
    }

    // Something else in the file's place: defaults, no write, never a wait.
    void notAFileReadsDefaultsAndTakesNoWrites_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << "fifo";
        QTest::newRow("lock file a named pipe") << "lockfifo";
        QTest::newRow("directory") << "directory";
    }
    void notAFileReadsDefaultsAndTakesNoWrites()
    {
        QFETCH(QString, kind);
        QDir().mkpath(SettingsDirectory());
        const QString path = SettingsFilePath();
        const QString lock = path + QStringLiteral(".lock");
        if (kind == "fifo")
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == "lockfifo")
            QCOMPARE(mkfifo(QFile::encodeName(lock).constData(), 0600), 0);
        else
            QVERIFY(QDir().mkpath(path));
        std::uint32_t read = 0;
        QVERIFY(EndsWithin(std::chrono::seconds(10), [&] {
            read = ReadSettingDword(QStringLiteral("Delta"), 7);
            WriteSettingDword(QStringLiteral("Delta"), 3);
            if (read == 7)
                read = ReadSettingDword(QStringLiteral("Delta"), 7);
        }, {path, lock}));
        QCOMPARE(read, 7u);
        const QFileInfo after(path);
        QCOMPARE(after.isDir(), kind == "directory");
        QVERIFY(!after.isFile());
    }

    void writesReachDiskAndMergeWithOtherWriters()
    {
        WriteSettingDword("Delta", 3);
        // Another instance writes through its own handle in the meantime.
        {
            QSettings other(SettingsFilePath(), QSettings::IniFormat);
            other.setValue("Bitrate", 5);
            other.sync();
        }
        WriteSettingDword("Priority", 2);
        QSettings check(SettingsFilePath(), QSettings::IniFormat);
        QCOMPARE(check.value("Delta").toUInt(), 3u);
        QCOMPARE(check.value("Bitrate").toUInt(), 5u);
        QCOMPARE(check.value("Priority").toUInt(), 2u);
    }

    // An unchanged value is not written again: the file is replaced on every
    // write, so its inode shows whether it was.
    void anUnchangedValueIsNotWrittenAgain()
    {
        const auto inode = [] {
            struct stat st {};
            return ::stat(QFile::encodeName(SettingsFilePath()).constData(), &st) == 0 ? st.st_ino : ino_t(0);
        };
        WriteSettingDword("Delta", 3);
        WriteSettingString("TTSVoice", QStringLiteral("ru, мужской"));
        WriteSettingBlock("Tools", QByteArray("\x01\x00\x02", 3));
        const ino_t written = inode();
        QVERIFY(written != 0);
        WriteSettingDword("Delta", 3);
        WriteSettingString("TTSVoice", QStringLiteral("ru, мужской"));
        WriteSettingBlock("Tools", QByteArray("\x01\x00\x02", 3));
        QCOMPARE(inode(), written);
        // A number and its text are the same on disk; a block, or another
        // number, is written.
        WriteSettingString("Delta", QStringLiteral("3"));
        QCOMPARE(inode(), written);
        WriteSettingBlock("Delta", QByteArray("3"));
        QVERIFY(inode() != written);
        QCOMPARE(ReadSettingBlock("Delta"), std::optional<QByteArray>(QByteArray("3")));
        WriteSettingDword("Delta", 4);
        QCOMPARE(ReadSettingDword("Delta", 0), 4u);
        QCOMPARE(ReadSettingString("TTSVoice", 100), QStringLiteral("ru, мужской"));
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
