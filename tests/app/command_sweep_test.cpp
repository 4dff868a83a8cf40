// Every command of Wavora's command table (with no document, with the bay's project view
// active, with a calculation view of the bay active) and of Tydchain's menus, run with its
// allocations failing (tests/app/command_sweep.h). Questions are answered OK / Yes (the
// calculate command goes past its start question, to a stand-in solver), file dialogs
// with files of the test's folder, and every dialog is completed as a user does; a
// command that enters a mouse mode only enters it.
// The engine's headers go before Qt's, whose "slots" keyword they use as a name.
#include "calcview/qt/tyd_scroll_view.h"
#include "app/qt/install_views.h"
#include "app/qt/main_window.h"
#include "app/qt/shell_dialogs.h"
#include "app/qt/qt_app_host.h"
#include "app/app_texts.h"
#include "app/wavora_app.h"
#include "app_test_util.h"
#include "batch/qt/tydchain_window.h"
#include "batch/batch_test_util.h"
#include "calc/cal_threads.h"
#include "calcdoc/calc_small_dlgs.h"
#include "calcdoc/digital_map_interval_dlg.h"
#include "calcdoc/tyd_doc.h"
#include "command_sweep.h"
#include "core/calc_progress.h"
#include "core/command_ids.h"
#include "core/new_file_dlgs.h"
#include "platform/command_table.h"
#include "platform/qt/command_gate.h"
#include "platform/qt/guarded_application.h"
#include "platform/qt/scroll_view_widget.h"
#include "platform/window_messages.h"
#include "project/tik_doc.h"
#include "solver/tydsolv.h"
#include "support/dialog_files.h"
#include "support/installed_views.h"
#include "support/put_back.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QTreeWidget>

// The solver's entry, as the program's commands reach it, stands in for the solver: a run
// that completes at once and leaves a result file, so that the sweep sees a calculate
// command that went past its start question. (The library's own entry is not reached
// from this program.)
extern "C" int32_t TYDSOLV(CalcRequest* r) {
    char path[4096];
    std::snprintf(path, sizeof path, "%.*s%.*s.KKA", static_cast<int>(r->m_nFolderLen), r->m_pszFolder,
                  static_cast<int>(r->m_nTitleLen), r->m_pszTitle);
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        (void)::write(fd, "stand-in\r\n", 10);
        ::close(fd);
    }
    return 0;
}

