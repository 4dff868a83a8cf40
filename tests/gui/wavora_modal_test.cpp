// Wavora under its own modal windows: keys typed through the X server as fast as a
// keyboard macro types them (they once closed the document under its print preview), and
// the window manager's close of the document window and of the main window while the
// preview and 印刷 are open. Nothing closes under a modal; the document stays as it was.
// The engine's headers go before Qt's, whose "slots" keyword they use as a name.
#include "platform/document.h"
#include "platform/files.h"

#include "gui/wavora_run.h"

#include "app/qt/main_window.h"
#include "calcview/qt/tyd_frame.h"
#include "platform/qt/scroll_view_widget.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>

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

}  // namespace
}  // namespace wv::gui
