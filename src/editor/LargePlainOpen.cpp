#include "editor/LargePlainOpen.h"
#include "core/UiHost.h"
#include "editor/EditorControl.h"
#include "editor/PlainFileLoader.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QMetaObject>

namespace {

// The longest the editor takes pieces before the window's events come again.
constexpr qint64 SliceMilliseconds = 30;

} // namespace

LargePlainOpenResult OpenLargePlainFile(EditorControl &editor, UiHost &host, const QString &path,
                                        const std::array<Encoding, 4> &displays)
{
    QEventLoop loop;
    QObject waker;   // queued calls to it go when it goes
    bool begun = false, cancelled = false, finished = false;
    qint64 shown = 0;
    std::function<void()> pump;
    auto wake = [&waker, &pump] { QMetaObject::invokeMethod(&waker, [&pump] { pump(); }, Qt::QueuedConnection); };
    PlainFileLoader loader(path, editor.TextLimit(), displays, wake);

    pump = [&] {
        if (cancelled || finished)
            return;
        if (!begun) {
            const PlainFileLoader::State state = loader.CurrentState();
            if (state == PlainFileLoader::State::Failed) {
                finished = true;
                loop.quit();
                return;
            }
            if (state == PlainFileLoader::State::Reading)
                return;
            editor.BeginPlainLoad();
            begun = true;
        }
        QElapsedTimer slice;
        slice.start();
        PlainFileLoader::Piece piece;
        bool more = false;
        while ((more = loader.TakePiece(piece))) {
            editor.AppendPlainLoad(piece.text);
            shown += piece.bytes;
            if (slice.elapsed() >= SliceMilliseconds)
                break;
        }
        if (loader.Size() > 0)
            host.SetProgress(int(qMin<qint64>(99, shown * 100 / loader.Size())));
        if (more) {
            wake();
            return;
        }
        const PlainFileLoader::State state = loader.CurrentState();
        if (state == PlainFileLoader::State::Done || state == PlainFileLoader::State::Failed) {
            // The last piece may have come just before the end was told.
            if (loader.TakePiece(piece)) {
                editor.AppendPlainLoad(piece.text);
                shown += piece.bytes;
                wake();
                return;
            }
            finished = true;
            if (state == PlainFileLoader::State::Done)
                host.SetProgress(100);
            loop.quit();
        }
    };

    host.BeginProgress(QStringLiteral("Открытие ") + QFileInfo(path).fileName(), [&] {
        cancelled = true;
        loader.Cancel();
        loop.quit();
    });
    wake();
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
