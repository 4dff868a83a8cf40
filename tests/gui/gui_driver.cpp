#include "gui/gui_driver.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QProgressBar>
#include <QPushButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <QWindow>
#include <QAbstractNativeEventFilter>
#include <QDeadlineTimer>
#include <QCursor>

#include <gtest/gtest.h>

#ifdef WAVORA_GUI_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#endif

#include "support/english_words.h"


#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace wv::gui {

bool WaitFor(const std::function<bool()>& done, int ms) { return QTest::qWaitFor(done, ms); }

std::string ConfigFolder() { return QDir::currentPath().toStdString() + "/config"; }
std::string RuntimeFolder() { return QDir::currentPath().toStdString() + "/runtime"; }

void PrepareScratchStart(const std::string& version) {
    QDir().mkpath(QString::fromStdString(RuntimeFolder()));
    QDir().mkpath(QString::fromStdString(ConfigFolder()));
    ::chmod(RuntimeFolder().c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", RuntimeFolder().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", ConfigFolder().c_str(), 1);
    if (version.empty()) return;
    std::ofstream out("SYSVER.DAT", std::ios::binary | std::ios::trunc);
    out << version << "\r\n";
}

void ScriptWhenShown(QWidget& window, std::unique_ptr<ModalAnswerer>& modals,
                     std::function<void(ModalAnswerer&)> script) {
    modals = std::make_unique<ModalAnswerer>();
    modals->Start();
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&modals] { modals.reset(); });
    QTimer::singleShot(0, qApp, [&window, &modals, script = std::move(script)] {
        EXPECT_TRUE(WaitForShown(&window));
        script(*modals);
        // The script's rules may hold its locals: they end with it.
        if (modals) modals->ClearRules();
        if (window.isVisible()) {
            window.close();
            if (!WaitFor([&] { return !window.isVisible(); })) QCoreApplication::exit(1);
        }
    });
}

void Pump(int ms) { QTest::qWait(ms); }

// ---- menus ----

namespace {

void SyncWithServer();

// A click or a key reaches a window the window manager has made active: the window a
// user clicks in becomes the active one (click to focus).
void EnsureActive(QWidget* widget) {
    QWidget* top = widget ? widget->window() : nullptr;
    if (!top || !top->isVisible() || qobject_cast<QMenu*>(top) || QApplication::activeWindow() == top) return;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != top) return;
    // Asked for once the window is on the screen. The X server (a request older than the
    // last change of the focus) or a window manager may refuse: the click or key then
    // comes as it would to a user's window left inactive.
    QPointer<QWidget> window(top);
    if (!QTest::qWaitForWindowExposed(top, kHangMs) || !window) return;
    top->activateWindow();
    SyncWithServer();
    CatchUpWithServer();
    if (window && QApplication::activeWindow() != top)
        std::fprintf(stderr, "window \"%s\" was not made active\n", qPrintable(top->windowTitle()));
}

// A command chosen by a click or a key runs from the event loop once that event is over
// (platform/qt/command_gate.h): here, before the hand's next move, as a user's does
// before the next key.
int g_commandsQueued = 0;
void RunChosenCommands() {
    if (g_commandsQueued == 0) QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

// A menu text as compared: the mnemonic marks and the key after a tab left out.
QString Plain(const QString& text) {
    QString t = text.section(QLatin1Char('\t'), 0, 0);
    t.remove(QLatin1Char('&'));
    return t;
}

QAction* TitleAction(QMenuBar* bar, const QString& title) {
    for (QAction* a : bar->actions())
        if (a->menu() && (a->text() == title || Plain(a->text()) == Plain(title))) return a;
    return nullptr;
}

}  // namespace

QMenu* MenuOf(QMenuBar* bar, const QString& title) {
    QAction* a = TitleAction(bar, title);
    return a ? a->menu() : nullptr;
}

QStringList MenuTitles(QMenuBar* bar) {
    QStringList titles;
    for (QAction* a : bar->actions())
        if (a->menu() && a->isVisible()) titles << a->text();
    return titles;
}

QMenu* OpenMenu(QMenuBar* bar, const QString& title) {
    // The bar's titles are looked up after each step that lets the program work: they
    // change with the active window.
    EnsureActive(bar);
    QAction* a = TitleAction(bar, title);
    if (!a) return nullptr;
    MovePointer(bar, bar->actionGeometry(a).center());
    if (!(a = TitleAction(bar, title))) return nullptr;
    QMenu* menu = a->menu();
    const QPoint at = bar->actionGeometry(a).center();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, at);
    // The bar opens the popup within the press; a modal window that came meanwhile (a
    // run's end message) has closed it again.
    if (!menu->isVisible()) {
        std::fprintf(stderr, "menu %s did not open: %d actions, title at %d,%d %dx%d, popup %s\n", qPrintable(title),
                     int(menu->actions().size()), bar->actionGeometry(a).x(), bar->actionGeometry(a).y(),
                     bar->actionGeometry(a).width(), bar->actionGeometry(a).height(),
                     QApplication::activePopupWidget() ? QApplication::activePopupWidget()->metaObject()->className() : "none");
        return nullptr;
    }
    return menu;
}

bool EscapeMenu(QMenu* menu) {
    if (!menu || !menu->isVisible()) return true;
    QTest::keyClick(menu, Qt::Key_Escape);
    return WaitFor([menu] { return !menu->isVisible(); });
}

QAction* FindItem(QMenu* menu, const QString& text) {
    if (!menu) return nullptr;
    for (QAction* a : menu->actions())
        if (!a->isSeparator() && a->text() == text) return a;
    for (QAction* a : menu->actions())
        if (!a->isSeparator() && Plain(a->text()) == Plain(text)) return a;
    return nullptr;
}

