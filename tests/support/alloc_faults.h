// Memory that runs out on purpose. A test program that links this counts the allocations
// of every thread while armed, malloc and its kin (and so the C library's own: fopen,
// strdup, iconv, a stream's buffer) as well as operator new, and makes them fail: the
// n-th one only, or every one from the n-th on, as memory that does not come back.
// A failing malloc returns null with ENOMEM; operator new then throws std::bad_alloc.
// Under AddressSanitizer, whose runtime owns malloc, operator new alone fails. Only test
// programs link this.
#pragma once

#include <cstddef>

namespace wv::allocfaults {

enum class Mode {
    Once,         // the n-th allocation fails, the later ones succeed
    FromThereOn,  // the n-th and every later one fail
};

// From now on the `nth` allocation (1 = the next) fails as `mode` says; 0 fails none,
// only counts. With `atLeast`, only allocations of at least that many bytes count (a
// window image's pixels, not the small ones around them).
void Arm(long nth, Mode mode = Mode::Once, std::size_t atLeast = 0);
// Stops counting; returns how many allocations were asked for since Arm.
long Disarm();
// Whether an armed allocation has failed since Arm.
bool Fired();

}  // namespace wv::allocfaults
