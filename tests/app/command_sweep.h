// Every command of a program's command table run headless with its allocations failing:
// the n-th alone, then every one from the n-th on, each in a forked child of a program set
// up in a context (its documents open, its window shown on the offscreen platform). A
// command must complete as an unfailed run of it does, or refuse with a memory message
// and change nothing: neither its documents (the bytes they would save, their modified
// flags, which are open) nor any file of the test's folder ("CALC.DAT" included). An
// exception out of the command, a signal or a hang is a fault too.
#pragma once

#include "calcdoc/calcdoc_test_util.h"
#include "platform/qt/dialog_host.h"
#include "platform/qt/guarded_application.h"
#include "support/alloc_faults.h"
#include "support/crash_attribution.h"
#include "support/dialog_files.h"
#include "support/sanitizers.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <cxxabi.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <new>
#include <set>
#include <string>
#include <vector>

namespace wv::sweep {

namespace fs = std::filesystem;

// The failing allocations of the command in progress, held still while the test itself
// works inside it (answers a dialog), so that only the program's allocations count.
class Arming {
public:
    static void Start(long nth, allocfaults::Mode mode) {
        S() = {nth, mode, 0, false, true};
        allocfaults::Arm(nth, mode);
    }
    static void Pause() {
        State& s = S();
        if (!s.armed) return;
        s.fired = s.fired || allocfaults::Fired();
        s.used += allocfaults::Disarm();
        s.armed = false;
    }
    static void Resume() {
        State& s = S();
        if (s.armed || s.nth < 0) return;
        s.armed = true;
        if (s.nth == 0 || (s.fired && s.mode == allocfaults::Mode::Once))
            allocfaults::Arm(0);
        else if (s.fired)
            allocfaults::Arm(1, allocfaults::Mode::FromThereOn);
        else
            allocfaults::Arm(s.nth - s.used, s.mode);
    }
    // Ends the command's arming: how many allocations it asked for, and whether one failed.
    static long Stop(bool* fired) {
        Pause();
        S().nth = -1;
        *fired = S().fired;
        return S().used;
    }

private:
    struct State {
        long nth = -1;
        allocfaults::Mode mode = allocfaults::Mode::Once;
        long used = 0;
        bool fired = false;
        bool armed = false;
    };
    static State& S() {
        static State s;
        return s;
    }
};

// The test's own work inside a command, with the allocations left alone.
struct Unarmed {
    Unarmed() { Arming::Pause(); }
    ~Unarmed() { Arming::Resume(); }
};

inline std::uint64_t Hash(const std::string& bytes) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

inline std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The files of a folder tree as the context set them up, put back after each child. The
// folders named in `skip` (relative) are neither watched nor put back.
class Tree {
public:
    Tree(fs::path root, std::set<std::string> skip) : m_root(std::move(root)), m_skip(std::move(skip)) {}

    void Snapshot() {
        m_files.clear();
        m_dirs.clear();
        Walk([this](const fs::path& rel, bool dir) {
            if (dir) {
                m_dirs.insert(rel.string());
                return;
            }
            m_files[rel.string()] = {ReadBytes(m_root / rel), Stamp(m_root / rel)};
        });
    }

    void PutBack() {
        std::vector<fs::path> gone, goneDirs;
        Walk([&](const fs::path& rel, bool dir) {
            if (dir) {
                if (!m_dirs.count(rel.string())) goneDirs.push_back(rel);
            } else if (!m_files.count(rel.string())) {
                gone.push_back(rel);
            }
        });
        std::error_code ec;
        for (const fs::path& rel : gone) fs::remove(m_root / rel, ec);
        for (auto it = goneDirs.rbegin(); it != goneDirs.rend(); ++it) fs::remove_all(m_root / *it, ec);
        for (const std::string& d : m_dirs) fs::create_directories(m_root / d, ec);
        for (auto& [rel, f] : m_files) {
            const fs::path p = m_root / rel;
            if (fs::exists(p, ec) && Stamp(p) == f.stamp) continue;
            fs::remove(p, ec);
            std::ofstream(p, std::ios::binary) << f.bytes;
            f.stamp = Stamp(p);
        }
    }

