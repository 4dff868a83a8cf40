// Reliefscope through its own start-up, in a scratch start folder: its menus opened
// twice; a Q-SONA file chosen in the real file dialog; zooms by click, the low-tide lines
// and the bars from the View menu; an output area dragged with the mouse; both outputs
// written through their real dialogs; the file opened again from the recent list; the
// About box; ｱﾌﾟﾘｹｰｼｮﾝの終了.
#include "viewer/messages.h"
#include "viewer/qt/main_frame.h"
#include "viewer/qt/reliefscope_app.h"

#include "gui/gui_driver.h"

#include "platform/files.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include <gtest/gtest.h>

#include <filesystem>

namespace wv::gui {
namespace {

namespace fs = std::filesystem;

// The program's texts and the expected titles are compared as UTF-8, so Japanese and half-width
// katakana arrive whole; Latin-1 would garble them.
QString U(const char* s) { return QString::fromUtf8(s); }
// The folder the test runs in. The data file, both outputs and the runtime lock are all looked for
// under it.
std::string Here() { return fs::current_path().string(); }

void PrepareStart() {
    PrepareScratchStart();
    // The copy overwrites, so every test starts from the unchanged example even if an earlier test
    // left a SMALLBAY.DAT here.
    fs::copy_file(fs::path(WAVORA_SOURCE_DIR) / "examples/smallbay/SMALLBAY.DAT", Here() + "/SMALLBAY.DAT",
                  fs::copy_options::overwrite_existing);
}

// Runs the program's own start-up with no file argument and returns its exit code. The argv
// strings are static so they outlive the call. `modals` is filled in by ScriptWhenShown and lives
// until ReliefscopeMain returns.
int RunReliefscope(const std::function<void(CMainFrame&, ModalAnswerer&)>& script) {
    static char name[] = "Reliefscope";
    static char* argv[] = {name, nullptr};
    std::unique_ptr<ModalAnswerer> modals;
    return ReliefscopeMain(1, argv, [&](CMainFrame& f) {
        ScriptWhenShown(f, modals, [&](ModalAnswerer& m) { script(f, m); });
    });
}

// Clicks and drags go to the viewport, the widget that receives the view's mouse events.
QWidget* Port(CMainFrame& f) { return f.View().viewport(); }

TEST(ReliefscopeGui, MenusOpenTwice) {
    PrepareStart();
    RunReliefscope([](CMainFrame& f, ModalAnswerer&) {
        EXPECT_EQ(MenuTitles(f.menuBar()),
                  (QStringList{U(viewer_text::kMenuFile), U(viewer_text::kMenuView), U(viewer_text::kMenuSettings),
                               U(viewer_text::kMenuHelp)}));
        QString failed;
        // Each menu is opened twice, so a menu that only works the first time is caught; `failed`
        // names the one that did not open.
        EXPECT_TRUE(OpenEveryMenu(f.menuBar(), 2, &failed)) << failed.toStdString();
        EXPECT_TRUE(ShootEveryMenu(f.menuBar(), QStringLiteral("reliefscope"), &failed)) << failed.toStdString();
    });
}

// The toolbar's name (the title of the bar when it floats) is the one its View menu item
// gives it, in the program's half-width katakana.
TEST(ReliefscopeGui, TheToolbarHasItsJapaneseName) {
    PrepareStart();
    RunReliefscope([](CMainFrame& f, ModalAnswerer&) {
        auto* bar = f.findChild<QToolBar*>();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->windowTitle(), QStringLiteral("ﾂｰﾙ ﾊﾞｰ"));
        EXPECT_TRUE(EnglishWords(bar->windowTitle()).isEmpty()) << bar->windowTitle().toStdString();
        QMenu* view = OpenMenu(f.menuBar(), U(viewer_text::kMenuView));
        ASSERT_NE(view, nullptr);
        // The item's text is the toolbar's title followed by the bracketed mnemonic "(&T)".
        EXPECT_NE(FindItem(view, bar->windowTitle() + QStringLiteral("(&T)")), nullptr) << "the View menu's item";
        // The menu is closed before the script returns, so no popup is left open at the end.
        EscapeMenu(view);
    });
}

TEST(ReliefscopeGui, OpenZoomAreaOutputsRecentAboutAndExit) {
    PrepareStart();
    const QString data = QString::fromStdString(Here() + "/SMALLBAY.DAT");
    const std::string qsona = Here() + "/AREA.DAT";
    const std::string dxf = Here() + "/AREA.dxf";
    const int code = RunReliefscope([&](CMainFrame& f, ModalAnswerer& modals) {
        const QString file = U(viewer_text::kMenuFile);
        const QString view = U(viewer_text::kMenuView);
        // An empty title matches any title; the count of 1 answers only the next modal window. The
        // rule is registered before the menu choice because the dialog opens during that choice.
        modals.OnTitle(QString(), [data](QWidget* d) { ModalAnswerer::AnswerFileDialog(d, data); }, 1);
        ASSERT_EQ(Choose(f.menuBar(), {file, U(viewer_text::kMenuOpen)}), ChooseResult::Chosen);
        // Loading may finish after Choose returns, so the test waits for the document to hold
        // data.
        ASSERT_TRUE(WaitFor([&] { return f.Document().Count() > 0; })) << "the file is open";
        EXPECT_TRUE(f.windowTitle().contains(QStringLiteral("SMALLBAY"))) << f.windowTitle().toStdString();
        Shot(QStringLiteral("reliefscope-open"));

        // A zoom-in click at the centre, a zoom-out click, the whole again.
        const double fitted = f.View().Logic().Geometry().Scale();
        ASSERT_GT(fitted, 0.0);
        QWidget* port = Port(f);
        ASSERT_EQ(Choose(f.menuBar(), {view, U(viewer_text::kMenuZoomIn)}), ChooseResult::Chosen);
        Click(port, port->rect().center());
        // A zoom-in click multiplies the scale by 1.2. The tolerance is relative to the fitted
        // scale.
        EXPECT_NEAR(f.View().Logic().Geometry().Scale(), fitted * 1.2, fitted * 1e-9);
        EXPECT_EQ(f.PromptPaneText(), U(viewer_text::kMenuZoomIn));
        ASSERT_EQ(Choose(f.menuBar(), {view, U(viewer_text::kMenuZoomOut)}), ChooseResult::Chosen);
        Click(port, port->rect().center());
        // The zoom-out click multiplies by 0.8, so the scale does not return to the start: 2.0
        // becomes 2.4, then 1.92.
        EXPECT_NEAR(f.View().Logic().Geometry().Scale(), fitted * 1.2 * 0.8, fitted * 1e-9);
        Click(port, port->rect().center(), Qt::RightButton);
        ASSERT_EQ(Choose(f.menuBar(), {view, U(viewer_text::kMenuZoomAll)}), ChooseResult::Chosen);
        // Zoom All restores the fitted scale to within a few ULPs.
        EXPECT_DOUBLE_EQ(f.View().Logic().Geometry().Scale(), fitted);

        // The low-tide lines on and off, the check mark following.
        for (bool on : {true, false}) {
            ASSERT_EQ(Choose(f.menuBar(), {view, U(viewer_text::kMenuLowTide)}), ChooseResult::Chosen);
            EXPECT_EQ(f.Document().LowTide(), on);
            QMenu* m = OpenMenu(f.menuBar(), view);
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(FindItem(m, U(viewer_text::kMenuLowTide))->isChecked(), on);
            EscapeMenu(m);
        }
        // Toolbar and status bar hide and show.
        QToolBar* bar = f.findChild<QToolBar*>();
        ASSERT_NE(bar, nullptr);
        for (const char* item : {viewer_text::kMenuToolBar, viewer_text::kMenuStatusBar}) {
            // Comparing the pointers is enough, since the loop's values are those very constants.
            QWidget* w = item == viewer_text::kMenuToolBar ? static_cast<QWidget*>(bar) : f.statusBar();
            // Each item toggles, so two choices hide the bar and then show it again.
            ASSERT_EQ(Choose(f.menuBar(), {view, U(item)}), ChooseResult::Chosen);
            EXPECT_TRUE(w->isHidden()) << item;
            ASSERT_EQ(Choose(f.menuBar(), {view, U(item)}), ChooseResult::Chosen);
            EXPECT_FALSE(w->isHidden()) << item;
        }

        // An output area dragged over the middle of the data.
        ASSERT_EQ(Choose(f.menuBar(), {U(viewer_text::kMenuSettings), U(viewer_text::kMenuSetArea)}),
                  ChooseResult::Chosen);
        const QPoint c = port->rect().center();
        // The drag spans a 240 x 180 pixel rectangle centred on the viewport.
        Drag(port, c - QPoint(120, 90), c + QPoint(120, 90));
        // A positive span on both axes means the drag set a real area rather than a point or a
        // line.
        ASSERT_GT(f.Document().Area().LonSpan(), 0.0) << "the area is set";
        ASSERT_GT(f.Document().Area().LatSpan(), 0.0);
        Shot(QStringLiteral("reliefscope-area"));

        // Both outputs, each through its save dialog (the DXF's options dialog first).
        modals.OnTitle(QString(), [q = QString::fromStdString(qsona)](QWidget* d) { ModalAnswerer::AnswerFileDialog(d, q); },
                       1);
        ASSERT_EQ(Choose(f.menuBar(), {file, U(viewer_text::kMenuAreaOutput), U(viewer_text::kMenuOutputQsona)}),
                  ChooseResult::Chosen);
        ASSERT_TRUE(WaitFor([&] { return fs::exists(qsona); }));
        // Only log entries made after this point are printed if the DXF is not written.
        const std::size_t before = modals.Log().size();
        // The rule matches only a QFileDialog, so the options dialog that comes first is not taken
        // for the save dialog. The last field names the rule in the log.
        modals.On({[](QWidget* w) { return w->inherits("QFileDialog"); },
                   [q = QString::fromStdString(dxf)](QWidget* d) { ModalAnswerer::AnswerFileDialog(d, q); }, 1,
                   "the DXF file"});
        ASSERT_EQ(Choose(f.menuBar(), {file, U(viewer_text::kMenuAreaOutput), U(viewer_text::kMenuOutputDxf)}),
                  ChooseResult::Chosen);
        ASSERT_TRUE(WaitFor([&] { return fs::exists(dxf); })) << modals.LogLines(before).join('\n').toStdString();
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(dxf, bytes, nullptr));
        // POLYLINE is the DXF entity the 3D lines are written as.
        EXPECT_NE(bytes.find("POLYLINE"), std::string::npos) << "3D polylines";

        // Opened again from the recent list.
        QMenu* fm = OpenMenu(f.menuBar(), file);
        ASSERT_NE(fm, nullptr);
        QAction* recent = nullptr;
        // A recent-list item's text ends with the full path, after any number in front of it.
        for (QAction* a : fm->actions())
            if (a->text().endsWith(data)) recent = a;
        ASSERT_NE(recent, nullptr) << "the file is in the recent list";
        ClickItem(fm, recent);
        EXPECT_TRUE(WaitFor([&] { return f.Document().Count() > 0; }));

        // The About box shows the version; its OK closes it.
        QString shown;
        // The About box's label that starts with the version word is kept, then the box's first
        // button closes it.
        modals.OnTitle(QString(), [&shown](QWidget* d) {
            for (QLabel* l : d->findChildren<QLabel*>())
                if (l->text().startsWith(QStringLiteral("ﾊﾞｰｼﾞｮﾝ"))) shown = l->text();
            ModalAnswerer::PressDialogButton(d, 1);
        }, 1);
        ASSERT_EQ(Choose(f.menuBar(), {U(viewer_text::kMenuHelp), U(viewer_text::kMenuAbout)}), ChooseResult::Chosen);
        EXPECT_EQ(shown, QStringLiteral("ﾊﾞｰｼﾞｮﾝ 2.5.1"));

        ASSERT_EQ(Choose(f.menuBar(), {file, U(viewer_text::kMenuExit)}), ChooseResult::Chosen);
        // Exit ends the event loop, and the window is hidden before ReliefscopeMain returns.
        EXPECT_TRUE(WaitFor([&] { return !f.isVisible(); })) << "the program ends";
    });
    EXPECT_EQ(code, 0);
    std::string area;
    // The Q-SONA file is read only after the program has ended. More than 60 bytes is taken as
    // holding the area's records.
    ASSERT_TRUE(ReadWholeFile(qsona, area, nullptr));
    EXPECT_GT(area.size(), 60u) << "records of the area";
    // The lock in the runtime folder must be gone after a normal exit.
    EXPECT_FALSE(fs::exists(Here() + "/runtime/Reliefscope.lock")) << "the instance lock released";
}

}  // namespace
}  // namespace wv::gui
