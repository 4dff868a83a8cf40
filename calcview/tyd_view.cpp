/*
 * Drives the calculation view. CTydView keeps the view state and passes each mouse event to the
 * first mode handler that accepts the current mouse mode. It reports back to its window through
 * m_host for redraws, scrolling, XOR marks, popups and mode changes. Menu commands come from one
 * command table built once from the command groups: Execute runs a row, and Update fills in its
 * menu state or a status pane text. After each event or command the mode is pushed to the base
 * data and the host, and a pending redraw is applied by scrolling and then repainting.
 */
#include "calcview/tyd_view.h"

#include "calc/calc_state.h"
#include "calc/result_loader.h"
#include "core/geometry.h"
#include "core/line.h"
#include "draw/mode_prompt.h"

#include <cmath>
#include <cstdio>

namespace wv {

namespace {

// One runner for the whole process, shared by every view. It stays empty until SetDialogRunner
// installs one.
DialogRunner& Runner() {
    static DialogRunner runner;
    return runner;
}

const CommandMap& Commands() {
    // Built once on first use from every command group in this order. Execute, Update and
    // CommandIds all read ids from this one map.
    static const CommandMap map = [] {
        CommandMap m;
        AddDisplayCommands(m);
        AddPlacementCommands(m);
        AddConditionCommands(m);
        AddContourCommands(m);
        AddDigitalMapCommands(m);
        AddExportCommands(m);
        AddFileCommands(m);
        return m;
    }();
    return map;
}

std::string Format(const char* fmt, double a, double b) {
    char buf[128];
    // snprintf cuts off output that is too long rather than writing past the 128-byte buffer.
    std::snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}

// The text of the height popup for one line of the project.
std::string LineHeightText(const CLineZokusei& line, const CSokuten& points) {
    char buf[96];
    // Kind 0 gives a fixed text. Kinds 1 and 3 give a fixed text for height types 1 and 2, and
    // otherwise the depths of their start and end survey points. Any other kind shows the line's
    // own depth.
    const int kind = line.GetKind();
    if (kind == 0) return "未定義";
    if (kind == 1 || kind == 3) {
        if (line.GetHeightType() == 1) return "境界有効";
        if (line.GetHeightType() == 2) return "境界無効";
        const double zs = points.GetAt(line.GetStartIndex()).GetDepth();
        const double ze = points.GetAt(line.GetEndIndex()).GetDepth();
        // Ends 0.01 m or more apart print as a range, lower depth first: depths 2.34 and 1.0 give
        // "1.0m～2.3m". Closer ends print the start depth alone.
        if (std::fabs(zs - ze) >= 0.01)
            std::snprintf(buf, sizeof buf, "%.1fm～%.1fm", std::min(zs, ze), std::max(zs, ze));
        else
            std::snprintf(buf, sizeof buf, "%.1fm", zs);
        return buf;
    }
    std::snprintf(buf, sizeof buf, "%.1fm", line.GetDepth());
    return buf;
}

}  // namespace

// Replaces the runner for every view at once, since there is only one.
void CTydView::SetDialogRunner(DialogRunner runner) { Runner() = std::move(runner); }

// Without a runner every dialog counts as cancelled, so callers take their cancel path.
int CTydView::RunDialog(CDialogModel& dlg) { return Runner() ? Runner()(dlg) : IDCANCEL; }

CTydView::CTydView(CTydDoc& doc) : CTydViewData(doc), m_slot(std::make_unique<CWaveCalcSlot>()) {
    // Order matters: HandlerFor returns the first handler whose Handles accepts the mode.
    m_handlers.push_back(MakeZoomHandler());
    m_handlers.push_back(MakeAreaHandler());
    m_handlers.push_back(MakeContourHandler());
    m_handlers.push_back(MakeMarkHandler());
    m_handlers.push_back(MakePlacementHandler());
}

// Runs the same cleanup as OnDestroy; resetting an already empty unique_ptr does nothing.
CTydView::~CTydView() { OnDestroy(); }

void CTydView::OnInitialUpdate() {
    // With free rotation, the coordinate system takes the angle saved in the document.
    if (Doc().m_info.m_bFreeRotation != 0) m_view.coord.SetAngle(Doc().m_zmn.m_dRotation);
    // The document's angle follows its waves from the start, as each drawing sets it: a
    // window whose first paint did not come (memory ran out in Qt's painting) keeps and
    // saves the angle it is to show.
    else Doc().m_zmn.m_dRotation = -GetWaveDirAngle(Doc());
    OnViewWhole();
}

void CTydView::OnSize(int cx, int cy) {
    // Kept with the scroll offsets so that client points can be turned into view points.
    m_view.clientW = cx;
    m_view.clientH = cy;
}

void CTydView::OnScroll(int x, int y) {
    m_view.scrollX = x;
    m_view.scrollY = y;
}

void CTydView::OnActivateView(bool activate) {
    // The polygon belongs to the view it was drawn in; another view would draw and
    // close it in its own coordinates.
    if (activate) g_pAreaPolygon.reset();
}

void CTydView::OnDestroy() {
    // A run that goes on without this window keeps its holder alive until it ends (the
    // slot hands it to CCalThreads::KeepUntilFinished); an ended one goes now.
    m_slot.reset();
}

void CTydView::SetMouseMode(int mode) {
    const int cur = m_view.mode;
    // Entering mode 10 or 20 from any other mode remembers the mode being left. Switching between
    // 10 and 20 keeps the first saved mode: going 5 → 10 saves 5, and a later 10 → 20 still holds
    // 5.
    if ((mode == 10 || mode == 20) && cur != 10 && cur != 20) m_view.savedMode = cur;
    // A mode change always drops the current selection.
    m_view.selIndex = -1;
    m_view.mode = mode;
    SyncMode();
}

void CTydView::SyncMode() {
    // Called after every event and command, because handlers work on *this and may change
    // m_view.mode themselves.
    CTydViewData::SetMouseMode(m_view.mode);
    if (m_host) m_host->ModeChanged(m_view.mode);
}

ModeHandler* CTydView::HandlerFor(int mode) const {
    for (const auto& h : m_handlers)
        if (h->Handles(mode)) return h.get();
    return nullptr;
}

DrawContext CTydView::Context() const {
    // Adds the document and the land-fill flag on top of the view state's own context.
    DrawContext c = m_view.Context();
    c.doc = &Doc();
    c.landFill = m_bLandFill;
    return c;
}

CPointD CTydView::ClientToWorld(CPoint c) const {
    double x = 0.0, y = 0.0;
    // The scroll offset is added before conversion: client (10,20) scrolled by (100,0) converts
    // view point (110,20).
    m_view.coord.ViewPointToWorld(c.x + m_view.scrollX, c.y + m_view.scrollY, &x, &y);
    return CPointD(x, y);
}

CPointD CTydView::WorldToMesh(CPointD w) const {
    // The view angle goes from degrees to radians, and the world point is mapped about the
    // calculation area's origin with that angle's cosine and sine. PositionText divides the result
    // by the mesh size.
    const double a = Angle() * kPi / 180.0;
    const CPointD o = Doc().m_calcArea.GetOrigin();
    double u = 0.0, v = 0.0;
    WorldToScreen(w.m_dX, w.m_dY, o.m_dX, o.m_dY, std::cos(a), std::sin(a), 1.0, 0.0, 0.0, &u, &v);
    return CPointD(u, v);
}

void CTydView::WithMarks(const std::function<void(CDC&)>& draw) {
    // Draws only when there is a host and it yields a DC. EndMarks follows only a BeginMarks that
    // succeeded.
    if (!m_host) return;
    CDC* dc = m_host->BeginMarks();
    if (!dc) return;
    draw(*dc);
    m_host->EndMarks();
}

void CTydView::RedrawAll() {
    if (m_host) m_host->Redraw();
}

void CTydView::PostResultListRefresh() {
    if (m_host) m_host->PostResultListRefresh();
}

void CTydView::ApplyViewChange() {
    // Clears the pending flag, then scrolls before repainting so that the paint uses the new
    // offsets.
    m_view.redraw = false;
    if (m_host) {
        m_host->ScrollTo(m_view.scrollX, m_view.scrollY);
        m_host->Redraw();
    }
}

// ---- mouse -------------------------------------------------------------------------

void CTydView::OnLButtonDown(unsigned flags, CPoint c) {
    // Stored in view coordinates (client plus scroll) for the position pane and for zooming.
    m_ptMouse = CPointD(c.x + m_view.scrollX, c.y + m_view.scrollY);
    const CPointD w = ClientToWorld(c);
    // Exactly left button plus Ctrl, with no other flag, shows the height of the nearest line
    // instead of reaching the mode handler. If no line is found, no popup appears.
    if (flags == (kMouseLeft | kMouseCtrl)) {
        const int s = g_lines.FindNearest(w.m_dX, w.m_dY);
        if (s >= 0 && m_host) m_host->ShowPopup(LineHeightText(g_lines.GetAt(s), g_surveyPoints), c.x, c.y);
        return;
    }
    if (ModeHandler* h = HandlerFor(m_view.mode)) h->LButtonDown(*this, w, c);
    SyncMode();
    if (m_view.TakeRedraw()) ApplyViewChange();
}

void CTydView::OnMouseMove(unsigned, CPoint c) {
    m_ptMouse = CPointD(c.x + m_view.scrollX, c.y + m_view.scrollY);
    ModeHandler* h = HandlerFor(m_view.mode);
    // When there is no handler, or it does not consume the move, the generic drag frame is drawn
    // as marks. The mode is synced again only if the frame drawing changed it.
    if (!h || !h->MouseMove(*this, c)) {
        const int before = m_view.mode;
        CDC* dc = m_host ? m_host->BeginMarks() : nullptr;
        DrawDragFrame(dc, c.x, c.y, m_view.mode, m_view.rcDrag, m_view.rcDragLast);
        if (dc) m_host->EndMarks();
        if (m_view.mode != before) SyncMode();
    }
}

void CTydView::OnLButtonUp(unsigned, CPoint c) {
    m_ptMouse = CPointD(c.x + m_view.scrollX, c.y + m_view.scrollY);
    // Normalized so that a drag toward the top-left still gives handlers a positive width and
    // height.
    m_view.rcDrag.NormalizeRect();
    ModeHandler* h = HandlerFor(m_view.mode);
    // A release that no handler consumes zooms at the release point, in view coordinates.
    if (!h || !h->LButtonUp(*this, c)) ZoomAtPoint(m_view, m_ptMouse.m_dX, m_ptMouse.m_dY);
    SyncMode();
    if (m_view.TakeRedraw()) ApplyViewChange();
}

void CTydView::OnRButtonDown(unsigned, CPoint c) {
    m_ptMouse = CPointD(c.x + m_view.scrollX, c.y + m_view.scrollY);
    ModeHandler* h = HandlerFor(m_view.mode);
    // A right click that no handler consumes resets the mode, the saved mode and the first point
    // to their idle values, then repaints.
    if (!h || !h->RButtonDown(*this)) {
        m_view.mode = 0;
        m_view.savedMode = 0;
        m_view.point1 = -1;
        RedrawAll();
    }
    SyncMode();
    if (m_view.TakeRedraw()) ApplyViewChange();
}

bool CTydView::OnKeyUp(int key) {
    // Reports the key as handled only for key 27 while the result list flag equals 1.
    return key == 27 && m_bResultListOpen == 1;
}

// ---- status texts ------------------------------------------------------------------

std::string CTydView::PositionText() const {
    double x = m_ptMouse.m_dX, y = m_ptMouse.m_dY;
    // The last mouse point, held in view coordinates, is converted in place to world coordinates.
    m_view.coord.ViewToWorld(&x, &y);
    const CTydDoc& doc = Doc();
    // Before a calculation state is set, only the coordinates are shown.
    if (doc.m_info.m_nCalcState == 0) return Format("%12.3lf/%1.3lf", x, y);
    const CPointD m = WorldToMesh(CPointD(x, y));
    const double size = doc.m_mesh.GetMeshSize();
    if (size > 0.0) {
        // Adding 0.501 rounds to a node slightly before the halfway point. With mesh size 10,
        // 24.99 gives 2.499 + 0.501 = 3.0, so row 3; 24.98 gives 2.999, so row 2.
        const int row = static_cast<int>(std::floor(m.m_dY / size + 0.501));
        const int col = static_cast<int>(std::floor(m.m_dX / size + 0.501));
        const int node = doc.m_mesh.GetNodeIndex(row, col);
        if (node >= 0) {
            const double d = doc.m_mesh.GetAt(node).GetDepth();
            // Depths below -9990 skip the height. Otherwise the third value shown is the base
            // level minus the depth.
            if (d >= -9990.0) {
                char buf[160];
                std::snprintf(buf, sizeof buf, "%1.3lf/%1.3lf/%1.1f", x, y, doc.m_mesh.GetBaseLevel() - d);
                return buf;
            }
        }
    }
    return Format("%12.3lf/%1.3lf", x, y);
}

std::string CTydView::PromptText() const {
    // Only mode 82 gets a computed prompt: the node count of the dragged rectangle.
    if (m_view.mode != 82) return ModePromptText(m_view.mode);
    CRect rc = m_view.rcDrag;
    rc.NormalizeRect();
    const double s = Doc().m_calcArea.GetMeshSize() * m_view.coord.GetScale();
    long long count = 0;
    // A mesh size or scale of 0 has no node count: the prompt says 0 rather than divide.
    if (s > 0.0 && std::isfinite(s)) {
        // The rectangle in pixels is divided by the mesh size in pixels, rounded, plus one node at
        // the far edge. A 100×50 rectangle with s = 10 gives 11 × 6 = 66.
        const long long nx = static_cast<long long>(static_cast<double>(rc.Width()) / s + 0.5) + 1;
        const long long ny = static_cast<long long>(static_cast<double>(rc.Height()) / s + 0.5) + 1;
        count = nx * ny;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "メッシュ数：%lld", count);
    return buf;
}

// ---- commands ----------------------------------------------------------------------

const std::vector<int>& CTydView::CommandIds() {
    static const std::vector<int> ids = [] {
        // Ids are collected once, in the map's iteration order.
        std::vector<int> v;
        for (const auto& [id, row] : Commands()) v.push_back(id);
        return v;
    }();
    return ids;
}

bool CTydView::Execute(int id) {
    const auto it = Commands().find(id);
    // An unknown id returns false so the caller can route the command elsewhere. A command that
    // runs gets the same mode sync and redraw as a mouse event.
    if (it == Commands().end()) return false;
    it->second.run(*this);
    SyncMode();
    if (m_view.TakeRedraw()) ApplyViewChange();
    return true;
}

bool CTydView::Update(CCmdUI& ui) {
    // Two status panes are answered before the command table is searched: the mode prompt and pane
    // 59143, which gets the position text.
    if (ui.m_nID == kModePromptPaneId) {
        ui.SetText(PromptText());
        ui.Enable(true);
        return true;
    }
    if (ui.m_nID == 59143) {
        ui.SetText(PositionText());
        ui.Enable(true);
        return true;
    }
    const auto it = Commands().find(ui.m_nID);
    if (it == Commands().end()) return false;
    // Every known command starts enabled; its update function, if it has one, may change that.
    ui.Enable(true);
    if (it->second.update) it->second.update(*this, ui);
    return true;
}

// True for any loading outcome other than kResultsNotLoaded.
bool CTydView::ResultsLoadable() { return LoadCalcResults(Doc(), *this, Frame()) != kResultsNotLoaded; }

void CTydView::ResultsReading(bool reading) {
    if (m_host) m_host->ResultsLoading(reading);
}

}  // namespace wv
