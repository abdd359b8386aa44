#pragma once
#include "core/Encoding.h"
#include "editor/FileRead.h"
#include "editor/FileStamp.h"
#include "editor/LineEnds.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Reads a plain-text file and decodes it on a thread of its own, handing the
// editor its text in pieces (each in the editor's form, cut after a line end
// wherever the file has one) while the window goes on answering. The pieces
// joined are what EditorControl::SetPlainBytes shows for the same bytes.
// Only a few pieces wait at a time, so the decoded text is never held twice.
class PlainFileLoader {
public:
    struct Piece {
        QString text;
        qint64 bytes = 0;   // of the file, byte-order mark included
    };
    enum class State { Reading, Decoding, Done, Failed };

    // displays: the table each of the four encodings is shown through. The
    // taker looks for pieces and the state when it is ready for them.
    PlainFileLoader(QString path, qint64 limit, std::array<Encoding, 4> displays);
    ~PlainFileLoader();   // gives up and waits for the thread

    void Cancel();
    State CurrentState() const;
    bool TakePiece(Piece &piece);

    // Known once the state is Done or Failed.
    FileReadResult ReadResult() const { return read_; }
    const QString &Error() const { return error_; }
    const FileStamp &Stamp() const { return stamp_; }
    qint64 Size() const { return size_; }
    // Known once the state is Decoding.
    Encoding FileEncoding() const { return encoding_; }
    Encoding Display() const { return display_; }
    bool ByteOrderMark() const { return byteOrderMark_; }
    // Known once the state is Done.
    LineEnds TakeLineEnds() { return std::move(ends_); }

private:
    void Run();
    void Publish(State state);
    bool Push(Piece piece);

    const QString path_;
    const qint64 limit_;
    const std::array<Encoding, 4> displays_;

    std::atomic<bool> cancelled_{false};
    mutable std::mutex mutex_;
    std::condition_variable room_;
    std::deque<Piece> pieces_;
    State state_ = State::Reading;

    // Written by the thread before it publishes the state that makes them known.
    FileReadResult read_ = FileReadResult::Ok;
    QString error_;
    FileStamp stamp_;
    qint64 size_ = 0;
    Encoding encoding_ = Win1251;
    Encoding display_ = Win1251;
    bool byteOrderMark_ = false;
    LineEnds ends_;

    std::thread thread_;
};
