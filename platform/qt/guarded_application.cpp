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

// The loop level of the innermost event the guard takes (-1: none).
thread_local int t_guardedLevel = -1;

// The widgets asked to paint again after the memory message.
RepaintAfterMemory* g_repainted = nullptr;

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
    // An event sent from inside another's handler, in the same loop (Qt's own: the font
    // change of a widget given its parent, a show, a layout), is part of that handler's
    // work: memory's failure in it goes back to the code that sent it, which drops what it
    // was making. Taken here it would leave Qt's widget half changed, told that its event
    // was done, for a later call to crash on. A paint is the one Qt goes on from: it
    // paints a window's widgets in turn, and one that fails keeps its region to paint.
    const int level = thread()->loopLevel();
    if (level == t_guardedLevel && event->type() != QEvent::Paint) return QApplication::notify(receiver, event);
    struct Guarding {
        const int outer;
        explicit Guarding(int level) noexcept : outer(std::exchange(t_guardedLevel, level)) {}
        ~Guarding() { t_guardedLevel = outer; }
    } guarding(level);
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
        // Not even the request finds memory: the next report asks again.
    }
}

bool GuardedApplication::event(QEvent* event) {
    if (event->type() != kRepaintAll) return QApplication::event(event);
    m_repaintPosted = false;
    RepaintAfterMemory::UpdateAll();
    return true;
}

RepaintAfterMemory::RepaintAfterMemory(QWidget* widget) noexcept : m_widget(widget), m_next(g_repainted) {
    if (m_next) m_next->m_prev = this;
    g_repainted = this;
}

RepaintAfterMemory::~RepaintAfterMemory() {
    if (m_prev) m_prev->m_next = m_next;
    else g_repainted = m_next;
    if (m_next) m_next->m_prev = m_prev;
}

void RepaintAfterMemory::UpdateAll() {
    for (RepaintAfterMemory* r = g_repainted; r; r = r->m_next) r->m_widget->update();
}

bool ReportOutOfMemory() {
    auto* app = dynamic_cast<GuardedApplication*>(QCoreApplication::instance());
    if (!app) return false;
    app->ReportOutOfMemory();
    return true;
}

}  // namespace wv
