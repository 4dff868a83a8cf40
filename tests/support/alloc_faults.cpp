/*
 * Without AddressSanitizer, this file replaces malloc and its kin and every form of operator
 * delete, so that a test can make a chosen allocation fail and can hold freed blocks back, filled,
 * instead of returning them at once. Arm sets the counters that FailsNow consults on each
 * allocation; a refused allocation goes through Refused, which calls the observer and sets errno.
 * Freed blocks go through Release into a ring bounded by a byte limit that HoldFreedBlocks sets.
 * Under AddressSanitizer, only operator new is replaced, and deletes go to free. All the replacing
 * functions sit in one section, whose bounds InAllocator tests.
 */
#include "support/alloc_faults.h"
#include "support/sanitizers.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

// The allocator's own code lies in a section of its own, so that a trace can pass over it
// by address (InAllocator), as over the C library: none of it has a name worth showing.
#define WV_ALLOCATOR_CODE [[gnu::section("wv_alloc_text")]]
// The GNU linker defines these two symbols at the start and end of any section whose name is a
// valid C identifier, as wv_alloc_text is.
extern "C" const char __start_wv_alloc_text[];
extern "C" const char __stop_wv_alloc_text[];

namespace wv::allocfaults {

namespace {

// Constant-initialised: malloc is called before any constructor runs.
std::atomic<bool> g_armed{false};
std::atomic<bool> g_fromThereOn{false};
std::atomic<long> g_nth{0};
std::atomic<long> g_count{0};
std::atomic<bool> g_fired{false};
std::atomic<std::size_t> g_atLeast{0};
std::atomic<FailureObserver> g_observer{nullptr};

// Counts an allocation; whether it fails.
WV_ALLOCATOR_CODE bool FailsNow(std::size_t size) noexcept {
    // Allocations smaller than atLeast, and all allocations while disarmed, are neither counted
    // nor failed.
    if (!g_armed.load(std::memory_order_relaxed) || size < g_atLeast.load(std::memory_order_relaxed)) return false;
    // The count is 1-based: the first counted allocation after Arm has n equal to 1.
    const long n = g_count.fetch_add(1, std::memory_order_relaxed) + 1;
    const long nth = g_nth.load(std::memory_order_relaxed);
    // With nth 3, Once fails only the third counted allocation, while FromThereOn fails the third
    // and every later one; an nth of zero or below fails none.
    if (nth <= 0 || n < nth || (n > nth && !g_fromThereOn.load(std::memory_order_relaxed))) return false;
    g_fired.store(true, std::memory_order_relaxed);
    return true;
}

}  // namespace

void Arm(long nth, Mode mode, std::size_t atLeast) {
    // Disarmed while the fields are reset and armed only at the end, so the count starts from the
    // first allocation after Arm.
    g_armed = false;
    g_count = 0;
    g_atLeast = atLeast;
    g_fired = false;
    g_nth = nth;
    g_fromThereOn = mode == Mode::FromThereOn;
    g_armed = true;
}

// Returns how many allocations were counted since Arm, that is, those of at least atLeast bytes.
long Disarm() {
    g_armed = false;
    g_nth = 0;
    return g_count.load();
}

bool Fired() { return g_fired.load(); }

void ObserveFailures(FailureObserver observer) { g_observer = observer; }

// True when pc lies inside the section that WV_ALLOCATOR_CODE puts functions into.
bool InAllocator(const void* pc) {
    const char* p = static_cast<const char*>(pc);
    return p >= __start_wv_alloc_text && p < __stop_wv_alloc_text;
}

}  // namespace wv::allocfaults

namespace {

// A failed allocation, told to the observer; errno is the failure's.
WV_ALLOCATOR_CODE void* Refused(const void* caller) {
    // The observer runs before errno is set, so the caller sees ENOMEM whatever the observer did
    // to errno.
    if (const wv::allocfaults::FailureObserver observer = wv::allocfaults::g_observer.load(std::memory_order_relaxed))
        observer(caller);
    errno = ENOMEM;
    return nullptr;
}

}  // namespace

#ifndef WAVORA_ASAN

// The C library's allocator under its own names; everything, operator new included,
// comes here through malloc and its kin (glibc lets a program replace them).
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);
void* __libc_memalign(std::size_t, std::size_t);
void* __libc_valloc(std::size_t);
void* __libc_pvalloc(std::size_t);
}