QMenu* OpenSubmenu(QMenu* menu, QAction* submenu) {
    if (!menu || !submenu || !submenu->menu()) return nullptr;
    QPointer<QMenu> sub = submenu->menu();
    QPointer<QMenu> parent(menu);
    QPointer<QAction> item(submenu);
    const QPoint at = menu->actionGeometry(submenu).center();
    MovePointer(menu, at);
    // A modal window that came meanwhile (a run's end message) has closed the menus.
    if (!parent || !item || !sub || !parent->isVisible()) return nullptr;
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at);
    if (!WaitFor([sub, parent] { return !sub || sub->isVisible() || !parent || !parent->isVisible(); }) || !sub ||
        !sub->isVisible()) {
        std::fprintf(stderr, "submenu %s did not open; active popup %s, current %s\n", qPrintable(item ? item->text() : QString()),
                     QApplication::activePopupWidget() ? qPrintable(QApplication::activePopupWidget()->objectName()) : "none",
                     parent && parent->activeAction() ? qPrintable(parent->activeAction()->text()) : "none");
        Shot(QStringLiteral("debug-submenu"));
        return nullptr;
    }
    return sub;
}

namespace {

// Whether the item was clicked: a hand cannot click into a menu that has closed while the
// pointer went to it (a run's end message closes menus).
bool ClickOpenItem(QMenu* menu, QAction* item) {
    QPointer<QMenu> open(menu);
    QPointer<QAction> action(item);
    const QPoint at = menu->actionGeometry(item).center();
    MovePointer(menu, at);
    if (!open || !action || !open->isVisible()) return false;
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at);
    RunChosenCommands();
    return true;
}

}  // namespace

void ClickItem(QMenu* menu, QAction* item) { ClickOpenItem(menu, item); }

namespace {

void CloseAll(const std::vector<QPointer<QMenu>>& open) {
    for (auto it = open.rbegin(); it != open.rend(); ++it) EscapeMenu(*it);
}

}  // namespace

ChooseResult Choose(QMenuBar* bar, const MenuPath& path) {
    if (path.size() < 2) return ChooseResult::Missing;
    QMenu* menu = OpenMenu(bar, path.front());
    if (!menu) return ChooseResult::Missing;
    std::vector<QPointer<QMenu>> open{menu};
    for (int i = 1; i + 1 < path.size(); ++i) {
        QAction* sub = FindItem(menu, path[i]);
        QMenu* next = sub && sub->isEnabled() ? OpenSubmenu(menu, sub) : nullptr;
        if (!next) {
            CloseAll(open);
            return sub ? ChooseResult::Disabled : ChooseResult::Missing;
        }
        open.push_back(next);
        menu = next;
    }
    QAction* item = FindItem(menu, path.back());
    if (!item || !item->isEnabled()) {
        CloseAll(open);
        return item ? ChooseResult::Disabled : ChooseResult::Missing;
    }
    return ClickOpenItem(menu, item) ? ChooseResult::Chosen : ChooseResult::Missing;
}

namespace {

void CollectPaths(QMenu* menu, const MenuPath& prefix, std::vector<MenuPath>& out) {
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        MenuPath p = prefix;
        p << a->text();
        if (a->menu())
            CollectPaths(a->menu(), p, out);
        else
            out.push_back(p);
    }
}

}  // namespace

std::vector<MenuPath> CommandPaths(QMenuBar* bar) {
    std::vector<MenuPath> out;
    for (const QString& title : MenuTitles(bar)) {
        // Opened, because some entries (the recent files) are only made when it opens.
        QMenu* menu = OpenMenu(bar, title);
        if (!menu) continue;
        CollectPaths(menu, MenuPath{title}, out);
        EscapeMenu(menu);
    }
    return out;
}

QAction* ActionAt(QMenuBar* bar, const MenuPath& path) {
    if (path.size() < 2) return nullptr;
    QMenu* menu = MenuOf(bar, path.front());
    for (int i = 1; menu && i + 1 < path.size(); ++i) {
        QAction* sub = FindItem(menu, path[i]);
        menu = sub ? sub->menu() : nullptr;
    }
    return menu ? FindItem(menu, path.back()) : nullptr;
}

QString PathText(const MenuPath& path) { return Plain(path.join(QStringLiteral(" > "))); }

bool OpenEveryMenu(QMenuBar* bar, int times, QString* failed) {
    for (const QString& title : MenuTitles(bar)) {
        for (int i = 0; i < times; ++i) {
            QMenu* menu = OpenMenu(bar, title);
            if (!menu || !EscapeMenu(menu)) {
                if (failed) *failed = title;
                return false;
            }
        }
    }
    return true;
}

bool ShootEveryMenu(QMenuBar* bar, const QString& prefix, QString* failed) {
    int i = 0;
    for (const QString& title : MenuTitles(bar)) {
        QMenu* menu = OpenMenu(bar, title);
        if (!menu) {
            if (failed) *failed = title;
            return false;
        }
        Shot(QStringLiteral("%1-menu%2").arg(prefix).arg(++i));
        EscapeMenu(menu);
    }
    return true;
}

// ---- input ----

void Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    EnsureActive(widget);
    QTest::keyClick(widget, key, modifiers);
    RunChosenCommands();
}

void Click(QWidget* widget, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    QPointer<QWidget> target(widget);
    EnsureActive(widget);
    if (target) MovePointer(widget, at);
    if (!target) return;
    QTest::mouseClick(widget, button, modifiers, at);
    RunChosenCommands();
}

void DoubleClick(QWidget* widget, QPoint at) {
    QPointer<QWidget> target(widget);
    EnsureActive(widget);
    if (target) MovePointer(widget, at);
    if (!target) return;
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, at);
}

void Drag(QWidget* widget, QPoint from, QPoint to, int steps) {
    EnsureActive(widget);
    // The hand moves over the screen: a widget that moves with the drag (a split bar)
    // gets each point in its own coordinates of that moment.
    const QPoint start = widget->mapToGlobal(from);
    const QPoint end = widget->mapToGlobal(to);
    QPointer<QWidget> target(widget);
    MovePointer(widget, from);
    if (!target) return;
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
    for (int i = 1; i <= steps; ++i) {
        QTest::mouseMove(widget, widget->mapFromGlobal(start + (end - start) * i / steps));
        // What the program does on each step (a repaint, a split bar's move) before the next.
        QCoreApplication::processEvents();
    }
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, widget->mapFromGlobal(end));
}

