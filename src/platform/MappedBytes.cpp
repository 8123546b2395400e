/*
 * Turns an open descriptor into a guarded mapping and watches the file through that same
 * descriptor. map() registers the mapping with MappingGuard before handing it out, so no reader
 * touches unguarded pages. The size and time taken from `st` are what unchanged() later compares
 * against.
 */
#include "platform/MappedBytes.h"

#include "platform/MappingGuard.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <sys/mman.h>
#include <unistd.h>

namespace glimmet {

namespace {

// How much of the file's head is asked for at once: the first page shown.
constexpr qint64 kHeadBytes = qint64(1) << 20;

qint64 modifiedOf(const struct stat &st)
{
    return qint64(st.st_mtim.tv_sec) * 1000000000 + qint64(st.st_mtim.tv_nsec);
}

} // namespace

std::unique_ptr<MappedBytes> MappedBytes::map(int fd, const struct stat &st)
{
    if (st.st_size < 0 || std::uintmax_t(st.st_size) > std::numeric_limits<std::size_t>::max())
        return nullptr;
    // mmap refuses a zero length, so an empty file carries no mapping and slot -1, for which
    // faulted() answers false.
    if (st.st_size == 0)
        return std::unique_ptr<MappedBytes>(new MappedBytes(fd, st, nullptr, -1));
    const auto length = std::size_t(st.st_size);
    void *begin = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, 0);
    if (begin == MAP_FAILED)
        return nullptr;
    const int slot = MappingGuard::add(begin, length);
    if (slot < 0) {
        ::munmap(begin, length);
        return nullptr;
    }
    ::madvise(begin, length, MADV_SEQUENTIAL);
    ::madvise(begin, std::size_t(std::min<qint64>(st.st_size, kHeadBytes)), MADV_WILLNEED);
    return std::unique_ptr<MappedBytes>(new MappedBytes(fd, st, begin, slot));
}

MappedBytes::MappedBytes(int fd, const struct stat &st, void *begin, int slot)
    : fd_(fd), size_(qint64(st.st_size)), modified_(modifiedOf(st)), begin_(begin), slot_(slot)
{
}

MappedBytes::~MappedBytes()
{
    if (begin_) {
        // Released first: once unmapped, the addresses may go to another mapping, and a slot still
        // live would let the handler lay zeros over it.
        MappingGuard::remove(slot_);
        ::munmap(begin_, std::size_t(size_));
    }
    ::close(fd_);
}

const char *MappedBytes::data() const
{
    return begin_ ? static_cast<const char *>(begin_) : "";
}

bool MappedBytes::unchanged() const
{
    if (changed_.load(std::memory_order_relaxed))
        return false;
    struct stat st {};
    const bool same = !MappingGuard::faulted(slot_) && ::fstat(fd_, &st) == 0 && qint64(st.st_size) == size_ &&
                      modifiedOf(st) == modified_;
    // Kept, so that a file whose size and time later match again still counts as changed; a failed
    // fstat is kept too.
    if (!same)
        changed_.store(true, std::memory_order_relaxed);
    return same;
}

qint64 MappedBytes::currentSize() const
{
    struct stat st {};
    return ::fstat(fd_, &st) == 0 ? qint64(st.st_size) : size_;
}

} // namespace glimmet
