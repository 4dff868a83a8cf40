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

// Each allocation that fails is told to `observer` on the thread that asked for it, with
// the address malloc (or its kin) returns to: operator new, the C library or the asking
// code itself. nullptr: none is told. A sweep's child notes who asked.
using FailureObserver = void (*)(const void* returnAddress);
void ObserveFailures(FailureObserver observer);

// From now on freed blocks are filled with a byte and held back, never handed out again
// until `bytes` of them are held, the oldest then freed: an object used after it was freed
// is read as the pattern, never as an object made since. 0: freed at once. `fill` gives the
// byte for a block that the code at `freer` frees (the caller of free or operator delete;
// none: kFreedByte). For a sweep's children.
using FreedFill = unsigned char (*)(const void* freer);
void HoldFreedBlocks(std::size_t bytes, FreedFill fill = nullptr);
inline constexpr unsigned char kFreedByte = 0xfe;

// Whether `pc` lies in the code of this allocator (malloc and its kin above), which a
// trace passes over as it does the C library's.
bool InAllocator(const void* pc);

}  // namespace wv::allocfaults