namespace wv {
namespace {

namespace fs = std::filesystem;
using sweep::Listed;

// Commands whose faults are still to be mended: printed as known, not failed.
const Listed kKnownWavora = {};
const Listed kKnownTydchain = {};
// Not swept.
const Listed kSkipped = {
    {ids::ID_FILE_MRU_FILE1 + 1, "the recent list's later entries: the first one's command, for another file"},
    {ids::ID_FILE_MRU_FILE1 + 2, "the recent list's later entries"},
    {ids::ID_FILE_MRU_FILE4, "the recent list's later entries"},
};
// The commands whose unfailed run changes nothing, their dialogs completed, with why
// (docs/fault_suite.md repeats the list). Any other command that changes nothing fails
// the sweep: its own work was not reached.
const Listed kChangesNothing = [] {
    Listed l = {
        {ids::ID_DUMMY, "the Help menu's placeholder: does nothing"},
        {32775, "saves every open document as it stands: unmodified here, the same bytes"},
        {57603, "saves the document as it stands: unmodified here, the same bytes"},
        {32776, "closes every document: none is open without a document"},
        {32779, "fits the figure to the window"},
        {32780, "draws the figure again"},
        {32781, "enters the mouse mode that turns the view"},
        {32868, "enters the mouse mode that measures a distance"},
        {32788, "sets the digitizer's drawing for the session: no document or file holds it"},
        {32789, "reads points from the digitizer: there is no tablet (its port does not open)"},
        {32790, "reads lines from the digitizer: there is no tablet (its port does not open)"},
        {32791, "sets the digitizer's port: a setting (the settings are not watched)"},
        {32827, "shows the drawing's base view"},
        {32829, "enters the mouse mode that sets the calculation area"},
        {32833, "shows or hides the land fill of the view"},
        {32836, "enters the mouse mode that places the drawing's frame"},
        {32837, "enters the mouse mode that places the north mark"},
        {32839, "enters the mouse mode that places the incident-wave mark"},
        {32847, "shows the heights of result contours: there are none in the calculation"},
        {32856, "enters the mouse mode that sets the data frame"},
        {32857, "enters the mouse mode that removes the data frame"},
        {32858, "shows the result list of the output points"},
        {32897, "opens a manual (PDF) with the desktop's viewer, not started here"},
        {57667, "opens a manual (PDF) with the desktop's viewer, not started here"},
        {32898, "starts the updater, a program of its own: not in the start folder (said so)"},
        {32899, "turns the update check at start on or off: a setting (the settings are not watched)"},
        {32901, "shows the updater's history: its file is not in the start folder (said so)"},
        {57601, "shows the data tree, from which a calculation is opened"},
        {57606, "sets up the printer for the session"},
        {57609, "shows the print preview"},
        {ids::ID_FILE_MRU_FILE1, "opens the most recent file: with a document open, the one open already"},
        {57649, "arranges the windows"},
        {57650, "arranges the windows"},
        {57651, "arranges the windows"},
        {57664, "shows the version"},
        {59392, "shows or hides the tool bar"},
        {59393, "shows or hides the status bar"},
    };
    for (int id : {32777, 32778}) l[id] = "enters the mouse mode that zooms";
    // The terrain's points, lines and blocks are edited by clicks in these modes.
    for (int id : {32783, 32784, 32793, 32794, 32795, 32796, 32797, 32798, 32799, 32800, 32801, 32802, 32803, 32804,
                   32805, 32806, 32807, 32808, 32809, 32810, 32813, 32816, 32817, 32818, 32820, 32821, 32823, 32824,
                   32902, 32904, 32905, 32906, 32907, 32908})
        l[id] = "enters a mouse mode of the project view";
    for (int id : {32843, 32844, 32845, 32846})
        l[id] = "enters a mouse mode that edits result contours: there are none in the calculation";
    for (int id : {32850, 32851, 32854, 32855, 32884, 32886})
        l[id] = "enters the mouse mode that shows, hides or deletes a map's node values";
    return l;
}();
const Listed kTydchainChangesNothing = {{57664, "shows the version"}};

// File dialogs answered as a user of the test's folder would: files written go to out/,
// files read come from in/, the first that the dialog's filter takes, or the one named
// for the command where its filter takes any file or the wrong one.
class SweepUi : public ScriptedUi {
public:
    explicit SweepUi(std::string start, std::map<int, std::string> named = {})
        : m_start(std::move(start)), m_named(std::move(named)) {}
    // The command being given.
    int command = 0;
    bool FileDialog(const FileDialogOptions& o, std::string& path) override {
        sweep::Unarmed test;
        path = Answer(o);
        return !path.empty();
    }
    bool FolderDialog(const std::string&, const std::string&, std::string& folder) override {
        sweep::Unarmed test;
        folder = m_start + "/out";
        return true;
    }

private:
    std::string Answer(const FileDialogOptions& o) const {
        if (o.mode == FileDialogOptions::Mode::Save) return m_start + "/out/" + testsupport::SavedNameFor(o);
        if (const auto named = m_named.find(command); named != m_named.end()) return m_start + "/in/" + named->second;
        return testsupport::FirstFileForFilters(m_start + "/in", o);
    }
    std::string m_start;
    std::map<int, std::string> m_named;
};

bool SaidMemory(ScriptedUi& ui, std::string* first) {
    bool memory = false;
    const std::vector<MessageRecord> messages = ui.Messages();
    for (const MessageRecord& m : messages) memory = memory || m.text.find("メモリ") != std::string::npos;
    if (first && !messages.empty()) *first = messages.front().text;
    ui.Clear();
    return memory;
}

// The programs' own application object, whose guard a command that lets memory's
// failure out meets as it would in the program.
QApplication& App() {
    static int argc = 1;
    static char name[] = "command_sweep_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new GuardedApplication(argc, argv, apptext::kAppTitle);
    return *app;
}

// Closes Wavora's main window from the application's event loop, as in the program: the
// close ends that loop, and called outside it that exit would stay pending and end every
// modal dialog a later test of the process opens at once, unanswered.
void CloseFromTheLoop(QWidget* w) {
    QTimer::singleShot(0, w, [w] {
        w->close();
        QCoreApplication::exit(0);
    });
    QCoreApplication::exec();
}

// No desktop program is started from the sweep.
class SweepHost : public QtAppHost {
public:
    bool OpenWithShell(const std::string&) override { return true; }
    int RunProgram(const std::string&, const std::vector<std::string>&, const std::string&, std::string*) override {
        return -1;
    }
};

// What the commands read: in/ for the file dialogs; beside the calculation its mesh
// file; in the start folder the figure exports' converters.
void BringInputFiles(const std::string& start) {
    const fs::path in = fs::path(start) / "in", src(WAVORA_SOURCE_DIR);
    fs::create_directories(in);
    fs::create_directories(fs::path(start) / "out");
    fs::copy_file(src / "tests/data/project/dxf/r12_lines.dxf", in / "LINES.DXF");
    fs::copy_file(src / "examples/smallbay/SMALLBAY.DAT", in / "SMALLBAY.DAT");
    fs::copy_file(src / "examples/bay/BAY/BAY.TIK", in / "OTHER.TIK");
    std::ofstream(in / "POINTS.CSV") << "1000.0,1200.0,-5.0\r\n1100.0,1250.0,-6.0\r\n";
    // Kind (1 a coastline, 2 a depth line), depth, x, y, line number.
    std::ofstream(in / "LINES.CSV") << "1,0.0,1000.0,1200.0,1\r\n1,0.0,1100.0,1250.0,1\r\n2,5.0,1000.0,1300.0,2\r\n"
                                       "2,5.0,1200.0,1350.0,2\r\n";
    // A 5 x 4 mesh of 50 m, its depths row by row from the top; 0 is land.
    std::ofstream(fs::path(start) / "BAY/BAY1_M1.CSV")
        << "5,4,50.0,0.00\r\n0,0,1.5,2.5,3.5\r\n0,1.0,2.0,3.0,4.0\r\n0.5,1.5,2.5,3.5,4.5\r\n1.0,2.0,3.0,4.0,5.0\r\n";
    // The converters write the file their job names (its last line for DXF, the one
    // before for BFO).
    for (const char* dxf : {"linefold", "Vectorex"})
        std::ofstream(fs::path(start) / dxf) << "#!/bin/sh\nout=$(tr -d '\\r' < dxf_conv.tmp | tail -n 1)\n"
                                                "echo converted > \"$out\"\n";
    std::ofstream(fs::path(start) / "Shapewright")
        << "#!/bin/sh\nout=$(tr -d '\\r' < bfo_conv.tmp | tail -n 2 | head -n 1)\necho converted > \"$out\"\n";
    for (const char* program : {"linefold", "Vectorex", "Shapewright"})
        fs::permissions(fs::path(start) / program, fs::perms::owner_exec, fs::perm_options::add);
}

// Wavora started in the test's folder with both views, in one of three contexts.
class WavoraAllocSweep : public ::testing::TestWithParam<std::tuple<const char*, int, int>> {
protected:
    void SetUp() override {
        here = apptest::Here();
        bay = apptest::StartInScratch();
        App();
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(here + "/config"));
        // No tablet on this machine: the digitizer's port is one that does not exist.
        apptest::WriteFile(here + "/config/KTR Applications/Wavora.ini", "[Digitizer]\nPort=" + here + "/no-tablet\n");
        BringInputFiles(here);
        sweep::DialogAnswerer::Install();
        sweep::DialogAnswerer::Folder() = here;
        SetCalcProgressFactory([] { return std::unique_ptr<CCalcProgressDlg>(new CTestCalcProgressDlg()); });
        host = std::make_unique<SweepHost>();
        app = std::make_unique<CWavoraApp>(*host);
        host->SetApp(app.get());
        ASSERT_TRUE(app->InitInstance());
        // New and the new-project command ask through the program's own dialogs.
        InstallShellDialogs();
        w = host->Window();
        InstallViews(*app, *host);
        w->resize(1000, 700);
        w->show();
        const std::string context = std::get<0>(GetParam());
        ASSERT_TRUE(app->OpenProject(bay + "/BAY.TIK"));
        if (context == std::string("calculation")) {
            ASSERT_NE(app->OpenDocumentFile(bay + "/BAY1.TYD"), nullptr);
        } else if (context == std::string("nodocument")) {
            app->ExecuteCommand(ids::ID_CLOSE_ALL);
        }
        // What a user types where a dialog's defaults are refused or say nothing new:
        // the steps of a map its mesh's pitch, a vector range the mesh's; new names, a new
        // project in out/.
        sweep::DialogAnswerer::Typed() = {
            {QStringLiteral("新規作成"),
             [](QDialog* d) { Edit(d, CNewTydDlg::kName)->setText(QStringLiteral("NEWCALC")); }},
            {QStringLiteral("ﾌﾟﾛｼﾞｪｸﾄの新規作成"),
             [this](QDialog* d) {
                 Edit(d, CNewProjectDlg::kName)->setText(QStringLiteral("NEWPROJ"));
                 Edit(d, CNewProjectDlg::kLocation)->setText(QString::fromStdString(here + "/out"));
             }},
            {QStringLiteral("デジタルマップの表示間隔"), TypeIntervals},
            {QStringLiteral("ベクトルの表示間隔"), TypeIntervals},
            {QStringLiteral("名前を付けて保存"),
             [](QDialog* d) { Edit(d, CFileSaveDlg::kFileName)->setText(QStringLiteral("SAVEDAS")); }},
        };
        Settle();
        ui.Clear();
    }
    static QLineEdit* Edit(QDialog* d, int id) { return d->findChild<QLineEdit*>(QStringLiteral("c%1").arg(id)); }
    static void TypeIntervals(QDialog* d) {
        using D = CDigitalMapIntervalDlg;
        const QString pitch = Edit(d, D::kPitch)->text();
        Edit(d, D::kStepAcross)->setText(pitch);
        Edit(d, D::kStepDown)->setText(pitch);
        if (Edit(d, D::kRangeLow)->isVisible()) {
            Edit(d, D::kRangeLow)->setText(Edit(d, D::kCalcLow)->text());
            Edit(d, D::kRangeHigh)->setText(Edit(d, D::kCalcHigh)->text());
        }
    }
    void TearDown() override {
        CCalThreads::CancelAndJoinAll();
        if (w) CloseFromTheLoop(w);
        app.reset();
        host.reset();
        testsupport::ForgetInstalledViews();
        SetCalcProgressFactory(nullptr);
        CWavoraApp::SetNewCalcDialog(nullptr);
        CWavoraApp::SetNewProjectDialog(nullptr);
        CWavoraApp::SetSplash(nullptr);
        sweep::DialogAnswerer::Typed().clear();
        ::unsetenv("XDG_RUNTIME_DIR");
        ::unsetenv("XDG_CONFIG_HOME");
    }