    // "file <name>\t<hash>" for each file but lock files and those under `alsoSkip`.
    std::string Fingerprint(const std::set<std::string>& alsoSkip = {}) const {
        std::map<std::string, std::string> lines;
        Walk([&](const fs::path& rel, bool dir) {
            if (dir || rel.extension() == ".lock") return;
            for (const std::string& s : alsoSkip)
                if (rel.string().rfind(s, 0) == 0) return;
            // A PDF carries the second it was made in: only that it was written counts.
            lines[rel.string()] = rel.extension() == ".pdf" ? std::string("written")
                                                            : std::to_string(Hash(ReadBytes(m_root / rel)));
        });
        std::string out;
        for (const auto& [name, h] : lines) out += "file " + name + "\t" + h + "\n";
        return out;
    }

private:
    struct File {
        std::string bytes;
        std::string stamp;
    };
    static std::string Stamp(const fs::path& p) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0) return {};
        return std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
               std::to_string(st.st_mtim.tv_nsec) + ":" + std::to_string(st.st_ino);
    }
    void Walk(const std::function<void(const fs::path&, bool)>& f) const {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(m_root, ec); it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            const fs::path rel = fs::relative(it->path(), m_root, ec);
            if (it.depth() == 0 && m_skip.count(rel.string())) {
                it.disable_recursion_pending();
                continue;
            }
            const bool dir = it->is_directory(ec) && !it->is_symlink(ec);
            if (dir || it->is_regular_file(ec)) f(rel, dir);
        }
    }

    fs::path m_root;
    std::set<std::string> m_skip;
    std::map<std::string, File> m_files;
    std::set<std::string> m_dirs;
};

// Answers every dialog a command opens as a user who completes it does, so that the
// command goes on to its own work. A dialog of the program's own (a DialogHost) gets OK
// on its defaults, or on what the test types for it first (`Typing`, by its caption); the
// OK is the program's work and runs with the allocations failing. A Qt file dialog gets a
// file that its filter takes: one read from in/ of `Folder()`, one written into out/. A
// print preview is looked at and closed; any other dialog (a print dialog, an about box)
// gets OK. A dialog whose own check refuses the OK (it says why and stays open) is
// cancelled, as a user who cannot satisfy it does, and its caption noted
// (`RefusedOk`). Each caption gets OK once a command: a dialog shown again (a command
// that asks for the next point until cancelled) is cancelled, so that nothing loops.
// Windows shown without a modal loop (the data tree, the result list) stay as shown.
class DialogAnswerer : public QObject {
public:
    using Typing = std::function<void(QDialog*)>;
    static std::string& Folder() {
        static std::string folder;
        return folder;
    }
    static std::map<QString, Typing>& Typed() {
        static std::map<QString, Typing> typed;
        return typed;
    }
    // The captions of the dialogs whose OK was refused in this command, "|" between.
    static std::string& RefusedOk() {
        static std::string refused;
        return refused;
    }
    // A command begins: no dialog has been answered yet.
    static void NewCommand() {
        Answered().clear();
        RefusedOk().clear();
    }
    static void Install() {
        static DialogAnswerer* a = [] {
            auto* d = new DialogAnswerer;
            qApp->installEventFilter(d);
            return d;
        }();
        (void)a;
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Show) return false;
        auto* d = qobject_cast<QDialog*>(o);
        if (!d || d->windowModality() == Qt::NonModal) return false;
        Unarmed test;
        QPointer<QDialog> dialog(d);
        QTimer::singleShot(0, d, [dialog] { Answer(dialog); });
        return false;
    }

