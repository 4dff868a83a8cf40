// The child's side of tests/support/crash_attribution.h: the map of the code, the notes of
// failed allocations and throws, the handlers. What runs inside the allocator, a throw or
// a signal handler allocates nothing.
#include "support/crash_attribution.h"

#include "support/alloc_faults.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>
#include <unwind.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <typeinfo>

// The hooks and handlers below are passed over in a trace, as the runtime they stand in.
#define WV_HOOK_CODE [[gnu::section("wv_hook_text")]]
extern "C" const char __start_wv_hook_text[];
extern "C" const char __stop_wv_hook_text[];

namespace wv::attribution {

namespace {

constexpr int kDepth = 256;
constexpr std::size_t kHoldBytes = std::size_t{64} << 20;
// What a held block is filled with: freed by the program's code, or by a library's.
constexpr unsigned char kFreedByOurs = allocfaults::kFreedByte, kFreedByLibrary = 0xfd;

// Where code lies: the executable mappings of the process.
struct Range {
    std::uintptr_t lo, hi;
    Code code;
    char name[48];
};
struct Map {
    Range r[1024];
    int n = 0;
};
Map g_maps[2];
std::atomic<int> g_current{0};
std::atomic_flag g_reading = ATOMIC_FLAG_INIT;
char g_mapsText[1 << 19];
char g_exe[512];
Delivery g_delivery;

bool StartsWith(const char* s, const char* prefix) { return std::strncmp(s, prefix, std::strlen(prefix)) == 0; }

std::uintptr_t Hex(const char*& p) {
    std::uintptr_t v = 0;
    for (;; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') v = v * 16 + static_cast<std::uintptr_t>(c - '0');
        else if (c >= 'a' && c <= 'f') v = v * 16 + static_cast<std::uintptr_t>(c - 'a' + 10);
        else return v;
    }
}

Code CodeOfFile(const char* path, const char* name) {
    const std::size_t exe = std::strlen(g_exe);
    if (exe != 0 && std::strncmp(path, g_exe, exe) == 0 && (path[exe] == 0 || path[exe] == ' ')) return Code::Ours;
    if (StartsWith(name, "libtydsolv") || StartsWith(name, "libmeshgate")) return Code::Ours;
    for (const char* runtime : {"libc.so", "libm.so", "libstdc++.so", "libgcc_s.so", "ld-linux", "[vdso]"})
        if (StartsWith(name, runtime)) return Code::Runtime;
    return Code::Library;
}

// Reads /proc/self/maps into the table not in use, then uses it. One reader at a time;
// another thread that asks meanwhile keeps the table it has.
void ReadMaps() {
    if (g_reading.test_and_set(std::memory_order_acquire)) return;
    Map& m = g_maps[1 - g_current.load()];
    m.n = 0;
    std::size_t used = 0;
    const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        for (ssize_t k; used + 1 < sizeof g_mapsText && (k = ::read(fd, g_mapsText + used, sizeof g_mapsText - 1 - used)) > 0;)
            used += static_cast<std::size_t>(k);
        ::close(fd);
    }
    g_mapsText[used] = 0;
    // "lo-hi perms offset dev inode   path"
    for (char* line = g_mapsText; *line && m.n < 1024;) {
        char* end = std::strchr(line, '\n');
        if (end) *end = 0;
        const char* p = line;
        const std::uintptr_t lo = Hex(p);
        ++p;
        const std::uintptr_t hi = Hex(p);
        ++p;
        if (std::strlen(p) > 3 && p[2] == 'x') {
            const char* path = std::strchr(p, '/');
            if (!path) path = std::strchr(p, '[');
            if (!path) path = "";
            const char* name = std::strrchr(path, '/');
            name = name ? name + 1 : path;
            Range& r = m.r[m.n++];
            r.lo = lo;
            r.hi = hi;
            r.code = CodeOfFile(path, name);
            std::snprintf(r.name, sizeof r.name, "%s", *name ? name : "(anonymous)");
        }
        line = end ? end + 1 : line + std::strlen(line);
    }
    g_current = 1 - g_current.load();
    g_reading.clear(std::memory_order_release);
}

// The mappings come in the order of their addresses.
const Range* RangeAt(std::uintptr_t pc) {
    const Map& m = g_maps[g_current.load()];
    int lo = 0, hi = m.n;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (pc < m.r[mid].lo) hi = mid;
        else if (pc >= m.r[mid].hi) lo = mid + 1;
        else return &m.r[mid];
    }
    return nullptr;
}

