// The program's message box where the address space is full: a refusal for want of
// memory still opens its box, with the memory the service kept back for it.
#include "platform/qt/qt_ui.h"
#include "support/sanitizers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>

namespace wv {
namespace {

TEST(QtMessageBox, ARefusalForWantOfMemoryOpensItsBoxWhenTheAddressSpaceIsFull) {
    WAVORA_SKIP_UNDER_ASAN("the address space cannot be filled; the sanitizer's allocator ends the process when "
                           "it finds no room");
    static int argc = 1;
    static char name[] = "platform_qt_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    QtUi qtui;
    ScopedUi scoped(&qtui);
    const ReadyMessage refusal("メモリーが足りないため、計算結果を読み込めません。", "CAL");
    static QString expected;
    expected = QString::fromStdString(refusal.Text());
    // The first box loads what every later one shares (fonts, the style), as the
    // program's own windows have when one of its commands runs out of memory.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    refusal.Show();

    const pid_t pid = ::fork();
    if (pid == 0) {
        for (int sig : {SIGABRT, SIGSEGV, SIGBUS}) std::signal(sig, SIG_DFL);
        ::alarm(20);
        static bool shown = false;
        QTimer::singleShot(0, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            shown = box && box->text() == expected;
            if (box) box->close();
        });
        // Nothing more can be mapped, and every free block of the heap is taken.
        rlimit room{};
        ::getrlimit(RLIMIT_AS, &room);
        std::uint64_t pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        room.rlim_cur = pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGE_SIZE)) + (std::uint64_t{64} << 20);
        ::setrlimit(RLIMIT_AS, &room);
        // (A request the thread's own heap cannot serve goes to the next heap in turn:
        // the passes go on until none takes anything.)
        void* volatile sink = nullptr;
        for (bool took = true; took;) {
            took = false;
            for (std::size_t size = std::size_t{1} << 24; size > 0; size = size > 2048 ? size / 2 : size - 8)
                while ((sink = std::malloc(size)) != nullptr) took = true;
        }
        refusal.Show();
        std::_Exit(shown ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace wv
