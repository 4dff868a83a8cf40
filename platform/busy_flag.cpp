/*
 * Writes the busy flag through TextWriter, as "1" with the title converted to CP932, or as "0".
 * PreparedIdleFlag writes the idle text into the file that Prepare opened, and falls back to
 * WriteIdleFlag when that fails.
 */
#include "platform/busy_flag.h"

#include "platform/text.h"

namespace wv {

namespace {
constexpr char kIdleText[] = "0\r\n";
}  // namespace

bool WriteBusyFlag(const std::string& path, const std::string& titleUtf8, std::string* err) {
    TextWriter w;
    w.Line("1");
    w.Line(Utf8ToCp932(titleUtf8));
    return w.Save(path, err);
}

bool WriteIdleFlag(const std::string& path, std::string* err) {
    TextWriter w;
    w.Line("0");
    return w.Save(path, err);
}

bool PreparedIdleFlag::Prepare() { return m_file.Open(m_path, nullptr); }

bool PreparedIdleFlag::Write(std::string* err) {
    // Subtracting one drops the terminator, so 3 bytes are written.
    if (m_file.IsOpen() && m_file.Write(kIdleText, sizeof kIdleText - 1) && m_file.Commit(nullptr)) return true;
    m_file.Abandon();
    return WriteIdleFlag(m_path, err);
}

}  // namespace wv
