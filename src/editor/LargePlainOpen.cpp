#include "editor/LargePlainOpen.h"
#include "core/UiHost.h"
#include "editor/EditorControl.h"
#include "editor/PlainFileLoader.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

namespace {

// The longest the editor takes pieces before the window's events come again.
constexpr qint64 SliceMilliseconds = 30;
// How often it looks for the next piece while the loader is behind.
constexpr int WaitMilliseconds = 5;
// The most lines put in at once: a piece of short lines (a word list) holds
// a hundred thousand of them, too long to keep the window's events waiting.
constexpr qsizetype LinesAtOnce = 4096;

} // namespace

LargePlainOpenResult OpenLargePlainFile(EditorControl &editor, UiHost &host, const QString &path,
                                        const std::array<Encoding, 4> &displays)
{
    QEventLoop loop;
    // The slices run from a timer, not from posted events: Qt lets the
    // window's X events wait behind a chain of posted events (its pings went
    // unanswered for up to 0.8 s in a 50 MB open), a zero timer runs after them.
    QTimer next;
    next.setSingleShot(true);
    bool begun = false, cancelled = false, finished = false;
    qint64 shown = 0;
    PlainFileLoader::Piece piece;   // the one going in
    qsizetype put = 0;              // how much of it is in
    bool holding = false;
    PlainFileLoader loader(path, editor.TextLimit(), displays);

    QObject::connect(&next, &QTimer::timeout, &loop, [&] {
        if (cancelled || finished)
            return;
        if (!begun) {
            const PlainFileLoader::State state = loader.CurrentState();
            if (state == PlainFileLoader::State::Failed) {
                finished = true;
                loop.quit();
                return;
            }
            if (state == PlainFileLoader::State::Reading) {
                next.start(WaitMilliseconds);
                return;
            }
            editor.BeginPlainLoad();
            begun = true;
        }
        QElapsedTimer slice;
        slice.start();
        for (;;) {
            if (!holding) {
                // Read before taking: once the loader tells its end, every
                // piece it made is there already.
                const PlainFileLoader::State state = loader.CurrentState();
                const bool ended = state == PlainFileLoader::State::Done || state == PlainFileLoader::State::Failed;
                if (!loader.TakePiece(piece)) {
                    if (!ended) {
                        next.start(WaitMilliseconds);   // the loader is behind
                        break;
                    }
                    finished = true;
                    if (state == PlainFileLoader::State::Done)
                        host.SetProgress(100);
                    loop.quit();
                    return;
                }
                holding = true;
                put = 0;
            }
            put += editor.AppendPlainLoad(QStringView(piece.text).sliced(put), LinesAtOnce);
            if (put == piece.text.size()) {
                holding = false;
                shown += piece.bytes;
                piece = {};
            }
            if (slice.elapsed() >= SliceMilliseconds) {
                next.start(0);
                break;
            }
        }
        if (loader.Size() > 0)
            host.SetProgress(int(qMin<qint64>(99, shown * 100 / loader.Size())));
    });

    host.BeginProgress(QStringLiteral("Открытие ") + QFileInfo(path).fileName(), [&] {
        cancelled = true;
        loader.Cancel();
        loop.quit();
    });
    next.start(0);
    loop.exec();
    host.EndProgress();

    LargePlainOpenResult result;
    const bool done = !cancelled && loader.CurrentState() == PlainFileLoader::State::Done;
    if (begun)
        editor.EndPlainLoad(done, loader.Display(), loader.ByteOrderMark(), done ? loader.TakeLineEnds() : LineEnds{});
    if (cancelled) {
        result.read = FileReadResult::Cancelled;
        return result;
    }
    result.read = loader.ReadResult();
    result.error = loader.Error();
    result.stamp = loader.Stamp();
    result.encoding = loader.FileEncoding();
    return result;
}
