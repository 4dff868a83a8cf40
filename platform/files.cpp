/*
 * Path and file helpers: string arithmetic on a path split at its last '/' and '.', whole-file
 * reads, atomic saves through AtomicFile, folder listing, and two process-wide folders, start and
 * caller, each cached behind its own mutex. The start folder is filled from the current folder on
 * first use unless SetStartFolder set it first. The caller folder comes from an environment
 * variable that TakeCallerFolder reads once and then removes. Failures come back as return values
 * and errno, except that FolderNames hands a failed open's errno to ThrowIfNoMemory.
 */
#include "files.h"

#include "atomic_file.h"
#include "large_memory.h"
#include "platform/no_memory.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace wv {

// Example: "dir/plan.wav" with "DPT" gives "dir/plan.DPT"; "a.b/plan" gives "" because its only
// dot lies before the last slash, inside a folder name.
std::string SideFileName(const std::string& docPath, const std::string& ext) {
    const auto slash = docPath.find_last_of('/');
    const auto dot = docPath.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
    return docPath.substr(0, dot + 1) + ext;
}

bool DeleteFileSilently(const std::string& path) {
    // A failed unlink with ENOENT still counts as success, since the file is not there afterwards.
    if (::unlink(path.c_str()) == 0) return true;
    return errno == ENOENT;
}

bool FileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) ThrowIfNoMemory(errno);
    // Any other open failure yields an empty list.
    if (!dir) return names;
    // The unique_ptr closes the folder on every way out, also when emplace_back throws.
    const std::unique_ptr<DIR, int (*)(DIR*)> closer(dir, ::closedir);
    while (const dirent* d = ::readdir(dir))
        if (std::strcmp(d->d_name, ".") != 0 && std::strcmp(d->d_name, "..") != 0) names.emplace_back(d->d_name);
    return names;
}

std::int64_t FileSize(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<std::int64_t>(st.st_size);
}

template <class Buffer>
static bool ReadWholeFileImpl(const std::string& path, Buffer& out, std::string* err) {
    FILE* const f = std::fopen(path.c_str(), "rb");
    if (!f) {
        const int openErrno = errno;
        if (err) *err = path + ": " + SystemErrorText(openErrno);
        errno = openErrno;
        return false;
    }
    // Closed on every way out, also when the memory for its contents runs out.
    std::unique_ptr<FILE, int (*)(FILE*)> closing(f, std::fclose);
    out.clear();
    // A file of known size is read into storage taken once (a 1000 x 1000 mesh's input is
    // 12 MB, which growing by doubling would copy and fault in twice over).
    struct stat sb;
    // The size only reserves room; the loop reads until fread returns 0, so a file that grew or
    // shrank since fstat is still read whole.
    if (::fstat(::fileno(f), &sb) == 0 && S_ISREG(sb.st_mode) && sb.st_size > 0)
        ReserveLarge(out, static_cast<std::size_t>(sb.st_size));
    char chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.insert(out.end(), chunk, chunk + n);
    // The system's reason, in the user's language (a folder opens but does not read).
    const int readErrno = std::ferror(f) != 0 ? (errno != 0 ? errno : EIO) : 0;
    // The stream is closed before errno is set, so fclose cannot overwrite the reason.
    closing.reset();
    if (readErrno != 0) {
        if (err) *err = path + ": " + SystemErrorText(readErrno);
        errno = readErrno;
        return false;
    }
    return true;
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out, std::string* err) {
    return ReadWholeFileImpl(path, out, err);
}

bool ReadWholeFile(const std::string& path, std::string& out, std::string* err) {
    return ReadWholeFileImpl(path, out, err);
}

bool AtomicWriteFile(const std::string& path, const void* data, std::size_t size, std::string* err) {
    AtomicFile file;
    if (!file.Open(path, err)) return false;
    file.Write(data, size);  // a failed write is what Commit reports
    return file.Commit(err);
}

bool AtomicWriteFile(const std::string& path, const std::string& data, std::string* err) {
    return AtomicWriteFile(path, data.data(), data.size(), err);
}

bool HasExtensionNoCase(const std::string& path, const std::string& ext) {
    // An empty `ext` matches only a path that ends in '.': "a." gives have "" of size 0, equal to
    // want.
    std::string want = (!ext.empty() && ext[0] == '.') ? ext.substr(1) : ext;
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    const std::string have = path.substr(dot + 1);
    if (have.size() != want.size()) return false;
    for (std::size_t i = 0; i < have.size(); ++i) {
        // Only ASCII letters are lowered; no locale is consulted.
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(have[i]) != lower(want[i])) return false;
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FileNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FileTitleOf(const std::string& path) {
    std::string name = FileNameOf(path);
    const auto dot = name.find_last_of('.');
    // "archive.tar.gz" gives "archive.tar"; ".profile" gives "".
    return dot == std::string::npos ? name : name.substr(0, dot);
}

namespace {
std::mutex g_startMutex;
std::string g_startFolder;
}  // namespace

std::string CurrentFolder() {
    char buf[4096];
    // When getcwd fails (a folder longer than the buffer, or one removed), the result is the
    // relative "./".
    if (!::getcwd(buf, sizeof buf)) return "./";
    std::string s(buf);
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

const std::string& StartFolder() {
    std::lock_guard<std::mutex> lock(g_startMutex);
    // Filled from the folder current at the first call, which is the start only if nothing changed
    // folder before it.
    if (g_startFolder.empty()) g_startFolder = CurrentFolder();
    return g_startFolder;
}

void SetStartFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(g_startMutex);
    g_startFolder = folder;
    if (g_startFolder.empty()) g_startFolder = CurrentFolder();
    // CurrentFolder never returns "", so back() has a character here.
    if (g_startFolder.back() != '/') g_startFolder += '/';
}

std::string StartFolderFile(const std::string& name) { return StartFolder() + name; }

namespace {
std::mutex g_callerMutex;
std::string g_callerFolder;
constexpr char kCallerVariable[] = "WAVORA_CALLER_FOLDER";
}  // namespace

void TakeCallerFolder() {
    std::lock_guard<std::mutex> lock(g_callerMutex);
    const char* given = std::getenv(kCallerVariable);
    // Only an absolute folder can say where a relative name lies.
    g_callerFolder = given && given[0] == '/' ? given : CurrentFolder();
    if (g_callerFolder.back() != '/') g_callerFolder += '/';
    ::unsetenv(kCallerVariable);
}

const std::string& CallerFolder() {
    std::lock_guard<std::mutex> lock(g_callerMutex);
    // Without TakeCallerFolder this is the folder current at the first call.
    if (g_callerFolder.empty()) g_callerFolder = CurrentFolder();
    return g_callerFolder;
}

std::string AbsoluteFromCaller(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    std::string out = CallerFolder();
    // ".." stays: the folder it leads to depends on the links on the way, as it did for
    // the name given.
    std::size_t pos = 0;
    // The test is `<=` so that a last part with no slash after it is still taken. Example: caller
    // "/h/" and "./x//y" skip ".", append "x/", skip the empty part and append "y", giving
    // "/h/x/y".
    while (pos <= path.size()) {
        std::size_t slash = path.find('/', pos);
        if (slash == std::string::npos) slash = path.size();
        const std::string part = path.substr(pos, slash - pos);
        if (!part.empty() && part != ".") out += part + (slash < path.size() ? "/" : "");
        pos = slash + 1;
    }
    return out;
}

}  // namespace wv