    static void Settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            PostedMessages().DeliverPending();
        }
    }

    std::string Fingerprint() {
        std::string out = "quit\t" + std::to_string(host->QuitRequested()) + "\n";
        const std::string copies = here + "/fp/";
        fs::create_directories(copies);
        for (CDocument* d : app->GetDocManager()->Documents()) {
            const std::string path = d->GetPathName();
            const bool modified = d->IsModified();
            std::string bytes;
            const bool tyd = dynamic_cast<CTydDoc*>(d) != nullptr;
            const std::string copy = copies + (tyd ? "print.TYD" : "print.TIK");
            if (d->OnSaveDocument(copy)) {
                bytes = sweep::ReadBytes(copy);
                if (tyd) bytes += sweep::ReadBytes(copies + "print.DPT");
            } else {
                bytes = "<not saved>";
            }
            d->SetPathName(path);
            d->SetModifiedFlag(modified);
            out += "doc " + path + "\t" + (modified ? "modified " : "saved ") + std::to_string(sweep::Hash(bytes)) + "\n";
        }
        // The settings, and the program's work files in the start folder: the plot file that
        // every figure output writes first and keeps for a conversion elsewhere, the
        // converters' job files, the depth calculation's timing log.
        return out + tree.Fingerprint({"config", "pdata000.plt", "dxf_conv.tmp", "bfo_conv.tmp", "timecheck"});
    }

    sweep::Context MakeContext() {
        sweep::Context c;
        c.name = std::string("Wavora/") + std::get<0>(GetParam());
        c.tree = &tree;
        c.commands = [] {
            std::vector<int> ids;
            for (const CommandInfo& row : Commands().Rows()) ids.push_back(row.id);
            return ids;
        };
        c.enabled = [this](int id) {
            QAction* a = w->Action(id);
            w->RefreshCommandStates();
            return a->isEnabled();
        };
        c.text = [](int id) {
            const CommandInfo* info = Commands().Find(id);
            return info ? info->text.substr(0, info->text.find('\t')) : std::string();
        };
        c.give = [this](int id) {
            ui.command = id;
            w->Action(id)->trigger();
        };
        c.run = [] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            // Posted messages go out from the event loop, as the program's pump sends them:
            // memory that runs out in one meets the application object's guard there.
            {
                sweep::Unarmed test;
                QMetaObject::invokeMethod(qApp, [] { PostedMessages().DeliverPending(); }, Qt::QueuedConnection);
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            // A run the command started, to its end.
            while (CCalThreads::IsAnyRunning()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                ::usleep(1000);
            }
        };
        c.fingerprint = [this] {
            Settle();
            return Fingerprint();
        };
        c.messages = [this](std::string* first) { return SaidMemory(ui, first); };
        return c;
    }

    std::string here, bay;
    // The Q-SONA file (its dialog takes any file) and each CSV import's own file (both
    // ask alike).
    SweepUi ui{apptest::Here(), {{32891, "SMALLBAY.DAT"}, {32786, "POINTS.CSV"}, {32895, "LINES.CSV"}}};
    ScopedUi scoped{&ui};
    sweep::Tree tree{apptest::Here(), {"runtime", "fp"}};
    std::unique_ptr<SweepHost> host;
    std::unique_ptr<CWavoraApp> app;
    MainWindow* w = nullptr;
};