bool InHooks(std::uintptr_t pc) {
    const char* p = reinterpret_cast<const char*>(pc);
    return p >= __start_wv_hook_text && p < __stop_wv_hook_text;
}

// The failed allocations of the child.
struct Stack {
    std::uintptr_t pc[kDepth];
    int n = 0;
};
std::atomic<long> g_oursFailed{0}, g_libraryFailed{0};
std::atomic<bool> g_firstTaken{false};
Stack g_firstLibrary;                    // where a library's own allocation first failed
thread_local Stack t_lastLibrary;        // the last one of this thread
thread_local Stack t_thrown;             // the last throw of this thread, thrower down
thread_local std::uintptr_t t_stop = 0;  // where its search for a handler stopped
thread_local bool t_thrownMemory = false;  // whether it is a std::bad_alloc
thread_local bool t_noting = false;
int g_fd = -1;

// The frames of a raw trace from `from` down (the first frame whose address is `from`,
// looked for among the first few; none: `from` alone).
void Take(void* const* raw, int n, std::uintptr_t from, Stack& out) {
    int i = 0;
    while (i < n && i < 16 && reinterpret_cast<std::uintptr_t>(raw[i]) != from) ++i;
    out.n = 0;
    if (i == n || i == 16) {
        out.pc[out.n++] = from;
        return;
    }
    for (; i < n && out.n < kDepth; ++i) out.pc[out.n++] = reinterpret_cast<std::uintptr_t>(raw[i]);
}

// Who asked for an allocation that failed: the first frame past the allocator, operator
// new and the C library.
WV_HOOK_CODE void OnFailedAllocation(const void* returnAddress) {
    if (t_noting) return;
    t_noting = true;
    void* raw[kDepth];
    const int n = ::backtrace(raw, kDepth);
    Stack& s = t_lastLibrary;
    Stack mine;
    Take(raw, n, reinterpret_cast<std::uintptr_t>(returnAddress), mine);
    int asker = 0;
    while (asker < mine.n && CodeAt(mine.pc[asker]) == Code::Runtime) ++asker;
    if (asker < mine.n && CodeAt(mine.pc[asker]) == Code::Library) {
        std::memcpy(s.pc, mine.pc, sizeof(std::uintptr_t) * static_cast<std::size_t>(mine.n));
        s.n = mine.n;
        if (!g_firstTaken.exchange(true)) g_firstLibrary = mine;
        ++g_libraryFailed;
    } else {
        ++g_oursFailed;
    }
    t_noting = false;
}

// The pattern of a block that the code at `freer` frees: the library's for a library's
// code (a Qt object deleted goes through Qt's destructor; Qt's own memory), the
// program's otherwise.
WV_HOOK_CODE unsigned char FreedFill(const void* freer) {
    return CodeAt(reinterpret_cast<std::uintptr_t>(freer)) == Code::Library ? kFreedByLibrary : kFreedByOurs;
}

// What failed so far, for the thread judged; `codes` and `thrownCodes` hold the kinds of
// its frames.
Failures FailuresNow(Code* codes, Code* thrownCodes) {
    Failures f;
    f.ours = g_oursFailed.load();
    f.library = g_libraryFailed.load();
    f.lastOnThread.pc = t_lastLibrary.pc;
    f.lastOnThread.n = t_lastLibrary.n;
    for (int i = 0; i < t_lastLibrary.n; ++i) codes[i] = CodeAt(t_lastLibrary.pc[i]);
    f.lastOnThread.code = codes;
    if (std::uncaught_exceptions() > 0 && t_thrownMemory && thrownCodes) {
        int top = 0;
        for (int i = 0; i < t_thrown.n; ++i) thrownCodes[i] = CodeAt(t_thrown.pc[i]);
        while (top < t_thrown.n && thrownCodes[top] == Code::Runtime) ++top;
        if (top < t_thrown.n && thrownCodes[top] == Code::Library) f.unwinding = {t_thrown.pc, thrownCodes, t_thrown.n};
    }
    return f;
}

