// The calculation view driven headless: modes, the area drag, status texts, the screen
// layers, command states and the mended faults.
#include "calcview/tyd_view.h"

#include "calc/calc_state.h"
#include "calc/calc_messages.h"
#include "calc/result_loader.h"
#include "calcdoc/calcdoc_messages.h"
#include "calcdoc/contour_cond_dlg.h"
#include "core/draw_cond_dlg.h"
#include "core/tik_inf.h"
#include "core/wave_cond_dlg.h"
#include "draw/draw_messages.h"
#include "draw/mode_prompt.h"
#include "draw/plot_export.h"
#include "draw/plot_writer.h"
#include "platform/archive.h"
#include "platform/files.h"
#include "platform/recording_dc.h"
#include "tests/calcdoc/calcdoc_test_util.h"
#include "tests/calcview/calcview_test_util.h"

#include "support/english_words.h"
#include "support/lock_holder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace wv {
namespace {

using viewtest::ViewOnHost;

// Fixture for each view test: SetUp works in a scratch start folder with a fresh document opened
// as VIEW.TYD, and the shared area polygon is cleared on both ends so that no test sees another's
// polygon.
class TydViewTest : public ::testing::Test {
protected:
    // Runs before each test; the document is opened here rather than in the constructor so that it
    // lands in the scratch folder set just before.
    void SetUp() override {
        roadtest::UseScratchStartFolder();
        roadtest::OpenNew(doc, "VIEW.TYD");
        // g_pAreaPolygon is a global that outlives a test, so a polygon left by an earlier test
        // would otherwise still be there.
        g_pAreaPolygon.reset();
    }
    void TearDown() override {
        // The dialog runner is static on CTydView; resetting it keeps a test's scripted answers
        // from reaching the next test.
        g_pAreaPolygon.reset();
        CTydView::SetDialogRunner(nullptr);
    }
    // Members are built in order: ui first, then scoped, which installs it, so the scripted
    // service is in place before the document opens and is taken down after scoped goes.
    ScriptedUi ui;
    ScopedUi scoped{&ui};
    CTydDoc doc;
};

// Zoom entered from mode 80 saves 80 once. A click halves nothing but scales by 0.8 around the
// point: the scroll becomes 15000 - 400 = 14600. The first right click goes back to 80 and clears
// the saved mode; a second right click leaves to mode 0.
TEST_F(TydViewTest, ZoomModeSavesTheInterruptedModeAndRightButtonReturnsToIt) {
    ViewOnHost w(doc);
    CTydView& v = w.view;
    ASSERT_TRUE(v.Execute(32829));
    EXPECT_EQ(v.Mode(), 80);
    ASSERT_TRUE(v.Execute(32777));
    EXPECT_EQ(v.Mode(), 10);
    EXPECT_EQ(v.SavedMode(), 80);
    // Switching from one zoom command to the other must not overwrite the saved 80 with the zoom
    // mode 10.
    ASSERT_TRUE(v.Execute(32778));  // zoom to zoom keeps the first saved mode
    EXPECT_EQ(v.SavedMode(), 80);
    const double scale = v.State().coord.GetScale();
    v.OnLButtonDown(kMouseLeft, CPoint{400, 300});
    EXPECT_EQ(v.Mode(), 21);
    v.OnLButtonUp(0, CPoint{400, 300});
    EXPECT_EQ(v.Mode(), 20);
    EXPECT_NEAR(v.State().coord.GetScale(), scale * 0.8, 1e-12);
    // The clicked point 400 is brought to the window's edge: 15000 world units at scale 1 less the
    // 400 pixel offset.
    EXPECT_EQ(w.host.scrollX, 15000 - 400);
    v.OnRButtonDown(kMouseRight, CPoint{1, 1});
    EXPECT_EQ(v.Mode(), 80);
    EXPECT_EQ(v.SavedMode(), 0);
    EXPECT_EQ(v.GetMouseMode(), 80);
    EXPECT_EQ(w.host.lastMode, 80);
    v.OnRButtonDown(kMouseRight, CPoint{1, 1});
    EXPECT_EQ(v.Mode(), 0);
}

// Mesh size 100 at scale 0.5 gives 50 pixels a mesh. Dragging from (100,100) to (174,176) covers
// 74 x 76 pixels, 1.48 x 1.52 meshes, which snap to one whole mesh each: the rectangle ends at 150
// and the prompt counts 2 x 2 = 4 nodes.
TEST_F(TydViewTest, AreaDragSnapsToWholeMeshesAndCountsNodes) {
    doc.m_calcArea.SetMeshSize(100.0);
    ViewOnHost w(doc);
    CTydView& v = w.view;
    v.State().coord.SetScale(0.5);  // 50 pixels a mesh
    v.Execute(32829);
    v.OnLButtonDown(kMouseLeft, CPoint{100, 100});
    EXPECT_EQ(v.Mode(), 81);
    v.OnMouseMove(kMouseLeft, CPoint{120, 130});
    EXPECT_EQ(v.Mode(), 82);
    v.OnMouseMove(kMouseLeft, CPoint{174, 176});  // 1.48 x 1.52 meshes: one whole each
    EXPECT_EQ(v.State().rcDrag.right, 150);
    EXPECT_EQ(v.State().rcDrag.bottom, 150);
    EXPECT_EQ(v.PromptText(), "メッシュ数：4");
    // 260 x 160 pixels are 5.2 x 3.2 meshes, cut to 5 x 3, that is 6 x 4 nodes; the area's counts
    // take these node numbers.
    v.OnMouseMove(kMouseLeft, CPoint{360, 260});
    EXPECT_EQ(v.PromptText(), "メッシュ数：24");  // 6 x 4 nodes
    // A set calculation state is put back to 0 by a new area, which also marks the document
    // modified.
    doc.m_info.m_nCalcState = 1;
    v.OnLButtonUp(0, CPoint{360, 260});
    EXPECT_EQ(v.Mode(), 80);
    EXPECT_EQ(doc.m_calcArea.GetMeshCountX(), 6);
    EXPECT_EQ(doc.m_calcArea.GetMeshCountY(), 4);
    EXPECT_EQ(doc.m_info.m_nCalcState, 0);
    EXPECT_TRUE(doc.IsModified());
    // The origin is the lower-left corner, rounded to millimetres.
    double x = 0.0, y = 0.0;
    // The lower-left corner on screen is (100, 100 + 3 x 50 = 250), taken to world coordinates
    // with the scroll added; the origin must match it within half a millimetre.
    v.State().coord.ViewPointToWorld(100 + v.State().scrollX, 250 + v.State().scrollY, &x, &y);
    EXPECT_NEAR(doc.m_calcArea.GetOrigin().m_dX, x, 0.0006);
    EXPECT_NEAR(doc.m_calcArea.GetOrigin().m_dY, y, 0.0006);
}

// Mesh size 10 at scale 0.2 is 2 pixels a mesh. Each end makes one side only 9 pixels long and the
// other 200, and neither drag changes the area's 7 x 7 nodes; each pass starts the mode again with
// the same command.
TEST_F(TydViewTest, SmallAndHugeAreaDragsLeaveTheAreaAlone) {
    doc.m_calcArea.SetMeshSize(10.0);
    doc.m_calcArea.SetMeshCountX(7);
    doc.m_calcArea.SetMeshCountY(7);
    ViewOnHost w(doc);
    CTydView& v = w.view;
    v.State().coord.SetScale(0.2);
    const CPoint ends[] = {{109, 300}, {300, 109}};
    for (const CPoint& e : ends) {
        v.Execute(32829);
        v.OnLButtonDown(kMouseLeft, CPoint{100, 100});
        v.OnMouseMove(kMouseLeft, CPoint{101, 101});
        v.OnMouseMove(kMouseLeft, e);
        v.OnLButtonUp(0, e);
        EXPECT_EQ(v.Mode(), 80);
        EXPECT_EQ(doc.m_calcArea.GetMeshCountX(), 7);
    }
    // A press and release without a move.
    v.OnLButtonDown(kMouseLeft, CPoint{100, 100});
    // Press and release at one point: no drag rectangle, the mode goes back to 80 and the document
    // stays unmodified.
    v.OnLButtonUp(0, CPoint{100, 100});
    EXPECT_EQ(v.Mode(), 80);
    EXPECT_FALSE(doc.IsModified());

    // Zoomed far out, a drag spans more nodes than a calculation file holds (a thousandth
    // of a pixel a mesh: 260000 x 160000): refused, and the area stays as it was.
    doc.m_calcArea.SetMeshSize(1.0);
    // At scale 0.001 with mesh size 1, 260 x 160 pixels span 260000 x 160000 meshes, a product far
    // above 2147483647.
    v.State().coord.SetScale(0.001);
    const CPointD origin = doc.m_calcArea.GetOrigin();
    v.OnLButtonDown(kMouseLeft, CPoint{100, 100});
    v.OnMouseMove(kMouseLeft, CPoint{101, 101});
    v.OnMouseMove(kMouseLeft, CPoint{360, 260});
    // Cleared so that the single message counted below is the refusal from this release alone.
    ui.Clear();
    v.OnLButtonUp(0, CPoint{360, 260});
    EXPECT_EQ(v.Mode(), 80);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text, "ﾒｯｼｭ数が多すぎます。縦×横が2147483647以下になるように指定して下さい。");
    EXPECT_EQ(doc.m_calcArea.GetMeshCountX(), 7);
    EXPECT_EQ(doc.m_calcArea.GetMeshCountY(), 7);
    // The origin is compared exactly: a refused drag must not even round it.
    EXPECT_EQ(doc.m_calcArea.GetOrigin().m_dX, origin.m_dX);
    EXPECT_FALSE(doc.IsModified());
}

