#include "platform/qt/guarded_application.h"

#include <QThread>

#include <exception>
#include <new>
#include <utility>

namespace wv {

namespace {

// An exception is leaving a posted command. The guard's state is the GUI thread's.
thread_local bool t_commandEscaping = false;

}  // namespace

PostedCommandScope::PostedCommandScope() noexcept : m_uncaught(std::uncaught_exceptions()) {
    t_commandEscaping = false;
}

PostedCommandScope::~PostedCommandScope() {
    if (std::uncaught_exceptions() > m_uncaught) t_commandEscaping = true;
}

GuardedApplication::GuardedApplication(int& argc, char** argv, const std::string& caption)
    : QApplication(argc, argv), m_noMemory(kNoMemoryText, caption) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    // The GUI thread's handlers only: the guard's state is that thread's.
    if (QThread::currentThread() != thread()) return QApplication::notify(receiver, event);
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        // Through Qt's frames between the command and here, which were not made to be
        // unwound: counted, so that the tests see it.
        if (std::exchange(t_commandEscaping, false)) ++m_commandEscapes;
    }
    // Each event is its own try, as each window's handler was: a failure inside a modal
    // window's loop leaves that loop running, and the command that waits on it.
    ReportOutOfMemory();
    return false;
}

void GuardedApplication::ReportOutOfMemory() {
    // What fails while the message shows (a window under it that cannot paint) is told by it.
    if (m_showing) return;
    m_showing = true;
    m_noMemory.Show();
    m_showing = false;
}

bool ReportOutOfMemory() {
    auto* app = dynamic_cast<GuardedApplication*>(QCoreApplication::instance());
    if (!app) return false;
    app->ReportOutOfMemory();
    return true;
}

}  // namespace wv
