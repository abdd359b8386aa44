#include "rtf/RtfBuildSteps.h"

namespace {

// Large enough that handing over costs nothing beside the building, small
// enough that the building starts at once.
constexpr std::size_t kBatchSteps = 2048;
// Formats that keep their numbers; a format beyond them takes the slot of
// the oldest, so a file of ever new formats needs no more.
constexpr std::size_t kRecentFormats = 64;
// Batches kept for their room; the reading rarely runs further ahead.
constexpr std::size_t kSpareBatches = 4;

} // namespace

RtfBuildStep &RtfBuildSteps::add(RtfBuildStep::Kind kind)
{
    if (filling_.steps.size() >= kBatchSteps)
        handOver(false);
    if (filling_.steps.capacity() < kBatchSteps)
        filling_.steps.reserve(kBatchSteps);
    RtfBuildStep &step = filling_.steps.emplace_back();
    step.kind = kind;
    return step;
}

int RtfBuildSteps::formatNumber(const RtfCachedFormat &format)
{
    if (lastNumbered_ < numbered_.size() && numbered_[lastNumbered_] == format.serial)
        return static_cast<int>(lastNumbered_);
    for (std::size_t i = 0; i < numbered_.size(); ++i) {
        if (numbered_[i] == format.serial) {
            lastNumbered_ = i;
            return static_cast<int>(i);
        }
    }
    if (numbered_.size() < kRecentFormats) {
        numbered_.push_back(format.serial);
        lastNumbered_ = numbered_.size() - 1;
    } else {
        lastNumbered_ = (lastNumbered_ + 1) % kRecentFormats;
        numbered_[lastNumbered_] = format.serial;
    }
    RtfBuildStep &step = add(RtfBuildStep::Format);
    step.format = static_cast<int>(lastNumbered_);
    step.offset = static_cast<qsizetype>(filling_.formats.size());
    filling_.formats.push_back(format.format);
    return static_cast<int>(lastNumbered_);
}

void RtfBuildSteps::handOver(bool last)
{
    if (position_)
        filling_.readTo = position_();
    RtfBuildBatch next;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!filling_.steps.empty() && !stopped()) {
            batches_.push_back(std::move(filling_));
            if (!spare_.empty()) {
                next = std::move(spare_.back());
                spare_.pop_back();
            }
        } else {
            next = std::move(filling_); // nothing handed over: filled again
        }
        if (last)
            finished_ = true;
    }
    ready_.notify_one();
    next.clear();
    filling_ = std::move(next);
}

qsizetype RtfBuildSteps::addBlock(const QTextBlockFormat &block)
{
    filling_.blocks.push_back(block);
    return static_cast<qsizetype>(filling_.blocks.size()) - 1;
}

void RtfBuildSteps::appendText(QStringView text, const RtfCachedFormat &format)
{
    if (text.isEmpty())
        return;
    const int number = formatNumber(format);
    RtfBuildStep &step = add(RtfBuildStep::Text);
    step.format = number;
    step.offset = filling_.text.size();
    step.length = text.size();
    filling_.text.append(text);
}

void RtfBuildSteps::endParagraph(const QTextBlockFormat &block, const RtfCachedFormat &mark, bool pageBreakAfter)
{
    const int number = formatNumber(mark);
    RtfBuildStep &step = add(RtfBuildStep::Paragraph);
    step.offset = addBlock(block);
    step.format = number;
    step.flag = pageBreakAfter;
}

void RtfBuildSteps::setInTable(bool inTable)
{
    inTable_ = inTable;
    add(RtfBuildStep::InTable).flag = inTable;
}

void RtfBuildSteps::endCell(const QTextBlockFormat &block)
{
    if (!inTable_)
        return;
    RtfBuildStep &step = add(RtfBuildStep::Cell); // first: it may begin the next batch
    step.offset = addBlock(block);
}

void RtfBuildSteps::endRow(const std::vector<RtfCell> &cells)
{
    if (!inTable_)
        return;
    RtfBuildStep &step = add(RtfBuildStep::Row); // first: it may begin the next batch
    step.offset = static_cast<qsizetype>(filling_.rows.size());
    filling_.rows.push_back(cells);
}

void RtfBuildSteps::finish(const QTextBlockFormat &block)
{
    RtfBuildStep &step = add(RtfBuildStep::Finish); // first: it may begin the next batch
    step.offset = addBlock(block);
    inTable_ = false;
    handOver(true);
}

void RtfBuildSteps::abandon()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        finished_ = true;
    }
    ready_.notify_one();
}

void RtfBuildSteps::stop()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    stopped_.store(true, std::memory_order_relaxed);
    batches_.clear();
}

bool RtfBuildSteps::take(RtfBuildBatch &batch)
{
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [this] { return !batches_.empty() || finished_; });
    if (batches_.empty())
        return false;
    RtfBuildBatch built = std::move(batch);
    batch = std::move(batches_.front());
    batches_.pop_front();
    if (built.steps.capacity() && spare_.size() < kSpareBatches)
        spare_.push_back(std::move(built));
    return true;
}