void Type(QWidget* widget, const QString& text) { QTest::keyClicks(widget, text); }

void TypeInto(QWidget* dialog, int id, const QString& text) {
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("c%1").arg(id));
    ASSERT_NE(edit, nullptr) << "control " << id;
    Click(edit, edit->rect().center());
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

void ClickButton(QAbstractButton* button) {
    // A check box or a radio button takes clicks on its box and its text only.
    QPoint at = button->rect().center();
    if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) at.setX(std::min(6, at.x()));
    Click(button, at);
}

namespace {

// The last motion of the pointer a widget has had, in its own coordinates.
class MotionWatch : public QObject {
public:
    explicit MotionWatch(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
    ~MotionWatch() override {
        if (m_widget) m_widget->removeEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseMove) {
            m_last = static_cast<QMouseEvent*>(e)->position().toPoint();
            m_moved = true;
        }
        return false;
    }
    bool SawAt(QPoint at) const { return m_moved && m_last == at; }

private:
    QPointer<QWidget> m_widget;
    QPoint m_last;
    bool m_moved = false;
};

// The pointer moved onto `at` of `widget` until the widget has seen it there: a title bar
// takes a press by the place it last saw the pointer at (its button, its text, an edge
// that resizes). A motion that went elsewhere, while the program's idea of where its
// windows lie was behind the server's, is made again once the two agree, as a hand
// moves again.
bool MovePointerSeen(QWidget* widget, QPoint at) {
    QPointer<QWidget> target(widget);
    MotionWatch watch(widget);
    for (int i = 0; i < 3 && target; ++i) {
        MovePointer(widget, at);
        if (watch.SawAt(at)) return true;
        SettleWindows();
    }
    if (target)
        std::fprintf(stderr, "the title bar of \"%s\" did not see the pointer at %d,%d\n", qPrintable(target->windowTitle()),
                     at.x(), at.y());
    return false;
}

// The title bar of a document window as its style lays it out.
QStyleOptionTitleBar TitleBarOption(QMdiSubWindow* sub) {
    // A frame of 4 pixels around the title bar of a window that is not maximized.
    QStyleOptionTitleBar opt;
    opt.initFrom(sub);
    opt.text = sub->windowTitle();
    opt.subControls = QStyle::SC_All;
    opt.titleBarFlags = sub->windowFlags();
    opt.titleBarState = static_cast<int>(sub->windowState()) | QStyle::State_Active;
    opt.state |= QStyle::State_Active;
    const int border = sub->isMaximized() ? 0 : 4;
    const int height = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub);
    opt.rect = QRect(border, border, sub->width() - 2 * border, height - border);
    return opt;
}

}  // namespace

void ClickTitleBar(QMdiSubWindow* sub) {
    QPointer<QMdiSubWindow> window(sub);
    EnsureActive(sub);
    if (!window) return;
    const QStyleOptionTitleBar opt = TitleBarOption(sub);
    const QPoint title(opt.rect.center().x() / 2, opt.rect.center().y());
    MovePointerSeen(sub, title);
    if (!window) return;
    QTest::mouseClick(sub, Qt::LeftButton, Qt::NoModifier, title);
    RunChosenCommands();
}

void ClickTitleBarButton(QMdiSubWindow* sub, int subControl) {
    // An inactive window is brought forward with a click on its title first: the press
    // that activates it does not reach a button.
    QPointer<QMdiSubWindow> window(sub);
    EnsureActive(sub);
    if (window && sub->mdiArea() && sub->mdiArea()->activeSubWindow() != sub) ClickTitleBar(sub);
    if (!window) return;
    QStyleOptionTitleBar opt = TitleBarOption(sub);
    const QRect r = sub->style()->subControlRect(QStyle::CC_TitleBar, &opt,
                                                 static_cast<QStyle::SubControl>(subControl), sub);
    // The pointer moves onto the button in two steps, as a hand's motion comes: the title
    // bar takes the first move to end its move mode and the next to see the button. The
    // button takes a press only once the title bar has seen the pointer over it.
    MovePointer(sub, r.center() - QPoint(2, 0));
    if (window) MovePointerSeen(sub, r.center());
    if (!window) return;
    QTest::mouseClick(sub, Qt::LeftButton, Qt::NoModifier, r.center());
    RunChosenCommands();
}

void ClickCloseBox(QMdiSubWindow* sub) { ClickTitleBarButton(sub, QStyle::SC_TitleBarCloseButton); }

void ClickMinimizeBox(QMdiSubWindow* sub) { ClickTitleBarButton(sub, QStyle::SC_TitleBarMinButton); }

CommandsQueued::CommandsQueued() { ++g_commandsQueued; }
CommandsQueued::~CommandsQueued() { --g_commandsQueued; }

QWidget* FocusTarget(QWidget* fallback) {
    QWidget* f = QApplication::focusWidget();
    return f ? f : fallback;
}

bool SendWindowManagerClose(QWidget* topLevel) {
#ifdef WAVORA_GUI_HAVE_XCB
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !topLevel || !topLevel->windowHandle()) return false;
    xcb_connection_t* c = x11->connection();
    auto atom = [c](const char* name) {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(r);
        return a;
    };
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = static_cast<xcb_window_t>(topLevel->winId());
    ev.type = atom("WM_PROTOCOLS");
    ev.data.data32[0] = atom("WM_DELETE_WINDOW");
    ev.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, ev.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
    xcb_flush(c);
    return true;
#else
    (void)topLevel;
    return false;
#endif
}

// ---- modal windows ----

// A window that hides has had its answer: shown again (a dialog run once more), it is a
// new window to answer, looked at and logged afresh.
class ModalAnswerer::HideWatch : public QObject {
public:
    explicit HideWatch(ModalAnswerer& owner) : m_owner(owner) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Hide && o->isWidgetType()) {
            auto& list = m_owner.m_attempts;
            list.erase(std::remove_if(list.begin(), list.end(), [o](const Attempt& a) { return a.window == o; }), list.end());
            o->removeEventFilter(this);
        }
        return false;
    }