// A mesh size of 0 must not divide: the prompt counts 0 nodes, the area gets 0 nodes, and the
// scale stays a finite number.
TEST_F(TydViewTest, MeshSizeZeroGivesNoCountAndNoDivision) {
    doc.m_calcArea.SetMeshSize(0.0);
    ViewOnHost w(doc);
    CTydView& v = w.view;
    v.Execute(32829);
    v.OnLButtonDown(kMouseLeft, CPoint{100, 100});
    v.OnMouseMove(kMouseLeft, CPoint{101, 101});
    v.OnMouseMove(kMouseLeft, CPoint{300, 300});
    EXPECT_EQ(v.PromptText(), "メッシュ数：0");
    v.OnLButtonUp(0, CPoint{300, 300});
    EXPECT_EQ(doc.m_calcArea.GetMeshCountX(), 0);
    EXPECT_TRUE(std::isfinite(v.State().coord.GetScale()));
}

// A window of 0 x 0 pixels leaves both whole-view commands with nothing to fit into, so the scale
// stays 0.25 even with a frame size and two survey points to fit.
TEST_F(TydViewTest, EmptyWindowKeepsTheScale) {
    ViewOnHost w(doc, 0, 0);
    CTydView& v = w.view;
    v.State().coord.SetScale(0.25);
    doc.m_zmn.m_nFrameWidth = 400;
    doc.m_zmn.m_nFrameHeight = 267;
    v.Execute(32827);
    EXPECT_DOUBLE_EQ(v.State().coord.GetScale(), 0.25);
    g_surveyPoints.Add(0.0, 0.0, 0);
    g_surveyPoints.Add(100.0, 100.0, 0);
    v.Execute(32779);
    EXPECT_DOUBLE_EQ(v.State().coord.GetScale(), 0.25);
    // g_surveyPoints is global; emptying it keeps these points out of later tests.
    g_surveyPoints.RemoveAll();
}