// "lib!symbol" for the frames of a trace, innermost first, up to six and the program's
// frame nearest the top when it lies deeper; a function without a name the loader knows as
// its offset in its file.
std::size_t Describe(const std::uintptr_t* pc, int n, char* out, std::size_t size) {
    std::size_t used = 0;
    int nearestOurs = -1;
    for (int i = 0; i < n && nearestOurs < 0; ++i)
        if (CodeAt(pc[i]) == Code::Ours) nearestOurs = i;
    int shown = 0;
    for (int i = 0; i < n && used + 200 < size; ++i) {
        const Code code = CodeAt(pc[i]);
        if (code == Code::Runtime && i > 0) continue;
        if (shown >= 6 && i != nearestOurs) continue;
        const char* sep = shown == 0 ? "" : (shown >= 6 ? " < .. < " : " < ");
        int k;
        Dl_info info{};
        if (code == Code::None) {
            k = std::snprintf(out + used, size - used, "%s(no code)!%#lx", sep, static_cast<unsigned long>(pc[i]));
        } else if (::dladdr(reinterpret_cast<void*>(pc[i]), &info) != 0 && info.dli_fname) {
            const char* lib = std::strrchr(info.dli_fname, '/');
            lib = lib ? lib + 1 : info.dli_fname;
            if (info.dli_sname)
                k = std::snprintf(out + used, size - used, "%s%s!%s", sep, lib, info.dli_sname);
            else
                k = std::snprintf(out + used, size - used, "%s%s!?+%#lx", sep, lib,
                                  static_cast<unsigned long>(pc[i] - reinterpret_cast<std::uintptr_t>(info.dli_fbase)));
        } else {
            k = std::snprintf(out + used, size - used, "%s?!%#lx", sep, static_cast<unsigned long>(pc[i]));
        }
        if (k <= 0) break;
        used = std::min(size - 1, used + static_cast<std::size_t>(k));
        ++shown;
        if (shown > 6) break;
    }
    out[used] = 0;
    return used;
}

// Writes the lines of the child's end in one piece, so that the lines of two threads that
// end the child at once do not run into each other.
void Report(const char* first, const std::uintptr_t* pc, int n, const Verdict& v, std::uintptr_t stop = 0,
            const char* freedBy = nullptr) {
    static char line[4096];
    static std::atomic_flag writing = ATOMIC_FLAG_INIT;
    // A second thread that ends the child meanwhile waits for the first to end it.
    if (writing.test_and_set())
        for (;;) ::pause();
    std::size_t used = static_cast<std::size_t>(std::snprintf(line, sizeof line, "%s!where\t", first));
    used += Describe(pc, n, line + used, 1400);
    used += static_cast<std::size_t>(std::snprintf(line + used, sizeof line - used, "\n!verdict\t%s\t%s\n!failed\t",
                                                   v.library ? "library" : "ours", v.why));
    if (g_firstTaken.load()) used += Describe(g_firstLibrary.pc, g_firstLibrary.n, line + used, 1400);
    if (freedBy) used += static_cast<std::size_t>(std::snprintf(line + used, sizeof line - used, "\n!freed\t%s", freedBy));
    if (stop != 0) {
        used += static_cast<std::size_t>(std::snprintf(line + used, sizeof line - used, "\n!stop\t"));
        used += Describe(&stop, 1, line + used, 400);
    }
    line[used++] = '\n';
    (void)!::write(g_fd, line, used);
}

