/*
 * Routes every message box and file or folder dialog through one installed UiService, falling back
 * to a headless service that prints to standard error and gives the default answer. Ui, SetUi and
 * ScopedUi share one atomic pointer, and ScopedUi puts the earlier pointer back when it is
 * destroyed. ScriptedUi keeps its answer queues and logs under one mutex. A message it cannot log
 * for lack of memory goes into fixed slots and joins the log, in order, at the next Messages().
 * MatchesFilePattern splits a pattern list and tests each piece with a backtracking wildcard
 * matcher.
 */
#include "ui_service.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>

namespace wv {

int DefaultAnswer(MbButtons buttons) {
    switch (buttons) {
    case MbButtons::Ok:
    case MbButtons::OkCancel: return IDOK;
    case MbButtons::YesNo:
    case MbButtons::YesNoCancel: return IDYES;
    case MbButtons::RetryCancel: return IDRETRY;
    }
    // Reached only for a value outside the listed enumerators.
    return IDOK;
}

// Every button set except Ok alone declines as IDCANCEL, so YesNo gives IDCANCEL and not IDNO.
int DeclinedAnswer(MbButtons buttons) { return buttons == MbButtons::Ok ? IDOK : IDCANCEL; }

namespace {

void WriteAll(const char* p, std::size_t n) noexcept {
    // write may take only part of the buffer, so the loop goes on from where it stopped. An
    // interrupted call is retried, while any other error or a zero-byte write drops the rest
    // silently.
    while (n > 0) {
        const ssize_t w = ::write(STDERR_FILENO, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

}  // namespace

void WriteToStandardError(const std::string& text, const std::string& caption) noexcept {
    // One write where it fits, so that lines of two threads do not interleave.
    char line[1024];
    // The 4 covers '[', ']', ' ' and '\n'. A 5-byte caption and a 10-byte text give 19 bytes,
    // which go out as one write.
    const std::size_t whole = caption.size() + text.size() + 4;
    if (whole <= sizeof line) {
        std::size_t n = 0;
        line[n++] = '[';
        std::memcpy(line + n, caption.data(), caption.size());
        n += caption.size();
        line[n++] = ']';
        line[n++] = ' ';
        std::memcpy(line + n, text.data(), text.size());
        n += text.size();
        line[n++] = '\n';
        WriteAll(line, n);
        return;
    }
    // A line longer than the buffer goes out in five writes, which other threads' output can
    // split.
    WriteAll("[", 1);
    WriteAll(caption.data(), caption.size());
    WriteAll("] ", 2);
    WriteAll(text.data(), text.size());
    WriteAll("\n", 1);
}

int ShowMessageSafely(const std::string& text, const std::string& caption, MbButtons buttons,
                      MbIcon icon) noexcept {
    try {
        return Ui().MessageBox(text, caption, buttons, icon);
    } catch (...) {
        WriteToStandardError(text, caption);
        return DeclinedAnswer(buttons);
    }
}

int HeadlessUi::MessageBox(const std::string& text, const std::string& caption, MbButtons buttons,
                           MbIcon) {
    WriteToStandardError(text, caption);
    return DefaultAnswer(buttons);
}

void ScriptedUi::PushAnswer(int answer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answers.push_back(answer);
}

int ScriptedUi::MessageBox(const std::string& text, const std::string& caption, MbButtons buttons,
                           MbIcon icon) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The scripted answer is taken before the message is logged, so a message that lands in a slot
    // or is lost still uses up its answer.
    int answer = DefaultAnswer(buttons);
    if (!m_answers.empty()) {
        answer = m_answers.front();
        m_answers.pop_front();
    }
    try {
        // Once one message waits outside the record, the later ones wait too: in order.
        if (m_unrecordedCount == 0) {
            m_log.push_back({text, caption, buttons, icon, answer});
            return answer;
        }
    } catch (const std::bad_alloc&) {
    }
    // Beyond the fourth pending message, nothing is kept, but the answer is still returned.
    if (m_unrecordedCount < kUnrecordedSlots) {
        Unrecorded& u = m_unrecorded[m_unrecordedCount++];
        // Longer texts are cut to 4096 bytes and captions to 256, with no terminator stored.
        u.textSize = std::min(text.size(), sizeof u.text);
        u.captionSize = std::min(caption.size(), sizeof u.caption);
        std::memcpy(u.text, text.data(), u.textSize);
        std::memcpy(u.caption, caption.data(), u.captionSize);
        u.buttons = buttons;
        u.icon = icon;
        u.answer = answer;
    }
    return answer;
}

void ScriptedUi::TakeUnrecorded() const {
    for (int i = 0; i < m_unrecordedCount; ++i) {
        const Unrecorded& u = m_unrecorded[i];
        m_log.push_back({std::string(u.text, u.textSize), std::string(u.caption, u.captionSize), u.buttons, u.icon,
                         u.answer});
    }
    // Later messages can be logged directly again only once the count is back to zero.
    m_unrecordedCount = 0;
}

std::vector<MessageRecord> ScriptedUi::Messages() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    TakeUnrecorded();
    return m_log;
}

void ScriptedUi::Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_unrecordedCount = 0;
    m_log.clear();
    m_answers.clear();
    m_fileAnswers.clear();
    m_fileLog.clear();
}

void ScriptedUi::PushFileAnswer(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fileAnswers.push_back(path);
}

bool ScriptedUi::NextFileAnswer(FileDialogRecord record, std::string& out) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // With no queued path, the record keeps the answer it came with, which FileDialog and
    // FolderDialog leave empty. The call is still logged and then returns false.
    if (!m_fileAnswers.empty()) {
        record.answer = m_fileAnswers.front();
        m_fileAnswers.pop_front();
    }
    m_fileLog.push_back(record);
    if (record.answer.empty()) return false;
    out = record.answer;
    return true;
}