// With nothing to fit, the whole-drawing command sets scale 1 and the origin 15000,15000; the
// scroll puts that point at the middle of the 800 x 600 window: 15000 - 400 = 14600 and 15000 -
// 300 = 14700.
TEST_F(TydViewTest, WholeDrawingOfAnEmptyCalculationCentresOn15000) {
    ViewOnHost w(doc);
    CTydView& v = w.view;
    v.Execute(32779);
    EXPECT_DOUBLE_EQ(v.State().coord.GetScale(), 1.0);
    double x = 0.0, y = 0.0;
    v.State().coord.GetOrigin(&x, &y);
    EXPECT_EQ(x, 15000.0);
    EXPECT_EQ(y, 15000.0);
    EXPECT_EQ(w.host.scrollX, 14600);
    EXPECT_EQ(w.host.scrollY, 14700);
    // One row of nodes is not an area.
    doc.m_calcArea.SetMeshCountX(20);
    doc.m_calcArea.SetMeshCountY(1);
    v.Execute(32779);
    EXPECT_DOUBLE_EQ(v.State().coord.GetScale(), 1.0);
}

// Pixel (400,300) is world 15000,15000 in the fresh view; the text pads each field to a fixed
// width. The status pane's update must give the same text.
TEST_F(TydViewTest, PositionTextAndPrompts) {
    ViewOnHost w(doc);
    CTydView& v = w.view;
    v.OnMouseMove(0, CPoint{400, 300});
    EXPECT_EQ(v.PositionText(), "   15000.000/15000.000");
    EXPECT_EQ(v.PromptText(), ModePromptText(0));
    CCmdUI pane(59143);
    ASSERT_TRUE(v.Update(pane));
    EXPECT_EQ(pane.m_strText, v.PositionText());
    // With a 2 x 2 mesh whose origin is at the point and base level 1.5, a third field follows,
    // here 0.5 with the first depth 1.0.
    roadtest::SetMesh(doc, 2, 2, {1.0, 2.0, 3.0, 4.0}, 10.0);
    doc.m_calcArea.SetOrigin(15000.0, 15000.0);
    doc.m_mesh.SetBaseLevel(1.5);
    EXPECT_EQ(v.PositionText(), "15000.000/15000.000/0.5");
}

// Two survey points at the line's ends. Ctrl+Shift+Left and Ctrl+Right+Left show no popup; only
// Ctrl+Left does.
TEST_F(TydViewTest, HeightPopupOnlyForExactlyCtrlAndLeft) {
    ViewOnHost w(doc);
    CTydView& v = w.view;
    g_surveyPoints.AddFromWithDepth(0, 15000.0, 15000.0, 2.0, 0);
    g_surveyPoints.AddFromWithDepth(0, 15010.0, 15000.0, 2.005, 0);
    // A terrain line (kind 1, height type 0) whose ends differ by 0.005: one height.
    ASSERT_GE(g_lines.Add(15000.0, 15000.0, 15010.0, 15000.0, 0, 0, 0.0, 1, 0, 1), 0);
    v.OnLButtonDown(kMouseLeft | kMouseCtrl | kMouseShift, CPoint{400, 300});
    v.OnLButtonDown(kMouseLeft | kMouseCtrl | kMouseRight, CPoint{400, 300});
    EXPECT_EQ(w.host.popups, 0);
    v.OnLButtonDown(kMouseLeft | kMouseCtrl, CPoint{400, 300});
    EXPECT_EQ(w.host.popups, 1);
    // Depths 2.0 and 2.005 show as the single height 2.0m.
    EXPECT_EQ(w.host.popup, "2.0m");
    CSokutenZokusei p = g_surveyPoints.GetAt(1);
    CSokutenZokusei q = g_surveyPoints.GetAt(0);
    q.SetDepth(0.5);
    g_surveyPoints.SetAt(0, q);
    p.SetDepth(0.51);
    g_surveyPoints.SetAt(1, p);
    v.OnLButtonDown(kMouseLeft | kMouseCtrl, CPoint{400, 300});
    // 0.5 and 0.51 differ, so a range is shown even though both print as 0.5.
    EXPECT_EQ(w.host.popup, "0.5m～0.5m");
    p.SetDepth(1.0);
    g_surveyPoints.SetAt(1, p);
    v.OnLButtonDown(kMouseLeft | kMouseCtrl, CPoint{400, 300});
    EXPECT_EQ(w.host.popup, "0.5m～1.0m");  // the smaller first
    // Both lists are globals and are emptied for the tests after this one.
    g_lines.RemoveAll();
    g_surveyPoints.RemoveAll();
}

