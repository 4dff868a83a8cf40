#include "support/alloc_faults.h"
#include "support/sanitizers.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace wv::allocfaults {

namespace {

// Constant-initialised: malloc is called before any constructor runs.
std::atomic<bool> g_armed{false};
std::atomic<bool> g_fromThereOn{false};
std::atomic<long> g_nth{0};
std::atomic<long> g_count{0};
std::atomic<bool> g_fired{false};
std::atomic<std::size_t> g_atLeast{0};

// Counts an allocation; whether it fails.
bool FailsNow(std::size_t size) noexcept {
    if (!g_armed.load(std::memory_order_relaxed) || size < g_atLeast.load(std::memory_order_relaxed)) return false;
    const long n = g_count.fetch_add(1, std::memory_order_relaxed) + 1;
    const long nth = g_nth.load(std::memory_order_relaxed);
    if (nth <= 0 || n < nth || (n > nth && !g_fromThereOn.load(std::memory_order_relaxed))) return false;
    g_fired.store(true, std::memory_order_relaxed);
    return true;
}

}  // namespace

void Arm(long nth, Mode mode, std::size_t atLeast) {
    g_armed = false;
    g_count = 0;
    g_atLeast = atLeast;
    g_fired = false;
    g_nth = nth;
    g_fromThereOn = mode == Mode::FromThereOn;
    g_armed = true;
}

long Disarm() {
    g_armed = false;
    g_nth = 0;
    return g_count.load();
}

bool Fired() { return g_fired.load(); }

}  // namespace wv::allocfaults

#ifndef WAVORA_ASAN

// The C library's allocator under its own names; everything, operator new included,
// comes here through malloc and its kin (glibc lets a program replace them).
namespace {
void* Refused() {
    errno = ENOMEM;
    return nullptr;
}
}  // namespace

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);
void* __libc_memalign(std::size_t, std::size_t);
void* __libc_valloc(std::size_t);
void* __libc_pvalloc(std::size_t);

void* malloc(std::size_t size) noexcept { return wv::allocfaults::FailsNow(size) ? Refused() : __libc_malloc(size); }
void free(void* p) noexcept { __libc_free(p); }
void* calloc(std::size_t n, std::size_t size) noexcept {
    return wv::allocfaults::FailsNow(n * size) ? Refused() : __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) noexcept {
    if (p != nullptr && size == 0) return __libc_realloc(p, size);  // a free
    return wv::allocfaults::FailsNow(size) ? Refused() : __libc_realloc(p, size);
}
void* memalign(std::size_t align, std::size_t size) noexcept {
    return wv::allocfaults::FailsNow(size) ? Refused() : __libc_memalign(align, size);
}
void* aligned_alloc(std::size_t align, std::size_t size) noexcept { return memalign(align, size); }
int posix_memalign(void** out, std::size_t align, std::size_t size) noexcept {
    if (align < sizeof(void*) || (align & (align - 1)) != 0) return EINVAL;
    void* p = memalign(align, size);
    if (p == nullptr) return ENOMEM;
    *out = p;
    return 0;
}
void* valloc(std::size_t size) noexcept { return wv::allocfaults::FailsNow(size) ? Refused() : __libc_valloc(size); }
void* pvalloc(std::size_t size) noexcept { return wv::allocfaults::FailsNow(size) ? Refused() : __libc_pvalloc(size); }
}

#else

// Under AddressSanitizer its runtime owns malloc: operator new alone is failed.
namespace {

void* Raw(std::size_t size, std::size_t align) {
    if (size == 0) size = 1;
    if (align <= alignof(std::max_align_t)) return std::malloc(size);
    return std::aligned_alloc(align, (size + align - 1) / align * align);
}

void* Allocate(std::size_t size, std::size_t align) {
    return wv::allocfaults::FailsNow(size) ? nullptr : Raw(size, align);
}

void* AllocateOrThrow(std::size_t size, std::size_t align) {
    if (wv::allocfaults::FailsNow(size)) throw std::bad_alloc();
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