TEST_P(WavoraAllocSweep, EveryEnabledCommand) {
    sweep::Context c = MakeContext();
    // The calculate command's unfailed run goes past its start question, to the solver.
    c.checkDone = [](int id, const std::map<std::string, std::string>& done) {
        if (id == ids::ID_WAVE_CALC) {
            EXPECT_TRUE(done.count("file BAY/BAY1.KKA")) << "the calculate command ran no solver";
        }
    };
    // The calculate command's input and save come before its start question: a run refused
    // past it leaves them, as a Cancel there does.
    c.asking = {ids::ID_WAVE_CALC};
    c.giveDeclined = [this](int id) {
        ui.PushAnswer(IDCANCEL);
        w->Action(id)->trigger();
    };
    sweep::SweepContext(c, kKnownWavora, kSkipped, std::get<1>(GetParam()), std::get<2>(GetParam()), kChangesNothing);
}

// One test for each context and share of its commands, so that CTest runs them at once.
INSTANTIATE_TEST_SUITE_P(Contexts, WavoraAllocSweep,
                         ::testing::Values(std::make_tuple("nodocument", 0, 1), std::make_tuple("project", 0, 3),
                                           std::make_tuple("project", 1, 3), std::make_tuple("project", 2, 3),
                                           std::make_tuple("calculation", 0, 4), std::make_tuple("calculation", 1, 4),
                                           std::make_tuple("calculation", 2, 4), std::make_tuple("calculation", 3, 4)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + std::to_string(std::get<1>(info.param));
                         });

