// The two forms of the busy flag "CALC.DAT" that tells the programs of one start folder
// whether a solver run goes on: "1" and the running calculation's title (CP932), or "0".
// The solver writes them, and so does a program where it decides on a run, under the
// flag's lock.
#pragma once

#include "platform/atomic_file.h"

#include <string>
#include <utility>

namespace wv {

// `err` receives the file and the system's reason when the file cannot be written.
bool WriteBusyFlag(const std::string& path, const std::string& titleUtf8, std::string* err = nullptr);
bool WriteIdleFlag(const std::string& path, std::string* err = nullptr);

// The idle flag made ready where a run starts and put in place where it ends. Making it
// ready takes the memory (the names and the temporary file); writing its text into it and
// putting it in place take none, so that a run that ends for want of memory still gives
// up its claim. The empty temporary file lies beside the flag while the run goes on,
// locked as every save's is; one that a killed run left is removed by the next save of
// the flag.
class PreparedIdleFlag {
public:
    explicit PreparedIdleFlag(std::string path) : m_path(std::move(path)) {}
    // Makes the temporary file (throws std::bad_alloc). False where it cannot be made;
    // Write then writes the flag as WriteIdleFlag does.
    bool Prepare();
    // Puts the idle flag in place. Where the prepared file cannot go in place, or there is
    // none, the flag is written as WriteIdleFlag writes it, `err` and all (which takes
    // memory, and may throw std::bad_alloc).
    bool Write(std::string* err = nullptr);

private:
    std::string m_path;
    AtomicFile m_file;
};

}  // namespace wv
