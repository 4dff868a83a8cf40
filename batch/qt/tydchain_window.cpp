#include "batch/qt/tydchain_window.h"

#include "batch/batch_messages.h"
#include "platform/qt/command_gate.h"
#include "platform/qt/new_child.h"
#include "platform/ui_service.h"

#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <new>
#include <vector>

namespace wv {

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }
QString U(const std::string& utf8) { return QString::fromStdString(utf8); }

// Column headings and widths of the list.
struct Column {
    const char* heading;
    int width;
};
constexpr Column kColumns[] = {{batchmsg::kColumnFile, 100}, {batchmsg::kColumnTitle, 350}, {batchmsg::kColumnState, 70}};

}  // namespace

CTydchainWindow::CTydchainWindow(CBatchQueue::Solver solver, QWidget* parent)
    : QMainWindow(parent), m_queue(*this, std::move(solver)) {
    setWindowTitle(U(batchmsg::kDocTitle) + " - " + U(batchmsg::kAppTitle));
    setAcceptDrops(true);

    m_list = new QTreeWidget(this);
    m_list->setColumnCount(3);
    QStringList headings;
    for (const Column& c : kColumns) headings << U(c.heading);
    m_list->setHeaderLabels(headings);
    for (int i = 0; i < 3; ++i) {
        m_list->setColumnWidth(i, kColumns[i].width);
        m_list->headerItem()->setTextAlignment(i, Qt::AlignLeft | Qt::AlignVCenter);
    }
    m_list->header()->setStretchLastSection(false);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    setCentralWidget(m_list);

    QMenu* file = menuBar()->addMenu(U(batchmsg::kMenuFile));
    AddCommand(file, ID_BATCH_OPEN, batchmsg::kCmdOpen, &CTydchainWindow::OnBatchOpen)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    file->addSeparator();
    AddCommand(file, ID_BATCH_DELETE, batchmsg::kCmdDelete, &CTydchainWindow::OnDelete);
    AddCommand(file, ID_BATCH_DELETE_ALL, batchmsg::kCmdDeleteAll, &CTydchainWindow::OnDeleteAll);
    file->addSeparator();
    AddCommand(file, ID_BATCH_START, batchmsg::kCmdStart, &CTydchainWindow::OnBatchStart);
    QMenu* help = menuBar()->addMenu(U(batchmsg::kMenuHelp));
    AddCommand(help, ID_APP_ABOUT, batchmsg::kCmdAbout, &CTydchainWindow::OnAbout);

    for (const char* state : {batchmsg::kStateWaiting, batchmsg::kStateRunning, batchmsg::kStateFinished, batchmsg::kStateAborted})
        m_states.emplace_back(state, U(state));

    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CTydchainWindow::OnBatchTimer);

    // The solver's progress window holds the program modal while it runs, and Qt would
    // drop the window manager's close meanwhile: closeEvent hears it and refuses it.
    OnWindowManagerClose(this, [this] { close(); });

    m_openDialog = [this] {
        return QFileDialog::getOpenFileNames(this, U(batchmsg::kOpenDialogTitle), QString(), U(batchmsg::kOpenFilter));
    };

    // The list fits its three columns.
    int width = 0;
    for (const Column& c : kColumns) width += c.width;
    resize(width + 40, 320);
}

CTydchainWindow::~CTydchainWindow() { m_timer.stop(); }

QAction* CTydchainWindow::AddCommand(QMenu* menu, int id, const char* text, void (CTydchainWindow::*slot)()) {
    QAction* action = menu->addAction(U(text));
    action->setData(id);
    ConnectUserCommand(action, this, [this, slot] { (this->*slot)(); });
    return action;
}

QAction* CTydchainWindow::Command(int id) const {
    for (QAction* a : findChildren<QAction*>())
        if (a->data().toInt() == id) return a;
    return nullptr;
}

void CTydchainWindow::OpenFiles(const QStringList& paths) {
    std::vector<std::string> list;
    for (const QString& p : paths) list.push_back(p.toStdString());
    OpenFiles(list);
}

void CTydchainWindow::OpenFiles(const std::vector<std::string>& paths) {
    if (m_queue.IsSolverRunning()) return;
    m_queue.OnBatchOpen(paths);
}

void CTydchainWindow::OnBatchOpen() {
    if (m_queue.IsSolverRunning()) return;
    const QStringList paths = m_openDialog();
    if (!paths.isEmpty()) OpenFiles(paths);
}

void CTydchainWindow::OnDelete() {
    if (m_queue.IsSolverRunning()) return;
    int row = -1;
    for (int i = 0; i < m_list->topLevelItemCount() && row < 0; ++i)
        if (m_list->topLevelItem(i)->isSelected()) row = i;
    m_queue.OnDelete(row);
}

void CTydchainWindow::OnDeleteAll() {
    if (m_queue.IsSolverRunning()) return;
    m_queue.OnDeleteAll();
}

void CTydchainWindow::OnBatchStart() {
    if (m_queue.IsSolverRunning()) return;
    m_queue.OnBatchStart();
    if (m_queue.IsBatchRunning()) ArmAfterStep(BatchStep::Next);
}

void CTydchainWindow::OnBatchTimer() { ArmAfterStep(m_queue.RunNextBatchEntry()); }