// The project and a calculation tiled, the first window image of the new layout finding no
// memory: memory's message, and once it is closed each view shows its own document as an
// unfailed redraw draws it, not what the screen held there before (the other's picture).
class WavoraViews : public WavoraAllocSweep {};

TEST_P(WavoraViews, TiledWithARedrawWithoutMemoryEachShowsItsOwnDocument) {
    WAVORA_SKIP_UNDER_ASAN("the window image is malloc's, which the sanitizer's runtime owns");
    std::vector<ScrollViewWidget*> views;
    for (QAbstractScrollArea* a : w->findChildren<QAbstractScrollArea*>())
        if (auto* v = dynamic_cast<ScrollViewWidget*>(a); v && v->isVisible() && !v->viewport()->size().isEmpty())
            views.push_back(v);
    ASSERT_EQ(views.size(), 2u);
    auto shown = [this](ScrollViewWidget* v) {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        const QPoint at = v->viewport()->mapTo(w, QPoint(0, 0));
        return w->screen()->grabWindow(w->winId(), at.x(), at.y(), v->viewport()->width(), v->viewport()->height()).toImage();
    };
    allocfaults::Arm(1, allocfaults::Mode::Once, 256 * 1024);
    w->Action(ids::ID_WINDOW_TILE_HORZ)->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QCoreApplication::processEvents();
    allocfaults::Disarm();
    ASSERT_TRUE(allocfaults::Fired());
    const QImage first = shown(views[0]), second = shown(views[1]);
    EXPECT_TRUE(SaidMemory(ui, nullptr));
    for (ScrollViewWidget* v : views) v->View()->RedrawAll();
    EXPECT_TRUE(first == shown(views[0]));
    EXPECT_TRUE(second == shown(views[1]));
}

