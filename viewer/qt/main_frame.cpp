/*
 * Builds and runs the viewer's main window: menus, toolbar, status panes, the recent-file list and
 * the Qt dialogs behind the output commands' questions. Each action stores its command id as data
 * and as the object name "id<n>", which Action uses to find it. View commands call a member of the
 * view's logic and then ModeChanged, so the cursor and status follow. Output commands go through
 * m_prompts, which SetPrompts may replace. The recent list lives in an INI settings store and is
 * mirrored as menu items placed before a separator anchor.
 */
#include "viewer/qt/main_frame.h"

#include "platform/qt/command_gate.h"
#include "platform/qt/dialog_host.h"
#include "viewer/messages.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include <functional>

namespace wv {

namespace {

// Command ids of the menu and toolbar.
enum {
    // Action(id) finds actions by the object name built from these values, so two actions must not
    // share one. Recent-file items use their own range, built in UpdateRecentMenu.
    ID_FILE_OPEN = 57601,
    ID_APP_EXIT = 57665,
    ID_APP_ABOUT = 57664,
    ID_OUTPUT_QSONA = 32776,
    ID_OUTPUT_DXF = 32777,
    ID_ZOOM_IN = 32773,
    ID_ZOOM_OUT = 32774,
    ID_ZOOM_ALL = 32775,
    ID_LOW_TIDE = 32780,
    ID_SET_AREA = 32771,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
};

QString U(const char* utf8) { return QString::fromUtf8(utf8); }
QString U(const std::string& utf8) { return QString::fromStdString(utf8); }

// Each call opens the same user-scope INI store, keyed by the organisation text and the
// application title. Changing either text moves the stored recent files to a new place.
QSettings Settings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, U(viewer_text::kSettingsOrganisation),
                     U(viewer_text::kAppTitle));
}

// Toolbar pictures, drawn: the program's own bitmaps are not part of the port.
QIcon DrawnIcon(int id)
{
    // 16 by 16 matches the icon size the toolbar is given in BuildMenusAndBars. Ids with no case
    // below get a blank, transparent icon.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 1));
    switch (id) {
    case ID_ZOOM_IN:
    case ID_ZOOM_OUT:
        p.drawEllipse(1, 1, 9, 9);
        p.drawLine(9, 9, 14, 14);
        p.drawLine(3, 5, 8, 5);
        if (id == ID_ZOOM_IN) {
            // The vertical stroke turns the minus into a plus, which is the only difference
            // between the two zoom icons.
            p.drawLine(5, 3, 5, 8);
        }
        break;
    case ID_ZOOM_ALL:
        p.drawRect(1, 1, 13, 13);
        p.drawRect(4, 4, 7, 7);
        break;
    case ID_SET_AREA:
        p.setBrush(QColor(0, 160, 0));
        p.drawRect(2, 3, 11, 9);
        break;
    case ID_OUTPUT_QSONA:
    case ID_OUTPUT_DXF:
        p.drawRect(3, 1, 10, 13);
        p.drawText(QRect(3, 2, 10, 12), Qt::AlignCenter, id == ID_OUTPUT_QSONA ? "Q" : "D");
        break;
    default:
        break;
    }
    return QIcon(pm);
}

}  // namespace

// Gives nullopt when the dialog is cancelled or selects nothing, and otherwise the first selected
// file. For DXF, a name typed without an extension gains ".dxf". The Q-SONA save adds no suffix.
std::optional<std::string> QtOutputPrompts::AskSaveFile(SaveFileKind kind)
{
    QFileDialog dlg(m_parent);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    if (kind == SaveFileKind::Dxf) {
        dlg.setNameFilter(U(viewer_text::kDxfFilesFilter));
        dlg.setDefaultSuffix("dxf");
    } else {
        dlg.setNameFilter(U(viewer_text::kAllFilesFilter));
    }
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dlg.selectedFiles().first().toStdString();
}

// Qt stacks override cursors, so each BeginWait must be matched by exactly one EndWait; WaitCursor
// ensures this.
void QtOutputPrompts::BeginWait() { QApplication::setOverrideCursor(Qt::WaitCursor); }
void QtOutputPrompts::EndWait() { QApplication::restoreOverrideCursor(); }

