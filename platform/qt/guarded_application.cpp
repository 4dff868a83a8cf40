#include "platform/qt/guarded_application.h"

#include <QThread>
#include <QWidget>

#include <exception>
#include <new>
#include <utility>

namespace wv {

namespace {

// An exception is leaving a posted command. The guard's state is the GUI thread's.
thread_local bool t_commandEscaping = false;

// A window that was under the message, or a view whose picture could not be made, shows
// what it holds now, not what the screen kept of it: a view that dropped its picture
// makes it anew in that paint. Every widget, not only the windows: Qt repaints a window
// around its opaque children (the views), whose pixels it takes as still right.
void RepaintAllWidgets() {
    try {
        for (QWidget* widget : QApplication::allWidgets()) widget->update();
    } catch (const std::bad_alloc&) {
        // No memory even to list them: each paints again as it next changes.
    }
}

const QEvent::Type kRepaintAll = static_cast<QEvent::Type>(QEvent::registerEventType());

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
    // Once the failed event is over: what a paint asks for while the window is being
    // painted is lost with the rest of that paint.
    if (m_repaintPosted) return;
    try {
        postEvent(this, new QEvent(kRepaintAll));
        m_repaintPosted = true;
    } catch (const std::bad_alloc&) {
        // Not even the request finds memory, so neither would the list of the widgets
        // (whose making Qt does not survive): the next report asks again.
    }
}

bool GuardedApplication::event(QEvent* event) {
    if (event->type() != kRepaintAll) return QApplication::event(event);
    m_repaintPosted = false;
    RepaintAllWidgets();
    return true;
}

bool ReportOutOfMemory() {
    auto* app = dynamic_cast<GuardedApplication*>(QCoreApplication::instance());
    if (!app) return false;
    app->ReportOutOfMemory();
    return true;
}

}  // namespace wv