INSTANTIATE_TEST_SUITE_P(ProjectAndCalculation, WavoraViews, ::testing::Values(std::make_tuple("calculation", 0, 1)),
                         [](const auto&) { return std::string("calculation"); });

// Every command of the table is enabled in one of the contexts, unless it is skipped.
TEST(WavoraCommandTable, EachIsEnabledInAContextOrSkipped) {
    const std::string here = apptest::Here();
    const std::string bay = apptest::StartInScratch();
    App();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(here + "/config"));
    ScriptedUi ui;
    ScopedUi scoped(&ui);
    // Runs once the program object below is gone, however the test ends.
    testsupport::PutBack forget([] { testsupport::ForgetInstalledViews(); });
    std::set<int> enabled;
    {
        SweepHost host;
        CWavoraApp app(host);
        host.SetApp(&app);
        ASSERT_TRUE(app.InitInstance());
        InstallViews(app, host);
        MainWindow* w = host.Window();
        auto note = [&] {
            PostedMessages().DeliverPending();
            for (const CommandInfo& row : Commands().Rows()) {
                QAction* a = w->Action(row.id);
                w->RefreshCommandStates();
                if (a->isEnabled()) enabled.insert(row.id);
            }
        };
        ASSERT_TRUE(app.OpenProject(bay + "/BAY.TIK"));
        note();
        ASSERT_NE(app.OpenDocumentFile(bay + "/BAY1.TYD"), nullptr);
        note();
        app.ExecuteCommand(ids::ID_CLOSE_ALL);
        note();
        CloseFromTheLoop(w);
    }
    for (const CommandInfo& row : Commands().Rows())
        EXPECT_TRUE(enabled.count(row.id) || kSkipped.count(row.id)) << row.id << " " << row.text << " is never swept";
}

