// The engine's headers go before Qt's, whose "slots" keyword they use as a name.
#include "calcview/qt/tyd_scroll_view.h"
#include "app/main_frame.h"
#include "app/wavora_app.h"
#include "calc/cal_threads.h"
#include "platform/document.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/ui_service.h"

#include "gui/wavora_run.h"

#include "app/qt/app_main.h"
#include "app/qt/main_window.h"
#include "app/qt/qt_app_host.h"
#include "app/qt/tree_dialog.h"
#include "calcview/qt/tyd_frame.h"
#include "platform/qt/scroll_view_widget.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QSplitterHandle>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace wv::gui {

namespace fs = std::filesystem;

namespace {

// Start, Bay and BayFile are all built from the process's current folder at the moment of the
// call, so they follow any later change of the current folder.
std::string Here() { return fs::current_path().string(); }

// Converting through UTF-8 lets the Japanese file names and titles compare equal to the strings Qt
// reports.
QString Q(const std::string& s) { return QString::fromUtf8(s.c_str()); }

// Prepares the start folder through PrepareScratchStart with the requested version, then fills
// BAY; copies overwrite, so a second run in the same folder starts from the example files again.
void Prepare(const WavoraOptions& options) {
    const std::string here = Here();
    PrepareScratchStart(options.version);
    // The example project, with a second calculation made from the first.
    const fs::path bay = fs::path(here) / "BAY";
    fs::create_directories(bay);
    const fs::path src = fs::path(WAVORA_SOURCE_DIR) / "examples/bay/BAY";
    for (const char* f : {"BAY.TIK", "BAY1.TYD", "BAY1.DPT"})
        fs::copy_file(src / f, bay / f, fs::copy_options::overwrite_existing);
    // BAY2 is a byte copy of BAY1's TYD and DPT, a second calculation identical to the first.
    fs::copy_file(src / "BAY1.TYD", bay / "BAY2.TYD", fs::copy_options::overwrite_existing);
    fs::copy_file(src / "BAY1.DPT", bay / "BAY2.DPT", fs::copy_options::overwrite_existing);
}

}  // namespace


// Null before Attach has set the host.
MainWindow* WavoraRun::Window() const { return m_host ? m_host->Window() : nullptr; }

QMenuBar* WavoraRun::Bar() const { return Window() ? Window()->menuBar() : nullptr; }

std::string WavoraRun::Start() const { return Here(); }
std::string WavoraRun::Bay() const { return Here() + "/BAY"; }
std::string WavoraRun::BayFile(const std::string& name) { return Here() + "/BAY/" + name; }

// Only a Chosen result counts; a missing or disabled item gives false.
bool WavoraRun::Choose(const MenuPath& path) { return gui::Choose(Bar(), path) == ChooseResult::Chosen; }

// The file answer is registered before the menu is chosen, because the dialog opens from within
// the choice; in scripted mode the SuiteUi answers the engine's file question, otherwise the
// ModalAnswerer fills the on-screen dialog.
bool WavoraRun::OpenBayProject() {
    const std::string tik = BayFile("BAY.TIK");
    if (Scripted())
        m_ui.AnswerFile("ﾌﾟﾛｼﾞｪｸﾄを開く", [tik](const FileDialogOptions&) { return tik; }, 1);
    else
        m_modals->OnTitle(QStringLiteral("ﾌﾟﾛｼﾞｪｸﾄを開く"),
                          [tik](QWidget* w) { ModalAnswerer::AnswerFileDialog(w, Q(tik)); }, 1);
    if (!Choose({QStringLiteral("ファイル(&F)"), QStringLiteral("ﾌﾟﾛｼﾞｪｸﾄを開く(&W)...")})) return false;
    // Success is judged by a document window titled BAY.TIK appearing, not by the dialog's
    // closing.
    return WaitFor([this] { return WindowOf("BAY.TIK") != nullptr; });
}

// Null while there is no main window or no tree dialog.
QTreeWidget* WavoraRun::Tree() const { return Window() && Window()->Tree() ? Window()->Tree()->Tree() : nullptr; }

// Every button labelled 閉じる is clicked, then the wait for the dialog to hide; a timeout is not
// reported.
void WavoraRun::CloseTree() {
    TreeDialog* tree = Window() ? Window()->Tree() : nullptr;
    if (!tree || !tree->isVisible()) return;
    for (QPushButton* b : tree->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("閉じる")) ClickButton(b);
    WaitFor([tree] { return !tree->isVisible(); });
}

