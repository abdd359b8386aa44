#include "editor/LargeRichOpen.h"
#include "core/UiHost.h"
#include "encodings/LargeBuffer.h"
#include "rtf/RichTextCodec.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTextDocument>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

namespace {

// The file is read this much at a time, so that giving up is heard soon.
constexpr qint64 ReadAtOnce = qint64(4) << 20;
// Its reading shows as this share of the open; the building as the rest.
constexpr int ReadingPercent = 10;
// How often the progress shown is brought up to date.
constexpr int ShowEveryMs = 50;

} // namespace

LargeRichOpenResult OpenLargeRichFile(UiHost &host, const QString &path, qint64 limit)
{
    LargeRichOpenResult result;
    std::atomic<bool> cancelled = false;
    std::atomic<int> percent = 0;
    QThread *const window = QThread::currentThread();

    // The document is made on the worker and handed to this thread once
    // complete: until then nothing here can reach it.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        QFile file;
        QByteArray bytes;
        result.read = OpenDocumentFile(path, limit, file, result.error, &result.stamp);
        if (result.read != FileReadResult::Ok)
            return;
        const qint64 size = qMax<qint64>(1, file.size());
        bytes.reserve(file.size());
        PrepareLargeBuffer(bytes.data(), std::size_t(bytes.capacity()));
        for (;;) {
            const qsizetype before = bytes.size();
            result.read = ReadFileBytes(file, ReadAtOnce, limit, bytes, result.error, &cancelled);
            if (result.read != FileReadResult::Ok)
                return;
            if (bytes.size() == before)
                break;
            percent = int(qMin<qint64>(ReadingPercent, bytes.size() * ReadingPercent / size));
        }
        auto document = std::make_unique<QTextDocument>();
        const RtfReadResult read = RichBytesToDocument(bytes, *document, [&](qsizetype done, qsizetype total) {
            const qint64 built = qint64(done) * (100 - ReadingPercent) / qMax<qsizetype>(1, total);
            percent = ReadingPercent + int(qMin<qint64>(99 - ReadingPercent, built));
            return !cancelled;
        });
        if (read == RtfReadResult::GivenUp || cancelled) {
            result.read = FileReadResult::Cancelled;
            return;
        }
        if (read == RtfReadResult::Read) {
            document->moveToThread(window);
            result.document = document.release();
        }
    }));

    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer show;
    int shown = 0;
    QObject::connect(&show, &QTimer::timeout, &loop, [&] {
        if (const int now = percent; now != shown)
            host.SetProgress(shown = now);
    });
    host.BeginProgress(QStringLiteral("Открытие ") + QFileInfo(path).fileName(), [&] { cancelled = true; });
    worker->start();
    show.start(ShowEveryMs);
    loop.exec();
    worker->wait();
    show.stop();
    if (result.read == FileReadResult::Ok && result.document)
        host.SetProgress(100);
    host.EndProgress();
    return result;
}
