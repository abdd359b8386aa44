#include "editor/PlainFileLoader.h"
#include "editor/EditorLines.h"
#include "encodings/CodePages.h"
#include "encodings/FileEncodingGuess.h"
#include "encodings/Utf8Display.h"

#include <QFile>

namespace {

// About a megabyte of the file per piece: a few milliseconds to decode and
// some tens to put into the editor.
constexpr qsizetype PieceBytes = qsizetype(1) << 20;
// A piece ends after a line end when one comes within this many more bytes.
constexpr qsizetype LineSearch = qsizetype(4) << 20;
// Read ahead of a piece's end so that a UTF-8 sequence there is whole.
constexpr qsizetype SequenceRoom = 4;
constexpr qsizetype ReadStep = qsizetype(64) << 10;
// Pieces decoded ahead of the editor.
constexpr size_t PiecesAhead = 4;

// Where the piece at the start of rest ends. A line end is looked for from
// the piece size on, within what rest holds (more of the file is read until
// one is found, LineSearch is passed or the file ends); without one, the
// piece ends at a character boundary that splits neither a UTF-8 sequence
// nor a CR LF.
qsizetype PieceEnd(QByteArrayView rest, qsizetype searchedTo, bool atEnd, Encoding e, bool &wantMore)
{
    wantMore = false;
    const qsizetype n = rest.size();
    if (n <= PieceBytes)
        return n;   // the file's last piece
    const qsizetype limit = qMin(n, PieceBytes + LineSearch);
    for (qsizetype i = qMax(PieceBytes, searchedTo); i < limit; ++i)
        if (rest[i] == '\n')
            return i + 1;
    if (limit == n && atEnd)
        return n;
    if (n < PieceBytes + LineSearch + SequenceRoom && !atEnd) {
        wantMore = true;
        return limit;   // searched so far
    }
    qsizetype end = limit;
    if (e == Utf8)
        while (end < n && (std::uint8_t(rest[end]) & 0xC0) == 0x80)
            ++end;
    if (end < n && rest[end] == '\n' && rest[end - 1] == '\r')
        ++end;
    return end;
}

} // namespace

PlainFileLoader::PlainFileLoader(QString path, qint64 limit, std::array<Encoding, 4> displays)
    : path_(std::move(path)), limit_(limit), displays_(displays)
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
    std::lock_guard lock(mutex_);
    state_ = state;
}

bool PlainFileLoader::Push(Piece piece)
{
    std::unique_lock lock(mutex_);
    room_.wait(lock, [this] { return cancelled_ || pieces_.size() < PiecesAhead; });
    if (cancelled_)
        return false;
    pieces_.push_back(std::move(piece));
    return true;
}

void PlainFileLoader::Run()
{
    auto fail = [this](FileReadResult result) {
        read_ = result;
        Publish(State::Failed);
    };
    QFile file;
    if (const FileReadResult r = OpenDocumentFile(path_, limit_, file, error_, &stamp_); r != FileReadResult::Ok)
        return fail(r);
    size_ = file.size();

    // The file goes through a buffer a few pieces long, never whole.
    QByteArray buffer;
    qint64 before = 0;   // bytes of the file before the buffer
    bool atEnd = false;
    auto fill = [&](qsizetype wanted) {
        const qsizetype had = buffer.size();
        const FileReadResult r = ReadFileBytes(file, wanted, limit_ - before, buffer, error_, &cancelled_);
        atEnd = atEnd || buffer.size() - had < wanted;
        return r;
    };

    // The guess reads the first megabyte and no more.
    if (const FileReadResult r = fill(Utf8GuessLength); r != FileReadResult::Ok)
        return fail(r);
    encoding_ = GuessFileEncoding(buffer);
    display_ = displays_[encoding_];
    // The mark of a UTF-8 document is kept aside, as the editor keeps it.
    byteOrderMark_ = display_ == Utf8 && StartsWithUtf8ByteOrderMark(buffer);
    Publish(State::Decoding);

    qsizetype from = byteOrderMark_ ? Utf8ByteOrderMark.size() : 0;
    qint64 counted = 0;   // bytes of the file handed over
    ends_.BeginRecord();
    for (;;) {
        if (!atEnd && buffer.size() - from < PieceBytes + SequenceRoom)
            if (const FileReadResult r = fill(PieceBytes + SequenceRoom - (buffer.size() - from)); r != FileReadResult::Ok)
                return fail(r);
        qsizetype end = 0, searched = 0;
        for (bool more = true; more;) {
            end = PieceEnd(QByteArrayView(buffer).sliced(from), searched, atEnd, display_, more);
            if (more) {
                searched = end;
                if (const FileReadResult r = fill(ReadStep); r != FileReadResult::Ok)
                    return fail(r);
            }
        }
        const QByteArrayView bytes = QByteArrayView(buffer).sliced(from, end);
        ends_.RecordPiece(bytes);
        Piece piece;
        piece.text = ToEditorLines(DecodeForDisplay(bytes, display_));
        piece.bytes = before + from + end - counted;
        counted += piece.bytes;
        if (!Push(std::move(piece)))
            return fail(FileReadResult::Cancelled);
        from += end;
        if (atEnd && from == buffer.size())
            break;
        buffer.remove(0, from);
        before += from;
        from = 0;
    }
    ends_.FinishRecord();
    Publish(State::Done);
}