private:
    ModalAnswerer& m_owner;
};

ModalAnswerer::Attempt* ModalAnswerer::AttemptOf(QWidget* w) {
    for (Attempt& a : m_attempts)
        if (a.window == w) return &a;
    return nullptr;
}

ModalAnswerer::ModalAnswerer() : m_hideWatch(std::make_unique<HideWatch>(*this)) {
    m_timer.setInterval(25);
    // The timer only posts the look: Qt does not fire a timer again while its own slot
    // runs, and an answer's click can run a nested loop (a message box opened by the
    // click) in which the next look must happen.
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        if (m_tickPosted) return;
        m_tickPosted = true;
        QTimer::singleShot(0, &m_timer, [this] {
            m_tickPosted = false;
            Tick();
        });
    });
}

ModalAnswerer::~ModalAnswerer() { m_timer.stop(); }

void ModalAnswerer::Start() { m_timer.start(); }
void ModalAnswerer::Stop() { m_timer.stop(); }

void ModalAnswerer::On(Rule rule) { m_rules.push_back(std::move(rule)); }
void ModalAnswerer::ClearRules() { m_rules.clear(); }

void ModalAnswerer::OnBox(const QString& text, int standardButton, int times) {
    Rule r;
    r.name = "box: " + text.toStdString();
    r.match = [text](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        return box && box->text().contains(text);
    };
    r.act = [standardButton](QWidget* w) { PressButton(w, standardButton); };
    r.times = times;
    On(std::move(r));
}

void ModalAnswerer::OnTitle(const QString& title, std::function<void(QWidget*)> act, int times) {
    Rule r;
    r.name = "title: " + title.toStdString();
    r.match = [title](QWidget* w) { return w->windowTitle().contains(title); };
    r.act = std::move(act);
    r.times = times;
    On(std::move(r));
}

QStringList ModalAnswerer::LogLines(std::size_t from) const {
    QStringList lines;
    for (std::size_t i = from; i < m_log.size(); ++i)
        lines << m_log[i].kind + QLatin1Char('|') + m_log[i].title + QLatin1Char('|') + m_log[i].text +
                     QLatin1Char('|') + m_log[i].answer;
    return lines;
}

void ModalAnswerer::PressButton(QWidget* w, int standardButton) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (!box) return;
    QAbstractButton* b = box->button(static_cast<QMessageBox::StandardButton>(standardButton));
    if (b) QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
}

void ModalAnswerer::PressDialogButton(QWidget* dialog, int id) {
    auto* b = dialog->findChild<QAbstractButton*>(QStringLiteral("c%1").arg(id));
    if (b && b->isEnabled()) ClickButton(b);
}

void ModalAnswerer::AnswerFileDialog(QWidget* w, const QString& path) {
    auto* fd = qobject_cast<QFileDialog*>(w);
    if (!fd) return;
    QAbstractButton* accept = nullptr;
    if (auto* box = fd->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) accept = b;
    auto* edit = fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!edit || !accept) {
        fd->selectFile(path);
        QMetaObject::invokeMethod(fd, "accept");
        return;
    }
    // Typing reaches a window once it has the focus: on a busy X server the dialog's
    // activation can come after it shows.
    QPointer<QFileDialog> open(fd);
    EnsureActive(fd);
    // The name typed into the name field, as a user types it, then the accept button
    // pressed once the field holds the name and the button takes it. The dialog reads its
    // folder in the background and can change the field when it is through: the user then
    // types again. A completion list over the field closes with Escape, as a user closes it.
    int presses = 0;
    WaitFor([&] {
        if (!open || !open->isVisible() || presses == 3) return true;
        if (QWidget* popup = QApplication::activePopupWidget()) {
            QTest::keyClick(popup, Qt::Key_Escape);
            return false;
        }
        if (edit->text() != path) {
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, path);
            return false;
        }
        if (!accept->isEnabled()) return false;
        ++presses;
        QTest::mouseClick(accept, Qt::LeftButton, Qt::NoModifier, accept->rect().center());
        return !open || !open->isVisible();
    });
}

bool ModalAnswerer::HandsOff(const QWidget* w) {
    // Progress windows (the long computations', the solver's) and the wait box while
    // results are read close by themselves; a user leaves them alone.
    const QString kind = QString::fromLatin1(w->metaObject()->className());
    return kind.contains(QStringLiteral("Progress")) || w->findChild<QProgressBar*>() ||
           w->windowTitle() == QStringLiteral("計算結果ﾌｧｲﾙ読込中");
}

bool ModalAnswerer::Answering(QWidget* w) const {
    return std::any_of(m_answering.begin(), m_answering.end(), [w](const QPointer<QWidget>& a) { return a == w; });
}

