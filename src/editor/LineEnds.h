#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <vector>

// The line ends of a plain-text document as they were in its file. The editor
// holds lines without their ends; this record gives each line back the end it
// had (CR LF, LF, lone CR, or none after the last line), also after edits
// elsewhere: the current lines are matched against the recorded ones by their
// bytes, and only lines without a match get the end that dominates the file.
class LineEnds {
public:
    enum End : std::uint8_t { None = 0, Lf = 1, Cr = 2, CrLf = 3 };

    LineEnds();   // an empty document: one empty line, CR LF for new lines

    // Records the lines of bytes and turns text, their display form (one
    // character per byte), into the editor's form in place: every line end
    // becomes a single '\n'.
    void Record(QByteArrayView bytes, QString &text);
    // Records the lines of bytes alone, for a display of more than one byte
    // per character.
    void Record(QByteArrayView bytes);
    // The same record taken a piece of the bytes at a time, in order: a
    // line may go on from one piece into the next, a CR LF may not.
    void BeginRecord();
    void RecordPiece(QByteArrayView piece);
    void FinishRecord();

    // Lines as the editor holds them now (bytes without ends, one after the
    // other, each starting at its entry of lineStarts) → the document's bytes.
    // after, when given, receives the record of the result, so that once those
    // bytes are saved a later save keeps the same ends again.
    QByteArray Join(QByteArrayView lineBytes, const std::vector<qsizetype> &lineStarts,
                    LineEnds *after = nullptr) const;

    End Dominant() const { return dominant_; }

    static QByteArrayView EndBytes(End e);

private:
    static std::uint64_t Hash(QByteArrayView line);
    void Recount();

    // Empty when every line but the last has the dominant end, as in most
    // files: then each line gets it back whatever was edited, and nothing
    // needs to be known of the lines themselves.
    std::vector<std::uint64_t> hashes_;   // one per line
    std::vector<End> ends_;               // the end after each line; the last is None
    End dominant_ = CrLf;
    QByteArray partial_;   // the start of a line a piece left open
};
