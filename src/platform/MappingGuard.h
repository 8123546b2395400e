// Keeps a read of a mapped file from killing the program when the file
// shrinks under its mapping (or its storage fails to deliver a page).
//
// Reading a page of a shared file mapping that lies wholly past the file's
// end raises SIGBUS. The guard installs, once for the process, a SIGBUS
// handler that looks the faulting address up among the mappings registered
// here: inside one, it maps an anonymous page of zeros over the faulting
// page, marks the mapping changed and returns, so the read goes on and sees
// zeros. A fault anywhere else goes to the handler that was installed
// before the guard's (or to the default action, which ends the program as
// it would have without the guard).
//
// The registry is a fixed table of atomics, so the handler neither locks
// nor allocates. Limits: at most kSlots mappings are guarded at a time (a
// mapping that finds no slot is refused, and the caller reads the file into
// memory instead); the handler relies on mmap being safe in a signal
// handler, which it is on Linux (a plain system call) though POSIX does not
// promise it; and a mapping must not be read while it is being released.
#pragma once

#include <cstddef>

namespace glimmet::MappingGuard {

inline constexpr int kSlots = 256;

// Registers the mapping [begin, begin + length) (page aligned, length > 0)
// and installs the handler on first use. The slot's number, or -1 when the
// table is full or the handler could not be installed.
int add(void *begin, std::size_t length);
// Whether a read fell past the file's end in the mapping of `slot` since
// it was added.
bool faulted(int slot);
// Forgets the mapping of `slot`; call it before the mapping is unmapped.
void remove(int slot);

} // namespace glimmet::MappingGuard
