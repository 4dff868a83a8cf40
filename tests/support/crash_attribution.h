// Whose is the end of a sweep's child: the program's, or a library's that failed on its own
// when one of its own allocations failed (Qt and the libraries under it were not written
// to survive that). Code is told by where it lies in memory, not by the names of its
// functions: a lambda or a function of an anonymous namespace has none that dladdr knows.
// The program's code is the test program's (the programs' libraries are linked into it)
// and libtydsolv and libmeshgate where loaded; the C and C++ runtimes and the test's own
// allocator and hooks are passed over to whoever called them.
//
// A crash is the program's unless the evidence says the library failed on its own:
// - a call from the program's code to an address no code holds (null, freed, bad) is its
//   own, as is any crash in its code;
// - if only allocations the program asked for failed, the end is the program's wherever
//   it lands;
// - a crash or hang in a library reached by a call from the program's code is the
//   program's, unless an allocation the library asked for itself failed inside that same
//   call (the same frame of the program's at the same depth of the same thread's stack),
//   or the library's exception from such a failure in another call of that frame is
//   unwinding it now and its cleanup met the library's own state (no block the program
//   freed);
// - a crash near address 0 in the very activation of the program's code whose array block
//   QtCore just refused (Qt's array templates, built into the program, write to the null
//   block unchecked) is Qt's;
// - a crash in Qt's delivery of an event (no frame of the program's between it and the
//   application object's notify, which passes Qt's receiver on, or Qt's dispatch of its
//   posted events or its timers, which hold Qt's own receivers), or on a thread that runs
//   no code of the program's, after a library's own allocation failed, is the library's;
// - std::terminate is the program's when the exception was thrown by its code or passed
//   through a frame of it on the way to the function that could not let it out; a
//   library's destructor that throws into the program's destructor is the library's.
// Freed blocks are held back in the child (allocfaults::HoldFreedBlocks), so that an object
// Qt lost and still calls through is never one the program made since, each filled with
// the pattern of whoever freed it: the program's code, or a library's.
#pragma once

#include <cstdint>

namespace wv::attribution {

enum class Code : unsigned char {
    None,     // no executable mapping holds the address
    Ours,     // the program's code
    Runtime,  // the C and C++ runtimes, the loader, the test's allocator and hooks
    Library,  // any other library (Qt, fontconfig, glib, ...)
};

// What the code at `pc` is; a library loaded since the last look is looked up again.
Code CodeAt(std::uintptr_t pc);

struct Verdict {
    bool library = false;
    const char* why = "";
};

// What the judgements below are given: a thread's stack, innermost frame first.
struct Trace {
    const std::uintptr_t* pc = nullptr;
    const Code* code = nullptr;
    int n = 0;
};

// What failed in the run so far.
struct Failures {
    long ours = 0;     // allocations the program's code asked for
    long library = 0;  // allocations a library asked for itself
    // The stack of the last of the library's on the thread judged (empty: none).
    Trace lastOnThread;
    // Where an exception a library threw, which is unwinding the thread judged now, was
    // thrown (empty: none), thrower down.
    Trace unwinding;
};

// The functions through which Qt delivers events: the application object's notify (the
// program's, which passes Qt's receiver and event on), Qt's dispatch of posted events and
// its firing of timers.
struct Delivery {
    std::uintptr_t notifyLo = 0, notifyHi = 0;
    std::uintptr_t postedLo = 0, postedHi = 0;
    // Qt's firing of its timers, from its own list of them.
    std::uintptr_t timersLo = 0, timersHi = 0;
    // QtCore's allocation of the blocks of its arrays (QList, QString, QByteArray), which
    // gives null where memory runs out: the arrays' code, templates built into the
    // program's, writes to it unchecked.
    std::uintptr_t arrayLo[2] = {}, arrayHi[2] = {};
};

// A signal or a hang. `jumped`: trace.pc[0] is an address no code holds, and trace.pc[1]
// the return address the call that went there left on the stack. `freed`: a register held
// the pattern of a block the program's code freed. `address`: the unmapped address whose
// access faulted (all ones where there is none, or the kernel did not say).
Verdict JudgeCrash(const Trace& trace, bool jumped, bool freed, const Failures& failed, const Delivery& delivery,
                   std::uintptr_t address = ~std::uintptr_t{0});
// std::terminate for an exception thrown at `thrown` (from the thrower down) whose search
// for a handler stopped at the frame whose return address is `stop` (0: found none).
// `destructor`: whether the function at an address is a destructor.
Verdict JudgeTerminate(const Trace& thrown, std::uintptr_t stop, const Failures& failed,
                       bool (*destructor)(std::uintptr_t));

// Before forking children: loads what the handlers use while memory is there.
void Prepare();
// In a child, before the command runs: reads where code lies, notes every allocation that
// fails and who asked for it, holds freed blocks back, and ends the child on a fatal
// signal, on the alarm after `seconds` and on std::terminate, each time writing to `fd`
// "!where\t<frames>\n!verdict\t<ours|library>\t<why>\n!failed\t<frames>\n" (the frames
// where a library's own allocation first failed); before them "!terminate\t1\n" for
// std::terminate.
void StartChild(int fd, unsigned seconds);
// The same lines for an exception that came out of the command: the program's.
void ReportException(int fd);

}  // namespace wv::attribution