// Tydchain with one entry queued and selected (Open adds a second), and a stand-in solver.
TEST(TydchainAllocSweep, EveryCommand) {
    const std::string here = batchtest::EnterOwnFolder();
    const std::string folder = here.substr(0, here.size() - 1);
    App();
    sweep::DialogAnswerer::Install();
    sweep::DialogAnswerer::Folder() = folder;
    fs::create_directories(here + "in");
    for (const char* name : {"A", "B"}) {
        const std::string folder = std::string(name) == "A" ? here : here + "in/";
        batchtest::Write(folder + name + ".DEC", batchtest::DecText(std::string("入射波") + name, 36, 5, 3, 2));
        batchtest::Write(folder + name + ".CAL", batchtest::CalHeader(36, 5, 3, 2));
    }
    // The queued calculation's earlier results, which its run replaces and a refusal keeps.
    batchtest::Write(here + "A.KKA", "earlier results\r\n");
    SweepUi ui(folder);
    ScopedUi scoped(&ui);
    CTydchainWindow w([](CalcRequest*) { return 0; });
    // The file dialog's answer is the test's work, as in the other programs' dialogs.
    w.SetOpenDialog([here] {
        sweep::Unarmed test;
        return QStringList{QString::fromStdString(here + "in/B.DEC")};
    });
    w.OpenFiles(std::vector<std::string>{here + "A.DEC"});
    w.List()->topLevelItem(0)->setSelected(true);
    w.show();
    QCoreApplication::processEvents();
    ui.Clear();

    sweep::Tree tree(folder, {"fp"});
    sweep::Context c;
    c.name = "Tydchain";
    c.tree = &tree;
    c.commands = [&w] {
        std::vector<int> ids;
        for (QAction* a : w.findChildren<QAction*>())
            if (a->data().toInt() > 0) ids.push_back(a->data().toInt());
        return ids;
    };
    c.enabled = [&w](int id) { return w.Command(id)->isEnabled(); };
    c.text = [&w](int id) { return w.Command(id)->text().toStdString(); };
    c.give = [&w](int id) { w.Command(id)->trigger(); };
    c.run = [&w] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        // Start's entries, each a step of the timer, until the batch is off.
        for (int i = 0; i < 200 && w.IsTimerArmed(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    c.fingerprint = [&] {
        std::string out = "batch\t" + std::to_string(w.Queue().IsBatchRunning()) + std::to_string(w.IsTimerArmed()) + "\n";
        for (int i = 0; i < w.List()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = w.List()->topLevelItem(i);
            out += "row " + std::to_string(i) + "\t" + (item->text(0) + "|" + item->text(1) + "|" + item->text(2)).toStdString() + "\n";
        }
        return out + tree.Fingerprint();
    };
    c.messages = [&ui](std::string* first) { return SaidMemory(ui, first); };
    sweep::SweepContext(c, kKnownTydchain, {}, 0, 1, kTydchainChangesNothing);
}

// Faults of the program's own kinds planted in a stand-in command, each reached only when
// an allocation fails, and a crash of Qt's own: the sweep fails every planted one, counting
// none of them a library's, and counts Qt's.
enum class Planted {
    NullLabel,      // a Qt method called through a label pointer left null
    NullFunction,   // a call through a function pointer left null
    FreedListener,  // an object freed in a catch after a Qt call threw, that a signal then calls
    AfterReport,    // a call through a bad pointer once the command gate has said memory ran out
    QtLostWindow,   // Qt's: a window whose making ran out of memory gets its posted event
    QtArray,        // Qt's: an array (a template of Qt's, built into the program) given no block
};

// An allocation of the stand-in's own, which the compiler keeps.
struct Room {
    Room() : p(std::malloc(64)) {
        if (!p) throw std::bad_alloc();
        asm volatile("" : : "r"(p) : "memory");
    }
    ~Room() { std::free(p); }
    void* p;
};

void Nothing() {}

class PlantedUi : public ScriptedUi {
public:
    bool crashAfterMemory = false;
    int MessageBox(const std::string& text, const std::string& caption, MbButtons buttons, MbIcon icon) override {
        const int answer = ScriptedUi::MessageBox(text, caption, buttons, icon);
        if (crashAfterMemory && text.find("メモリ") != std::string::npos) {
            void (*volatile bad)() = reinterpret_cast<void (*)()>(std::uintptr_t{0xbad0000});
            bad();
        }
        return answer;
    }
};

const char* PlantedName(Planted kind) {
    static const char* const names[] = {"NullLabel", "NullFunction", "FreedListener", "AfterReport", "QtLostWindow",
                                        "QtArray"};
    return names[static_cast<int>(kind)];
}

class SweepAttribution : public ::testing::TestWithParam<Planted> {};

TEST_P(SweepAttribution, PlantedFaultsAreTheProgramsAndQtsOwnCrashIsQts) {
    WAVORA_SKIP_UNDER_ASAN("the sweep's attribution is the plain build's");
    const Planted kind = GetParam();
    App();
    const fs::path here = fs::current_path() / ("planted" + std::to_string(static_cast<int>(kind)));
    fs::create_directories(here);
    PlantedUi ui;
    ui.crashAfterMemory = kind == Planted::AfterReport;
    ScopedUi scoped(&ui);
    QObject context;
    // Made before the command, which fails only its own allocations and Qt's it calls for.
    QLabel label(QStringLiteral("label"));
    auto* watched = new QObject;
    auto* listener = new QObject;
    QObject::connect(watched, &QObject::destroyed, qApp, [listener] { listener->blockSignals(false); });
    const std::function<void()> command = [&label, watched, listener, kind] {
        switch (kind) {
        case Planted::NullLabel: {
            QLabel* volatile shown = nullptr;
            try {
                Room room;
                shown = &label;
            } catch (const std::bad_alloc&) {
            }
            shown->setText(QStringLiteral("label"));  // the same text: nothing to allocate
            break;
        }
        case Planted::NullFunction: {
            void (*volatile poke)() = nullptr;
            try {
                Room room;
                poke = &Nothing;
            } catch (const std::bad_alloc&) {
            }
            poke();
            break;
        }
        case Planted::FreedListener: {
            bool freed = false;
            try {
                const QString padding(64, QLatin1Char(' '));
            } catch (const std::bad_alloc&) {
                delete listener;
                freed = true;
            }
            delete watched;
            if (!freed) delete listener;
            break;
        }
        case Planted::AfterReport: {
            Room room;  // memory's failure goes out to the command gate, which says so
            break;
        }
        case Planted::QtLostWindow:
            try {
                delete new QMdiSubWindow;
            } catch (const std::bad_alloc&) {
            }
            break;
        case Planted::QtArray: {
            const QList<int> sizes{1, 2, 3};
            asm volatile("" : : "r"(sizes.constData()) : "memory");
            break;
        }
        }
    };
    sweep::Tree tree(here, {});
    sweep::Context c;
    c.name = "Planted";
    c.tree = &tree;
    c.commands = [] { return std::vector<int>{1}; };
    c.enabled = [](int) { return true; };
    c.text = [](int) { return std::string("stand-in"); };
    c.give = [&](int) { PostUserCommand(&context, command); };
    c.run = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall); };
    c.fingerprint = [&tree] {
        QCoreApplication::processEvents();
        return tree.Fingerprint();
    };
    c.messages = [&ui](std::string* first) { return SaidMemory(ui, first); };
    tree.Snapshot();
    attribution::Prepare();
    const sweep::Run before = sweep::RunInChild(c, 0, 0, allocfaults::Mode::Once, 60);
    std::vector<sweep::Fault> faults, library;
    const sweep::CommandTally t = sweep::SweepCommand(c, 1, before.fp, faults, library);
    for (const sweep::Fault& f : library) std::printf("[alloc-sweep] inside a library: n = %ld: %s\n", f.n, f.what.c_str());
    for (const sweep::Fault& f : faults) std::printf("[alloc-sweep] the program's: n = %ld: %s\n", f.n, f.what.c_str());
    delete watched;
    delete listener;
    if (kind == Planted::QtLostWindow || kind == Planted::QtArray) {
        EXPECT_TRUE(faults.empty()) << faults.front().what;
        EXPECT_GT(t.library, 0) << "Qt's own crash did not come";
    } else {
        EXPECT_GT(t.once.ended + t.fromThereOn.ended, 0) << "the planted crash was not failed as the program's";
        EXPECT_EQ(t.library, 0) << "a planted crash was counted a library's";
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, SweepAttribution,
                         ::testing::Values(Planted::NullLabel, Planted::NullFunction, Planted::FreedListener,
                                           Planted::AfterReport, Planted::QtLostWindow, Planted::QtArray),
                         [](const auto& info) { return std::string(PlantedName(info.param)); });

}  // namespace
}  // namespace wv