void ModalAnswerer::Tick() {
    QWidget* w = QApplication::activeModalWidget();
    if (w && HandsOff(w)) return;
    if (!w) {
        QWidget* popup = QApplication::activePopupWidget();
        auto* menu = qobject_cast<QMenu*>(popup);
        if (!m_closePopups || !menu) return;
        // Menus of the menu bar are the test's own; a view's information popup is not.
        for (QObject* o = menu->parent(); o; o = o->parent())
            if (qobject_cast<QMenuBar*>(o) || qobject_cast<QMenu*>(o)) return;
        if (Answering(menu)) return;
        const AnswerScope scope(m_answering, menu);
        Seen seen;
        seen.kind = QStringLiteral("QMenu");
        seen.text = menu->actions().isEmpty() ? QString() : menu->actions().front()->text();
        seen.answer = QStringLiteral("Escape");
        seen.where = menu->frameGeometry();
        m_log.push_back(seen);
        QTest::keyClick(menu, Qt::Key_Escape);
        return;
    }
    if (!w->isVisible() || Answering(w)) return;
    // A window is answered on its second look once it is on the screen (exposed: its own
    // loop runs by then, and a window manager has framed it); one that is still there four
    // looks later gets the next, firmer answer, which is not a window of its own.
    if (!AttemptOf(w)) {
        m_attempts.erase(std::remove_if(m_attempts.begin(), m_attempts.end(), [](const Attempt& a) { return a.window.isNull(); }),
                         m_attempts.end());
        m_attempts.push_back({w, 0, false});
        w->installEventFilter(m_hideWatch.get());
        return;
    }
    if (w->windowHandle() && !w->windowHandle()->isExposed()) return;
    const int look = ++AttemptOf(w)->looks;
    if ((look - 1) % 4 != 0) return;
    const int round = (look - 1) / 4;
    const AnswerScope scope(m_answering, w);
    QPointer<QWidget> window(w);
    if (!AttemptOf(w)->logged) {
        // Its place as the X server has it, once the window manager and the program have
        // had their last word on it (a box put beside another window moves once framed).
        SettleWindows();
        if (!window || !window->isVisible() || !AttemptOf(w)) return;
    }
    Seen seen;
    seen.kind = QString::fromLatin1(w->metaObject()->className());
    seen.title = w->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(w)) seen.text = box->text();
    seen.where = XFrameGeometry(w);
    if (seen.where.isEmpty()) seen.where = w->frameGeometry();
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (b->isVisible() && qobject_cast<QDialogButtonBox*>(b->parentWidget())) seen.buttons << b->text();
    bool handled = false;
    if (round == 0) {
        for (auto it = m_rules.rbegin(); it != m_rules.rend(); ++it) {
            if (it->times == 0 || !it->match(w)) continue;
            if (it->times > 0) --it->times;
            seen.answer = QString::fromStdString("rule " + it->name);
            it->act(w);
            handled = true;
            break;
        }
    }
    if (!handled) Default(w, round, seen);
    // The answer went to the window the answerer looked at, whatever it did meanwhile.
    Attempt* attempt = window ? AttemptOf(window) : nullptr;
    const bool again = round > 0 || (attempt && attempt->logged);
    std::fprintf(stderr, "[window %s \"%s\"%s%s] -> %s%s\n", qPrintable(seen.kind), qPrintable(seen.title),
                 seen.text.isEmpty() ? "" : " ", qPrintable(seen.text.left(60)), qPrintable(seen.answer),
                 again ? " (again)" : "");
    if (again) return;
    if (attempt) attempt->logged = true;
    m_log.push_back(seen);
}

void ModalAnswerer::Default(QWidget* w, int round, Seen& seen) {
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
        QAbstractButton* b = box->defaultButton();
        if (!b)
            for (QAbstractButton* x : box->buttons())
                if (box->buttonRole(x) == QMessageBox::AcceptRole || box->buttonRole(x) == QMessageBox::YesRole) {
                    b = x;
                    break;
                }
        if (!b) b = box->escapeButton();
        if (b && round == 0) {
            seen.answer = b->text();
            QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
        } else {
            seen.answer = QStringLiteral("done(0)");
            box->done(0);
        }
        return;
    }
    if (qobject_cast<QFileDialog*>(w)) {
        seen.answer = round == 0 ? QStringLiteral("Escape") : QStringLiteral("reject()");
        if (round == 0)
            QTest::keyClick(w, Qt::Key_Escape);
        else if (auto* d = qobject_cast<QDialog*>(w))
            d->reject();
        return;
    }
    if (w->findChild<QAbstractButton*>(QStringLiteral("c1")) && round < 2) {
        // A dialog that keeps coming back after OK (an input repeated until the user
        // stops) is ended with Cancel the third time.
        const bool again = round == 0 && ++m_okCounts[w->windowTitle()] > 2;
        const bool ok = round == 0 && !again;
        seen.answer = ok ? QStringLiteral("OK") : QStringLiteral("Cancel");
        PressDialogButton(w, ok ? 1 : 2);
        return;
    }
    if (round <= 2) {
        seen.answer = QStringLiteral("Escape");
        QTest::keyClick(w, Qt::Key_Escape);
        return;
    }
    seen.answer = QStringLiteral("reject()");
    if (auto* d = qobject_cast<QDialog*>(w))
        d->reject();
    else
        w->close();
}

// ---- the X server's own view ----

#ifdef WAVORA_GUI_HAVE_XCB
namespace {

// A connection of the test's own: what it reads is the server's, not Qt's.
struct XConnection {
    XConnection() : c(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(c)) return;
        root = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    }
    ~XConnection() { xcb_disconnect(c); }
    explicit operator bool() const { return root != nullptr; }
    xcb_atom_t Atom(const char* name) const {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }
    xcb_connection_t* c;
    xcb_screen_t* root = nullptr;
};

pid_t g_windowManager = -1;

void StopWindowManager() {
    if (g_windowManager <= 0) return;
    ::kill(g_windowManager, SIGTERM);
    ::waitpid(g_windowManager, nullptr, 0);
    g_windowManager = -1;
}

bool WindowManagerRuns(const XConnection& x) {
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        x.c, xcb_get_property(x.c, 0, x.root->root, x.Atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1),
        nullptr);
    const bool runs = r && xcb_get_property_value_length(r) == 4;
    std::free(r);
    return runs;
}

// Waits for the next event on the connection (dropped: callers look at the server's state
// afterwards) or the deadline; whether one came.
bool WaitForEvent(const XConnection& x, QDeadlineTimer deadline) {
    if (xcb_generic_event_t* e = xcb_poll_for_event(x.c)) {
        std::free(e);
        return true;
    }
    pollfd fd{xcb_get_file_descriptor(x.c), POLLIN, 0};
    const qint64 ms = deadline.remainingTime();
    if (::poll(&fd, 1, ms < 0 ? -1 : static_cast<int>(ms)) <= 0) return false;
    if (xcb_generic_event_t* e = xcb_poll_for_event(x.c)) {
        std::free(e);
        return true;
    }
    return false;
}