// The rotate command's state follows m_bFreeRotation alone: disabled at 0, enabled at 1.
TEST_F(TydViewTest, RotateCommandOnlyWithFreeRotationAndAutoRotationDrawsAtZero) {
    ViewOnHost w(doc);
    CTydView& v = w.view;
    CCmdUI rot(32781);
    doc.m_info.m_bFreeRotation = 0;
    ASSERT_TRUE(v.Update(rot));
    EXPECT_FALSE(rot.m_bEnabled);
    doc.m_info.m_bFreeRotation = 1;
    CCmdUI rot2(32781);
    v.Update(rot2);
    EXPECT_TRUE(rot2.m_bEnabled);
    // Waves from the east, automatic rotation: the repaint turns them to the top.
    doc.m_info.m_bFreeRotation = 0;
    doc.m_info.m_nDirMode = 0;
    doc.m_info.m_nDir16 = 4;
    // Drawing with automatic rotation sets the view's angle to the negative wave direction angle
    // and stores it as the figure's rotation, so the wave quadrant code in the turned view is 0.
    CRecordingDC dc(800, 600);
    v.OnDraw(dc);
    EXPECT_NEAR(v.Angle(), -GetWaveDirAngle(doc), 1e-12);
    EXPECT_NEAR(doc.m_zmn.m_dRotation, v.Angle(), 1e-12);
    int code = -1;
    GetWaveDirQuadrant(doc, v.Angle(), &code);
    EXPECT_EQ(code, 0);
}

// Cases of land cells and calculation state: the land fill command is enabled only when both are
// non-zero, yet shows checked in each case; executing it once unchecks it.
TEST_F(TydViewTest, LandFillCommandStateAndCheck) {
    ViewOnHost w(doc);
    CTydView& v = w.view;
    struct Case { int landCells, state; bool enabled; };
    for (const Case c : {Case{1, 0, false}, Case{1, 1, true}, Case{0, 1, false}}) {
        doc.m_zmn.m_bDrawLandGrid = c.landCells;
        doc.m_info.m_nCalcState = c.state;
        CCmdUI ui(32833);
        ASSERT_TRUE(v.Update(ui));
        EXPECT_EQ(ui.m_bEnabled, c.enabled) << c.landCells << c.state;
        EXPECT_EQ(ui.m_nCheck, 1);
    }
    v.Execute(32833);
    CCmdUI ui(32833);
    v.Update(ui);
    EXPECT_EQ(ui.m_nCheck, 0);
}

// The recorded draw log grows when a layer is on: the count with neither map is the base for both
// checks.
TEST_F(TydViewTest, ScreenLayersFollowTheSwitches) {
    roadtest::SetMesh(doc, 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 50.0);
    doc.m_calcArea.SetOrigin(15000.0, 15000.0);
    ViewOnHost w(doc);
    CTydView& v = w.view;
    v.State().coord.SetScale(2.0);
    auto drawn = [&] {
        CRecordingDC dc(800, 600);
        v.OnDraw(dc);
        return dc.Log().size();
    };
    doc.m_zmn.m_bCheckMap = 0;
    const std::size_t base = drawn();
    // The depth map draws only nodes whose depth flag is set, so every node's flag is set first.
    doc.m_mesh.AllocDepthFlag();
    for (int i = 0; i < doc.m_mesh.GetCount(); ++i) doc.m_mesh.SetDepthFlag(i, 1);
    doc.m_zmn.m_bCheckMap = 1;  // depth map: one label per node
    EXPECT_GT(drawn(), base);
    doc.m_zmn.m_bCheckMap = 0;
    v.m_bLandFill = 0;
    doc.m_zmn.m_bColorContour = 1;  // colour map (and the black land fill over it)
    // The colour map is drawn only with results, so the calculation state is set to 3 as well.
    doc.m_info.m_nCalcState = 3;    // the map needs results
    EXPECT_GT(drawn(), base);
}

// The drag frame is drawn by XOR: drawing the last frame once more on the host's device context
// must give back the exact pixels from before the drag.
TEST_F(TydViewTest, XorMarksDrawnTwiceRestoreTheImage) {
    doc.m_calcArea.SetMeshSize(100.0);
    ViewOnHost w(doc);
    CTydView& v = w.view;
    v.State().coord.SetScale(0.5);
    // Pixels copied before any drag, to compare the restored image against.
    const auto before = w.host.img.Pixels();
    v.Execute(32829);
    v.OnLButtonDown(kMouseLeft, CPoint{100, 100});
    v.OnMouseMove(kMouseLeft, CPoint{140, 140});
    v.OnMouseMove(kMouseLeft, CPoint{300, 260});
    EXPECT_NE(w.host.img.Pixels(), before);
    // The frame drawn last is drawn again: the window is as it was.
    const CRect last = v.State().rcDragLast;
    w.host.dc.DrawDragRect(last, CSize{1, 1}, nullptr, CSize{1, 1});
    EXPECT_EQ(w.host.img.Pixels(), before);
}

// Each remove command resets its mark to CPointD::Unset() and marks the document modified; the
// flag is cleared between them so the second check is the second command's own.
TEST_F(TydViewTest, RemovingAMarkMarksTheDocumentModified) {
    ViewOnHost w(doc);
    CTydView& v = w.view;
    doc.m_zmn.m_ptNorthMark = CPointD(15000.0, 15000.0);
    doc.m_zmn.m_ptWaveMark = CPointD(15000.0, 15000.0);
    v.Execute(32838);
    EXPECT_EQ(doc.m_zmn.m_ptNorthMark, CPointD::Unset());
    EXPECT_TRUE(doc.IsModified());
    doc.SetModifiedFlag(false);
    v.Execute(32840);
    EXPECT_EQ(doc.m_zmn.m_ptWaveMark, CPointD::Unset());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(v.Mode(), 0);
}