WV_HOOK_CODE void OnSignal(int sig, siginfo_t* info, void* context) {
    auto* uc = static_cast<ucontext_t*>(context);
    greg_t& rip = uc->uc_mcontext.gregs[REG_RIP];
    greg_t& rsp = uc->uc_mcontext.gregs[REG_RSP];
    const std::uintptr_t pc = static_cast<std::uintptr_t>(rip), sp = static_cast<std::uintptr_t>(rsp);
    // A jump to no code: the unwinder stops there, so it starts from the return address the
    // call left on the stack, as if the call had returned.
    const bool jumped = sig != SIGALRM && CodeAt(pc) == Code::None;
    std::uintptr_t from = pc;
    if (jumped) {
        std::memcpy(&from, reinterpret_cast<const void*>(sp), sizeof from);
        rip = static_cast<greg_t>(from);
        rsp = static_cast<greg_t>(sp + sizeof from);
    }
    void* raw[kDepth];
    const int n = ::backtrace(raw, kDepth);
    rip = static_cast<greg_t>(pc);
    rsp = static_cast<greg_t>(sp);
    static Stack s;
    Stack rest;
    Take(raw, n, from, rest);
    s.n = 0;
    if (jumped) s.pc[s.n++] = pc;
    for (int i = 0; i < rest.n && s.n < kDepth; ++i) s.pc[s.n++] = rest.pc[i];
    static Code codes[kDepth], lastCodes[kDepth], thrownCodes[kDepth];
    for (int i = 0; i < s.n; ++i) codes[i] = CodeAt(s.pc[i]);
    // A register that holds the pattern of a held block: the crash read a freed object, one
    // the program's code freed or a library's.
    const auto holds = [uc](unsigned char byte) {
        const std::uint32_t half = 0x01010101u * byte;
        for (greg_t g : uc->uc_mcontext.gregs) {
            const auto word = static_cast<std::uint64_t>(g);
            if ((word >> 32) == half || (word & 0xffffffffu) == half) return true;
        }
        return false;
    };
    const bool freedByOurs = holds(kFreedByOurs);
    // Only an access to no mapping tells its address; a pattern's address is no address.
    const std::uintptr_t address = sig == SIGSEGV && info->si_code == SEGV_MAPERR
                                       ? reinterpret_cast<std::uintptr_t>(info->si_addr)
                                       : ~std::uintptr_t{0};
    const Verdict v = JudgeCrash({s.pc, codes, s.n}, jumped, freedByOurs, FailuresNow(lastCodes, thrownCodes),
                                 g_delivery, address);
    Report("", s.pc, s.n, v, 0, freedByOurs ? "the program's code" : holds(kFreedByLibrary) ? "a library's code" : nullptr);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// Whether the function at `pc` is a destructor the loader names.
bool IsDestructor(std::uintptr_t pc) {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(pc), &info) == 0 || !info.dli_sname) return false;
    const char* name = info.dli_sname;
    const std::size_t n = std::strlen(name);
    return n > 4 && name[n - 4] == 'D' && (name[n - 3] == '0' || name[n - 3] == '1' || name[n - 3] == '2') &&
           std::strcmp(name + n - 2, "Ev") == 0;
}

WV_HOOK_CODE void OnTerminate() {
    static Code codes[kDepth], lastCodes[kDepth];
    if (abi::__cxa_current_exception_type() != nullptr) {
        for (int i = 0; i < t_thrown.n; ++i) codes[i] = CodeAt(t_thrown.pc[i]);
        const Verdict v = t_thrownMemory ? JudgeTerminate({t_thrown.pc, codes, t_thrown.n}, t_stop,
                                                          FailuresNow(lastCodes, nullptr), &IsDestructor)
                                         : Verdict{false, "an exception other than for memory"};
        Report("!terminate\t1\n", t_thrown.pc, t_thrown.n, v, t_stop);
    } else {
        // No exception: ended where std::terminate was called (a pure virtual call).
        void* raw[kDepth];
        const int n = ::backtrace(raw, kDepth);
        static Stack s;
        s.n = 0;
        for (int i = 0; i < n; ++i)
            if (!InHooks(reinterpret_cast<std::uintptr_t>(raw[i]))) s.pc[s.n++] = reinterpret_cast<std::uintptr_t>(raw[i]);
        for (int i = 0; i < s.n; ++i) codes[i] = CodeAt(s.pc[i]);
        const Verdict v = JudgeCrash({s.pc, codes, s.n}, false, false, FailuresNow(lastCodes, nullptr), g_delivery);
        Report("!terminate\t1\n", s.pc, s.n, v);
    }
    std::_Exit(3);
}

