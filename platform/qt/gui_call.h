// Calls carried to the GUI thread. Every Qt window of the program lives there; a worker
// thread that needs one (a question, a progress window) queues the call and waits for
// its result. Those calls are queued to the application object, so the GUI thread can
// run them while it waits for a worker itself (see platform/gui_wait.h), and nothing
// deadlocks.
#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <chrono>
#include <functional>
#include <future>
#include <memory>

namespace wv {

inline bool OnGuiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Whether a call may still run where the program's windows live. A program that never
// had an application object (a tool, a test without windows) runs its calls where they
// are. Once the application object is being destroyed, or has gone, its windows are
// going with it: a call from then on runs nothing (on a worker it would touch them from
// the wrong thread; Qt's flag stays set once the application has gone).
inline bool GuiCallsRun() {
    return !QCoreApplication::closingDown();
}

// Runs fn on the GUI thread and gives its result: directly on the GUI thread (or when no
// application ever ran), else queued and waited for. Once the program shuts down (also
// before the call has run), `fallback` is the answer and fn does not run.
template <class R>
R CallOnGui(std::function<R()> fn, R fallback) {
    if (!GuiCallsRun()) return fallback;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) return fn();
    auto promise = std::make_shared<std::promise<R>>();
    std::future<R> future = promise->get_future();
    const bool posted = QMetaObject::invokeMethod(
        app, [promise, fn]() { promise->set_value(fn()); }, Qt::QueuedConnection);
    if (!posted) return fallback;
    using namespace std::chrono_literals;
    while (future.wait_for(50ms) != std::future_status::ready) {
        if (!QCoreApplication::instance() || !GuiCallsRun()) return fallback;
    }
    try {
        return future.get();
    } catch (const std::future_error&) {
        return fallback;
    }
}

// Queues fn for the GUI thread without waiting (runs it at once on the GUI thread, or
// where it is when no application ever ran); dropped once the program shuts down.
inline void PostToGui(std::function<void()> fn) {
    if (!GuiCallsRun()) return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

// Lets the GUI thread's waits for workers run the calls the workers queued meanwhile.
// The program calls it once its QApplication exists.
void InstallGuiWaitPump();

}  // namespace wv