namespace {

// The blocks held back (HoldFreedBlocks), oldest first, in a ring.
struct Held {
    void* p;
    std::size_t size;
};
// The ring has 2^18 slots, so at most that many blocks are held at once, whatever the byte limit.
constexpr std::size_t kHeldSlots = std::size_t{1} << 18;
Held g_held[kHeldSlots];
std::size_t g_heldFirst = 0, g_heldCount = 0, g_heldBytes = 0;
std::atomic<std::size_t> g_holdLimit{0};
std::atomic<wv::allocfaults::FreedFill> g_fill{nullptr};
std::atomic_flag g_heldLock = ATOMIC_FLAG_INIT;

// Fills a block that the code at `freer` frees and holds it back; false when none are held.
WV_ALLOCATOR_CODE bool Hold(void* p, const void* freer) {
    // A limit of zero turns holding off; Release then frees the block at once.
    const std::size_t limit = g_holdLimit.load(std::memory_order_relaxed);
    if (limit == 0) return false;
    // The usable size can exceed the requested size; the whole usable size is filled and counted
    // against the limit.
    const std::size_t size = malloc_usable_size(p);
    const wv::allocfaults::FreedFill fill = g_fill.load(std::memory_order_relaxed);
    // The block is filled before the lock is taken, so the spin lock covers only the ring's
    // bookkeeping.
    std::memset(p, fill ? fill(freer) : wv::allocfaults::kFreedByte, size);
    // This spin lock guards g_held and the three plain counters, none of which are atomic.
    while (g_heldLock.test_and_set(std::memory_order_acquire)) {
    }
    // The oldest blocks are freed until the new one fits. With a limit of 100, and 60 then 30
    // bytes held, a 20-byte block frees the 60 and leaves 50 held. An empty ring stops the loop,
    // so a block larger than the limit is still held on its own.
    while (g_heldCount > 0 && (g_heldCount == kHeldSlots || g_heldBytes + size > limit)) {
        const Held oldest = g_held[g_heldFirst];
        g_heldFirst = (g_heldFirst + 1) % kHeldSlots;
        --g_heldCount;
        g_heldBytes -= oldest.size;
        __libc_free(oldest.p);
    }
    // The new entry goes at the tail, just past the newest held block.
    g_held[(g_heldFirst + g_heldCount) % kHeldSlots] = {p, size};
    ++g_heldCount;
    g_heldBytes += size;
    g_heldLock.clear(std::memory_order_release);
    return true;
}

WV_ALLOCATOR_CODE void Release(void* p, const void* freer) {
    // Freeing null does nothing, as free does.
    if (p != nullptr && !Hold(p, freer)) __libc_free(p);
}

}  // namespace

void wv::allocfaults::HoldFreedBlocks(std::size_t bytes, FreedFill fill) {
    g_fill = fill;
    g_holdLimit = bytes;
}

extern "C" {
WV_ALLOCATOR_CODE void* malloc(std::size_t size) noexcept {
    // The return address is the allocation's caller, which the observer receives.
    return wv::allocfaults::FailsNow(size) ? Refused(__builtin_return_address(0)) : __libc_malloc(size);
}
WV_ALLOCATOR_CODE void free(void* p) noexcept { Release(p, __builtin_return_address(0)); }
WV_ALLOCATOR_CODE void* calloc(std::size_t n, std::size_t size) noexcept {
    return wv::allocfaults::FailsNow(n * size) ? Refused(__builtin_return_address(0)) : __libc_calloc(n, size);
}
WV_ALLOCATOR_CODE void* realloc(void* p, std::size_t size) noexcept {
    // A realloc to zero bytes of a live block is handled as a free and returns null.
    if (p != nullptr && size == 0) {  // a free
        Release(p, __builtin_return_address(0));
        return nullptr;
    }
    if (wv::allocfaults::FailsNow(size)) return Refused(__builtin_return_address(0));
    // With freed blocks held back, a block that moves is held back too.
    if (p != nullptr && g_holdLimit.load(std::memory_order_relaxed) != 0) {
        // The block is moved by hand, not with __libc_realloc, so the old block goes through
        // Release and is filled and held like any freed block.
        void* moved = __libc_malloc(size);
        // On failure the old block is left untouched and still owned by the caller, as realloc
        // leaves it.
        if (moved == nullptr) return nullptr;
        // Copies the smaller of the new size and the old block's usable size.
        std::memcpy(moved, p, std::min(size, malloc_usable_size(p)));
        Release(p, __builtin_return_address(0));
        return moved;
    }
    return __libc_realloc(p, size);
}
WV_ALLOCATOR_CODE void* memalign(std::size_t align, std::size_t size) noexcept {
    return wv::allocfaults::FailsNow(size) ? Refused(__builtin_return_address(0)) : __libc_memalign(align, size);
}
// Goes through memalign, so the allocation is counted once.
WV_ALLOCATOR_CODE void* aligned_alloc(std::size_t align, std::size_t size) noexcept { return memalign(align, size); }
WV_ALLOCATOR_CODE int posix_memalign(void** out, std::size_t align, std::size_t size) noexcept {
    // Rejects an alignment that is not a power of two or is smaller than a pointer, leaving *out
    // unchanged.
    if (align < sizeof(void*) || (align & (align - 1)) != 0) return EINVAL;
    void* p = memalign(align, size);
    if (p == nullptr) return ENOMEM;
    *out = p;
    return 0;
}
WV_ALLOCATOR_CODE void* valloc(std::size_t size) noexcept {
    return wv::allocfaults::FailsNow(size) ? Refused(__builtin_return_address(0)) : __libc_valloc(size);
}
WV_ALLOCATOR_CODE void* pvalloc(std::size_t size) noexcept {
    return wv::allocfaults::FailsNow(size) ? Refused(__builtin_return_address(0)) : __libc_pvalloc(size);
}
}


