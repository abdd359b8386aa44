// Opening and saving large Cyrillic plain-text files, typing at the end of
// the largest, and the same open in FeatherPad for comparison.
#include "editor/DocumentFiles.h"
#include "editor/EditorControl.h"
#include "editor/EditorSetup.h"
#include "core/AppState.h"
#include "core/DocumentState.h"
#include "core/Settings.h"
#include "support/TestUiHost.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <random>
#include <sys/resource.h>

namespace {

long PeakKb()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

long CurrentKb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLong() * 4 : 0;
}

// Russian-looking Windows-1251 prose: words of Cyrillic letters, punctuation,
// lines of 40-100 bytes ending in CR LF.
QByteArray MakeText(qint64 size)
{
    std::mt19937 rng(1251);
    QByteArray out;
    out.reserve(size + 128);
    qint64 lineStart = 0;
    while (out.size() < size) {
        const int len = 2 + int(rng() % 9);
        for (int i = 0; i < len; ++i)
            out.append(char(0xE0 + rng() % 32));
        if (rng() % 12 == 0)
            out.append(rng() % 2 ? '.' : ',');
        if (out.size() - lineStart > 40 + qint64(rng() % 60)) {
            out.append("\r\n");
            lineStart = out.size();
        } else {
            out.append(' ');
        }
    }
    out.truncate(size);
    return out;
}

void Settle(EditorControl &editor)
{
    QCoreApplication::processEvents();
    editor.Viewport()->repaint();
}

double FeatherPadSeconds(const QString &file)
{
    const QString featherpad = QStandardPaths::findExecutable(QStringLiteral("featherpad"));
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (featherpad.isEmpty() || xvfb.isEmpty() || xdotool.isEmpty())
        return -1;
    const QString display = QStringLiteral(":87");
    QProcess server;
    server.start(xvfb, {display, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!server.waitForStarted())
        return -1;
    QThread::msleep(700);
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    QProcess pad;
    pad.setProcessEnvironment(env);
    pad.setStandardOutputFile(QProcess::nullDevice());
    pad.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    pad.start(featherpad, {file});
    double seconds = -1;
    const QString name = QFileInfo(file).fileName();
    while (t.elapsed() < 120000 && pad.state() != QProcess::NotRunning) {
        QProcess search;
        search.setProcessEnvironment(env);
        search.start(xdotool, {QStringLiteral("search"), QStringLiteral("--name"), QRegularExpression::escape(name)});
        search.waitForFinished();
        if (search.exitCode() == 0 && !search.readAllStandardOutput().trimmed().isEmpty()) {
            seconds = t.elapsed() / 1000.0;
            break;
        }
        QThread::msleep(20);
    }
    pad.kill();
    pad.waitForFinished();
    server.terminate();
    server.waitForFinished();
    return seconds;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    AppState.RTFWordWrap = NoWordWrap;
    QWidget frame;
    frame.resize(1000, 700);
    DocumentState document;
    TestUiHost host;
    EditorControl &editor = *CreateEditor(&frame, document);
    DocumentFiles files(editor, document, host);
    editor.resize(1000, 700);
    frame.show();
    Settle(editor);

    QTemporaryDir dir;
    const long baseKb = CurrentKb();
    std::printf("%-8s %10s %10s %12s %14s\n", "size", "open s", "save s", "same bytes", "memory/size");
    QString largest;
    double largestOpen = 0;
    for (qint64 mb : {1, 10, 50}) {
        const QString path = dir.filePath(QStringLiteral("bench-%1.txt").arg(mb));
        {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(MakeText(mb << 20)) != (mb << 20))
                return 1;
        }
        files.NewDocument();
        Settle(editor);
        const long beforeKb = CurrentKb();
        QElapsedTimer t;
        t.start();
        const bool loaded = files.LoadDocument(path, 1);
        Settle(editor);
        const double open = t.elapsed() / 1000.0;
        const long loadedKb = CurrentKb();
        t.restart();
        const bool saved = files.SaveDocument();
        const double save = t.elapsed() / 1000.0;
        QFile back(path);
        back.open(QIODevice::ReadOnly);
        const bool same = back.readAll() == MakeText(mb << 20);
        const double perSize = double(qMax(loadedKb, PeakKb()) - qMin(beforeKb, baseKb)) * 1024.0 / double(mb << 20);
        std::printf("%5lld MB %10.3f %10.3f %12s %13.2fx\n", static_cast<long long>(mb), open, save,
                    loaded && saved && same ? "yes" : "NO", perSize);
        largest = path;
        largestOpen = open;
    }

    // Typing at the end of the largest document, painting after every key.
    QTextCursor end(editor.Document());
    end.movePosition(QTextCursor::End);
    editor.SetTextCursor(end);
    editor.EnsureCursorVisible();
    Settle(editor);
    std::vector<double> keys;
    for (int i = 0; i < 200; ++i) {
        const QString text(QChar(i % 10 == 9 ? u' ' : u'ж'));
        QElapsedTimer t;
        t.start();
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QApplication::sendEvent(editor.View(), &press);
        Settle(editor);
        keys.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(keys.begin(), keys.end());
    std::printf("typing at the end of 50 MB: median %.3f ms, worst %.3f ms a key (target < 16 ms)\n",
                keys[keys.size() / 2], keys.back());

    const double pad = FeatherPadSeconds(largest);
    if (pad > 0)
        std::printf("FeatherPad opens 50 MB in %.3f s; ours %.3f s: ratio %.2f (target <= 0.5)\n", pad,
                    largestOpen, largestOpen / pad);
    else
        std::printf("FeatherPad could not be timed here (needs featherpad, Xvfb and xdotool)\n");
    return 0;
}
