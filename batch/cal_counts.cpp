#include "batch/cal_counts.h"

#include "platform/fixed_format.h"
#include "platform/no_memory.h"
#include "platform/text.h"

#include <cerrno>
#include <fstream>
#include <new>

namespace wv {

bool ReadCalCounts(const std::string& calPath, CalCounts& out) {
    // Only the header is needed; the depths that follow may be millions of records.
    std::ifstream in;
    // A stream keeps what fails inside a read to itself (as a bad stream); so thrown, a
    // read that fails is told from memory that runs out.
    in.exceptions(std::ios::badbit);
    errno = 0;
    in.open(calPath, std::ios::binary);
    if (!in) {
        ThrowIfNoMemory(errno);
        return false;
    }
    std::string records[9];
    try {
        for (std::string& r : records) {
            if (!std::getline(in, r)) return false;
            r = StripNewlinesCopy(r);
        }
    } catch (const std::ios_base::failure&) {
        return false;
    }
    CalCounts c;
    if (!FixedReader(records[4]).ReadInt(5, c.dirDiv)) return false;
    if (!FixedReader(records[7]).ReadInt(5, c.freqDiv)) return false;
    FixedReader grid(records[8]);
    if (!grid.ReadInt(5, c.meshX) || !grid.ReadInt(5, c.meshY)) return false;
    out = c;
    return true;
}

}  // namespace wv
