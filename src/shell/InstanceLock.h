#pragma once
#include "shell/InstanceChannel.h"

#include <QString>

// Makes looking for the running instance and becoming it one step. A start
// holds the lock from before it looks until it listens itself (or has found
// an instance to hand over to), so of many starts at the same moment one
// becomes the instance and the others find it. The lock is an open file in
// the socket's owner-only directory; the system lets go of it when the
// process ends, however it ends.
class InstanceLock {
public:
    InstanceLock() = default;
    InstanceLock(InstanceLock &&other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    InstanceLock &operator=(InstanceLock &&other) noexcept;
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;
    ~InstanceLock() { Release(); }

    // Waits up to timeoutMs for the lock. Without it (no private directory,
    // or an instance that hangs in its start) the lock comes back not held
    // and the start goes on as it would alone.
    static InstanceLock Acquire(const QString &socketPath = InstanceSocketPath(), int timeoutMs = 30000);

    bool Held() const { return fd_ >= 0; }
    void Release();

private:
    int fd_ = -1;
};
