// Wavora under its own modal windows and popups: keys typed through the X server as fast
// as a keyboard macro types them (they once closed the document under its print preview),
// the window manager's close of the document window and of the main window while the
// preview and 印刷 are open, and while a view's popup shows; a command whose turn comes
// under a popup, keys that reach a closed menu, and a view that ends under its popup or
// its preview. Nothing closes under a modal or a popup; the document stays as it was.
// The engine's headers go before Qt's, whose "slots" keyword they use as a name.
#include "platform/document.h"
#include "platform/files.h"

#include "gui/wavora_run.h"

#include "app/qt/main_window.h"
#include "app/wavora_app.h"
#include "platform/doc_template.h"
#include "calcview/qt/tyd_frame.h"
#include "platform/qt/scroll_view_widget.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace wv::gui {
namespace {

const QString kFile = QStringLiteral("ファイル(&F)");
const QString kPreview = QStringLiteral("印刷ﾌﾟﾚﾋﾞｭｰ(&V)");

std::string Bytes(const std::string& path) {
    std::string s;
    return ReadWholeFile(path, s, nullptr) ? s : "<missing>";
}

bool IsPrintWindow(QWidget* w) { return qobject_cast<QPrintPreviewDialog*>(w) || qobject_cast<QPrintDialog*>(w); }

// BAY1 alone with an unsaved change (its north mark placed), the tree closed.
CDocument* OpenChangedCalculation(WavoraRun& r) {
    QMdiSubWindow* calc = r.OpenBayProject() ? r.OpenFromTree("BAY1.TYD") : nullptr;
    if (!calc) return nullptr;
    r.CloseTree();
    r.Activate(calc);
    if (!r.Choose({QStringLiteral("図面(&Z)"), QStringLiteral("方位記号"), QStringLiteral("設定")})) return nullptr;
    QWidget* port = r.FrameOf(calc)->Pane(0, 0)->viewport();
    Click(port, port->rect().center() + QPoint(-20, 15));
    Click(port, port->rect().center(), Qt::RightButton);
    return r.DocumentNamed("BAY1.TYD");
}

void ExpectAsItWas(WavoraRun& r, CDocument* doc, const std::string& saved, const std::string& when) {
    ASSERT_TRUE(r.Running()) << when;
    EXPECT_EQ(r.DocumentNamed("BAY1.TYD"), doc) << when;
    EXPECT_TRUE(r.WindowOf("BAY1.TYD") && doc->IsModified()) << when << ": open, the change unsaved";
    EXPECT_TRUE(Bytes(r.BayFile("BAY1.TYD")) == saved) << when;
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << when;
    EXPECT_EQ(r.Inconsistency(), "") << when;
}

// Alt+F Esc Alt+V Esc Alt+C Esc, 300 rounds, typed by a second hand while the program
// works them off. Then the File menu over the preview, as the race of such keys shows it,
// takes a C (閉じる) and a V (the preview again).
TEST(WavoraModal, KeyStormAroundThePrintPreview) {
    RunWavoraScript({}, [](WavoraRun& r) {
        CDocument* doc = OpenChangedCalculation(r);
        ASSERT_TRUE(doc && doc->IsModified());
        const std::string saved = Bytes(r.BayFile("BAY1.TYD"));
        // A preview the storm opens is the storm's: its own Escapes close it. Keys get lost
        // on their way through the X server and Qt, and an Alt+C can reach an open File
        // menu with no modal about: that 閉じる asks first, and the answer keeps the work.
        r.Modals().On({IsPrintWindow, [](QWidget*) {}, -1, "the storm's"});
        r.Ui().Answer("への変更を保存しますか", IDCANCEL);
        std::atomic<bool> done{false};
        std::thread storm([&done] {
            const KeyChord esc = {Qt::Key_Escape, Qt::NoModifier};
            const std::vector<KeyChord> round = {{Qt::Key_F, Qt::AltModifier}, esc, {Qt::Key_V, Qt::AltModifier}, esc,
                                                 {Qt::Key_C, Qt::AltModifier}, esc};
            for (int k = 0; k < 300; ++k, std::this_thread::sleep_for(std::chrono::milliseconds(6))) XTestKeys(round);
            done = true;
        });
        WaitFor([&done] { return done.load(); }, 60000);
        storm.join();
        // What the last keys left open is closed: with Escape, else by hand.
        for (int i = 0; i < 10; ++i) {
            QWidget* left = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::activeModalWidget();
            if (!left) break;
            if (i < 5) XTestKeys({{Qt::Key_Escape, Qt::NoModifier}});
            else left->close();
            CatchUpWithServer();
        }
        ExpectAsItWas(r, doc, saved, "after the storm");

        r.Ui().ClearRules();
        int previews = 0;
        r.Modals().On({IsPrintWindow, [&](QWidget* w) {
                           QPointer<QWidget> preview(w);
                           ++previews;
                           QPointer<QMenu> file = MenuOf(r.Bar(), kFile);
                           for (Qt::Key key : {Qt::Key_C, Qt::Key_V}) {
                               ASSERT_TRUE(file) << "the menus stay";
                               file->popup(r.Bar()->mapToGlobal(QPoint(0, r.Bar()->height())));
                               ASSERT_TRUE(WaitFor([file] { return file->isVisible(); }));
                               Shot(QStringLiteral("wavora-preview-file-menu"));
                               XTestKeys({{key, Qt::NoModifier}});
                               CatchUpWithServer();
                               if (file) file->hide();
                           }
                           EXPECT_TRUE(preview && preview->isVisible()) << "the preview stays";
                           if (preview) preview->close();
                       }, 1, "the preview"});
        // A menu bar that the storm left half in its keyboard mode may take the first
        // click for itself: the hand clicks again.
        bool chosen = false;
        for (int i = 0; i < 3 && !chosen; ++i) chosen = r.Choose({kFile, kPreview});
        ASSERT_TRUE(chosen);
        Pump(200);
        EXPECT_EQ(previews, 1) << "one preview, not a second one";
        ExpectAsItWas(r, doc, saved, "after the menu over the preview");
    });
}

// The document window made a window of the X server's own, so that the window manager's
// request can reach it; the request to it and to the main window while each modal shows.
TEST(WavoraModal, WindowManagerCloseUnderPreviewAndPrint) {
    RunWavoraScript({}, [](WavoraRun& r) {
        CDocument* doc = OpenChangedCalculation(r);
        ASSERT_TRUE(doc && doc->IsModified());
        const std::string saved = Bytes(r.BayFile("BAY1.TYD"));
        r.WindowOf("BAY1.TYD")->winId();
        for (const QString& item : {kPreview, QStringLiteral("印刷(&P)...")}) {
            bool stayed = false;
            r.Modals().On({IsPrintWindow, [&](QWidget* w) {
                               QPointer<QWidget> modal(w);
                               EXPECT_TRUE(SendWindowManagerClose(r.WindowOf("BAY1.TYD")));
                               EXPECT_TRUE(SendWindowManagerClose(r.Window()));
                               CatchUpWithServer();  // the requests reach the program under the modal
                               Shot(QStringLiteral("wavora-closed-under-") + (qobject_cast<QPrintDialog*>(w) ? "print" : "preview"));
                               stayed = modal && modal->isVisible() && r.WindowOf("BAY1.TYD") && r.Window()->isVisible();
                               if (modal) modal->close();
                           }, 1, item.toStdString()});
            ASSERT_TRUE(r.Choose({kFile, item}));
            EXPECT_TRUE(stayed) << item.toStdString();
            Pump(300);
            ExpectAsItWas(r, doc, saved, item.toStdString());
        }
    });
}

// A view's own popup that shows now (not a menu of the menu bar), or null.
QMenu* ViewPopup() {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || qobject_cast<QMenuBar*>(menu->parent()) || qobject_cast<QMenu*>(menu->parent())) return nullptr;
    return menu;
}

