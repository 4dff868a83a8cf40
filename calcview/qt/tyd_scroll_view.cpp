/*
 * Connects a Qt scroll pane to a CTydView, which the pane creates on its initial update for a
 * CTydDoc document. Before drawing, mouse events and commands, the pane passes its client size and
 * scroll position to the view, so the view's coordinates match the widget. Mouse events and
 * commands then refresh the status bar's prompt and position panes, but only while this pane's
 * frame is the active MDI child. The pane keeps the main frame's result-view pointer and the
 * result list in step with activation and destruction. It also hosts the view's cursors, popups,
 * mark drawing, result-reading box, printing and preview; the modal loops there are guarded by a
 * weak pointer to m_alive.
 */
#include "calcview/qt/tyd_scroll_view.h"

#include "core/command_ids.h"
#include "core/shell_frame.h"
#include "calcdoc/calc_small_dlgs.h"
#include "calcdoc/qt/calc_dialogs_qt.h"
#include "platform/document.h"
#include "platform/frame.h"
#include "draw/mode_prompt.h"
#include "draw/qt/figure_printer.h"
#include "draw/qt/mode_cursor_qt.h"
#include "platform/files.h"
#include "platform/qt/printer_setup.h"
#include "platform/qt/qt_dc.h"
#include "platform/qt/qt_ui.h"
#include "platform/ui_service.h"

#include <QApplication>
#include <QCursor>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QWidget>