// operator delete stands in for the C++ runtime's, so that a block is told freed by the
// code that deleted it (a Qt object by Qt's destructor), not by the runtime.
WV_ALLOCATOR_CODE void operator delete(void* p) noexcept { Release(p, __builtin_return_address(0)); }
// The array, sized, aligned and nothrow forms all ignore their extra arguments and release the
// block the same way.
WV_ALLOCATOR_CODE void operator delete[](void* p) noexcept { Release(p, __builtin_return_address(0)); }
WV_ALLOCATOR_CODE void operator delete(void* p, std::size_t) noexcept { Release(p, __builtin_return_address(0)); }
WV_ALLOCATOR_CODE void operator delete[](void* p, std::size_t) noexcept { Release(p, __builtin_return_address(0)); }
WV_ALLOCATOR_CODE void operator delete(void* p, std::align_val_t) noexcept { Release(p, __builtin_return_address(0)); }
WV_ALLOCATOR_CODE void operator delete[](void* p, std::align_val_t) noexcept {
    Release(p, __builtin_return_address(0));
}
WV_ALLOCATOR_CODE void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    Release(p, __builtin_return_address(0));
}
WV_ALLOCATOR_CODE void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    Release(p, __builtin_return_address(0));
}
WV_ALLOCATOR_CODE void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p, __builtin_return_address(0)); }
WV_ALLOCATOR_CODE void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Release(p, __builtin_return_address(0));
}
WV_ALLOCATOR_CODE void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    Release(p, __builtin_return_address(0));
}
WV_ALLOCATOR_CODE void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    Release(p, __builtin_return_address(0));
}
#else

// Under AddressSanitizer its runtime owns malloc: operator new alone is failed, and no
// freed block is held back (the sanitizer holds its own).
void wv::allocfaults::HoldFreedBlocks(std::size_t, FreedFill) {}

namespace {

// A size of zero becomes one, so a successful new never returns null.
void* Raw(std::size_t size, std::size_t align) {
    if (size == 0) size = 1;
    // Plain new passes an alignment of zero, which takes this malloc path.
    if (align <= alignof(std::max_align_t)) return std::malloc(size);
    // aligned_alloc needs a size that is a multiple of the alignment, so the size is rounded up:
    // 100 bytes at 64 become 128.
    return std::aligned_alloc(align, (size + align - 1) / align * align);
}

WV_ALLOCATOR_CODE void* Allocate(std::size_t size, std::size_t align) {
    return wv::allocfaults::FailsNow(size) ? Refused(__builtin_return_address(0)) : Raw(size, align);
}

WV_ALLOCATOR_CODE void* AllocateOrThrow(std::size_t size, std::size_t align) {
    // An injected failure throws at once and never calls the new handler.
    if (wv::allocfaults::FailsNow(size)) {
        Refused(__builtin_return_address(0));
        throw std::bad_alloc();
    }
    // A real failure calls the installed new handler and retries, and throws bad_alloc once no
    // handler is installed.
    for (;;) {
        if (void* p = Raw(size, align)) return p;
        const std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

}  // namespace

void* operator new(std::size_t size) { return AllocateOrThrow(size, 0); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) { return AllocateOrThrow(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateOrThrow(size, static_cast<std::size_t>(a)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(a));
}
// Blocks from both malloc and aligned_alloc are released with free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

#endif