// Ctrl+click at `at` in a view, its window active: `whileOpen` runs once the popup shows
// (inside the popup's own loop, had it one), then the popup gets Escape.
void WithPopup(WavoraRun& r, QWidget* port, QPoint at, const std::function<void()>& whileOpen) {
    r.Modals().SetClosePopups(false);
    bool seen = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (seen || !ViewPopup()) return;
        seen = true;
        look.stop();
        whileOpen();
        if (QMenu* popup = ViewPopup()) QTest::keyClick(popup, Qt::Key_Escape);
    });
    look.start(10);
    QTest::mouseClick(port, Qt::LeftButton, Qt::ControlModifier, at);
    EXPECT_TRUE(WaitFor([&] { return seen && !ViewPopup(); }, 20000)) << "a popup showed and went";
    r.Modals().SetClosePopups(true);
}

struct CloseCount : QObject {
    explicit CloseCount(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        n += e->type() == QEvent::Close;
        return false;
    }
    int n = 0;
};

QWidget* ProjectPort(WavoraRun& r) {
    auto* view = dynamic_cast<ScrollViewWidget*>(r.WindowOf("BAY.TIK")->widget());
    return view ? view->viewport() : nullptr;
}

// The window manager's close of the document window and of the main window while the
// popup of a depth line (BAY1, with no change, then with one) and of a project line
// shows: refused, no question asked. Once the popup has gone the close ends the program.
TEST(WavoraModal, WindowManagerCloseUnderAViewsPopup) {
    RunWavoraScript({}, [](WavoraRun& r) {
        ASSERT_TRUE(r.OpenBayProject());
        QMdiSubWindow* calc = r.OpenFromTree("BAY1.TYD");
        ASSERT_TRUE(calc);
        r.CloseTree();
        r.Ui().Answer("への変更を保存しますか", IDNO);
        auto closeUnderPopup = [&](const std::string& name, QWidget* port, const char* when) {
            QMdiSubWindow* sub = r.WindowOf(name);
            sub->winId();  // an X window of its own, for the window manager's request
            r.Activate(sub);
            CDocument* doc = r.DocumentNamed(name);
            const bool modified = doc->IsModified();
            const std::string saved = Bytes(r.BayFile(name));
            const std::size_t asked = r.Ui().MessageCount();
            CloseCount mainCloses(r.Window()), subCloses(sub);
            WithPopup(r, port, port->rect().center(), [&] {
                ASSERT_TRUE(SendWindowManagerClose(sub) && SendWindowManagerClose(r.Window()));
                EXPECT_TRUE(WaitFor([&] { return mainCloses.n > 0 && subCloses.n > 0; }, 20000)) << when;
                Shot(QStringLiteral("wavora-popup-") + when);
            });
            ASSERT_TRUE(r.Running()) << when;
            EXPECT_EQ(r.DocumentNamed(name), doc) << when;
            EXPECT_EQ(doc->IsModified(), modified) << when;
            EXPECT_EQ(r.Ui().MessageCount(), asked) << when << ": no question";
            EXPECT_TRUE(Bytes(r.BayFile(name)) == saved) << when;
            EXPECT_EQ(r.Inconsistency(), "") << when;
        };
        QWidget* port = r.FrameOf(calc)->Pane(0, 0)->viewport();
        closeUnderPopup("BAY1.TYD", port, "calc");
        // The north mark placed: a change pending.
        ASSERT_TRUE(r.Choose({QStringLiteral("図面(&Z)"), QStringLiteral("方位記号"), QStringLiteral("設定")}));
        Click(port, port->rect().center() + QPoint(-20, 15));
        Click(port, port->rect().center(), Qt::RightButton);
        ASSERT_TRUE(r.DocumentNamed("BAY1.TYD")->IsModified());
        closeUnderPopup("BAY1.TYD", port, "calc-changed");
        closeUnderPopup("BAY.TIK", ProjectPort(r), "project");
        ASSERT_TRUE(SendWindowManagerClose(r.Window()));
        EXPECT_TRUE(WaitFor([&] { return !r.Running(); }, 20000)) << "closed once the popup has gone";
    });
}

