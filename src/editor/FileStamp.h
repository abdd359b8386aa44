#pragma once
#include <QString>
#include <cstdint>
#include <optional>

struct stat;

// What tells one state of a file from another without reading it: the same
// name holding another file (a new inode), a changed length or a new
// modification time. Kept from the load to notice that another program wrote
// the file before this one saves over it.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    bool operator==(const FileStamp &) const = default;

    static FileStamp Of(const struct stat &st);
};

// The stamp of the file at path (links followed); nothing when it is not there.
std::optional<FileStamp> StampOf(const QString &path);
