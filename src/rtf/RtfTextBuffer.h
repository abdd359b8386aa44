#pragma once
#include <QChar>
#include <QStringView>

#include <cstring>
#include <memory>

// The characters of the run being read, before they are handed on. Every
// character of a document passes through here one at a time, so appending
// stays inline; the room is kept from one run to the next.
class RtfTextBuffer {
public:
    bool isEmpty() const { return size_ == 0; }
    qsizetype size() const { return size_; }
    QStringView view() const { return QStringView(data_.get(), size_); }
    void clear() { size_ = 0; }

    void append(QChar c)
    {
        if (size_ == capacity_)
            grow(size_ + 1);
        data_[size_++] = c.unicode();
    }
    void append(QStringView text)
    {
        if (text.isEmpty())
            return;
        if (size_ + text.size() > capacity_)
            grow(size_ + text.size());
        std::memcpy(data_.get() + size_, text.utf16(), std::size_t(text.size()) * sizeof(char16_t));
        size_ += text.size();
    }
    // Room for n more characters after the end; commit() says how many were written.
    char16_t *reserveMore(qsizetype n)
    {
        if (size_ + n > capacity_)
            grow(size_ + n);
        return data_.get() + size_;
    }
    void commit(qsizetype written) { size_ += written; }

private:
    void grow(qsizetype needed)
    {
        const qsizetype capacity = needed > 2 * capacity_ ? needed : 2 * capacity_ + 64;
        auto bigger = std::make_unique_for_overwrite<char16_t[]>(std::size_t(capacity));
        if (size_)
            std::memcpy(bigger.get(), data_.get(), std::size_t(size_) * sizeof(char16_t));
        data_ = std::move(bigger);
        capacity_ = capacity;
    }

    std::unique_ptr<char16_t[]> data_;
    qsizetype size_ = 0;
    qsizetype capacity_ = 0;
};