// The document window's close box, then a Ctrl+click whose popup opens before the
// close's turn: the close is dropped, and the next one, with the popup gone, closes.
TEST(WavoraModal, ACommandWhoseTurnComesUnderAPopupIsDropped) {
    RunWavoraScript({}, [](WavoraRun& r) {
        QMdiSubWindow* calc = r.OpenBayProject() ? r.OpenFromTree("BAY1.TYD") : nullptr;
        ASSERT_TRUE(calc);
        r.CloseTree();
        r.Activate(calc);
        QWidget* port = r.FrameOf(calc)->Pane(0, 0)->viewport();
        {
            const CommandsQueued queued;
            ClickCloseBox(calc);
            WithPopup(r, port, port->rect().center(), [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall); });
        }
        ASSERT_TRUE(r.WindowOf("BAY1.TYD")) << "closed under the popup";
        EXPECT_EQ(r.Inconsistency(), "");
        ClickCloseBox(r.WindowOf("BAY1.TYD"));
        EXPECT_FALSE(r.WindowOf("BAY1.TYD")) << "the close box works";
    });
}

// Keys the X server routed to a menu's grab can reach Qt after the menu has closed: the
// C of 閉じる(&C), given to the File menu once Escape has closed it, chooses nothing.
TEST(WavoraModal, KeysThatReachAClosedMenuChooseNothing) {
    RunWavoraScript({}, [](WavoraRun& r) {
        ASSERT_TRUE(r.OpenBayProject() && r.OpenFromTree("BAY1.TYD"));
        r.CloseTree();
        r.Activate(r.WindowOf("BAY1.TYD"));
        QMenu* file = OpenMenu(r.Bar(), kFile);
        ASSERT_TRUE(file && EscapeMenu(file));
        QTest::keyClick(file, Qt::Key_C);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        EXPECT_TRUE(r.WindowOf("BAY1.TYD"));
        EXPECT_EQ(r.Inconsistency(), "");
    });
}

