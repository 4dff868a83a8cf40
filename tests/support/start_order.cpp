#include "support/start_order.h"

#include <QCoreApplication>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace wv::testsupport {

namespace {
// 0 never, 1 before the application object, 2 after it.
std::atomic<int> g_taken{0};
}  // namespace

void NameCallerFolder(const std::string& folder) {
    ::setenv("WAVORA_CALLER_FOLDER", folder.c_str(), 1);
    g_taken = 0;
}

std::string WhenCallerFolderWasTaken() {
    const char* const kTexts[] = {"never", "before the application object", "after the application object"};
    return kTexts[g_taken.load()];
}

}  // namespace wv::testsupport

// In place of the C library's, for everything in this test program.
extern "C" int unsetenv(const char* name) noexcept {
    using Unsetenv = int (*)(const char*);
    static const auto real = reinterpret_cast<Unsetenv>(::dlsym(RTLD_NEXT, "unsetenv"));
    if (std::strcmp(name, "WAVORA_CALLER_FOLDER") == 0) wv::testsupport::g_taken = QCoreApplication::instance() ? 2 : 1;
    return real(name);
}
