#include "shell/ExportCommandLine.h"
#include "core/AppState.h"
#include "core/Settings.h"
#include "editor/DocumentText.h"
#include "editor/FileStamp.h"
#include "encodings/CodePages.h"
#include "platform/RemoveOnTermination.h"
#include "reading/ExportEncodingOption.h"
#include "reading/ExportProgressLine.h"
#include "reading/Mp3Export.h"
#include "reading/StoredVoice.h"
#include "recording/Id3Tag.h"
#include "shell/CommandLine.h"
#include "shell/CommandLineHelp.h"
#include "shell/SettingsCopies.h"
#include "speech/Dictionary.h"
#include "speech/EspeakEngine.h"
#include "speech/EspeakWorker.h"
#include "speech/TTSEnumerator.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

const char *const ExportOption = "--export-mp3";

// Options are matched as the program's other switches: Latin capitals count
// as small letters.
QString Lower(const QString &s)
{
    QString l = s;
    for (QChar &c : l)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return l;
}

void Say(const QString &line)
{
    std::fprintf(stderr, "Ondravelix: %s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

// A slider's value is 255 - its stored position.
std::uint8_t SliderValue(std::uint32_t position)
{
    return std::uint8_t(255 - std::min<std::uint32_t>(position, 255));
}

// Progress on stderr: one line rewritten in place on a terminal, a line per
// percent otherwise.
class ProgressPrinter {
public:
    ProgressPrinter() : terminal_(::isatty(STDERR_FILENO) == 1) {}

    void Show(const Mp3Export::Progress &p)
    {
        const int percent = ExportPercent(p);
        const auto now = std::chrono::steady_clock::now();
        if (terminal_) {
            if (percent == lastPercent_ && now - lastShown_ < std::chrono::milliseconds(200))
                return;
            const QByteArray line = FormatExportProgress(p).toLocal8Bit();
            std::fprintf(stderr, "\r%s\033[K", line.constData());
        } else {
            if (percent == lastPercent_)
                return;
            std::fprintf(stderr, "%s\n", FormatExportProgress(p).toLocal8Bit().constData());
        }
        std::fflush(stderr);
        lastPercent_ = percent;
        lastShown_ = now;
        shown_ = true;
    }

    // Ends the line being rewritten, so that what follows starts on its own.
    void Finish()
    {
        if (terminal_ && shown_)
            std::fputs("\n", stderr);
        shown_ = false;
    }

private:
    bool terminal_;
    bool shown_ = false;
    int lastPercent_ = -1;
    std::chrono::steady_clock::time_point lastShown_{};
};

} // namespace

bool IsExportCommandLine(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QString a = Lower(QString::fromLocal8Bit(argv[i]));
        if (a == QLatin1String(ExportOption) || a.startsWith(QLatin1String(ExportOption) + u'='))
            return true;
    }
    return false;
}

std::variant<ExportArguments, QString> ParseExportArguments(const QStringList &arguments)
{
    ExportArguments a;
    bool haveOutput = false, haveDocument = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString arg = arguments[i];
        const qsizetype eq = arg.startsWith(u"--") ? arg.indexOf(u'=') : -1;
        const QString name = Lower(eq >= 0 ? arg.left(eq) : arg);
        // The option's value: after "=", or the next argument.
        auto value = [&](QString &out) -> bool {
            if (eq >= 0) {
                out = arg.mid(eq + 1);
                return true;
            }
            if (i + 1 >= arguments.size())
                return false;
            out = arguments[++i];
            return true;
        };
        QString v;
        if (name == u"--help" && eq < 0) {
            a.help = true;
            return a;
        }
        if (name == QLatin1String(ExportOption)) {
            if (haveOutput)
                return QStringLiteral("%1 дан дважды").arg(QLatin1String(ExportOption));
            if (!value(v) || v.isEmpty())
                return QStringLiteral("после %1 нужно имя файла MP3").arg(QLatin1String(ExportOption));
            a.output = v;
            haveOutput = true;
        } else if (name == u"--title") {
            if (!value(v))
                return QStringLiteral("после --title нужно название");
            a.title = v;
        } else if (name == u"--encoding") {
            if (!value(v))
                return QStringLiteral("после --encoding нужна кодировка");
            a.codePage = EncodingOfOption(v);
            if (!a.codePage)
                return QStringLiteral("неизвестная кодировка \"%1\" (%2)").arg(v, EncodingOptionList());
        } else if (arg.startsWith(u'-') && arg.size() > 1) {
            return QStringLiteral("неизвестный параметр \"%1\"").arg(arg);
        } else {
            if (haveDocument)
                return QStringLiteral("можно озвучить только один документ");
            a.document = arg;
            haveDocument = true;
        }
    }
    if (!haveOutput)
        return QStringLiteral("нет %1").arg(QLatin1String(ExportOption));
    if (!haveDocument || a.document.isEmpty())
        return QStringLiteral("не указан документ");
    return a;
}

