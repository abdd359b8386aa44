#include "editor/PlainFileLoader.h"
#include "editor/EditorLines.h"
#include "encodings/CodePages.h"
#include "encodings/FileEncodingGuess.h"
#include "encodings/Utf8Display.h"

namespace {

// About a megabyte of the file per piece: a few milliseconds to decode and
// some tens to put into the editor.
constexpr qsizetype PieceBytes = qsizetype(1) << 20;
// A piece ends after a line end when one comes within this many more bytes.
constexpr qsizetype LineSearch = qsizetype(4) << 20;
// Pieces decoded ahead of the editor.
constexpr size_t PiecesAhead = 4;

// Where the piece starting at from ends: after the first line end past the
// piece size; without one near, at a character boundary that splits neither
// a UTF-8 sequence nor a CR LF.
qsizetype PieceEnd(QByteArrayView bytes, qsizetype from, Encoding e)
{
    const qsizetype n = bytes.size();
    qsizetype end = from + PieceBytes;
    if (end >= n)
        return n;
    const qsizetype limit = qMin(n, end + LineSearch);
    for (qsizetype i = end; i < limit; ++i)
        if (bytes[i] == '\n')
            return i + 1;
    if (limit == n)
        return n;
    end = limit;
    if (e == Utf8)
        while (end < n && (std::uint8_t(bytes[end]) & 0xC0) == 0x80)
            ++end;
    if (end < n && bytes[end] == '\n' && bytes[end - 1] == '\r')
        ++end;
    return end;
}

} // namespace

PlainFileLoader::PlainFileLoader(QString path, qint64 limit, std::array<Encoding, 4> displays,
                                 std::function<void()> wake)
    : path_(std::move(path)), limit_(limit), displays_(displays), wake_(std::move(wake))
{
    thread_ = std::thread([this] { Run(); });
}

PlainFileLoader::~PlainFileLoader()
{
    Cancel();
    thread_.join();
}

void PlainFileLoader::Cancel()
{
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    room_.notify_all();
}

PlainFileLoader::State PlainFileLoader::CurrentState() const
{
    std::lock_guard lock(mutex_);
    return state_;
}

bool PlainFileLoader::TakePiece(Piece &piece)
{
    std::lock_guard lock(mutex_);
    if (pieces_.empty())
        return false;
    piece = std::move(pieces_.front());
    pieces_.pop_front();
    room_.notify_all();
    return true;
}

void PlainFileLoader::Publish(State state)
{
    {
        std::lock_guard lock(mutex_);
        state_ = state;
    }
    wake_();
}

bool PlainFileLoader::Push(Piece piece)
{
    {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [this] { return cancelled_ || pieces_.size() < PiecesAhead; });
        if (cancelled_)
            return false;
        pieces_.push_back(std::move(piece));
    }
    wake_();
    return true;
}

void PlainFileLoader::Run()
{
    QByteArray bytes;
    read_ = ReadWholeFile(path_, limit_, bytes, error_, &stamp_, &cancelled_);
    if (read_ != FileReadResult::Ok) {
        Publish(State::Failed);
        return;
    }
    size_ = bytes.size();
    encoding_ = GuessFileEncoding(bytes);
    display_ = displays_[encoding_];
    // The mark of a UTF-8 document is kept aside, as the editor keeps it.
    byteOrderMark_ = display_ == Utf8 && StartsWithUtf8ByteOrderMark(bytes);
    Publish(State::Decoding);

    const QByteArrayView all(bytes);
    qsizetype from = byteOrderMark_ ? Utf8ByteOrderMark.size() : 0;
    bool first = true;
    do {
        const qsizetype end = PieceEnd(all, from, display_);
        Piece piece;
        piece.text = ToEditorLines(DecodeForDisplay(all.sliced(from, end - from), display_));
        piece.bytes = end - (first ? 0 : from);
        first = false;
        from = end;
        if (!Push(std::move(piece))) {
            read_ = FileReadResult::Cancelled;
            Publish(State::Failed);
            return;
        }
    } while (from < all.size());
    ends_.Record(byteOrderMark_ ? all.sliced(Utf8ByteOrderMark.size()) : all);
    Publish(State::Done);
}