private:
    static std::set<QString>& Answered() {
        static std::set<QString> answered;
        return answered;
    }
    static void Answer(const QPointer<QDialog>& dialog) {
        if (!dialog || !dialog->isVisible()) return;
        auto* host = qobject_cast<DialogHost*>(dialog.data());
        {
            Unarmed test;
            if (!Answered().insert(dialog->windowTitle()).second) {
                dialog->reject();
                return;
            }
            if (auto* file = qobject_cast<QFileDialog*>(dialog.data())) {
                const QString answer = FileFor(*file);
                if (answer.isEmpty()) return file->reject();
                file->selectFile(answer);
                return static_cast<QDialog*>(file)->accept();
            }
            if (qobject_cast<QPrintPreviewDialog*>(dialog.data())) return dialog->reject();
            // No printer here: a print dialog prints to the file a user names in it.
            if (auto* print = qobject_cast<QPrintDialog*>(dialog.data()))
                if (auto* name = print->findChild<QLineEdit*>(QStringLiteral("filename")); name && name->isEnabled())
                    name->setText(QString::fromStdString(Folder() + "/out/print.pdf"));
            if (!host) return dialog->accept();
            const auto typing = Typed().find(dialog->windowTitle());
            if (typing != Typed().end()) typing->second(dialog);
        }
        // The OK is the program's, and memory may run out in it: then the guard says so, as
        // it would for the click, and the user, who still sees the dialog, cancels it.
        try {
            host->accept();
        } catch (const std::bad_alloc&) {
            ReportOutOfMemory();
        }
        if (!dialog || !dialog->isVisible()) return;
        {
            Unarmed test;
            RefusedOk() += (RefusedOk().empty() ? "" : "|") + dialog->windowTitle().toStdString();
        }
        dialog->reject();
    }
    // A file the dialog's filters take: read ones the first of in/ in name order, written
    // ones "saved" with the dialog's extension in out/.
    static QString FileFor(QFileDialog& file) {
        FileDialogOptions o;
        for (const QString& f : file.nameFilters()) {
            const qsizetype open = f.lastIndexOf(u'('), close = f.lastIndexOf(u')');
            if (open >= 0 && close > open) o.filters.push_back({f.toStdString(), f.mid(open + 1, close - open - 1).toStdString()});
        }
        const QString folder = QString::fromStdString(Folder());
        if (file.acceptMode() == QFileDialog::AcceptSave) {
            o.defaultExt = file.defaultSuffix().toStdString();
            return folder + "/out/" + QString::fromStdString(testsupport::SavedNameFor(o));
        }
        std::string path = testsupport::FirstFileForFilters(Folder() + "/in", o);
        if (path.empty()) {  // only the all-files filter: the first file
            std::set<fs::path> files;
            std::error_code ec;
            for (const auto& e : fs::directory_iterator(Folder() + "/in", ec)) files.insert(e.path());
            if (!files.empty()) path = files.begin()->string();
        }
        return QString::fromStdString(path);
    }
};

// A program set up in one context, as the sweep drives it.
struct Context {
    std::string name;
    // The commands of the program's table; whether one is enabled now.
    std::function<std::vector<int>()> commands;
    std::function<bool(int id)> enabled;
    std::function<std::string(int id)> text;
    // Gives the command as the user does (unarmed); runs what it set going (armed).
    std::function<void(int id)> give;
    std::function<void()> run;
    // What the command may change: "key\tvalue" lines. Called unarmed.
    std::function<std::string()> fingerprint;
    // The messages since the last call: whether one said memory ran out, and the first.
    std::function<bool(std::string* first)> messages;
    Tree* tree = nullptr;
    // Optional: checks what a command's unfailed run left.
    std::function<void(int id, const std::map<std::string, std::string>& done)> checkDone;
    // Optional: the commands that ask the user before their last step, and how to give one
    // so that the user declines there. What such a command did before its question stands
    // (the calculate command's input): refused for memory, it may leave what a decline leaves.
    std::set<int> asking;
    std::function<void(int id)> giveDeclined;
};

