// Contour commands: the depth and result contour figures through the contour conditions
// dialog, the editing modes of the result contours (insertion, labels, run and area
// deletion) and the height check.
#include "calcview/tyd_view.h"

#include "calc/contour_run.h"
#include "calcdoc/contour_cond_dlg.h"
#include "calcdoc/height_check_dlg.h"

#include <cmath>
#include <new>
#include <utility>
#include <vector>

namespace wv {

namespace {

// Copies the stored arbitrary levels into a vector for the dialog. It stops at the smaller of the
// declared count and the count actually held, and it returns an empty vector when there is no
// level array: a count of 5 with 3 held gives 3 values.
std::vector<double> LevelsOf(const CContPara& p) {
    std::vector<double> v;
    const double* l = p.GetLevels();
    for (int i = 0; l && i < p.GetLevelCount() && static_cast<std::size_t>(i) < p.GetLevelsHeld(); ++i)
        v.push_back(l[i]);
    return v;
}

// Writes the dialog's display range, interval and arbitrary levels into the parameters. The level
// count and the array both come from the same vector, and the count is set first.
void StoreLevels(CContPara& p, const CContourCondDlg& dlg) {
    p.SetFrom(dlg.m_dDispFrom);
    p.SetTo(dlg.m_dDispTo);
    p.SetInterval(dlg.m_dInterval);
    p.SetLevelCount(static_cast<int>(dlg.m_levels.size()));
    p.SetLevels(dlg.m_levels.data());
}

// Both round outward to two decimals, so the calculated range encloses every value: 3.456 goes
// down to 3.45 and up to 3.46, and -0.123 goes down to -0.13.
double Down2(double v) { return std::floor(v * 100.0) / 100.0; }
double Up2(double v) { return std::ceil(v * 100.0) / 100.0; }

void OnDepthContours(CTydView& v) {
    CTydDoc& doc = v.Doc();
    // Depth contours are refused while the calculation state is 0.
    if (doc.m_info.m_nCalcState == 0) return;
    CContourCondDlg dlg;
    dlg.m_bContRangeRows = 0;
    dlg.m_strDispLabel = "表示範囲(m)";
    dlg.m_strCalcLabel = "計算範囲(m)";
    dlg.m_strIntervalLabel = "表示間隔(m)";
    dlg.m_strLevelLabel = "任意表示(m)";
    const double hi = Up2(doc.m_mesh.GetMaxDepth());
    dlg.m_dCalcFrom = Down2(doc.m_mesh.GetMinDepth());
    dlg.m_dCalcTo = hi;
    const CContPara& para = doc.m_contPara;
    // A stored display range counts only if either end reaches 0.01. Otherwise the dialog opens
    // from 0 up to the rounded maximum depth.
    const bool stored = para.GetFrom() >= 0.01 || para.GetTo() >= 0.01;
    dlg.m_dDispFrom = stored ? para.GetFrom() : 0.0;
    dlg.m_dDispTo = stored ? para.GetTo() : hi;
    dlg.m_dInterval = para.GetInterval();
    dlg.m_levels = LevelsOf(para);
    if (CTydView::RunDialog(dlg) != IDOK) return;
    // The levels and the figure stay aside until the new contours stand: memory that runs
    // out while they are traced puts them back.
    CContPara levels = doc.m_contPara;
    CHCheckPoint points = doc.m_hcheckPoints;
    CHCheckLine lines = doc.m_hcheckLines;
    int r = -1;
    try {
        StoreLevels(doc.m_contPara, dlg);
        if (v.Host()) v.Host()->WaitCursor(true);
        r = MakeDepthContours(v);
    } catch (const std::bad_alloc&) {
        // Each saved copy is moved back before the rethrow. The wait cursor is released here
        // because the rethrow skips the release below.
        doc.m_contPara = std::move(levels);
        doc.m_hcheckPoints = std::move(points);
        doc.m_hcheckLines = std::move(lines);
        if (v.Host()) v.Host()->WaitCursor(false);
        throw;
    }
    if (v.Host()) v.Host()->WaitCursor(false);
    // A negative result leaves the document unmarked and not redrawn, though the new levels stay
    // stored.
    if (r >= 0) {
        v.SetModified();
        doc.m_zmn.m_bCheckContour = 1;
        v.RedrawAll();
    }
}

void OnResultContours(CTydView& v) {
    if (!v.ResultsLoadable()) return;
    CTydDoc& doc = v.Doc();
    // The value type selects both the parameter set and the label positions. Types 1 and 3 get
    // labels without the metre unit.
    const int t = doc.m_zmn.m_nValueType;
    CContourCondDlg dlg;
    dlg.m_bContRangeRows = 1;
    const char* unit = (t == 1 || t == 3) ? "" : "(m)";
    dlg.m_strDispLabel = std::string("表示範囲") + unit;
    dlg.m_strCalcLabel = std::string("計算範囲") + unit;
    dlg.m_strContLabel = std::string("ｺﾝﾀｰ範囲") + unit;
    dlg.m_strColorLabel = std::string("色の範囲") + unit;
    dlg.m_strIntervalLabel = std::string("表示間隔") + unit;
    dlg.m_strLevelLabel = std::string("任意表示") + unit;
    const double lo = Down2(doc.m_mesh.GetMinValue(t));
    const double hi = Up2(doc.m_mesh.GetMaxValue(t));
    dlg.m_dCalcFrom = lo;
    dlg.m_dCalcTo = hi;
    // This is a reference into the document, so the edits inside the try change the stored
    // parameters directly. Only the copy taken after the dialog can restore them.
    CContPara& para = doc.m_contParaFig[static_cast<std::size_t>(t)];
    const bool stored = para.GetFrom() >= 0.01 || para.GetTo() >= 0.01;
    dlg.m_dDispFrom = stored ? para.GetFrom() : 0.0;
    dlg.m_dDispTo = stored ? para.GetTo() : hi;
    // The contour range shows the lowest and highest levels present in the current figure, or 0 to
    // 0 when it has none.
    const std::vector<double> present = CHeightCheckDlg::PresentLevels(doc.m_contGroup);
    dlg.m_dContFrom = present.empty() ? 0.0 : present.front();
    dlg.m_dContTo = present.empty() ? 0.0 : present.back();
    // The colour range uses the same 0.01 rule, but its default is the calculated range, not 0 to
    // the maximum.
    const bool colour = para.GetColorFrom() >= 0.01 || para.GetColorTo() >= 0.01;
    dlg.m_dColorFrom = colour ? para.GetColorFrom() : lo;
    dlg.m_dColorTo = colour ? para.GetColorTo() : hi;
    dlg.m_dInterval = para.GetInterval();
    dlg.m_levels = LevelsOf(para);
    if (CTydView::RunDialog(dlg) != IDOK) return;
    // As the depth contours: the levels, the places of the labels and the figure stay aside
    // until the new contours stand, and memory that runs out on the way puts them back.
    CContPara levels = para;
    CContHgtPos labels = doc.m_labelPos[static_cast<std::size_t>(t)];
    CContGroup figure = doc.m_contGroup;
    int r = -1;
    try {
        para.SetDefined(1);
        StoreLevels(para, dlg);
        para.SetColorFrom(dlg.m_dColorFrom);
        para.SetColorTo(dlg.m_dColorTo);
        if (v.Host()) v.Host()->WaitCursor(true);
        // The label places are collected before the contours are remade. They are applied again
        // only when the making succeeded.
        doc.CollectContHgtPos(t);
        r = MakeResultContours(v, t);
        if (r >= 0) doc.ApplyContHgtPos(t);
    } catch (const std::bad_alloc&) {
        para = std::move(levels);
        doc.m_labelPos[static_cast<std::size_t>(t)] = std::move(labels);
        doc.m_contGroup = std::move(figure);
        if (v.Host()) v.Host()->WaitCursor(false);
        throw;
    }
    if (v.Host()) v.Host()->WaitCursor(false);
    if (r >= 0) {
        v.SetModified();
        // Adding 2 turns 0 into 2 and 1 into 3, so the result contours are shown beside any height
        // map. A mask of 2 or 3 is left as it is.
        if (doc.m_zmn.m_nFigureMask < 2) doc.m_zmn.m_nFigureMask += 2;
        v.RedrawAll();
    }
}

// The editing commands act only while contours are shown and there are some.
bool ContoursEditable(const CTydView& v) {
    const CTydDoc& d = v.Doc();
    // A figure mask above 1 means the result contours are shown.
    return d.m_zmn.m_nFigureMask > 1 && d.m_contGroup.GetCount() > 0;
}

}  // namespace

void AddContourCommands(CommandMap& m) {
    m[32831] = {[](CTydView& v) { OnDepthContours(v); }, {}};
    m[32842] = {[](CTydView& v) { OnResultContours(v); }, {}};
    // The height check sets mode 114 while its modal dialog runs, then returns to mode 0. It
    // redraws at both steps, so the mode's drawing appears and goes away again.
    m[32847] = {[](CTydView& v) {
                    if (!ContoursEditable(v)) return;
                    v.SetMouseMode(114);
                    v.RedrawAll();
                    CHeightCheckDlg dlg(v);
                    CTydView::RunDialog(dlg);
                    v.SetMouseMode(0);
                    v.RedrawAll();
                },
                {}};
    m[32843] = {[](CTydView& v) { if (ContoursEditable(v)) v.SetMouseMode(105); }, {}};
    m[32844] = {[](CTydView& v) { if (ContoursEditable(v)) v.SetMouseMode(106); }, {}};
    m[32845] = {[](CTydView& v) { if (ContoursEditable(v)) v.SetMouseMode(107); }, {}};
    m[32846] = {[](CTydView& v) {
                    if (!ContoursEditable(v)) return;
                    v.SetMouseMode(108);
                    // The area deletion clears any earlier polygon, so the new mode starts a fresh
                    // one.
                    g_pAreaPolygon.reset();
                },
                {}};
}

}  // namespace wv
