// The C library's want of memory (ENOMEM from a stream's open or read, a folder's listing,
// a converter, a formatted text) is memory that ran out like any other, never a file that
// is not there or a character that cannot be written: the caller's refusal for memory
// takes it, as it takes std::bad_alloc from operator new.
#pragma once

#include <cerrno>
#include <new>

namespace wv {

// Throws std::bad_alloc when `err` (errno after a failed call) is ENOMEM.
inline void ThrowIfNoMemory(int err) {
    if (err == ENOMEM) throw std::bad_alloc();
}

}  // namespace wv
