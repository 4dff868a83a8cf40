// The one way a user's command reaches the programs (Wavora, Tydchain, Reliefscope): a
// menu item, a toolbar button, a key, a document window's close box. Such a command runs
// from the event loop once the event that gave it is over, as a Windows program got its
// WM_COMMAND after the menu had closed, and it does not run at all while a modal window
// or a popup menu of the program is open. A modal window runs an event loop of its own,
// and a command run in there could close the document, the view or the window the modal
// belongs to while the code that opened it still waits for it to end. A menu's popup is
// no window a modal blocks, so the rule has to sit on the command, not on the input. The
// main windows refuse a close (the window manager's too) by the same test.
#pragma once

#include <functional>

class QAction;
class QObject;
class QShortcut;
class QWidget;

namespace wv {

// True while a window of the program holds its input: a modal window (a dialog or
// message box being run, a file or print dialog, the print preview, a progress window)
// or a popup menu (a menu of the menu bar, a view's popup), which takes the pointer and
// the keyboard as a Windows program's menu loop did.
bool ModalWindowOpen();

// Runs `command` by the rule above: dropped when a modal window or a popup is open now
// or when its turn comes, or when `context` has gone by then.
void PostUserCommand(QObject* context, std::function<void()> command);

// `action` (a menu item, a toolbar button, its key) or `shortcut` runs `command` by the
// rule above.
void ConnectUserCommand(QAction* action, QObject* context, std::function<void()> command);
void ConnectUserCommand(QShortcut* shortcut, QObject* context, std::function<void()> command);

// The window manager's request to close `window` (WM_DELETE_WINDOW) goes to `heard`, once
// the event is over, instead of to Qt, which drops it while a modal window blocks the
// window: so nothing closes under the modal, and the program hears nothing. `heard`
// decides (a `close()` runs the window's own closeEvent, which a modal does not stop).
// X11 only; elsewhere Qt keeps the request.
void OnWindowManagerClose(QWidget* window, std::function<void()> heard);

}  // namespace wv