// A round trip through the window manager: it answers a window's request for its frame's
// extents (_NET_REQUEST_FRAME_EXTENTS) in turn, so once an answer is on the server,
// everything the manager was asked before (a window to map, move or focus) is done. A
// manager still starting up drops what it is sent: the request goes again until answered.
bool WindowManagerRoundTrip(const XConnection& x, QDeadlineTimer deadline) {
    const xcb_atom_t request = x.Atom("_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = x.Atom("_NET_FRAME_EXTENTS");
    const xcb_window_t probe = xcb_generate_id(x.c);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(x.c, XCB_COPY_FROM_PARENT, probe, x.root->root, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = probe;
    ev.type = request;
    bool answered = false;
    while (!answered && !deadline.hasExpired() && !xcb_connection_has_error(x.c)) {
        xcb_send_event(x.c, 0, x.root->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&ev));
        xcb_flush(x.c);
        const QDeadlineTimer again(std::min<qint64>(deadline.remainingTime(), 250));
        while (!answered && !again.hasExpired()) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(x.c)) {
                if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                    const auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
                    answered = answered || (p->window == probe && p->atom == extents);
                }
                std::free(e);
            }
            if (answered) break;
            pollfd fd{xcb_get_file_descriptor(x.c), POLLIN, 0};
            ::poll(&fd, 1, static_cast<int>(std::max<qint64>(again.remainingTime(), 0)));
        }
    }
    xcb_destroy_window(x.c, probe);
    xcb_flush(x.c);
    if (!answered) std::fprintf(stderr, "the window manager did not answer within %d s\n", kHangMs / 1000);
    return answered;
}

// A round trip on a connection: the server has handled every request sent on it before.
void RoundTrip(xcb_connection_t* c) { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

QString TitleOf(const XConnection& x, xcb_window_t w);

// What the server shows of the windows: each top-level one (a frame, when a window
// manager runs) with its place and whether it is mapped, the program's titles, the focus.
std::string ServerView(const XConnection& x) {
    std::string view;
    xcb_query_tree_reply_t* t = xcb_query_tree_reply(x.c, xcb_query_tree(x.c, x.root->root), nullptr);
    if (t) {
        const xcb_window_t* kids = xcb_query_tree_children(t);
        for (int i = 0; i < xcb_query_tree_children_length(t); ++i) {
            xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(x.c, xcb_get_geometry(x.c, kids[i]), nullptr);
            xcb_get_window_attributes_reply_t* a =
                xcb_get_window_attributes_reply(x.c, xcb_get_window_attributes(x.c, kids[i]), nullptr);
            char line[96];
            std::snprintf(line, sizeof line, "%x %d,%d %dx%d %d;", kids[i], g ? g->x : 0, g ? g->y : 0,
                          g ? g->width : 0, g ? g->height : 0, a ? a->map_state : -1);
            view += line;
            std::free(g);
            std::free(a);
        }
        std::free(t);
    }
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowHandle() && top->windowHandle()->handle())
            view += TitleOf(x, static_cast<xcb_window_t>(top->winId())).toStdString() + ";";
    xcb_get_input_focus_reply_t* f = xcb_get_input_focus_reply(x.c, xcb_get_input_focus(x.c), nullptr);
    view += "focus " + std::to_string(f ? f->focus : 0);
    std::free(f);
    return view;
}

// Keycode of a keysym in the server's keyboard map (first column), 0 when unmapped.
xcb_keycode_t KeycodeOf(const XConnection& x, uint32_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(x.c);
    const int first = setup->min_keycode, count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* r = xcb_get_keyboard_mapping_reply(
        x.c, xcb_get_keyboard_mapping(x.c, static_cast<xcb_keycode_t>(first), static_cast<uint8_t>(count)), nullptr);
    if (!r) return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r);
    xcb_keycode_t code = 0;
    for (int k = 0; k < count && !code; ++k)
        for (int j = 0; j < r->keysyms_per_keycode && !code; ++j)
            if (syms[k * r->keysyms_per_keycode + j] == keysym) code = static_cast<xcb_keycode_t>(first + k);
    std::free(r);
    return code;
}

// The X keysym of a letter, digit or function key.
uint32_t KeysymOf(Qt::Key key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<uint32_t>('a' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<uint32_t>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return 0xffbe + static_cast<uint32_t>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Escape: return 0xff1b;
    case Qt::Key_Return: return 0xff0d;
    case Qt::Key_Tab: return 0xff09;
    case Qt::Key_Home: return 0xff50;
    case Qt::Key_End: return 0xff57;
    default: return 0;
    }
}

// A window's title (_NET_WM_NAME), "" when it has none.
QString TitleOf(const XConnection& x, xcb_window_t w) {
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        x.c, xcb_get_property(x.c, 0, w, x.Atom("_NET_WM_NAME"), x.Atom("UTF8_STRING"), 0, 1024), nullptr);
    QString title;
    if (r) title = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
    std::free(r);
    return title;
}

}  // namespace
#endif

bool StartWindowManager(std::string* error) {
#ifdef WAVORA_GUI_HAVE_XCB
    if (g_windowManager > 0) return true;
    const pid_t pid = ::fork();
    if (pid < 0) {
        if (error) *error = "fork failed";
        return false;
    }
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int log = ::open("openbox.log", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (log >= 0) {
            ::dup2(log, STDOUT_FILENO);
            ::dup2(log, STDERR_FILENO);
        }
        ::execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    g_windowManager = pid;
    std::atexit(StopWindowManager);
    // It has taken the screen once its mark is on the root window; it handles windows
    // once it answers a request (it loads its theme and fonts in between, which takes
    // seconds on a busy machine, and a window shown meanwhile would wait unframed).
    QDeadlineTimer deadline(kHangMs);
    XConnection x;
    if (x) {
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(x.c, x.root->root, XCB_CW_EVENT_MASK, &events);
        xcb_flush(x.c);
    }
    while (x && !deadline.hasExpired()) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            g_windowManager = -1;
            if (error) *error = "openbox ended at once (scripts/install-deps.sh installs it, package openbox)";
            return false;
        }
        if (WindowManagerRuns(x)) {
            if (WindowManagerRoundTrip(x, deadline)) return true;
            break;
        }
        // Its mark comes as a property of the root window, which is watched.
        WaitForEvent(x, QDeadlineTimer(std::min<qint64>(deadline.remainingTime(), 50)));
    }
    if (error) *error = "openbox did not take the screen within " + std::to_string(kHangMs / 1000) + " s";
    return false;
