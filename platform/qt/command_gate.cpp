#include "platform/qt/command_gate.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QShortcut>

#include <utility>

namespace wv {

bool ModalWindowOpen() { return QGuiApplication::modalWindow() != nullptr; }

void PostUserCommand(QObject* context, std::function<void()> command) {
    if (!context || ModalWindowOpen()) return;
    // Queued, not called: the menu that chose the command closes first, and a command
    // that comes to run inside a modal window's loop (opened meanwhile) is dropped.
    QMetaObject::invokeMethod(
        context,
        [command = std::move(command)] {
            if (!ModalWindowOpen()) command();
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

}  // namespace wv