// One run of a command in a child: its fingerprint afterwards and what it said.
struct Run {
    enum Kind { Ok, Thrown, Signal, Hung, NoChild } kind = NoChild;
    int signal = 0;
    long allocs = 0;
    bool fired = false;
    bool memory = false;
    std::string message;
    std::string where;  // the throw or the crash
    bool library = false;  // judged a library's own failure (support/crash_attribution.h)
    std::string why;       // what the judgement rests on
    std::string failed;    // where a library's own allocation first failed
    std::string stop;      // std::terminate: the function that could not let the exception out
    std::string freedBy;   // a signal: whose code freed the block whose pattern a register held
    bool terminated = false;  // the exception reached a function that may not throw
    long escaped = 0;  // memory's failures that left a command through Qt's frames (the guard's count)
    std::string refusedOk;  // the dialogs whose OK their own check refused
    std::map<std::string, std::string> fp;
};

inline std::map<std::string, std::string> Parse(const std::string& text, Run& r) {
    std::map<std::string, std::string> m;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) nl = text.size();
        const std::string line = text.substr(pos, nl - pos);
        pos = nl + 1;
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const std::string key = line.substr(0, tab), value = line.substr(tab + 1);
        if (key == "!allocs") r.allocs = std::atol(value.c_str());
        else if (key == "!fired") r.fired = value == "1";
        else if (key == "!memory") r.memory = value == "1";
        else if (key == "!message") r.message = value;
        else if (key == "!where") r.where = value;
        else if (key == "!verdict") {
            r.library = value.rfind("library\t", 0) == 0;
            r.why = value.substr(value.find('\t') + 1);
        } else if (key == "!failed") r.failed = value;
        else if (key == "!stop") r.stop = value;
        else if (key == "!freed") r.freedBy = value;
        else if (key == "!terminate") r.terminated = true;
        else if (key == "!escaped") r.escaped = std::atol(value.c_str());
        else if (key == "!refusedok") r.refusedOk = value;
        else m[key] = value;
    }
    return m;
}