#else
    if (error) *error = "built without xcb";
    return false;
#endif
}

void MovePointer(QWidget* widget, QPoint at) {
    const QPoint target = widget->mapToGlobal(at);
    // A warp to where the pointer is already makes no motion: from a pixel beside it then.
    if (QCursor::pos() == target) QCursor::setPos(target + QPoint(1, 0));
    QCursor::setPos(target);
    CatchUpWithServer();
}

namespace {

// The program's requests through the X server, and the window manager's answers to them
// (when one runs) on the server.
void SyncWithServer() {
#ifdef WAVORA_GUI_HAVE_XCB
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    XConnection x;
    if (!x11 || !x) return;
    RoundTrip(x11->connection());
    if (WindowManagerRuns(x)) WindowManagerRoundTrip(x, QDeadlineTimer(kHangMs));
#endif
}

#ifdef WAVORA_GUI_HAVE_XCB
// Counts the marks (a property of the suite's own changed on one of the program's
// windows) that the program has read from its connection to the X server.
class MarkWatch : public QAbstractNativeEventFilter {
public:
    static MarkWatch& Of() {
        static MarkWatch watch;
        static QPointer<QCoreApplication> app;
        if (app != qApp) {
            app = qApp;
            qApp->installNativeEventFilter(&watch);
        }
        return watch;
    }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        if (type == "xcb_generic_event_t" && (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
            reinterpret_cast<const xcb_property_notify_event_t*>(e)->atom == atom)
            ++marks;
        return false;
    }
    xcb_atom_t atom = XCB_ATOM_NONE;
    int marks = 0;
};
#endif

}  // namespace

void CatchUpWithServer() {
#ifdef WAVORA_GUI_HAVE_XCB
    QWindow* mark = nullptr;
    for (QWindow* w : QGuiApplication::allWindows())
        if (w->handle() && w->isTopLevel() && (!mark || w->isVisible())) mark = w;
    XConnection x;
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (mark && x && x11) {
        // What the program sent (a warp of the pointer, a request to a window) is done.
        RoundTrip(x11->connection());
        // The server sends the program the mark after whatever it sent it before (a
        // motion, a crossing, a focus change, a window manager's configure): once the
        // program has read the mark, it has read those.
        MarkWatch& watch = MarkWatch::Of();
        watch.atom = x.Atom("_WAVORA_GUI_MARK");
        const int before = watch.marks;
        const uint32_t value = static_cast<uint32_t>(before);
        xcb_change_property(x.c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(mark->winId()), watch.atom,
                            XCB_ATOM_CARDINAL, 32, 1, &value);
        xcb_flush(x.c);
        if (!WaitFor([&] { return watch.marks > before; }))
            std::fprintf(stderr, "the program did not read its X connection within %d s\n", kHangMs / 1000);
    }
#endif
    // And has handled what it read.
    QCoreApplication::processEvents(QEventLoop::AllEvents, kHangMs);
}

void SettleWindows() {
#ifdef WAVORA_GUI_HAVE_XCB
    XConnection x;
    const QDeadlineTimer deadline(kHangMs);
    std::string last;
    while (x) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        SyncWithServer();
        CatchUpWithServer();
        std::string now = ServerView(x);
        if (now == last || deadline.hasExpired()) return;
        last = std::move(now);
    }
    QCoreApplication::processEvents();
#else
    QCoreApplication::processEvents();
#endif
}

bool WaitForShown(QWidget* topLevel) {
    if (!topLevel || !QTest::qWaitForWindowExposed(topLevel, kHangMs)) return false;
    SettleWindows();
    return topLevel->isVisible();
}