// Command 32837 enters mode 109, where a click puts the north mark at the clicked point: pixel
// (400,300) is 15000,15000. Ten pixels to the right at scale 1 puts the centre X at 15010.
TEST_F(TydViewTest, MarksAndFramePlacedByClicks) {
    ViewOnHost w(doc);
    CTydView& v = w.view;
    v.Execute(32837);
    EXPECT_EQ(v.Mode(), 109);
    v.OnLButtonDown(kMouseLeft, CPoint{400, 300});
    EXPECT_EQ(doc.m_zmn.m_ptNorthMark, CPointD(15000.0, 15000.0));
    v.Execute(32836);
    v.OnLButtonDown(kMouseLeft, CPoint{410, 300});
    EXPECT_NEAR(doc.m_zmn.m_dCenterX, 15010.0, 1e-9);
    v.Execute(32865);
    // Command 32865 resets every calculation point to the unset value.
    for (const CPointD& p : doc.m_pCalcPoints) EXPECT_EQ(p, CPointD::Unset());
    EXPECT_TRUE(doc.IsModified());
}

// Activating a view drops the area polygon shared by all views.
TEST_F(TydViewTest, ActivationDiscardsTheSharedAreaPolygon) {
    ViewOnHost a(doc);
    g_pAreaPolygon = std::make_unique<CPointList>(CPointD(1.0, 2.0));
    a.view.OnActivateView(true);
    EXPECT_EQ(g_pAreaPolygon, nullptr);
}

// Key 27 is taken only while the result list is open; key 13 is never taken here.
TEST_F(TydViewTest, EscapeGoesToTheResultListOnlyWhileItIsOpen) {
    ViewOnHost w(doc);
    EXPECT_FALSE(w.view.OnKeyUp(27));
    w.view.m_bResultListOpen = 1;
    EXPECT_TRUE(w.view.OnKeyUp(27));
    EXPECT_FALSE(w.view.OnKeyUp(13));
}

// With figure mask 1 but no contours, each contour editing command is handled yet leaves the view
// in mode 0.
TEST_F(TydViewTest, ContourEditingIgnoredWithoutContours) {
    ViewOnHost w(doc);
    CTydView& v = w.view;
    doc.m_zmn.m_nFigureMask = 1;
    for (int id : {32843, 32844, 32845, 32846}) {
        ASSERT_TRUE(v.Execute(id));
        EXPECT_EQ(v.Mode(), 0) << id;
    }
}

// Every command the view lists answers its update; all are enabled but 32781 and 32833, whose
// state depends on the document. An id outside the list, 1, is handled by neither Update nor
// Execute.
TEST_F(TydViewTest, EveryCommandIsEnabledButTheTwoConditionalOnes) {
    ViewOnHost w(doc);
    for (int id : CTydView::CommandIds()) {
        CCmdUI ui(id);
        ASSERT_TRUE(w.view.Update(ui)) << id;
        if (id != 32781 && id != 32833) {
            EXPECT_TRUE(ui.m_bEnabled) << id;
        }
    }
    CCmdUI none(1);
    EXPECT_FALSE(w.view.Update(none));
    EXPECT_FALSE(w.view.Execute(1));
}

// Each edit runs the wave conditions dialog from calculation state 1; only an edit that moves the
// mesh (the tide, the angle) puts the state back to 0, but each one marks the document modified.
TEST_F(TydViewTest, WaveConditionsChangeTheMeshOnlyWhenTheyMoveIt) {
    roadtest::SetMesh(doc, 2, 2, {1.0, 2.0, 3.0, 4.0}, 10.0);
    doc.m_info.m_bFreeRotation = 1;
    doc.m_info.m_dSmax = 10.7;
    doc.m_zmn.m_dRotation = -45.5;
    ViewOnHost w(doc);
    CTydView& v = w.view;
    // The rotation -45.5 is taken as the view angle at once.
    ASSERT_NEAR(v.Angle(), -45.5, 1e-12);
    struct Edit { const char* what; std::function<void(CWaveCondDlg&)> edit; bool clears; };
    const Edit edits[] = {
        {"plain OK (the field shows 45 for 45.5)", [](CWaveCondDlg&) {}, false},
        {"wave height", [](CWaveCondDlg& d) { d.m_dH0 = 3.0; }, false},
        {"tide by 0.00002", [](CWaveCondDlg& d) { d.m_dTide += 0.00002; }, true},
        {"angle 90", [](CWaveCondDlg& d) { d.m_nRotation = 90; }, true},
    };
    for (const Edit& e : edits) {
        doc.m_info.m_nCalcState = 1;
        // The runner captures the current edit by reference; it is replaced on each pass, so each
        // Execute sees its own edit.
        CTydView::SetDialogRunner([&](CDialogModel& dlg) {
            auto& d = dynamic_cast<CWaveCondDlg&>(dlg);
            e.edit(d);
            return IDOK;
        });
        ASSERT_TRUE(v.Execute(32834));
        EXPECT_EQ(doc.m_info.m_nCalcState == 0, e.clears) << e.what;
        EXPECT_TRUE(doc.IsModified());
    }
    // After the angle 90 edit both the view and the stored rotation are -90; m_dSmax went from
    // 10.7 to 10.0 along the way.
    EXPECT_NEAR(v.Angle(), -90.0, 1e-12);
    EXPECT_NEAR(doc.m_zmn.m_dRotation, -90.0, 1e-12);
    EXPECT_EQ(doc.m_info.m_dSmax, 10.0);
    // Cancel changes nothing.
    doc.SetModifiedFlag(false);
    // Cancel with a changed tide: nothing is taken over, so the document stays unmodified.
    CTydView::SetDialogRunner([](CDialogModel& dlg) {
        dynamic_cast<CWaveCondDlg&>(dlg).m_dTide = 5.0;
        return IDCANCEL;
    });
    v.Execute(32834);
    EXPECT_FALSE(doc.IsModified());
    CTydView::SetDialogRunner(nullptr);
}