// Only the children of the first top-level item are searched, matched by the end of their text;
// when several match, the last one wins.
QMdiSubWindow* WavoraRun::OpenFromTree(const std::string& name) {
    if (!Choose({QStringLiteral("ファイル(&F)"), QStringLiteral("開く(&O)...")})) return nullptr;
    QTreeWidget* tree = Tree();
    if (!tree || !WaitFor([tree] { return tree->isVisible() && tree->topLevelItemCount() > 0; })) return nullptr;
    QTreeWidgetItem* root = tree->topLevelItem(0);
    root->setExpanded(true);
    QTreeWidgetItem* entry = nullptr;
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->text(0).endsWith(Q(name))) entry = root->child(i);
    if (!entry) return nullptr;
    // Scrolled into view first so the item's visual rectangle lies inside the viewport where the
    // click lands.
    tree->scrollToItem(entry);
    Click(tree->viewport(), tree->visualItemRect(entry).center());
    QMdiSubWindow* sub = nullptr;
    // sub is set inside the predicate; it stays null if no window appears before the wait ends.
    WaitFor([&] { return (sub = WindowOf(name)) != nullptr; });
    SettleWindows();  // what opening it set going (its activation) done
    return sub;
}

// Prefix match in subWindowList order, so the first window whose title starts with name is
// returned.
QMdiSubWindow* WavoraRun::WindowOf(const std::string& name) const {
    if (!Window()) return nullptr;
    for (QMdiSubWindow* s : Window()->MdiArea()->subWindowList())
        if (s->windowTitle().startsWith(Q(name))) return s;
    return nullptr;
}

// Links the Qt sub-window to the engine's frame by pointer identity with m_pWidget.
CMDIChildWnd* WavoraRun::ChildOf(QMdiSubWindow* sub) const {
    if (!m_app || !m_app->GetMainFrame()) return nullptr;
    for (const auto& c : m_app->GetMainFrame()->Children())
        if (c->m_pWidget == sub) return c.get();
    return nullptr;
}

// Only the file name is compared, so documents of the same name in different folders are not told
// apart; the first match is returned.
CDocument* WavoraRun::DocumentNamed(const std::string& name) const {
    if (!m_app || !m_app->GetDocManager()) return nullptr;
    for (CDocument* d : m_app->GetDocManager()->Documents())
        if (FileNameOf(d->GetPathName()) == name) return d;
    return nullptr;
}

void WavoraRun::Activate(QMdiSubWindow* sub) {
    if (!sub) return;
    // Maximized or minimized windows are activated directly instead of through a title-bar click.
    if (sub->isMaximized() || sub->isMinimized()) {
        Window()->MdiArea()->setActiveSubWindow(sub);
        return;
    }
    // A click that did not take (the window had not yet seen the pointer) is made again,
    // as a user clicks again.
    for (int i = 0; i < 3 && Window()->MdiArea()->activeSubWindow() != sub; ++i) {
        ClickTitleBar(sub);
        SettleWindows();
    }
    // After at most three clicks, a final wait for the activation; its result is not checked.
    WaitFor([this, sub] { return Window()->MdiArea()->activeSubWindow() == sub; });
}

// Null for windows whose widget is not a CTydFrame, such as the project window.
CTydFrame* WavoraRun::FrameOf(QMdiSubWindow* sub) const { return sub ? dynamic_cast<CTydFrame*>(sub->widget()) : nullptr; }

TydScrollView* WavoraRun::PaneView(QMdiSubWindow* sub, int row, int col) const {
    CTydFrame* f = FrameOf(sub);
    return f && f->Pane(row, col) ? dynamic_cast<TydScrollView*>(f->Pane(row, col)->View()) : nullptr;
}

