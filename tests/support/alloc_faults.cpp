#include "support/alloc_faults.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace wv::allocfaults {

namespace {

std::atomic<bool> g_armed{false};
std::atomic<long> g_left{0};  // allocations up to and with the one that fails
std::atomic<long> g_count{0};
std::atomic<bool> g_fired{false};

bool FailsNow() {
    if (!g_armed.load(std::memory_order_relaxed)) return false;
    g_count.fetch_add(1, std::memory_order_relaxed);
    if (g_left.load(std::memory_order_relaxed) <= 0 || g_left.fetch_sub(1) != 1) return false;
    g_fired = true;
    return true;
}

void* Raw(std::size_t size, std::size_t align) {
    if (size == 0) size = 1;
    if (align <= alignof(std::max_align_t)) return std::malloc(size);
    return std::aligned_alloc(align, (size + align - 1) / align * align);
}

void* Allocate(std::size_t size, std::size_t align) { return FailsNow() ? nullptr : Raw(size, align); }

void* AllocateOrThrow(std::size_t size, std::size_t align) {
    if (FailsNow()) throw std::bad_alloc();
    for (;;) {
        if (void* p = Raw(size, align)) return p;
        const std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

}  // namespace

void Arm(long nth) {
    g_armed = false;
    g_count = 0;
    g_fired = false;
    g_left = nth;
    g_armed = true;
}

long Disarm() {
    g_armed = false;
    g_left = 0;
    return g_count.load();
}

bool Fired() { return g_fired.load(); }

}  // namespace wv::allocfaults

using wv::allocfaults::Allocate;
using wv::allocfaults::AllocateOrThrow;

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