// The unwinder's own look-up: the function (its start) that holds an address.
struct EhBases {
    void* tbase;
    void* dbase;
    void* func;
};
extern "C" const void* _Unwind_Find_FDE(void* pc, EhBases* bases);

std::uintptr_t FunctionAt(std::uintptr_t pc) {
    EhBases bases{};
    return _Unwind_Find_FDE(reinterpret_cast<void*>(pc), &bases) ? reinterpret_cast<std::uintptr_t>(bases.func) : pc;
}

// Whether frame `i` of the crash's trace `t` and the frames beneath it are those of `other`
// at the same depth, and the function it called is the same in both: the same call. (A
// frame that ended in a call leaves the stack, and the frame beneath would otherwise stand
// for two calls of its.) The crash's innermost address is exact; the others, and all of
// `other`'s, return addresses, looked up one byte before.
bool SameCall(const Trace& t, int i, const Trace& other) {
    const int j = other.n - (t.n - i);
    if (i == 0 || j < 1) return false;
    for (int k = 0; i + k < t.n; ++k)
        if (t.pc[i + k] != other.pc[j + k]) return false;
    return FunctionAt(t.pc[i - 1] - (i - 1 == 0 ? 0 : 1)) == FunctionAt(other.pc[j - 1] - 1);
}

// Whether frame `i` of the trace is the same activation of the program's code as the
// frame at its depth in `other`: the same frames beneath.
bool SameActivation(const Trace& t, int i, const Trace& other) {
    const int j = other.n - (t.n - i);
    if (j < 0 || other.code[j] != Code::Ours) return false;
    for (int k = 1; i + k < t.n; ++k)
        if (t.pc[i + k] != other.pc[j + k]) return false;
    return true;
}

// The first page and a little more: what an access through a null block's pointer, at an
// element's offset, may touch.
constexpr std::uintptr_t kNullPage = 1 << 16;

// Whether `failed`, the last of the library's failed allocations on this thread, was
// QtCore's array allocation asked for by the very activation of the program's code that
// frame `i` of the crash's trace is: the same function, the same frames beneath.
bool ArrayRefusedIn(const Trace& t, int i, const Trace& failed, const Delivery& d) {
    int asker = 0;
    while (asker < failed.n && failed.code[asker] == Code::Runtime) ++asker;
    if (asker + 1 >= failed.n || failed.code[asker] != Code::Library || failed.code[asker + 1] != Code::Ours) return false;
    const std::uintptr_t f = FunctionAt(failed.pc[asker] - 1);
    bool array = false;
    for (int k = 0; k < 2; ++k) array = array || (f >= d.arrayLo[k] && f < d.arrayHi[k]);
    if (!array || !SameActivation(t, i, failed)) return false;
    return FunctionAt(t.pc[i]) == FunctionAt(failed.pc[asker + 1] - 1);
}

}  // namespace

Code CodeAt(std::uintptr_t pc) {
    if (allocfaults::InAllocator(reinterpret_cast<const void*>(pc)) || InHooks(pc)) return Code::Runtime;
    const Range* r = RangeAt(pc);
    if (!r) {
        ReadMaps();
        r = RangeAt(pc);
    }
    return r ? r->code : Code::None;
}

