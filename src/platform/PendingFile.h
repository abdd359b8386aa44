#pragma once
#include <QByteArray>
#include <QString>

#include <cstddef>

// A file written under a temporary name beside the one it is for and put in
// that one's place only when finished, so that a failed, cancelled or
// interrupted write never leaves a file under the final name. While open, the
// temporary file is the one a termination signal removes.
class PendingFile {
public:
    PendingFile() = default;
    ~PendingFile();   // discards what was not committed
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;

    // False, with the reason in Error(), when the final name is a directory,
    // not a regular file, or one this process may not write, or when the
    // temporary file cannot be made.
    bool Open(const QString &path);
    bool Write(const void *data, std::size_t bytes);
    // Closes the temporary file and gives it the final name.
    bool Commit();
    void Discard();

    // The system's reason for the last failure.
    QString Error() const { return error_; }
    QString TemporaryPath() const;

private:
    void Fail(int error);

    QByteArray final_;
    QByteArray temporary_;
    int fd_ = -1;
    QString error_;
};