void CTydchainWindow::ArmAfterStep(BatchStep step) {
    for (;;) {
        try {
            switch (step) {
                case BatchStep::Next: m_timer.start(0); break;
                case BatchStep::Retry: m_timer.start(CBatchQueue::kBusyRetryMs); break;
                case BatchStep::Off: m_timer.stop(); break;
                case BatchStep::Refused: break;  // the step that runs re-arms when it returns
            }
            return;
        } catch (const std::bad_alloc&) {
        }
        // A batch on with no step to come would hold its claim for good. The next step,
        // which the timer cannot bring, is taken here, the one before it having returned:
        // it runs its entry or refuses it for want of memory, and the batch's last step
        // ends the batch as it always does.
        if (step != BatchStep::Next) {
            m_queue.StopForWantOfMemory();
            return;
        }
        step = m_queue.RunNextBatchEntry();
    }
}

std::string CTydchainWindow::AboutVersionText() const { return std::string(batchmsg::kVersionPrefix) + m_version; }

void CTydchainWindow::OnAbout() {
    // The box and each of its widgets are made whole before they are given their parent
    // (NewChild): one whose making runs out of memory leaves nothing behind in its parent.
    QDialog box;
    box.setParent(this, box.windowFlags());
    box.setWindowTitle(U(batchmsg::kAboutTitle));
    // Made alone too: the box holds its layout from the first step of setLayout on.
    box.setLayout(new QVBoxLayout);
    QLayout* layout = box.layout();
    layout->addWidget(NewChild<QLabel>(&box, U(batchmsg::kAppTitle)));
    auto* version = NewChild<QLabel>(&box, U(AboutVersionText()));
    version->setObjectName("version");
    layout->addWidget(version);
    auto* buttons = NewChild<QDialogButtonBox>(&box, QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    layout->addWidget(buttons);
    box.exec();
}

void CTydchainWindow::closeEvent(QCloseEvent* event) {
    // The solver runs inside this window's step and its request block lives here. The
    // refusal is said once: a close asked again while its message shows is let be.
    if (m_queue.IsSolverRunning()) {
        event->ignore();
        if (m_refusingClose) return;
        m_refusingClose = true;
        Ui().MessageBox(batchmsg::kCannotClose, batchmsg::kCloseCaption, MbButtons::Ok, MbIcon::Warning);
        m_refusingClose = false;
        return;
    }
    // Under another modal window (a question, the file dialog) the window stays.
    if (ModalWindowOpen()) {
        event->ignore();
        return;
    }
    m_timer.stop();
    event->accept();
}

void CTydchainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CTydchainWindow::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    event->acceptProposedAction();
    OpenFiles(paths);
}

QString CTydchainWindow::StateText(const std::string& state) const {
    for (const auto& [utf8, text] : m_states)
        if (state == utf8) return text;
    return U(state);
}

void CTydchainWindow::InsertRow(int row, const std::string& file, const std::string& title, const std::string& state) {
    InsertRows(row, {BatchRowText{file, title}}, state);
}

void CTydchainWindow::InsertRows(int row, const std::vector<BatchRowText>& rows, const std::string& state) {
    // Every item is made whole before the list takes any, and the list takes them in one
    // insertion: memory that runs out leaves it as it was.
    QList<QTreeWidgetItem*> items;
    try {
        const QString stateText = StateText(state);
        for (const BatchRowText& r : rows) {
            // Each text appended: a braced list's storage is not checked for failure.
            QStringList texts;
            texts.append(U(r.file));
            texts.append(U(r.title));
            texts.append(stateText);
            items.append(nullptr);
            items.back() = new QTreeWidgetItem(texts);
        }
    } catch (const std::bad_alloc&) {
        qDeleteAll(items);
        throw;
    }
    const int before = m_list->topLevelItemCount();
    try {
        m_list->insertTopLevelItems(row, items);
    } catch (const std::bad_alloc&) {
        // Items the list has taken are its own, whatever failed after. Those it has not
        // are left, not deleted: Qt may already count them as the list's.
        if (m_list->topLevelItemCount() == before + static_cast<int>(items.size())) return;
        throw;
    }
}

void CTydchainWindow::SetRowState(int row, const std::string& state) {
    if (QTreeWidgetItem* item = m_list->topLevelItem(row)) item->setText(2, StateText(state));
}

void CTydchainWindow::DeleteRow(int row) {
    const int before = m_list->topLevelItemCount();
    QTreeWidgetItem* item = nullptr;
    try {
        item = m_list->takeTopLevelItem(row);
    } catch (const std::bad_alloc&) {
        // Out of the list is deleted, whatever failed after; the item is left to itself.
        if (m_list->topLevelItemCount() == before) throw;
        return;
    }
    delete item;
}

void CTydchainWindow::DeleteAllRows() {
    try {
        m_list->clear();
    } catch (const std::bad_alloc&) {
        if (m_list->topLevelItemCount() != 0) throw;
    }
}

void CTydchainWindow::SolverRunning(bool running) {
    for (int id : {ID_BATCH_OPEN, ID_BATCH_DELETE, ID_BATCH_DELETE_ALL, ID_BATCH_START})
        if (QAction* a = Command(id)) a->setEnabled(!running);
    setAcceptDrops(!running);
}

}  // namespace wv