// The vertical splitter found last is taken as the rows and the first horizontal one as the first
// row's columns; both must exist.
bool WavoraRun::Split(QMdiSubWindow* sub) {
    CTydFrame* frame = FrameOf(sub);
    if (!frame) return false;
    QList<QSplitter*> splitters = frame->findChildren<QSplitter*>();
    QSplitter* rows = nullptr;
    QSplitter* firstRow = nullptr;
    for (QSplitter* s : splitters) {
        if (s->orientation() == Qt::Vertical) rows = s;
        else if (!firstRow) firstRow = s;
    }
    if (!rows || !firstRow) return false;
    // Each split bar sits at its edge while the second row or column is closed; a drag
    // brings it to the middle.
    for (QSplitter* s : {rows, firstRow}) {
        // Handle 1 is the bar between the first and the second widget.
        QSplitterHandle* handle = s->handle(1);
        if (!handle) return false;
        // The splitter's centre in handle coordinates; for a 800 px wide horizontal splitter that
        // is x 400 of the splitter, mapped into the handle.
        const QPoint middle = handle->mapFrom(s, QPoint(s->width() / 2, s->height() / 2));
        const QPoint grip = handle->rect().center();
        // The drag moves only along the splitter's axis, keeping the grip's other coordinate, so
        // the bar is not pulled sideways.
        const QPoint to = s->orientation() == Qt::Vertical ? QPoint(grip.x(), middle.y()) : QPoint(middle.x(), grip.y());
        Drag(handle, grip, to);
        SettleWindows();  // the panes laid out anew
    }
    // Both rows and both columns of a useful size.
    for (QSplitter* s : {rows, firstRow})
        if (s->sizes().value(0) < 40 || s->sizes().value(1) < 40) return false;
    return frame->Rows() == 2 && frame->Cols() == 2;
}

// Recent entries are found by their command id in the action's data: n 1 gives 57616, n 4 gives
// 57619; when none is enabled the menu is escaped again.
bool WavoraRun::ChooseRecent(int n) {
    QMenu* file = OpenMenu(Bar(), QStringLiteral("ファイル(&F)"));
    if (!file) return false;
    for (QAction* a : file->actions()) {
        if (a->data().toInt() == 57616 + n - 1 && a->isEnabled()) {
            ClickItem(file, a);
            return true;
        }
    }
    EscapeMenu(file);
    return false;
}

// Checks run in a fixed order and the first disagreement found is returned as text; an empty
// string means all agree.
std::string WavoraRun::Inconsistency() const {
    if (!m_app || !Window()) return "no program";
    CMainFrame* frame = m_app->GetMainFrame();
    QMdiArea* mdi = Window()->MdiArea();
    const QList<QMdiSubWindow*> subs = mdi->subWindowList();
    // The window and frame counts are compared first, so the per-frame checks below can rely on a
    // one-to-one pairing.
    if (static_cast<std::size_t>(subs.size()) != frame->Children().size())
        return std::to_string(subs.size()) + " document windows on screen, " + std::to_string(frame->Children().size()) +
               " frames";
    std::vector<CDocument*> docs = m_app->GetDocManager()->Documents();
    for (const auto& c : frame->Children()) {
        if (!subs.contains(static_cast<QMdiSubWindow*>(c->m_pWidget))) return "a frame without its window";
        if (std::find(docs.begin(), docs.end(), c->GetDocument()) == docs.end()) return "a frame of a closed document";
        if (c->GetActiveView() && c->GetActiveView()->GetDocument() != c->GetDocument())
            return "a frame's active view shows another document";
    }
    for (CDocument* d : docs)
        if (frame->ChildrenOf(d).empty()) return "document " + d->GetPathName() + " has no window";
    // The result list's view must still be among some frame's views, otherwise it points to a view
    // already gone.
    if (CView* v = frame->m_pResultView) {
        bool live = false;
        for (const auto& c : frame->Children())
            for (const auto& view : c->Views()) live = live || view.get() == v;
        if (!live) return "the result list's view is gone";
    }
    // The current window, not the active one: while another top-level window (a message
    // just closed) still holds the X focus, the area has no active window but keeps its
    // current one.
    if (frame->MDIGetActive() && frame->MDIGetActive()->m_pWidget != mdi->currentSubWindow())
        return "the active frame is not the active window";
    return {};
}

bool WavoraRun::Running() const {
    return m_host && !m_host->QuitRequested() && Window() && Window()->isVisible();
}

// The answerer starts before the wait for the window, so modal windows shown at start-up already
// get answers.
void WavoraRun::Attach(CWavoraApp& app, QtAppHost& host, const WavoraOptions& options) {
    m_app = &app;
    m_host = &host;
    m_options = options;
    m_modals = std::make_unique<ModalAnswerer>();
    m_modals->Start();
    if (options.scriptedUi) SetUi(&m_ui);
    if (MainWindow* w = Window()) {
        w->move(0, 0);
        // Nothing more: the window takes the keyboard itself when it shows. The script
        // starts once the window lies there (a window manager moves it in its own time).
        EXPECT_TRUE(WaitForShown(w));
    }
    // Detach on aboutToQuit keeps the answerer's log even when the program ends from within the
    // script.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [this] { Detach(); });
}