int RunExportCommandLine(int argc, char **argv)
{
    // Never a graphical application: there may be no display at all.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Ondravelix"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ONDRAVELIX_VERSION));
    const auto parsed = ParseExportArguments(QCoreApplication::arguments().mid(1));
    if (const QString *error = std::get_if<QString>(&parsed)) {
        Say(*error + QStringLiteral(" (ondravelix --export-mp3 ФАЙЛ.mp3 ДОКУМЕНТ; справка: --help)"));
        return 2;
    }
    const ExportArguments &args = std::get<ExportArguments>(parsed);
    if (args.help) {
        PrintCommandLineHelp();
        return 0;
    }

    // The arguments swapped or the same name twice: the sound would take the
    // book's place.
    const std::optional<FileStamp> out = StampOf(args.output), document = StampOf(args.document);
    if (out && document && out->device == document->device && out->inode == document->inode) {
        Say(QStringLiteral("\"%1\" — это сам документ: MP3 пишется в другой файл").arg(args.output));
        return 1;
    }

    QString error;
    const std::optional<QByteArray> text =
        DocumentTextAsWin1251(args.document, FormatOfCommandLineFile(args.document), args.codePage, error);
    if (!text) {
        Say(error);
        return 1;
    }
    // The dictionary flag as a normal start reads it.
    LoadSettingsCopies();
    const QByteArray spoken = ApplyDictionary(*text);

    if (!EspeakWorker::Instance().SampleRate()) {
        Say(QStringLiteral("синтезатор eSpeak NG не запускается"));
        return 1;
    }
    Mp3Export::Options options;
    // The voice the window speaks with: the one stored by its identity, or
    // by its index when none was stored so.
    const QString identity = StoredVoice::Identity();
    options.voice = identity.isEmpty() ? EmbeddedVoiceOfMode(int(Get<Setting::TTSEngine>()))
                                       : EmbeddedVoiceOfIdentity(identity);
    if (options.voice.empty()) {
        // An embedded voice that is not there cannot be loaded: nothing is
        // written rather than another voice's sound.
        if (!identity.isEmpty() && !identity.startsWith(QLatin1String("speechd:"))) {
            Say(QStringLiteral("голос «%1» недоступен").arg(identity.mid(identity.indexOf(QLatin1Char(':')) + 1)));
            return 1;
        }
        // The speech service's voices play only through the sound server.
        options.voice = EmbeddedVoiceOfMode(0);
        Say(QStringLiteral("голос Speech Dispatcher не пишет в файл: звучит русский голос eSpeak NG"));
    }
    options.rate = EspeakEngine::RateFor(SliderValue(Get<Setting::SpeedPosition>()));
    options.pitch = EspeakEngine::PitchFor(SliderValue(Get<Setting::PitchPosition>()));
    options.volume = SliderValue(Get<Setting::VolumePosition>());
    options.bitrateIndex = AppState.Bitrate;
    options.title = args.title ? UnicodeToWin1251(*args.title) : Mp3Title(QDir::cleanPath(args.document));

    RemoveOnTerminationSignals();
    Mp3Export exporter(options);
    ProgressPrinter printer;
    exporter.SetProgressHandler([&printer](const Mp3Export::Progress &p) { printer.Show(p); });
    const QString failure = exporter.Run(spoken, args.output);
    printer.Finish();
    if (!failure.isEmpty()) {
        Say(failure);
        return 1;
    }
    return 0;
}