namespace wv {

namespace {

// The command id that OnCmdMsg handles as a direct print, beside print and preview.
constexpr int kDirectPrint = 57608;

CPoint ToPoint(CPointI p) { return CPoint{p.x, p.y}; }

}  // namespace

TydScrollView::TydScrollView() = default;

TydScrollView::~TydScrollView() {
    // The list must not read a view that is gone.
    if (CShellFrame* main = MainFrame(); main && main->m_pResultView == this) {
        PostToResultList(WM_RESULTLIST_CLOSE);
        main->m_pResultView = nullptr;
    }
    // m_view is destroyed after this body runs, so its host pointer is cleared first.
    if (m_view) m_view->SetHost(nullptr);
}

CShellFrame* TydScrollView::MainFrame() const { return CShellFrame::Of(this); }

// Nothing is posted when there is no main frame or no result list provider.
void TydScrollView::PostToResultList(unsigned message) {
    CShellFrame* main = MainFrame();
    if (ResultListProvider* list = main ? main->GetResultListProvider() : nullptr) list->Post(message);
}

QWidget* TydScrollView::Widget() const { return dynamic_cast<QWidget*>(GetHost()); }

QWidget* TydScrollView::DialogOwner() const {
    // The main window, not the view's own widget: a modal owned by a widget dies with it,
    // and a dialog on the stack would then be deleted a second time.
    QWidget* w = Widget();
    return w ? w->window() : nullptr;
}

// The size is passed before the scroll position. Every handler that reads coordinates calls this
// first.
void TydScrollView::Sync() {
    if (!m_view) return;
    const CSizeI c = GetClientSize();
    const CPointI s = GetScrollPosition();
    m_view->OnSize(c.cx, c.cy);
    m_view->OnScroll(s.x, s.y);
}

void TydScrollView::OnInitialUpdate() {
    auto* doc = dynamic_cast<CTydDoc*>(GetDocument());
    // For any other document m_view stays null, and every handler of this pane returns early.
    if (!doc) return;
    m_view = std::make_unique<CTydView>(*doc);
    m_view->SetHost(this);
    SetScrollSizes({30000, 30000}, {200, 200}, {50, 50});
    // A window not yet laid out has no size: the fit takes the size it will open with.
    if (GetClientSize().cx <= 0 || GetClientSize().cy <= 0) OnSize({640, 480});
    // The first Sync gives the view's fit the pane's size. The second makes the view match the
    // pane again after the view's own initial update.
    Sync();
    m_view->OnInitialUpdate();
    Sync();
}

void TydScrollView::OnActivateView(bool activate) {
    if (!m_view) return;
    m_view->OnActivateView(activate);
    CShellFrame* main = MainFrame();
    if (!activate || !main || main->m_pResultView == this) return;
    // The list reads the frame's result view as it opens, so this view takes that place
    // first: a list opened again shows this view's values, not the last window's.
    main->m_pResultView = this;
    if (ResultListProvider* list = main->GetResultListProvider()) {
        if (list->HasWindow())
            list->Post(m_view->m_bResultListOpen == 1 ? WM_RESULTLIST_REFRESH : WM_RESULTLIST_CLOSE);
        else if (m_view->m_bResultListOpen == 1)
            list->Reopen();
    }
}

void TydScrollView::OnDraw(QImage& image) {
    if (!m_view) return;
    Sync();
    CQtDC dc(&image);
    m_view->OnDraw(dc);
}

void TydScrollView::OnLButtonDown(unsigned flags, CPointI c) {
    if (!m_view) return;
    Sync();
    m_view->OnLButtonDown(flags, ToPoint(c));
    UpdatePanes();
}

void TydScrollView::OnLButtonUp(unsigned flags, CPointI c) {
    if (!m_view) return;
    Sync();
    m_view->OnLButtonUp(flags, ToPoint(c));
    UpdatePanes();
}

void TydScrollView::OnRButtonDown(unsigned flags, CPointI c) {
    if (!m_view) return;
    Sync();
    m_view->OnRButtonDown(flags, ToPoint(c));
    UpdatePanes();
}

void TydScrollView::OnMouseMove(unsigned flags, CPointI c) {
    if (!m_view) return;
    Sync();
    m_view->OnMouseMove(flags, ToPoint(c));
    UpdatePanes();
}

void TydScrollView::OnKeyDown(int key, unsigned) {
    if (!m_view) return;
    if (key == Qt::Key_Escape) key = 27;
    // Escape is passed as 27. When the view reports that it handled the key, the result list is
    // sent an escape message too.
    if (m_view->OnKeyUp(key)) PostToResultList(WM_RESULTLIST_ESCAPE);
}

bool TydScrollView::OnCmdMsg(int id, CCmdUI* ui) {
    if (!m_view) return false;
    Sync();
    // Print, direct print and preview are handled here, not by the view, and they are always
    // enabled in the update pass.
    if (id == ids::ID_FILE_PRINT || id == kDirectPrint || id == ids::ID_FILE_PRINT_PREVIEW) {
        if (ui) {
            ui->Enable(true);
            return true;
        }
        if (id == ids::ID_FILE_PRINT_PREVIEW)
            Preview();
        else
            Print(id == kDirectPrint);
        return true;
    }
    // A non-null ui means an update query, which the view answers. Otherwise the view executes the
    // command.
    if (ui) return m_view->Update(*ui);
    const bool done = m_view->Execute(id);
    // A command changes the prompt; the position pane shows where the mouse was last.
    UpdatePanes(false);
    return done;
}

void TydScrollView::UpdatePanes(bool position) {
    if (!m_view) return;
    auto* child = dynamic_cast<CMDIChildWnd*>(GetParentFrame());
    CShellFrame* main = MainFrame();
    // Another child frame being active leaves the status bar untouched. A false position keeps the
    // last position text.
    if (!main || main->MDIGetActive() != child) return;
    CStatusBar& bar = main->StatusBar();
    bar.SetPaneText(bar.CommandToIndex(ids::ID_SEPARATOR_PROMPT), m_view->PromptText());
    if (position) bar.SetPaneText(bar.CommandToIndex(ids::ID_INDICATOR_POSITION), m_view->PositionText());
}

void TydScrollView::Redraw() {
    // Every pane of the document shows the change.
    if (CDocument* doc = GetDocument()) {
        // If the pane has no document, only this pane is redrawn.
        for (CView* v : doc->GetViews()) v->RedrawAll();
    } else {
        CScrollView::RedrawAll();
    }
}

void TydScrollView::PostResultListRefresh() { PostToResultList(WM_RESULTLIST_REFRESH); }

void TydScrollView::ScrollTo(int x, int y) {
    ScrollToPosition({x, y});
    if (m_view) m_view->OnScroll(GetScrollPosition().x, GetScrollPosition().y);
}

// Marks are drawn straight into the window's current image; nullptr means there is no image yet.
// EndMarks drops the painter and invalidates the whole client area so the marks are shown.
CDC* TydScrollView::BeginMarks() {
    QImage& img = CurrentWindowImage();
    if (img.isNull()) return nullptr;
    m_marks = std::make_unique<CQtDC>(&img);
    return m_marks.get();
}

void TydScrollView::EndMarks() {
    m_marks.reset();
    const CSizeI c = GetClientSize();
    InvalidateClientRect(QRect(0, 0, c.cx, c.cy));
}

void TydScrollView::ShowPopup(const std::string& text, int x, int y) {
    QWidget* w = Widget();
    if (!w) return;
    const QWidget* area = w->findChild<QWidget*>("qt_scrollarea_viewport");
    // The popup is placed relative to the scroll area's viewport when one is found, offset by 10
    // pixels. A point (100, 50) opens at the viewport origin plus (110, 60).
    const QPoint origin = (area ? area : w)->mapToGlobal(QPoint(0, 0));
    ShowInformationPopup(w, QString::fromStdString(text), origin + QPoint(x + 10, y + 10));
}

void TydScrollView::ModeChanged(int mode) {
    if (QWidget* w = Widget()) {
        const QWidget* area = w->findChild<QWidget*>("qt_scrollarea_viewport");
        SetModeCursor(const_cast<QWidget*>(area ? area : w), mode);
    }
}

void TydScrollView::WaitCursor(bool on) {
    // Qt override cursors stack, so each call with true must be paired with one call with false.
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TydScrollView::ResultsLoading(bool on) {
    if (on) {
        m_waitDlg = std::make_unique<CResultReadingDlg>();
        m_waitBox = ShowResultReadingBox(*m_waitDlg, DialogOwner());
    } else {
        // The box is released before the dialog it was shown for.
        m_waitBox.reset();
        m_waitDlg.reset();
    }
}

bool TydScrollView::Print(bool direct) {
    if (!m_view || !m_view->PreparePrinting()) return false;
    // The dialogs below run event loops; the view ends the printing only if it is still
    // there afterwards.
    const std::weak_ptr<int> alive = m_alive;
    const CTydDoc& doc = m_view->Doc();
    bool done = false;
    QPrinter& printer = ProgramPrinter();
    // A direct print with no real printer writes a PDF. Otherwise the paper size and orientation
    // come from the document, and a non-direct print first asks through a print dialog limited to
    // page 1.
    if (direct && !HasRealPrinter(printer)) {
        // No printer here: the direct print writes the page as a PDF file.
        FileDialogOptions fileDialog;
        fileDialog.mode = FileDialogOptions::Mode::Save;
        fileDialog.title = "印刷";
        fileDialog.filters = {{"PDF (*.pdf)", "*.pdf"}};
        fileDialog.defaultExt = "pdf";
        fileDialog.initialFolder = FolderOf(doc.GetPathName());
        fileDialog.initialName = FileTitleOf(doc.GetPathName()) + ".pdf";
        fileDialog.overwritePrompt = true;
        std::string path;
        const bool chosen = Ui().FileDialog(fileDialog, path) && !path.empty();
        if (alive.expired()) return false;
        if (chosen) done = PrintToPdf(path);
    } else {
        ConfigureFigurePrinter(printer, doc.m_zmn.m_nPaperSize, doc.m_zmn.m_nPaperOrient);
        bool go = direct;
        if (!direct) {
            QPrintDialog dlg(&printer, DialogOwner());
            dlg.setMinMax(1, 1);
            go = dlg.exec() == QDialog::Accepted;
            if (alive.expired()) return false;
        }
        if (go) done = PrintFigureOnPrinter(printer, m_view->PrintRequest());
    }
    // This is reached after every cancelled or finished dialog while the pane still exists, so
    // each successful PreparePrinting is ended.
    m_view->EndPrinting();
    return done;
}

bool TydScrollView::PrintToPdf(const std::string& path) {
    std::string err;
    if (PrintFigureToPdf(path, m_view->PrintRequest(), &err)) return true;
    Ui().MessageBox(err, "印刷", MbButtons::Ok, MbIcon::Warning);
    return false;
}

bool TydScrollView::Preview() {
    if (!m_view || !m_view->PreparePrinting()) return false;
    const std::weak_ptr<int> alive = m_alive;
    {
        QPrintPreviewDialog dlg(&ProgramPrinter(), DialogOwner());
        ConnectFigurePreview(dlg, m_view->PrintRequest());
        dlg.exec();
    }
    if (alive.expired()) return false;
    m_view->EndPrinting();
    return true;
}

}  // namespace wv