QRect XFrameGeometry(const QWidget* topLevel) {
#ifdef WAVORA_GUI_HAVE_XCB
    if (!topLevel || !topLevel->windowHandle()) return {};
    XConnection x;
    if (!x) return {};
    // Up from the program's window to the child of the root that holds it.
    xcb_window_t w = static_cast<xcb_window_t>(topLevel->winId());
    for (;;) {
        xcb_query_tree_reply_t* t = xcb_query_tree_reply(x.c, xcb_query_tree(x.c, w), nullptr);
        if (!t) return {};
        const xcb_window_t parent = t->parent, root = t->root;
        std::free(t);
        if (parent == root || parent == XCB_WINDOW_NONE) break;
        w = parent;
    }
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(x.c, xcb_get_geometry(x.c, w), nullptr);
    if (!g) return {};
    const QRect r(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
    std::free(g);
    return r;
#else
    (void)topLevel;
    return {};
#endif
}

QPoint XClientOrigin(const QWidget* topLevel) {
#ifdef WAVORA_GUI_HAVE_XCB
    if (!topLevel || !topLevel->windowHandle()) return {};
    XConnection x;
    if (!x) return {};
    xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(
        x.c, xcb_translate_coordinates(x.c, static_cast<xcb_window_t>(topLevel->winId()), x.root->root, 0, 0), nullptr);
    const QPoint p = t ? QPoint(t->dst_x, t->dst_y) : QPoint();
    std::free(t);
    return p;
#else
    (void)topLevel;
    return {};
#endif
}

bool XHasFocus(const QWidget* topLevel) {
#ifdef WAVORA_GUI_HAVE_XCB
    if (!topLevel || !topLevel->windowHandle()) return false;
    XConnection x;
    if (!x) return false;
    xcb_get_input_focus_reply_t* f = xcb_get_input_focus_reply(x.c, xcb_get_input_focus(x.c), nullptr);
    const bool has = f && f->focus == static_cast<xcb_window_t>(topLevel->winId());
    std::free(f);
    return has;
#else
    (void)topLevel;
    return false;
#endif
}

QString XWindowTitle(const QWidget* topLevel) {
#ifdef WAVORA_GUI_HAVE_XCB
    if (!topLevel || !topLevel->windowHandle()) return {};
    XConnection x;
    return x ? TitleOf(x, static_cast<xcb_window_t>(topLevel->winId())) : QString();
#else
    (void)topLevel;
    return {};
#endif
}

QRect XScreenGeometry() {
#ifdef WAVORA_GUI_HAVE_XCB
    XConnection x;
    return x ? QRect(0, 0, x.root->width_in_pixels, x.root->height_in_pixels) : QRect();
#else
    return {};
#endif
}

bool XKeyToFocus(Qt::Key key, Qt::KeyboardModifiers modifiers) {
#ifdef WAVORA_GUI_HAVE_XCB
    XConnection x;
    if (!x) return false;
    const xcb_keycode_t code = KeycodeOf(x, KeysymOf(key));
    if (!code) return false;
    xcb_get_input_focus_reply_t* f = xcb_get_input_focus_reply(x.c, xcb_get_input_focus(x.c), nullptr);
    xcb_window_t target = f ? f->focus : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
    std::free(f);
    if (target == XCB_WINDOW_NONE) return true;  // the keyboard goes nowhere
    if (target == XCB_INPUT_FOCUS_POINTER_ROOT || target == x.root->root) {
        // The window under the pointer, as deep as it goes.
        target = x.root->root;
        for (;;) {
            xcb_query_pointer_reply_t* p = xcb_query_pointer_reply(x.c, xcb_query_pointer(x.c, target), nullptr);
            const xcb_window_t child = p ? p->child : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
            std::free(p);
            if (child == XCB_WINDOW_NONE) break;
            target = child;
        }
    }
    uint16_t state = 0;
    if (modifiers & Qt::ShiftModifier) state |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier) state |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier) state |= XCB_MOD_MASK_1;
    for (const uint8_t type : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)}) {
        xcb_key_press_event_t ev{};
        ev.response_type = type;
        ev.detail = code;
        ev.time = XCB_CURRENT_TIME;
        ev.root = x.root->root;
        ev.event = target;
        ev.child = XCB_WINDOW_NONE;
        ev.state = state;
        ev.same_screen = 1;
        const uint32_t mask = type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE;
        xcb_send_event(x.c, 1, target, mask, reinterpret_cast<const char*>(&ev));
    }
    // A round trip: the server has sent the events on before this returns.
    std::free(xcb_get_input_focus_reply(x.c, xcb_get_input_focus(x.c), nullptr));
    return true;
#else
    (void)key;
    (void)modifiers;
    return false;
#endif
}

bool XTestKeys(const std::vector<KeyChord>& chords) {
#ifdef WAVORA_GUI_HAVE_XCB
    // The extension's FakeInput request written out (its client header is not installed):
    // type and key code, the rest (time, root, position) 0 for a key now.
    static xcb_extension_t xtest = {"XTEST", 0};
    static const xcb_protocol_request_t fakeInput = {2, &xtest, 2, 1};
    XConnection x;
    const xcb_query_extension_reply_t* ext = x ? xcb_get_extension_data(x.c, &xtest) : nullptr;
    if (!ext || !ext->present) return false;
    auto send = [&x](uint8_t type, xcb_keycode_t code) {
        uint8_t request[36] = {0, 0, 0, 0, type, code};
        iovec parts[4] = {{}, {}, {request, sizeof request}, {nullptr, 0}};
        xcb_send_request(x.c, 0, parts + 2, &fakeInput);
        xcb_flush(x.c);
    };
    for (const auto& [key, modifiers] : chords) {
        std::vector<xcb_keycode_t> held;
        for (auto [flag, sym] : {std::pair{Qt::ShiftModifier, 0xffe1u}, {Qt::ControlModifier, 0xffe3u}, {Qt::AltModifier, 0xffe9u}})
            if (modifiers & flag) held.push_back(KeycodeOf(x, sym));
        const xcb_keycode_t code = KeycodeOf(x, KeysymOf(key));
        if (!code) return false;
        for (xcb_keycode_t m : held) send(XCB_KEY_PRESS, m);
        send(XCB_KEY_PRESS, code);
        send(XCB_KEY_RELEASE, code);
        for (auto it = held.rbegin(); it != held.rend(); ++it) send(XCB_KEY_RELEASE, *it);
    }
    // A round trip: the server has taken every key before this returns.
    std::free(xcb_get_input_focus_reply(x.c, xcb_get_input_focus(x.c), nullptr));
    return true;
#else
    (void)chords;
    return false;
#endif
}

QString XFocusTitle() {
#ifdef WAVORA_GUI_HAVE_XCB
    XConnection x;
    if (!x) return {};
    xcb_get_input_focus_reply_t* f = xcb_get_input_focus_reply(x.c, xcb_get_input_focus(x.c), nullptr);
    xcb_window_t w = f ? f->focus : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
    std::free(f);
    // Up from the focus window (a toolkit may focus a child of its own) to one with a title.
    while (w != XCB_WINDOW_NONE && w != XCB_INPUT_FOCUS_POINTER_ROOT && w != x.root->root) {
        const QString title = TitleOf(x, w);
        if (!title.isEmpty()) return title;
        xcb_query_tree_reply_t* t = xcb_query_tree_reply(x.c, xcb_query_tree(x.c, w), nullptr);
        w = t ? t->parent : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
        std::free(t);
    }
#endif
    return {};
}

// ---- texts ----

QStringList EnglishWords(const QString& text) {
    QStringList words;
    for (const std::string& w : testsupport::EnglishWords(text.toStdString())) words << QString::fromStdString(w);
    return words;
}

// ---- pictures ----

QString Shot(const QString& name) {
    const char* dir = std::getenv("WAVORA_GUI_SHOTS");
    if (!dir || !*dir) return QString();
    QDir().mkpath(QString::fromLocal8Bit(dir));
    // The last repaints, and the window manager's frames, on the server.
    SettleWindows();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return QString();
    const QString path = QDir(QString::fromLocal8Bit(dir)).filePath(name + QStringLiteral(".png"));
    return screen->grabWindow(0).save(path) ? path : QString();
}

}  // namespace wv::gui