void WavoraRun::EndIfRunning() {
    // The script's rules may hold its locals: they end with it (a window that still
    // comes gets the default answer).
    if (m_modals) m_modals->ClearRules();
    m_ui.ClearRules();
    if (!Running()) return;
    // The program does not end while a run of its own goes on: the run finishes first.
    if (!WaitFor([] { return !CCalThreads::IsAnyRunning(); }, 120000)) ADD_FAILURE() << "a run did not end";
    // Whatever the script left: closed without saving.
    m_ui.Answer("への変更を保存しますか", IDNO);
    m_modals->OnBox(QStringLiteral("への変更を保存しますか"), QMessageBox::No);
    Window()->close();
    // If closing the window did not end the program, the event loop is left with code 1 so the
    // test does not hang.
    if (!WaitFor([this] { return !Running(); })) {
        ADD_FAILURE() << "the program did not end when its window was closed";
        QCoreApplication::exit(1);
    }
}

// Calling it twice does nothing the second time: it runs both on aboutToQuit and after RunWavora
// returns.
void WavoraRun::Detach() {
    if (!m_modals) return;
    m_seen = m_modals->Log();
    m_modals.reset();
}

int RunWavoraScript(const WavoraOptions& options, const std::function<void(WavoraRun&)>& script) {
    Prepare(options);
    // Static storage, because QApplication keeps using argv after construction.
    static char name[] = "Wavora";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    WavoraRun run;
    const int code = RunWavora(argc, argv, [&](CWavoraApp& app, QtAppHost& host) {
        run.Attach(app, host, options);
        // A zero timer starts the script once the event loop runs, so the script's waits can
        // process events.
        QTimer::singleShot(0, qApp, [&] {
            script(run);
            run.EndIfRunning();
        });
    });
    run.Detach();
    return code;
}

// The CAL file's path is BAY/<name>.CAL; toPipe, run when the start confirmation is answered,
// keeps its contents in m_input and puts a FIFO of the same name in its place for the solver to
// open.
HeldRun::HeldRun(WavoraRun& r, const std::string& name) : m_cal(r.BayFile(name + ".CAL")) {
    auto toPipe = [this] {
        ReadWholeFile(m_cal, m_input, nullptr);
        ::unlink(m_cal.c_str());
        ::mkfifo(m_cal.c_str(), 0644);
    };
    if (r.Scripted()) {
        r.Ui().AnswerAfter("波浪計算を開始します", toPipe, IDOK, 1);
        return;
    }
    r.Modals().On({[](QWidget* w) {
                       auto* box = qobject_cast<QMessageBox*>(w);
                       return box && box->text().contains(QStringLiteral("波浪計算を開始します"));
                   },
                   [toPipe](QWidget* w) {
                       toPipe();
                       ModalAnswerer::PressButton(w, QMessageBox::Ok);
                   },
                   1, "start on a pipe"});
}

bool HeldRun::Start(WavoraRun& r) {
    if (!r.Choose({QStringLiteral("計算(&C)"), QStringLiteral("計算")})) return false;
    // Opening a FIFO for writing without blocking fails until a reader has it open, so a
    // successful Open means the solver is waiting on its input.
    return WaitFor([&] { return Open(); }, 30000) && !m_input.empty();
}

// Does nothing once fed; if the pipe was never opened it tries once, and returns when no reader is
// there.
void HeldRun::Feed() {
    if (m_pipe == kFed || (m_pipe < 0 && !Open())) return;
    ::fcntl(m_pipe, F_SETFL, 0);
    EXPECT_EQ(::write(m_pipe, m_input.data(), m_input.size()), static_cast<ssize_t>(m_input.size()));
    ::close(m_pipe);
    m_pipe = kFed;
    ::unlink(m_cal.c_str());
    // The FIFO is replaced by the plain file again, so the project folder holds the input after
    // the run; as the destructor calls Feed, this also happens when an ASSERT leaves the scope
    // early.
    AtomicWriteFile(m_cal, m_input, nullptr);
}

// The descriptor, or -1 on failure, is kept in m_pipe.
bool HeldRun::Open() { return (m_pipe = ::open(m_cal.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; }

}  // namespace wv::gui
