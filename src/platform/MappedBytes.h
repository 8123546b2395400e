// A regular file's bytes mapped read-only (FileStore::openBytes on the real
// file system).
//
// The object owns the open descriptor and the mapping. The whole file as it
// was when opened is mapped shared and read-only; the system is told that
// it is read in order, and its first megabyte is asked for at once (the
// first page of a text). An empty file has no mapping (data() is an empty
// string) but is watched all the same. Past the file's end, should it
// shrink, the mapping reads zeros (MappingGuard).
//
// unchanged(): false once the file's size or modification time differs
// from those at open (one fstat of the open descriptor a call) or a read
// fell past the file's end; from then on it stays false.
#pragma once

#include "platform/FileBytes.h"

#include <atomic>
#include <memory>

#include <sys/stat.h>

namespace glimmet {

class MappedBytes : public FileBytes {
public:
    // Maps the regular file open at `fd`, whose fstat is `st`, and takes
    // `fd` over; null when it cannot be mapped or guarded, and then `fd`
    // stays the caller's.
    static std::unique_ptr<MappedBytes> map(int fd, const struct stat &st);
    ~MappedBytes() override;
    MappedBytes(const MappedBytes &) = delete;
    MappedBytes &operator=(const MappedBytes &) = delete;

    const char *data() const override;
    qint64 size() const override { return size_; }
    bool unchanged() const override;
    bool mapped() const override { return begin_ != nullptr; }
    qint64 currentSize() const override; // one fstat of the open descriptor

private:
    MappedBytes(int fd, const struct stat &st, void *begin, int slot);

    int fd_;
    qint64 size_;
    qint64 modified_; // nanoseconds since the epoch
    void *begin_;     // null for an empty file
    int slot_;        // the guard's, -1 without a mapping
    mutable std::atomic<bool> changed_{false};
};

} // namespace glimmet
