#pragma once
#include "rtf/RtfBuildBatch.h"
#include "rtf/RtfFormatCache.h"

#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

// The builder's calls as the reader makes them, handed over in batches, so
// that a large file is read on one thread while the document is built from
// what has been read so far on another. The calls mirror RtfDocumentBuilder's;
// inTable() answers as the builder will once it has carried out the calls
// made before. Formats travel as numbers, so the two threads do not share
// each run's format.
class RtfBuildSteps {
public:
    void appendText(QStringView text, const RtfCachedFormat &format);
    void endParagraph(const QTextBlockFormat &block, const RtfCachedFormat &mark, bool pageBreakAfter = false);
    void setInTable(bool inTable);
    bool inTable() const { return inTable_; }
    void endCell(const QTextBlockFormat &block);
    void endRow(const std::vector<RtfCell> &cells);
    // The last call: everything made so far is handed over.
    void finish(const QTextBlockFormat &block);

    // The reading failed: no more batches come.
    void abandon();
    // Where the reader is in its data, asked as each batch is handed over.
    void watchPosition(std::function<qsizetype()> position) { position_ = std::move(position); }
    // The building gives up: the reader may stop, and what it still makes is dropped.
    void stop();
    bool stopped() const { return stopped_.load(std::memory_order_relaxed); }

    // The next batch, waiting for it; false once every batch was taken.
    // The batch handed in, built from, is kept for its room.
    bool take(RtfBuildBatch &batch);

private:
    RtfBuildStep &add(RtfBuildStep::Kind kind);
    int formatNumber(const RtfCachedFormat &format);
    qsizetype addBlock(const QTextBlockFormat &block);
    void handOver(bool last);

    RtfBuildBatch filling_;
    bool inTable_ = false;
    // The formats the numbers stand for now: a few slots, reused in turn.
    std::vector<std::uint64_t> numbered_; // their serials
    std::size_t lastNumbered_ = 0;
    std::function<qsizetype()> position_;
    std::atomic<bool> stopped_ = false;

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<RtfBuildBatch> batches_;
    // Batches built from, whose room the reading fills again: fresh ones
    // cost the system's zeroed pages, on both threads.
    std::vector<RtfBuildBatch> spare_;
    bool finished_ = false;
};