Verdict JudgeCrash(const Trace& t, bool jumped, bool freed, const Failures& failed, const Delivery& delivery,
                   std::uintptr_t address) {
    int top = jumped ? 1 : 0;
    while (top < t.n && t.code[top] == Code::Runtime) ++top;
    if (jumped && top < t.n && t.code[top] == Code::Ours) return {false, "the program's code called an address no code holds"};
    if (failed.library == 0) return {false, "only allocations the program asked for failed"};
    if (top == t.n) return {false, "no frame says whose"};
    if (t.code[top] == Code::Ours && !jumped && address < kNullPage &&
        ArrayRefusedIn(t, top, failed.lastOnThread, delivery))
        return {true, "in Qt's array code built into the program, near the null block QtCore gave it"};
    if (t.code[top] == Code::Ours) return {false, "in the program's code"};
    int ours = top + 1;
    while (ours < t.n && t.code[ours] != Code::Ours) ++ours;
    if (ours == t.n) return {true, "on a thread of the library's own, after its own allocation failed"};
    if (t.pc[ours] >= delivery.notifyLo && t.pc[ours] < delivery.notifyHi)
        return {true, "in Qt's delivery of an event, after a library's own allocation failed"};
    for (int i = top; i < ours; ++i) {
        if (t.pc[i] >= delivery.postedLo && t.pc[i] < delivery.postedHi)
            return {true, "in Qt's dispatch of a posted event, after a library's own allocation failed"};
        if (t.pc[i] >= delivery.timersLo && t.pc[i] < delivery.timersHi)
            return {true, "in Qt's firing of its timers, after a library's own allocation failed"};
    }
    if (failed.lastOnThread.n > 0 && SameCall(t, ours, failed.lastOnThread))
        return {true, "a library's own allocation failed inside this call from the program's code"};
    if (!freed && failed.unwinding.n > 0 && SameActivation(t, ours, failed.unwinding))
        return {true, "in the program's cleanup, as the library's exception from its own failed allocation unwinds it"};
    return {false, "in a library called by the program's code, no allocation of the library's own failing in that call"};
}

Verdict JudgeTerminate(const Trace& t, std::uintptr_t stop, const Failures& failed, bool (*destructor)(std::uintptr_t)) {
    int top = 0;
    while (top < t.n && t.code[top] == Code::Runtime) ++top;
    if (top == t.n || t.code[top] == Code::Ours) return {false, "thrown by the program's code"};
    if (failed.library == 0) return {false, "only allocations the program asked for failed"};
    // The frames the exception left on its way to the function that could not let it out
    // (or, with none, to the bottom of the thread), that function too.
    int callee = top;
    for (int i = top; i < t.n; ++i) {
        if (t.code[i] == Code::Ours) {
            // The program's destructor (or the function that may not throw), through whose
            // end a destructor of the library's threw: the library's destructor may not throw
            // either, and was built without the means to stop it.
            const bool stops = t.pc[i] == stop;
            if (!destructor || !destructor(t.pc[callee]) || !(stops || destructor(t.pc[i])))
                return {false, "a library's exception went through the program's code"};
            if (stops) return {true, "thrown in a library's destructor, after its own allocation failed"};
        }
        if (t.pc[i] == stop) break;
        if (t.code[i] != Code::Runtime) callee = i;
    }
    return {true, "thrown and ended inside a library, after its own allocation failed"};
}

void Prepare() {
    void* raw[4];
    ::backtrace(raw, 4);
    try {
        throw 0;
    } catch (int) {
    }
    const ssize_t k = ::readlink("/proc/self/exe", g_exe, sizeof g_exe - 1);
    g_exe[k > 0 ? k : 0] = 0;
    if (char* deleted = std::strstr(g_exe, " (deleted)")) *deleted = 0;
    // The application object's notify, which passes Qt's own receiver and event on, and
    // Qt's dispatch of posted events.
    auto function = [](const char* name, std::uintptr_t& lo, std::uintptr_t& hi) {
        void* f = ::dlsym(RTLD_DEFAULT, name);
        Dl_info info{};
        ElfW(Sym)* sym = nullptr;
        if (f && ::dladdr1(f, &info, reinterpret_cast<void**>(&sym), RTLD_DL_SYMENT) != 0 && sym) {
            lo = reinterpret_cast<std::uintptr_t>(f);
            hi = lo + sym->st_size;
        }
    };
    function("_ZN2wv18GuardedApplication6notifyEP7QObjectP6QEvent", g_delivery.notifyLo, g_delivery.notifyHi);
    function("_ZN23QCoreApplicationPrivate16sendPostedEventsEP7QObjectiP11QThreadData", g_delivery.postedLo,
             g_delivery.postedHi);
    function("_ZN14QTimerInfoList14activateTimersEv", g_delivery.timersLo, g_delivery.timersHi);
    function("_ZN10QArrayData8allocateEPPS_xxxNS_16AllocationOptionE", g_delivery.arrayLo[0], g_delivery.arrayHi[0]);
    function("_ZN10QArrayData19reallocateUnalignedEPS_PvxxNS_16AllocationOptionE", g_delivery.arrayLo[1],
             g_delivery.arrayHi[1]);
    ReadMaps();
}