// With breaking on, value type 3 is shown to the dialog as 1 and stored as 1. Paper size 3,
// orientation 0 and 10 mm margins give a 400 x 267 frame; margins of 900 leave no room, and the
// frame becomes 0 x 0.
TEST_F(TydViewTest, DrawingConditionsFrameAndValueTypeWithBreaking) {
    ViewOnHost w(doc);
    CTydView& v = w.view;
    doc.m_info.m_bBreaking = 1;
    doc.m_zmn.m_nValueType = 3;
    int shown = -1;
    CTydView::SetDialogRunner([&](CDialogModel& dlg) {
        auto& d = dynamic_cast<CDrawCondDlg&>(dlg);
        shown = d.m_nValueType;
        d.m_nPaperSize = 3;
        d.m_nPaperOrient = 0;
        d.m_nMarginTop = d.m_nMarginBottom = d.m_nMarginLeft = d.m_nMarginRight = 10;
        return IDOK;
    });
    ASSERT_TRUE(v.Execute(32835));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(doc.m_zmn.m_nValueType, 1);
    EXPECT_EQ(doc.m_zmn.m_nFrameWidth, 400);
    EXPECT_EQ(doc.m_zmn.m_nFrameHeight, 267);
    CTydView::SetDialogRunner([&](CDialogModel& dlg) {
        auto& d = dynamic_cast<CDrawCondDlg&>(dlg);
        d.m_nMarginTop = d.m_nMarginBottom = d.m_nMarginLeft = d.m_nMarginRight = 900;
        return IDOK;
    });
    v.Execute(32835);
    EXPECT_EQ(doc.m_zmn.m_nFrameWidth, 0);
    EXPECT_EQ(doc.m_zmn.m_nFrameHeight, 0);
    CTydView::SetDialogRunner(nullptr);
}

// With results, but its .DPT not there, unreadable or without a mesh, and an area of
// 2^31 - 1 nodes in a row: the user hears which file and may decline; accepted, it opens
// before its mesh, and every command, the screen and the printed figure return at once.
TEST_F(TydViewTest, WithoutItsMeshACalculationOpensBeforeItAndEveryCommandReturnsAtOnce) {
    // The golden file's two node counts are overwritten with 2147483647 and 1, a single row of
    // 2^31 - 1 nodes.
    std::string tyd = roadtest::ReadAll(roadtest::Golden("small_v12.TYD"));
    const std::int32_t counts[2] = {2147483647, 1};  // bytes 737 to 744: the area's node counts
    tyd.replace(737, sizeof counts, reinterpret_cast<const char*>(counts), sizeof counts);
    const std::string path = roadtest::Scratch() + "HUGE.TYD", side = SideFileName(path, "DPT");
    // Saving an empty document gives a .DPT with no mesh, used for the third case.
    ASSERT_TRUE(CTydDoc().OnSaveDocument(roadtest::Scratch() + "EMPTY.TYD"));
    const std::string noMesh = roadtest::ReadAll(roadtest::Scratch() + "EMPTY.DPT");
    CTydView::SetDialogRunner([](CDialogModel&) { return IDOK; });
    // Three ways to lack a mesh: the .DPT removed, a folder in its place that cannot be opened as
    // a file, and a .DPT without a mesh.
    for (const char* reason : {docmsg::kMeshFileMissing, docmsg::kCannotOpen, docmsg::kMeshFileEmpty}) {
        std::filesystem::remove(side);
        if (reason == docmsg::kCannotOpen) std::filesystem::create_directory(side);
        if (reason == docmsg::kMeshFileEmpty) roadtest::WriteAll(side, noMesh);
        roadtest::WriteAll(path, tyd);
        CTydDoc huge;
        ui.Clear();
        // The first open is answered with cancel and must fail; the second takes the default
        // answer and must open.
        ui.PushAnswer(IDCANCEL);
        EXPECT_FALSE(huge.OnOpenDocument(path));
        ASSERT_TRUE(huge.OnOpenDocument(path));
        const std::string said = ui.Messages().empty() ? "" : ui.Messages()[0].text;
        // The message must start with the .TYD path, the .DPT path and the reason, one a line, and
        // contain no English words.
        EXPECT_EQ(said.rfind(path + "\n" + side + "\n" + reason, 0), 0u) << said;
        EXPECT_EQ(testsupport::EnglishWords(said), std::vector<std::string>()) << said;
        EXPECT_EQ(huge.m_info.m_nCalcState, kCalcNoMesh);
        // A view on the document opened without its mesh: every command, the draw and the print
        // preparation must return without throwing.
        ViewOnHost w(huge);
        roadtest::AddressSpaceRoom room(std::uint64_t{1} << 30);
        for (int id : CTydView::CommandIds()) EXPECT_NO_THROW(w.view.Execute(id)) << id;
        CRecordingDC dc(800, 600);
        EXPECT_NO_THROW({
            w.view.OnDraw(dc);
            if (w.view.PreparePrinting()) w.view.EndPrinting();
        });
    }
    CTydView::SetDialogRunner(nullptr);
}

