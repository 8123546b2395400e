#include "platform/MappingGuard.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

namespace glimmet::MappingGuard {

namespace {

enum SlotState : int { kFree = 0, kFilling = 1, kLive = 2 };

// One guarded mapping. A slot is claimed free -> filling, filled, then made
// live; the handler reads only live slots.
struct Slot {
    std::atomic<int> state{kFree};
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> faulted{false};
};

static_assert(std::atomic<std::uintptr_t>::is_always_lock_free, "the handler reads the table without locks");
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the table without locks");

Slot g_slots[kSlots];
struct sigaction g_previous {};
std::uintptr_t g_pageSize = 4096;
bool g_installed = false;
std::once_flag g_once;

// A fault that is none of ours: what would have happened without the guard.
void passOn(int sig, siginfo_t *info, void *context)
{
    if (g_previous.sa_flags & SA_SIGINFO) {
        if (g_previous.sa_sigaction) {
            g_previous.sa_sigaction(sig, info, context);
            return;
        }
    } else if (g_previous.sa_handler == SIG_IGN) {
        if (info && info->si_code <= 0)
            return; // a SIGBUS sent by a process stays ignored
    } else if (g_previous.sa_handler != SIG_DFL) {
        g_previous.sa_handler(sig);
        return;
    }
    // The default action: once it is back, the faulting read faults again
    // when this handler returns and ends the program; a signal that was
    // sent is sent again (it arrives when the handler returns).
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(SIGBUS, &fallback, nullptr);
    if (!info || info->si_code <= 0)
        ::raise(SIGBUS);
}

void onBusError(int sig, siginfo_t *info, void *context)
{
    // si_code > 0: raised by the kernel for a fault at si_addr.
    if (info && info->si_code > 0) {
        const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
        for (Slot &slot : g_slots) {
            if (slot.state.load(std::memory_order_acquire) != kLive)
                continue;
            if (address < slot.begin.load(std::memory_order_relaxed) ||
                address >= slot.end.load(std::memory_order_relaxed))
                continue;
            const int savedErrno = errno;
            void *page = reinterpret_cast<void *>(address & ~(g_pageSize - 1));
            void *zeros = ::mmap(page, g_pageSize, PROT_READ, MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            errno = savedErrno;
            if (zeros == MAP_FAILED)
                break; // nothing can stand in for the page
            slot.faulted.store(true, std::memory_order_relaxed);
            return;
        }
    }
    passOn(sig, info, context);
}

void install()
{
    const long page = ::sysconf(_SC_PAGESIZE);
    if (page > 0)
        g_pageSize = std::uintptr_t(page);
    struct sigaction action {};
    action.sa_sigaction = onBusError;
    action.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    g_installed = ::sigaction(SIGBUS, &action, &g_previous) == 0;
}

} // namespace

int add(void *begin, std::size_t length)
{
    std::call_once(g_once, install);
    if (!g_installed || length == 0)
        return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (!g_slots[i].state.compare_exchange_strong(expected, kFilling, std::memory_order_acq_rel))
            continue;
        const auto start = reinterpret_cast<std::uintptr_t>(begin);
        g_slots[i].begin.store(start, std::memory_order_relaxed);
        g_slots[i].end.store(start + length, std::memory_order_relaxed);
        g_slots[i].faulted.store(false, std::memory_order_relaxed);
        g_slots[i].state.store(kLive, std::memory_order_release);
        return i;
    }
    return -1;
}

bool faulted(int slot)
{
    return slot >= 0 && slot < kSlots && g_slots[slot].faulted.load(std::memory_order_relaxed);
}

void remove(int slot)
{
    if (slot >= 0 && slot < kSlots)
        g_slots[slot].state.store(kFree, std::memory_order_release);
}

} // namespace glimmet::MappingGuard