bool ScriptedUi::FileDialog(const FileDialogOptions& fileDialog, std::string& path) {
    FileDialogRecord r;
    r.fileDialog = fileDialog;
    return NextFileAnswer(std::move(r), path);
}

bool ScriptedUi::FolderDialog(const std::string& title, const std::string& initialFolder,
                              std::string& folder) {
    FileDialogRecord r;
    r.fileDialog.title = title;
    r.fileDialog.initialFolder = initialFolder;
    r.folder = true;
    return NextFileAnswer(std::move(r), folder);
}

std::vector<FileDialogRecord> ScriptedUi::FileDialogs() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fileLog;
}

namespace {

// Only ASCII letters fold, so bytes of UTF-8 names must match exactly.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// '*' any run, '?' one byte; letters compared without case.
bool MatchOne(const char* n, const char* p) {
    // On a mismatch, the pattern goes back to just after the last '*', which then swallows one
    // more name byte. For "ab.c" against "*.C", the star first skips "a", then "ab", after which
    // ".C" matches ".c".
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*n) {
        if (*p == '*') {
            star = p++;
            resume = n;
        } else if (*p == '?' || (*p && Lower(*p) == Lower(*n))) {
            ++p;
            ++n;
        } else if (star) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (*p == '*') ++p;
    return *p == 0;
}

}  // namespace

bool MatchesFilePattern(const std::string& name, const std::string& patterns) {
    std::size_t pos = 0;
    // Using <= lets the last piece be read. Empty pieces from doubled separators are skipped, and
    // an empty list matches nothing.
    while (pos <= patterns.size()) {
        std::size_t end = patterns.find_first_of("; ", pos);
        if (end == std::string::npos) end = patterns.size();
        const std::string one = patterns.substr(pos, end - pos);
        // "*.*" means every file, also one without a dot.
        if (!one.empty() && (one == "*.*" || MatchOne(name.c_str(), one.c_str()))) return true;
        // For the last piece, end equals the size, so pos passes it and the loop stops.
        pos = end + 1;
    }
    return false;
}

namespace {
HeadlessUi g_headless;
std::atomic<UiService*> g_ui{nullptr};
}  // namespace

UiService& Ui() {
    UiService* s = g_ui.load();
    // While no service is set, callers get the static headless one.
    return s ? *s : g_headless;
}

void SetUi(UiService* service) { g_ui.store(service); }

// The previous pointer is read before installing the new one, so nested scopes must end in reverse
// order to restore correctly.
ScopedUi::ScopedUi(UiService* s) : m_prev(g_ui.load()) { SetUi(s); }
ScopedUi::~ScopedUi() { SetUi(m_prev); }

}  // namespace wv
