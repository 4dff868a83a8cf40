#include "platform/qt/command_gate.h"

#include "platform/qt/guarded_application.h"

#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QShortcut>
#include <QWidget>
#include <QWindow>

#include <new>
#include <utility>
#include <vector>

#ifdef WAVORA_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace wv {

bool ModalWindowOpen() {
    return QGuiApplication::modalWindow() != nullptr || QApplication::activePopupWidget() != nullptr;
}

void PostUserCommand(QObject* context, std::function<void()> command) {
    if (!context || ModalWindowOpen()) return;
    // Queued, not called: the menu that chose the command closes first, and a command
    // whose turn comes while a modal window or a popup opened meanwhile is open is
    // dropped. Memory that runs out in the command ends it here, in the program's own
    // frame: Qt's frames between here and the event loop were not made to be unwound.
    QMetaObject::invokeMethod(
        context,
        [command = std::move(command)] {
            // What left here would unwind Qt's frames: the guard counts it.
            const PostedCommandScope running;
            if (ModalWindowOpen()) return;
            try {
                command();
            } catch (const std::bad_alloc&) {
                if (!ReportOutOfMemory()) throw;
            }
        },
        Qt::QueuedConnection);
}

namespace {

// Keys the X server sent to a menu's popup while it held the keyboard can reach Qt after
// the popup has closed, and Qt hands them to the closed menu, which chooses its item by
// the key: typed fast, the V of Alt+V after an Escape became 印刷ﾌﾟﾚﾋﾞｭｰ of a File menu
// no longer on the screen, and the C of Alt+C its 閉じる. A closed menu takes no input.
class ClosedMenuInput : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            if (auto* menu = qobject_cast<QMenu*>(watched); menu && !menu->isVisible()) return true;
            break;
        default: break;
        }
        return false;
    }
};

void KeepInputFromClosedMenus() {
    // One per application object: it goes with it.
    static QPointer<ClosedMenuInput> filter;
    if (filter || !qApp) return;
    filter = new ClosedMenuInput;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}

}  // namespace

void ConnectUserCommand(QAction* action, QObject* context, std::function<void()> command) {
    KeepInputFromClosedMenus();
    QObject::connect(action, &QAction::triggered, context,
                     [context, command = std::move(command)] { PostUserCommand(context, command); });
}

void ConnectUserCommand(QShortcut* shortcut, QObject* context, std::function<void()> command) {
    KeepInputFromClosedMenus();
    QObject::connect(shortcut, &QShortcut::activated, context,
                     [context, command = std::move(command)] { PostUserCommand(context, command); });
}

namespace {

#ifdef WAVORA_HAVE_XCB
// Takes the window manager's close requests for the watched windows off Qt's hands.
class CloseWatcher : public QObject, public QAbstractNativeEventFilter {
public:
    static CloseWatcher* Get() {
        // One per application object (and its display): it goes with it.
        static QPointer<CloseWatcher> watcher;
        if (watcher || !qApp || QGuiApplication::platformName() != QStringLiteral("xcb")) return watcher;
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11 || !x11->connection()) return nullptr;
        watcher = new CloseWatcher(x11->connection());
        watcher->setParent(qApp);
        qApp->installNativeEventFilter(watcher);
        return watcher;
    }

    void Watch(QWidget* window, std::function<void()> heard) {
        m_watched.emplace_back(QPointer<QWidget>(window), std::move(heard));
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
        const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (m->format != 32 || m->type != m_protocols || m->data.data32[0] != m_delete) return false;
        for (const auto& [window, heard] : m_watched) {
            if (!window || window->internalWinId() != m->window) continue;
            // Whether a modal blocks the window is decided when Qt gets to the request,
            // which may be after a modal has opened: the program decides, once, itself.
            QMetaObject::invokeMethod(window.data(), heard, Qt::QueuedConnection);
            return true;
        }
        return false;
    }

private:
    explicit CloseWatcher(xcb_connection_t* c) : m_protocols(Atom(c, "WM_PROTOCOLS")), m_delete(Atom(c, "WM_DELETE_WINDOW")) {}

    static xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(r);
        return atom;
    }

    xcb_atom_t m_protocols;
    xcb_atom_t m_delete;
    std::vector<std::pair<QPointer<QWidget>, std::function<void()>>> m_watched;
};
#endif

}  // namespace

void OnWindowManagerClose(QWidget* window, std::function<void()> heard) {
#ifdef WAVORA_HAVE_XCB
    if (CloseWatcher* watcher = CloseWatcher::Get()) watcher->Watch(window, std::move(heard));
#else
    (void)window;
    (void)heard;
#endif
}

}  // namespace wv