// DialogHost shows dlg modally over the window. The result is true only when the dialog is
// accepted, and dlg's fields carry the user's choices back.
bool QtOutputPrompts::AskDxfOptions(CDxfOutputDlg& dlg)
{
    DialogHost host(dlg, m_parent);
    return host.exec() == QDialog::Accepted;
}

// The view is made before the menus because the view commands reach m_view->Logic(). LoadRecent
// runs after BuildMenusAndBars because UpdateRecentMenu needs m_fileMenu and m_recentAnchor.
CMainFrame::CMainFrame() : m_qtPrompts(this)
{
    m_prompts = &m_qtPrompts;
    m_view = new CReliefscopeView(m_doc, this);
    setCentralWidget(m_view);
    BuildMenusAndBars();
    connect(m_view, &CReliefscopeView::StatusChanged, this, &CMainFrame::UpdateStatus);
    LoadRecent();
    UpdateTitle();
    UpdateStatus();
    resize(900, 650);
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::BuildMenusAndBars()
{
    // Sets the action's text, its data id and its "id<n>" object name, then routes its trigger
    // through ConnectUserCommand. The command is moved into the connected lambda.
    auto add = [this](QMenu* menu, int id, const char* text, std::function<void()> command) {
        QAction* a = menu->addAction(U(text));
        a->setData(id);
        a->setObjectName(QString("id%1").arg(id));
        ConnectUserCommand(a, this, [command = std::move(command)] { command(); });
        return a;
    };
    CReliefscopeViewLogic& logic = m_view->Logic();
    // Calls the member on m_view->Logic() when triggered, not when built, then ModeChanged resyncs
    // the cursor and emits StatusChanged.
    auto viewCommand = [this](void (CReliefscopeViewLogic::*f)()) {
        return [this, f] {
            (m_view->Logic().*f)();
            m_view->ModeChanged();
        };
    };
    (void)logic;

    m_fileMenu = menuBar()->addMenu(U(viewer_text::kMenuFile));
    QAction* open = add(m_fileMenu, ID_FILE_OPEN, viewer_text::kMenuOpen, [this] { OnFileOpen(); });
    open->setShortcut(QKeySequence::Open);
    open->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    QMenu* output = m_fileMenu->addMenu(U(viewer_text::kMenuAreaOutput));
    QAction* qsona = add(output, ID_OUTPUT_QSONA, viewer_text::kMenuOutputQsona, [this] { OnOutputAreaFile(); });
    QAction* dxf = add(output, ID_OUTPUT_DXF, viewer_text::kMenuOutputDxf, [this] { OnOutput3dDxf(); });
    qsona->setIcon(DrawnIcon(ID_OUTPUT_QSONA));
    dxf->setIcon(DrawnIcon(ID_OUTPUT_DXF));
    m_fileMenu->addSeparator();
    // Recent items are inserted before this second separator, so they sit between the two
    // separators, above Exit.
    m_recentAnchor = m_fileMenu->addSeparator();
    add(m_fileMenu, ID_APP_EXIT, viewer_text::kMenuExit, [this] { close(); });

    QMenu* view = menuBar()->addMenu(U(viewer_text::kMenuView));
    QAction* zoomIn = add(view, ID_ZOOM_IN, viewer_text::kMenuZoomIn, viewCommand(&CReliefscopeViewLogic::OnZoomIn));
    QAction* zoomOut = add(view, ID_ZOOM_OUT, viewer_text::kMenuZoomOut, viewCommand(&CReliefscopeViewLogic::OnZoomOut));
    QAction* zoomAll = add(view, ID_ZOOM_ALL, viewer_text::kMenuZoomAll, viewCommand(&CReliefscopeViewLogic::OnZoomAll));
    QAction* lowTide = add(view, ID_LOW_TIDE, viewer_text::kMenuLowTide, viewCommand(&CReliefscopeViewLogic::OnLowTideLine));
    lowTide->setCheckable(true);
    // The check mark comes from the document each time the menu opens, so the action's own
    // toggling on a click never decides what is shown.
    connect(view, &QMenu::aboutToShow, this, [this, lowTide] { lowTide->setChecked(m_doc.LowTide()); });
    zoomIn->setIcon(DrawnIcon(ID_ZOOM_IN));
    zoomOut->setIcon(DrawnIcon(ID_ZOOM_OUT));
    zoomAll->setIcon(DrawnIcon(ID_ZOOM_ALL));
    view->addSeparator();

    m_toolBar = addToolBar(QString::fromUtf8(viewer_text::kToolBarTitle));
    // The bars had no menu of their own; the View menu shows and hides them.
    m_toolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    m_toolBar->setObjectName("toolbar128");
    m_toolBar->setIconSize(QSize(16, 16));
    // The bars' items follow the bars: they are checked anew whenever the menu opens.
    QAction* toolBarToggle = add(view, ID_VIEW_TOOLBAR, viewer_text::kMenuToolBar,
                                 [this] { m_toolBar->setVisible(m_toolBar->isHidden()); });
    QAction* statusToggle = add(view, ID_VIEW_STATUS_BAR, viewer_text::kMenuStatusBar,
                                [this] { statusBar()->setVisible(statusBar()->isHidden()); });
    // Both start checked. The aboutToShow handler below then reads the bars' real state, so a bar
    // hidden by other means still shows correctly.
    for (QAction* toggle : {toolBarToggle, statusToggle}) {
        toggle->setCheckable(true);
        toggle->setChecked(true);
    }
    connect(view, &QMenu::aboutToShow, this, [this, toolBarToggle, statusToggle] {
        toolBarToggle->setChecked(!m_toolBar->isHidden());
        statusToggle->setChecked(!statusBar()->isHidden());
    });

    QMenu* settings = menuBar()->addMenu(U(viewer_text::kMenuSettings));
    QAction* area = add(settings, ID_SET_AREA, viewer_text::kMenuSetArea, viewCommand(&CReliefscopeViewLogic::OnSetArea));
    area->setIcon(DrawnIcon(ID_SET_AREA));

    QMenu* help = menuBar()->addMenu(U(viewer_text::kMenuHelp));
    QAction* about = add(help, ID_APP_ABOUT, viewer_text::kMenuAbout, [this] { OnAppAbout(); });
    about->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));

    // The toolbar reuses the menu's QAction objects, so a button and its menu item share one
    // command and one check or enabled state.
    m_toolBar->addAction(open);
    m_toolBar->addAction(qsona);
    m_toolBar->addAction(dxf);
    m_toolBar->addSeparator();
    m_toolBar->addAction(area);
    m_toolBar->addSeparator();
    m_toolBar->addAction(about);
    m_toolBar->addSeparator();
    m_toolBar->addAction(zoomIn);
    m_toolBar->addAction(zoomOut);
    m_toolBar->addAction(zoomAll);

    // Panes 59144 (the mode prompt, stretching) and 59143 (the cursor position). The
    // keyboard-state panes (Kana, Caps, Num, Scroll) are not made: Linux gives no
    // portable way to read those states.
    m_promptPane = new QLabel(this);
    m_promptPane->setObjectName("pane59144");
    m_positionPane = new QLabel(this);
    m_positionPane->setObjectName("pane59143");
    // The minimum width is the width of the text PositionStatusText makes for a fixed sample
    // position, plus 8 pixels, so shorter texts do not shrink the pane.
    m_positionPane->setMinimumWidth(m_positionPane->fontMetrics().horizontalAdvance(
        U(PositionStatusText(35.999, 139.999))) + 8);
    // Stretch factor 1 gives the prompt pane the spare width. The position pane is permanent and
    // sits at the right.
    statusBar()->addWidget(m_promptPane, 1);
    statusBar()->addPermanentWidget(m_positionPane);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Under a modal window (a file dialog, the About box) the window stays.
    if (ModalWindowOpen()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

QAction* CMainFrame::Action(int id) const
{
    // findChild searches all descendants by object name and returns nullptr when no action has
    // that id. Recent-file items are found the same way.
    return findChild<QAction*>(QString("id%1").arg(id));
}

QString CMainFrame::PromptPaneText() const { return m_promptPane->text(); }
QString CMainFrame::PositionPaneText() const { return m_positionPane->text(); }

void CMainFrame::UpdateStatus()
{
    // Connected to the view's StatusChanged signal, so both panes are reread from the logic after
    // every mouse event or mode change.
    m_promptPane->setText(U(m_view->Logic().StatusPrompt()));
    m_positionPane->setText(U(m_view->Logic().StatusPosition()));
}

void CMainFrame::UpdateTitle()
{
    // The application's name first, then the document's (the frame style's prefix bit
    // is toggled).
    const std::string title = m_doc.GetPathName().empty() ? viewer_text::kUntitled : m_doc.GetTitle();
    // For example, a document whose GetTitle is "a.txt" gives the application title, then " - ",
    // then "a.txt".
    setWindowTitle(U(viewer_text::kAppTitle) + " - " + U(title));
}

bool CMainFrame::OpenFile(const std::string& path)
{
    // A file that fails to open is dropped from the recent list and the change is saved. The title
    // and view are not touched, so the previous document remains shown.
    if (!m_doc.OnOpenDocument(path)) {
        m_recent.Remove(path);
        SaveRecent();
        UpdateRecentMenu();
        return false;
    }
    m_recent.Add(path);
    SaveRecent();
    UpdateRecentMenu();
    UpdateTitle();
    // Fits the view to the new data. If the view is not visible yet, the fit waits for its
    // showEvent.
    m_view->OnInitialUpdate();
    return true;
}

void CMainFrame::OnFileOpen()
{
    const QString path = QFileDialog::getOpenFileName(this, QString(), QString(), U(viewer_text::kAllFilesFilter));
    // An empty path means the dialog was cancelled.
    if (!path.isEmpty()) {
        OpenFile(path.toStdString());
    }
}

void CMainFrame::OnOutputAreaFile()
{
    // The result is not used; each command has already shown its own message.
    wv::OnOutputAreaFile(m_doc, *m_prompts);
}

void CMainFrame::OnOutput3dDxf() { wv::OnOutput3dDxf(m_doc, *m_prompts); }

void CMainFrame::OnAppAbout()
{
    // Shows the text last given to SetVersion, which is empty until it is called.
    CAboutDlg dlg(m_version);
    DialogHost host(dlg, this);
    host.exec();
}

void CMainFrame::LoadRecent()
{
    QSettings s = Settings();
    std::vector<std::string> files;
    // Reads the keys File1 to File<kMax> under "Recent File List". A missing key reads as an empty
    // string, and all kMax entries go to Set.
    for (int i = 1; i <= RecentFiles::kMax; ++i) {
        files.push_back(s.value(QString("Recent File List/File%1").arg(i)).toString().toStdString());
    }
    m_recent.Set(files);
    UpdateRecentMenu();
}

void CMainFrame::SaveRecent()
{
    QSettings s = Settings();
    for (int i = 1; i <= RecentFiles::kMax; ++i) {
        const auto& f = m_recent.Files();
        const QString key = QString("Recent File List/File%1").arg(i);
        // Entries within the list's size are written, and keys past its end are removed, so a
        // shortened list leaves no stale entries behind.
        if (i <= static_cast<int>(f.size())) {
            s.setValue(key, U(f[static_cast<std::size_t>(i - 1)]));
        } else {
            s.remove(key);
        }
    }
}

void CMainFrame::UpdateRecentMenu()
{
    for (QAction* a : m_recentActions) {
        m_fileMenu->removeAction(a);
        // Deletion is deferred because this runs from OpenFile, which a recent item's own trigger
        // may have called; deleting that action immediately would happen inside its signal.
        a->deleteLater();
    }
    m_recentActions.clear();
    const auto& files = m_recent.Files();
    // An empty list gets a single disabled placeholder item, which the next call removes like any
    // other entry.
    if (files.empty()) {
        QAction* none = new QAction(U(viewer_text::kMenuRecentNone), m_fileMenu);
        none->setEnabled(false);
        m_fileMenu->insertAction(m_recentAnchor, none);
        m_recentActions.push_back(none);
        return;
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string path = files[i];
        // The "&" makes the index a mnemonic; the second file, for example, gets the label "&2
        // <path>". The path is captured by value, so the lambda holds its own copy.
        QAction* a = new QAction(QString("&%1 %2").arg(i + 1).arg(U(path)), m_fileMenu);
        a->setObjectName(QString("id%1").arg(57616 + static_cast<int>(i)));
        ConnectUserCommand(a, this, [this, path] { OpenFile(path); });
        m_fileMenu->insertAction(m_recentAnchor, a);
        m_recentActions.push_back(a);
    }
}

}  // namespace wv