// A view that ends while its popup or its print preview shows. Nothing the user does
// closes a document there; the engine closes it here, as any later path might: neither
// is the view's own, so nothing is deleted twice and the program goes on.
TEST(WavoraModal, AViewThatEndsUnderItsPopupOrPreview) {
    RunWavoraScript({}, [](WavoraRun& r) {
        ASSERT_TRUE(r.OpenBayProject());
        CDocManager& docs = *r.App().GetDocManager();
        for (int round = 0; round < 2; ++round) {
            QMdiSubWindow* calc = r.OpenFromTree("BAY1.TYD");
            ASSERT_TRUE(calc);
            r.Activate(calc);
            CDocument* doc = r.DocumentNamed("BAY1.TYD");
            if (round == 0) {
                QWidget* port = r.FrameOf(calc)->Pane(0, 0)->viewport();
                WithPopup(r, port, port->rect().center(), [&] { docs.CloseDocument(doc); });
            } else {
                r.Modals().On({IsPrintWindow, [&](QWidget* w) {
                                   QPointer<QWidget> preview(w);
                                   docs.CloseDocument(doc);
                                   if (preview) preview->close();
                               }, 1, "the preview"});
                ASSERT_TRUE(r.Choose({kFile, kPreview}));
                EXPECT_TRUE(WaitFor([] { return !QApplication::activeModalWidget(); }, 20000));
            }
            EXPECT_FALSE(r.WindowOf("BAY1.TYD")) << round;
            ASSERT_TRUE(r.Running()) << round;
            EXPECT_EQ(r.Inconsistency(), "") << round;
        }
        r.CloseTree();
        r.Activate(r.WindowOf("BAY.TIK"));
        QWidget* port = ProjectPort(r);
        WithPopup(r, port, port->rect().center(), [&] { docs.CloseDocument(r.DocumentNamed("BAY.TIK")); });
        EXPECT_FALSE(r.WindowOf("BAY.TIK"));
        ASSERT_TRUE(r.Running());
        EXPECT_EQ(r.Inconsistency(), "");
    });
}

}  // namespace
}  // namespace wv::gui