void StartChild(int fd, unsigned seconds) {
    g_fd = fd;
    ReadMaps();
    g_oursFailed = 0;
    g_libraryFailed = 0;
    g_firstTaken = false;
    t_lastLibrary.n = 0;
    t_thrown.n = 0;
    t_stop = 0;
    static char altStack[1 << 16];
    stack_t ss{};
    ss.ss_sp = altStack;
    ss.ss_size = sizeof altStack;
    ::sigaltstack(&ss, nullptr);
    struct sigaction sa {};
    sa.sa_sigaction = &OnSignal;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGALRM}) ::sigaction(sig, &sa, nullptr);
    std::set_terminate(&OnTerminate);
    allocfaults::HoldFreedBlocks(kHoldBytes, &FreedFill);
    allocfaults::ObserveFailures(&OnFailedAllocation);
    ::alarm(seconds);
}

void ReportException(int fd) {
    g_fd = fd;
    Report("", t_thrown.pc, t_thrown.n, {false, "an exception came out of the command"});
}

}  // namespace wv::attribution

// Each exception notes where it was thrown; its search for a handler, where it stopped.
namespace {
using namespace wv::attribution;

WV_HOOK_CODE void NoteThrow(const void* thrower, const std::type_info* type) {
    void* raw[kDepth];
    const int n = ::backtrace(raw, kDepth);
    Take(raw, n, reinterpret_cast<std::uintptr_t>(thrower), t_thrown);
    t_stop = 0;
    t_thrownMemory = *type == typeid(std::bad_alloc);
}

using Personality = _Unwind_Reason_Code (*)(int, _Unwind_Action, _Unwind_Exception_Class, _Unwind_Exception*,
                                            _Unwind_Context*);
}  // namespace

namespace __cxxabiv1 {
extern "C" WV_HOOK_CODE void __cxa_throw(void* object, std::type_info* type, void (*destroy)(void*)) {
    using Throw = void (*)(void*, std::type_info*, void (*)(void*));
    static const Throw real = reinterpret_cast<Throw>(::dlsym(RTLD_NEXT, "__cxa_throw"));
    NoteThrow(__builtin_return_address(0), type);
    real(object, type, destroy);
    std::abort();
}

extern "C" WV_HOOK_CODE void __cxa_rethrow() {
    using Rethrow = void (*)();
    static const Rethrow real = reinterpret_cast<Rethrow>(::dlsym(RTLD_NEXT, "__cxa_rethrow"));
    t_stop = 0;
    real();
    std::abort();
}

// Stands before the C++ runtime's for every frame an exception passes (Qt's too, whose
// libraries find it here): the frame where the search phase stops is the handler's, or
// that of a function that may not throw, where std::terminate is called.
extern "C" WV_HOOK_CODE _Unwind_Reason_Code __gxx_personality_v0(int version, _Unwind_Action actions,
                                                                 _Unwind_Exception_Class cls, _Unwind_Exception* e,
                                                                 _Unwind_Context* context) {
    static const Personality real = reinterpret_cast<Personality>(::dlsym(RTLD_NEXT, "__gxx_personality_v0"));
    const _Unwind_Reason_Code r = real(version, actions, cls, e, context);
    if ((actions & _UA_SEARCH_PHASE) != 0 && r == _URC_HANDLER_FOUND) {
        int beforeInsn = 0;
        t_stop = _Unwind_GetIPInfo(context, &beforeInsn);
    }
    return r;
}
}  // namespace __cxxabiv1