inline void WriteAllTo(int fd, const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// Runs the command (id 0: none) in a child with the nth allocation failing as `mode` says
// (0: none fails, only counted).
inline Run RunInChild(Context& c, int id, long nth, allocfaults::Mode mode, int timeoutSeconds) {
    Run r;
    int fds[2];
    if (::pipe(fds) != 0) return r;
    std::fflush(nullptr);
    // Qt draws large images on the threads of its pool, which a child does not have: the
    // pool's threads end first, and the child starts its own.
    QThreadPool::globalInstance()->waitForDone();
    const pid_t pid = ::fork();
    if (pid < 0) return r;
    if (pid == 0) {
        ::close(fds[0]);
        const int out = fds[1];
        attribution::StartChild(out, static_cast<unsigned>(timeoutSeconds));
        c.messages(nullptr);
        bool fired = false;
        long allocs = 0;
        if (id != 0) {
            DialogAnswerer::NewCommand();
            c.give(id);
            Arming::Start(nth, mode);
            try {
                c.run();
            } catch (...) {
                Arming::Stop(&fired);
                attribution::ReportException(out);
                std::_Exit(3);
            }
            allocs = Arming::Stop(&fired);
        }
        const std::string fp = c.fingerprint();
        std::string first;
        const bool memory = c.messages(&first);
        for (char& ch : first)
            if (ch == '\n' || ch == '\t') ch = ' ';
        std::string text = "!allocs\t" + std::to_string(allocs) + "\n!fired\t" + (fired ? "1" : "0") +
                           "\n!memory\t" + (memory ? "1" : "0") + "\n!message\t" + first +
                           "\n!refusedok\t" + DialogAnswerer::RefusedOk() + "\n" + fp;
        if (const auto* guard = dynamic_cast<GuardedApplication*>(QCoreApplication::instance()))
            text += "\n!escaped\t" + std::to_string(guard->CommandEscapes()) + "\n";
        WriteAllTo(out, text);
        std::_Exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char buf[65536];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    c.tree->PutBack();
    r.fp = Parse(text, r);
    if (WIFSIGNALED(status)) {
        r.signal = WTERMSIG(status);
        r.kind = r.signal == SIGALRM ? Run::Hung : Run::Signal;
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == 3) {
        r.kind = Run::Thrown;
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        r.kind = Run::Ok;
    }
    return r;
}

// The keys whose values differ.
inline std::vector<std::string> Differences(const std::map<std::string, std::string>& a,
                                            const std::map<std::string, std::string>& b,
                                            const std::set<std::string>& ignoreValues) {
    std::vector<std::string> d;
    std::set<std::string> keys;
    for (const auto& [k, v] : a) keys.insert(k);
    for (const auto& [k, v] : b) keys.insert(k);
    for (const std::string& k : keys) {
        const auto ia = a.find(k), ib = b.find(k);
        if (ia == a.end() || ib == b.end()) {
            d.push_back(k + (ia == a.end() ? " (gone)" : " (left)"));
        } else if (ia->second != ib->second && !ignoreValues.count(k)) {
            d.push_back(k);
        }
    }
    return d;
}

// "lib!_Z..." frames with their names demangled, argument lists dropped.
inline std::string Demangled(const std::string& where) {
    std::string out;
    std::size_t pos = 0;
    while (pos < where.size()) {
        std::size_t end = where.find(" < ", pos);
        if (end == std::string::npos) end = where.size();
        std::string frame = where.substr(pos, end - pos);
        const std::size_t bang = frame.find('!');
        if (bang != std::string::npos) {
            int status = 0;
            char* name = abi::__cxa_demangle(frame.substr(bang + 1).c_str(), nullptr, nullptr, &status);
            if (status == 0 && name) {
                std::string n = name;
                const std::size_t paren = n.find('(');
                frame = frame.substr(0, bang + 1) + (paren == std::string::npos ? n : n.substr(0, paren));
            }
            std::free(name);
        }
        out += (out.empty() ? "" : " < ") + frame;
        pos = end + 3;
    }
    return out;
}

struct Fault {
    int id = 0;
    std::string command;
    std::string mode;
    long n = 0;
    std::string what;
};

inline long EnvLong(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atol(v) : fallback;
}

// The n swept for a command of `allocs` allocations: every n up to a bound, then evenly
// spread over the rest (WAVORA_SWEEP_DENSE, WAVORA_SWEEP_SPREAD; both 0: every n).
inline std::vector<long> Samples(long allocs) {
    const long dense = EnvLong("WAVORA_SWEEP_DENSE", 40), spread = EnvLong("WAVORA_SWEEP_SPREAD", 40);
    std::vector<long> v;
    const long last = allocs + 2;  // a few past the count: a run may take more when one fails
    if (dense == 0 && spread == 0) {
        for (long n = 1; n <= last; ++n) v.push_back(n);
        return v;
    }
    for (long n = 1; n <= std::min(dense, last); ++n) v.push_back(n);
    if (last > dense && spread > 0) {
        const double step = static_cast<double>(last - dense) / static_cast<double>(spread);
        for (long k = 1; k <= spread; ++k) {
            const long n = dense + std::max(1L, static_cast<long>(k * step + 0.5));
            if (n > v.back()) v.push_back(n);
        }
    }
    return v;
}

struct CommandTally {
    roadtest::SweepCount once, fromThereOn;
    long allocs = 0;
    long library = 0;  // runs ended by a crash inside a library, not the program's code
    long saidAfter = 0;  // completed runs that said memory ran out once the work was done
    bool changesNothing = false;  // the unfailed run left everything as it was
    std::string refusedOk;  // the dialogs whose OK refused their defaults in the unfailed run
};

// What the judgement of a run rests on: why, and where a library's own allocation first
// failed, if one did.
inline std::string AfterLibraryFailed(const Run& r) {
    return " (" + r.why + (r.failed.empty() ? "" : "; a library's own allocation failed first at " + Demangled(r.failed)) + ")";
}

// Sweeps one enabled command; the faults found go into `faults`.
inline CommandTally SweepCommand(Context& c, int id, const std::map<std::string, std::string>& before,
                                 std::vector<Fault>& faults, std::vector<Fault>& library) {
    CommandTally tally;
    const std::string name = c.text(id);
    const auto start = std::chrono::steady_clock::now();
    const Run done = RunInChild(c, id, 0, allocfaults::Mode::Once, 60);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (done.kind != Run::Ok) {
        faults.push_back({id, name, "unfailed", 0,
                          (done.kind == Run::Hung ? "hung at " : "died or threw without any fault, at ") + Demangled(done.where)});
        return tally;
    }
    if (c.checkDone) c.checkDone(id, done.fp);
    const Run again = RunInChild(c, id, 0, allocfaults::Mode::Once, 60);
    std::set<std::string> changing;  // values that differ from one unfailed run to the next
    for (const auto& [k, v] : done.fp)
        if (again.fp.count(k) && again.fp.at(k) != v) changing.insert(k);
    tally.allocs = done.allocs;
    tally.changesNothing = Differences(done.fp, before, changing).empty();
    tally.refusedOk = done.refusedOk;
    const bool asks = c.asking.count(id) != 0;
    Run declined;
    if (asks) {
        Context decline = c;
        decline.give = c.giveDeclined;
        declined = RunInChild(decline, id, 0, allocfaults::Mode::Once, 60);
        EXPECT_EQ(declined.kind, Run::Ok) << c.name << " " << id << " declined at its question";
    }
    const int timeout = std::max(8, static_cast<int>(seconds * 6) + 2);
    for (const allocfaults::Mode mode : {allocfaults::Mode::Once, allocfaults::Mode::FromThereOn}) {
        roadtest::SweepCount& count = mode == allocfaults::Mode::Once ? tally.once : tally.fromThereOn;
        const char* modeName = mode == allocfaults::Mode::Once ? "n-th alone" : "from the n-th on";
        int hangs = 0;
        for (long n : Samples(done.allocs)) {
            const Run r = RunInChild(c, id, n, mode, timeout);
            if (r.kind == Run::Ok && !r.fired) break;  // the command no longer reaches n
            ++count.attempts;
            std::string what;
            switch (r.kind) {
            case Run::Thrown:
                what = (r.terminated ? "std::terminate, thrown at " : "an exception out of the command, thrown at ") +
                       Demangled(r.where) + (r.stop.empty() ? "" : ", stopped at " + Demangled(r.stop));
                if (r.library) {
                    // Thrown in a library's own code where it may not throw (a destructor, a
                    // worker thread, Qt's own noexcept code), after its own allocation failed.
                    ++tally.library;
                    library.push_back({id, name, modeName, n, what + AfterLibraryFailed(r)});
                    continue;
                }
                ++count.thrown;
                what += AfterLibraryFailed(r);
                break;
            case Run::Signal:
                what = "ended by signal " + std::to_string(r.signal) + " at " + Demangled(r.where) +
                       (r.freedBy.empty() ? "" : ", through a block " + r.freedBy + " freed");
                if (r.library) {
                    // Qt and the libraries under it (fontconfig, freetype) do not survive
                    // every allocation of their own that fails: counted and listed.
                    ++tally.library;
                    library.push_back({id, name, modeName, n, what + AfterLibraryFailed(r)});
                    continue;
                }
                ++count.ended;
                what += r.why.empty() ? std::string(" (the child said nothing)") : AfterLibraryFailed(r);
                break;
            case Run::Hung:
                what = "hung at " + Demangled(r.where);
                if (r.library) {
                    ++tally.library;
                    library.push_back({id, name, modeName, n, what + AfterLibraryFailed(r)});
                    if (++hangs >= 2) break;  // a third would only cost time
                    continue;
                }
                ++count.hung;
                what += AfterLibraryFailed(r);
                ++hangs;
                break;
            case Run::NoChild: what = "no child"; break;
            case Run::Ok: {
                if (r.escaped != 0) {
                    ++count.wrong;
                    what = "memory's failure left a command through Qt's frames";
                    break;
                }
                // Said that memory ran out and left everything as it was: refused, also where
                // the unfailed run changes nothing either.
                const std::vector<std::string> fromBefore = Differences(r.fp, before, changing);
                if (r.memory && fromBefore.empty()) {
                    ++count.refused;
                    continue;
                }
                // The whole new state. A memory message with it comes from after the work
                // (its redraw, a message or window that shows it): counted apart.
                const std::vector<std::string> fromDone = Differences(r.fp, done.fp, changing);
                if (fromDone.empty()) {
                    ++count.completed;
                    if (r.memory) ++tally.saidAfter;
                    continue;
                }
                if (r.memory && asks && Differences(r.fp, declined.fp, changing).empty()) {
                    ++count.refused;  // as a decline at its question
                    continue;
                }
                ++count.wrong;
                const std::vector<std::string>& shown = r.memory ? fromBefore : fromDone;
                what = r.memory ? "refused with a memory message but changed " : "neither completed nor refused (";
                for (std::size_t i = 0; i < shown.size() && i < 3; ++i) what += (i ? ", " : "") + shown[i];
                if (r.memory) {
                    what += "; not as the unfailed run left ";
                    for (std::size_t i = 0; i < fromDone.size() && i < 3; ++i) what += (i ? ", " : "") + fromDone[i];
                }
                if (!r.memory) what += r.message.empty() ? "; no message)" : "; said \"" + r.message + "\")";
                break;
            }
            }
            if (r.kind == Run::Hung && r.library) break;  // a library's second hang
            count.faults.push_back(n);
            faults.push_back({id, name, modeName, n, what});
            if (hangs >= 2) break;  // a third would only cost time
        }
    }
    std::printf("[alloc-sweep] %s %d %s: %ld allocations, %ld runs ended inside a library, %ld completed and "
                "then said memory ran out%s\n  one allocation failing: %s\n  every allocation from the n-th on "
                "failing: %s\n",
                c.name.c_str(), id, name.c_str(), tally.allocs, tally.library, tally.saidAfter,
                tally.changesNothing ? "; the unfailed run changes nothing" : "", tally.once.Summary().c_str(),
                tally.fromThereOn.Summary().c_str());
    std::fflush(stdout);
    return tally;
}

// Commands whose faults are found and not yet mended, with why they are listed: their
// faults are printed, not failed. Commands not swept at all, with why.
using Listed = std::map<int, std::string>;

// Where the figures live: how many runs of each sweep (a context's share of the commands)
// may end inside a library, judged its own failure. A new kind of crash passes no more.
inline const char* kLibraryBounds = WAVORA_SOURCE_DIR "/tests/app/sweep_library_bounds.txt";

// The figure for "<context> <share>" ("Wavora/project 1"), or -1 where there is none.
inline long LibraryBound(const std::string& key) {
    std::ifstream in(kLibraryBounds);
    for (std::string line; std::getline(in, line);) {
        const std::size_t space = line.rfind(' ');
        if (line.empty() || line[0] == '#' || space == std::string::npos) continue;
        if (line.substr(0, space) == key) return std::atol(line.c_str() + space + 1);
    }
    return -1;
}

// Sweeps the enabled commands of a context whose index modulo `shards` is `shard`;
// fails for every fault of a command not in `known`, and for a command whose unfailed
// run changes nothing unless `unchanging` says why.
inline void SweepContext(Context& c, const Listed& known, const Listed& skipped, int shard = 0, int shards = 1,
                         const Listed& unchanging = {}) {
    WAVORA_SKIP_UNDER_ASAN("only operator new can be failed, the C library's allocations being the "
                           "sanitizer's; and a fault inside Qt is told from the program's by the plain "
                           "build's traces");
    // Syncs to the disk are no part of what is tested here, and would take most of the time.
    const FileCalls* const previous = &ActiveFileCalls();
    FileCalls unsynced = *previous;
    unsynced.fsync = [](int) { return 0; };
    unsynced.syncFolder = [](const char*) { return 0; };
    UseFileCalls(&unsynced);
    c.tree->Snapshot();
    attribution::Prepare();
    // One run in this process, to look at under a debugger: WAVORA_SWEEP_ONE="id:n:once|on".
    if (const char* one = std::getenv("WAVORA_SWEEP_ONE")) {
        int id = 0;
        long n = 0;
        char mode[8] = "";
        if (std::sscanf(one, "%d:%ld:%7s", &id, &n, mode) == 3 && c.enabled(id)) {
            DialogAnswerer::NewCommand();
            c.give(id);
            Arming::Start(n, std::string(mode) == "on" ? allocfaults::Mode::FromThereOn : allocfaults::Mode::Once);
            c.run();
            bool fired = false;
            std::printf("[alloc-sweep] one run: %ld allocations\n", Arming::Stop(&fired));
            c.fingerprint();  // as the child does: what the command posted is delivered
        }
        UseFileCalls(previous);
        return;
    }
    const Run before = RunInChild(c, 0, 0, allocfaults::Mode::Once, 60);
    ASSERT_EQ(before.kind, Run::Ok);
    if (std::getenv("WAVORA_SWEEP_SHOW"))
        for (const auto& [k, v] : before.fp) std::printf("[alloc-sweep] before: %s %s\n", k.c_str(), v.c_str());
    std::vector<Fault> faults, library;
    std::vector<std::pair<int, std::string>> unchanged;  // each with the dialogs that refused their OK
    int index = 0, swept = 0;
    // One command alone, to look at: WAVORA_SWEEP_ONLY=id.
    const char* only = std::getenv("WAVORA_SWEEP_ONLY");
    for (int id : c.commands()) {
        if (skipped.count(id) || !c.enabled(id)) continue;
        if (only && std::atoi(only) != id) continue;
        if (index++ % shards != shard) continue;
        const CommandTally tally = SweepCommand(c, id, before.fp, faults, library);
        if (tally.changesNothing) unchanged.push_back({id, tally.refusedOk});
        ++swept;
    }
    UseFileCalls(previous);
    const std::string key = c.name + " " + std::to_string(shard);
    const long bound = LibraryBound(key);
    std::printf("[alloc-sweep] %s: %d commands swept, %zu of them change nothing unfailed, %zu runs ended inside a "
                "library (at most %ld)\n",
                key.c_str(), swept, unchanged.size(), library.size(), bound);
    for (const auto& [id, refusedOk] : unchanged) {
        const std::string line = c.name + " " + std::to_string(id) + " " + c.text(id) +
                                 (refusedOk.empty() ? "" : " (OK refused by 「" + refusedOk + "」)");
        if (unchanging.count(id))
            std::printf("[alloc-sweep] changes nothing: %s: %s\n", line.c_str(), unchanging.at(id).c_str());
        else
            ADD_FAILURE() << line << " changes nothing unfailed and is not listed with why";
    }
    for (const Fault& f : library)
        std::printf("[alloc-sweep] inside a library: %s %d %s, %s, n = %ld: %s\n", c.name.c_str(), f.id,
                    f.command.c_str(), f.mode.c_str(), f.n, f.what.c_str());
    // A crash of a kind not seen before passes no more than its figure allows: it is either a
    // fault of the program's to mend or a library's to count, and its figure raised then.
    if (!only && bound < 0) ADD_FAILURE() << "no figure for \"" << key << "\" in " << kLibraryBounds;
    if (!only && bound >= 0) {
        EXPECT_LE(static_cast<long>(library.size()), bound)
            << key << ": " << library.size() << " runs ended inside a library, more than the " << bound
            << " that " << kLibraryBounds << " allows (each listed above with why it is the library's)";
    }
    std::set<int> knownSeen;
    for (const Fault& f : faults) {
        const std::string line = c.name + " " + std::to_string(f.id) + " " + f.command + ", " + f.mode + ", n = " +
                                 std::to_string(f.n) + ": " + f.what;
        if (known.count(f.id)) {
            if (knownSeen.insert(f.id).second) std::printf("[alloc-sweep] known (%s): %s\n", known.at(f.id).c_str(), line.c_str());
        } else {
            ADD_FAILURE() << line;
        }
    }
    EXPECT_GT(swept, 0) << c.name;
}

}  // namespace wv::sweep