// A message box logged among the wait box's events.
class EventUi : public ScriptedUi {
public:
    // Holds a reference to the test's event list, which must outlive this object.
    explicit EventUi(std::vector<std::string>& events) : m_events(events) {}
    // Logs only the first line of each message, as "message ...", then answers as ScriptedUi
    // would, so messages sit in order among the host's box events.
    int MessageBox(const std::string& text, const std::string& caption, MbButtons buttons, MbIcon icon) override {
        m_events.push_back("message " + text.substr(0, text.find('\n')));
        return ScriptedUi::MessageBox(text, caption, buttons, icon);
    }

private:
    std::vector<std::string>& m_events;
};

// The wait box stands around the reading of the result file only: it shows once the file
// is open and closes before any message of the loader (the load's own, the refusal of a
// file that does not fit); a refusal before the file is read, or no file, shows none. A
// loaded document reading the results of a batch run shows it too.
TEST_F(TydViewTest, ResultWaitBoxStandsOnlyAroundReadingTheResultFile) {
    // A 2 x 3 mesh with a wave height and a direction, triangulated, so that the result contours
    // can be built once the result file is read.
    g_tikInf.Init();
    roadtest::SetMesh(doc, 2, 3, roadtest::TinyDepths());
    doc.m_info.m_dH0 = 2.0;
    doc.m_info.m_nDirMode = 1;
    doc.m_info.m_dDirAngle = 100.0;  // code 0 in an unturned view
    doc.m_info.m_bFreeRotation = 1;
    doc.m_mesh.SetWaveHeight(2.0);
    doc.m_nRunOrientation = 0;
    ViewOnHost w(doc);
    roadtest::Triangulate(w.view);
    std::vector<std::string> events;
    // The host logs "box shown" and "box closed" into the same list as the message boxes.
    w.host.events = &events;
    EventUi eventUi(events);
    // Installed after the fixture's ScopedUi, so messages in this test go to eventUi.
    ScopedUi scopedEvents(&eventUi);

    const std::string kka = doc.SideFile("KKA");
    const std::string loaded = std::string("message ") + calcmsg::kLoadedSaving;
    const std::string bad = std::string("message ") + calcmsg::kBadResultFile;
    // Each case sets the state, the .KKA result file, the .YNO marker and whether a run holds its
    // lock, runs the command and expects exactly these events in order.
    struct Case {
        const char* name;
        int state;
        std::string file;  // the result file; empty: none
        bool marker;
        bool running;
        int command;
        std::vector<std::string> expected;
    } cases[] = {
        {"no result file yet", kCalcStarted, "", false, false, 32842, {}},
        {"the run still going on", kCalcStarted, roadtest::TinyKka(0), false, true, 32842,
         {"message 現在【VIEW】を計算中です"}},
        {"no depths", kCalcNoMesh, roadtest::TinyKka(0), false, false, 32842,
         {std::string("message ") + calcmsg::kNeedDepths}},
        {"a file that does not fit", kCalcStarted, roadtest::TinyKka(0, 5), false, false, 32842,
         {"box shown", "box closed", bad}},
        {"the results loaded by the result contours", kCalcStarted, roadtest::TinyKka(0), false, false, 32842,
         {"box shown", "box closed", loaded}},
        {"already loaded", kCalcResults, roadtest::TinyKka(0), false, false, 32842, {}},
        {"a batch run of a loaded document", kCalcResults, roadtest::TinyKka(0, -1, 0.0, 5.0), true, false, 32842,
         {"box shown", "box closed", loaded}},
        {"the results loaded by the result file output", kCalcStarted, roadtest::TinyKka(0), false, false, 32889,
         {"box shown", "box closed", loaded}},
    };
    // Each pass starts from no .KKA and no .YNO so that one case's files do not carry into the
    // next; CALC.DAT is written anew each time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        doc.m_info.m_nCalcState = c.state;
        DeleteFileSilently(kka);
        if (!c.file.empty()) roadtest::WriteAll(kka, c.file);
        DeleteFileSilently(doc.SideFile("YNO"));
        if (c.marker) roadtest::WriteAll(doc.SideFile("YNO"), "2\r\n");
        roadtest::WriteAll(StartFolderFile("CALC.DAT"), "0\r\n");
        std::unique_ptr<testsupport::LockHolder> run;
        // Holding the run-started lock for VIEW makes the view see a run still going on.
        if (c.running)
            run = std::make_unique<testsupport::LockHolder>(testsupport::RunStarted(StartFolder(), "VIEW"));
        ASSERT_TRUE(w.view.Execute(c.command));
        EXPECT_EQ(events, c.expected);
    }
}

