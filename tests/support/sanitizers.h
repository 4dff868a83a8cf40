// Whether a test program is built with AddressSanitizer (-DWAVORA_SANITIZE=ON). Its runtime
// reserves terabytes of address space for its shadow and owns malloc: a test that caps the
// address space (RLIMIT_AS) to make memory run out meets the runtime's own report of no
// memory, which ends the process, where the program would see a null or std::bad_alloc.
// Such a test skips under the sanitizer, saying why.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define WAVORA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WAVORA_ASAN 1
#endif
#endif

namespace wv::testsupport {

#ifdef WAVORA_ASAN
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif

}  // namespace wv::testsupport

// Skips the running test under AddressSanitizer with the reason given.
#define WAVORA_SKIP_UNDER_ASAN(why)                                            \
    do {                                                                       \
        if (::wv::testsupport::kAddressSanitizer) GTEST_SKIP() << "under AddressSanitizer: " << why; \
    } while (false)