// Memory that runs out in the result contours keeps their levels, the places of their
// labels and the figure as they were, with the memory message, or draws the new ones whole.
TEST_F(TydViewTest, MemoryThatRunsOutInTheResultContoursKeepsTheFigureAsItWas) {
    // Same setup as the wait box test, with results available in the .KKA and state kCalcStarted.
    g_tikInf.Init();
    roadtest::SetMesh(doc, 2, 3, roadtest::TinyDepths());
    doc.m_info.m_dH0 = 2.0;
    doc.m_info.m_nDirMode = 1;
    doc.m_info.m_dDirAngle = 100.0;
    doc.m_info.m_bFreeRotation = 1;
    doc.m_mesh.SetWaveHeight(2.0);
    doc.m_nRunOrientation = 0;
    doc.m_info.m_nCalcState = kCalcStarted;
    ViewOnHost w(doc);
    roadtest::Triangulate(w.view);
    roadtest::WriteAll(doc.SideFile("KKA"), roadtest::TinyKka(0));
    roadtest::WriteAll(StartFolderFile("CALC.DAT"), "0\r\n");
    double interval = 0.5;
    // The runner reads interval at each call, so changing it below changes what the next contour
    // dialog gets.
    CTydView::SetDialogRunner([&](CDialogModel& dlg) {
        if (auto* c = dynamic_cast<CContourCondDlg*>(&dlg)) c->m_dInterval = interval;
        return IDOK;
    });
    // A first full run loads the results and builds contours every 0.5 with no allocation failing.
    ASSERT_TRUE(w.view.Execute(32842));  // the results loaded, contours every 0.5
    ASSERT_GT(doc.m_contGroup.GetCount(), 0);
    // The figure is the first contour parameters, the contour groups and the first label places
    // serialized at version 12; equal bytes mean nothing changed.
    auto figure = [&] {
        CArchive ar;
        doc.m_contParaFig[0].Serialize(ar, 12);
        doc.m_contGroup.Serialize(ar, 12);
        doc.m_labelPos[0].Serialize(ar, 12);
        return ar.Bytes();
    };
    const std::vector<std::uint8_t> before = figure();
    interval = 0.2;
    // For each n the n-th allocation fails. A figure unchanged with a message counts as refused,
    // unchanged with no message as wrong; a changed figure must be whole, with interval 0.2 and
    // groups.
    const roadtest::SweepTally tally = roadtest::SweepFailingAllocations([&](long n) {
        ui.Clear();
        roadtest::WithFailingAllocation(n, [&] {
            try {
                return w.view.Execute(32842);
            } catch (const std::bad_alloc&) {
                // A bad_alloc that escapes Execute stands in for the gate's memory message, so it
                // counts as refused.
                ui.MessageBox("no memory", "", MbButtons::Ok, MbIcon::None);  // the command gate's part
                return false;
            }
        });
        if (figure() == before) return ui.Messages().empty() ? roadtest::Outcome::Wrong : roadtest::Outcome::Refused;
        return doc.m_contParaFig[0].GetInterval() == 0.2 && doc.m_contGroup.GetCount() > 0 ? roadtest::Outcome::Completed
                                                                                          : roadtest::Outcome::Wrong;
    });
    EXPECT_TRUE(tally.Faultless()) << tally.Summary();
    // Besides no wrong outcome, more than 5 refusals must be seen, so the sweep reached the
    // contour code.
    EXPECT_GT(tally.once.refused, 5) << tally.Summary();
}

// Memory that runs out anywhere in the export of the figure (DXF, BFO), or does not come
// back, refuses it with its memory message: nothing is converted, the wait cursor is off.
// (The figure and the job go to their working files whole or not at all.) An export that
// goes on hands the whole figure to its converter (none is installed here, which it says).
TEST_F(TydViewTest, MemoryThatRunsOutInAnExportConvertsNothing) {
    roadtest::SetMesh(doc, 2, 3, roadtest::TinyDepths());
    // Counts WaitCursor calls, +1 on and -1 off; a non-zero count after a command means the cursor
    // was left on.
    struct CursorHost : viewtest::FakeHost {
        using FakeHost::FakeHost;
        void WaitCursor(bool on) override { waiting += on ? 1 : -1; }
        int waiting = 0;
    } host(800, 600);
    ViewOnHost w(doc);
    w.view.SetHost(&host);
    CTydView::SetDialogRunner([](CDialogModel&) { return IDOK; });
    const struct {
        int command;
        const char *job, *converter, *refusal;
    } exports[] = {{32825, kDxfJobFileName, "linefold", msg::kNoMemoryForDxf},
                   {32826, kBfoJobFileName, "Shapewright", msg::kNoMemoryForBfo}};
    for (const auto& e : exports) {
        // The job file in the start folder and the output path the file dialog answers with.
        const std::string job = StartFolderFile(e.job), out = roadtest::Scratch() + "FIG.OUT";
        ui.PushFileAnswer(out);
        // One run outside the sweep, so the sweep's allocations are those of an export on a view
        // whose command table is already made.
        ASSERT_TRUE(w.view.Execute(e.command));  // as in the program, the command table is made
        const roadtest::SweepTally tally = roadtest::SweepFailingAllocations([&](long n) {
            ui.Clear();
            ui.PushFileAnswer(out);
            roadtest::WithFailingAllocation(n, [&] { return w.view.Execute(e.command); });
            const std::vector<MessageRecord> said = ui.Messages();
            // Each run must end with the cursor off, exactly one message and no output file
            // written.
            if (host.waiting != 0 || said.size() != 1 || FileExists(out)) return roadtest::Outcome::Wrong;
            // A message naming the converter means the export went on: the job file must then name
            // the output path.
            if (said[0].text.find(e.converter) != std::string::npos)
                return roadtest::ReadAll(job).find(out) != std::string::npos ? roadtest::Outcome::Completed
                                                                              : roadtest::Outcome::Wrong;
            return said[0].text == e.refusal ? roadtest::Outcome::Refused : roadtest::Outcome::Wrong;
        });
        EXPECT_TRUE(tally.Faultless()) << e.command << "\n" << tally.Summary();
        // More than 20 refusals must be seen for each export.
        EXPECT_GT(tally.once.refused, 20) << e.command << "\n" << tally.Summary();
    }
    // The static runner is reset here as well as in TearDown, once both exports are done.
    CTydView::SetDialogRunner(nullptr);
}

}  // namespace
}  // namespace wv
