// The application object: start-up and shutdown, the project-level commands, the recent
// projects, one project at a time, and the tree's open requests.
#include "core/command_ids.h"
#include "app/main_frame.h"
#include "app/wavora_app.h"
#include "app_test_util.h"
#include "app/app_texts.h"
#include "calc/cal_threads.h"
#include "core/calc_progress.h"
#include "core/param_file.h"
#include "core/shell_commands.h"
#include "core/tik_inf.h"
#include "core/tyd_inf.h"
#include "platform/command_table.h"
#include "platform/file_lock.h"
#include "platform/sysver.h"
#include "platform/ui_service.h"
#include "support/alloc_faults.h"
#include "support/lock_holder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

namespace wv {
namespace {

using apptest::Bytes;
using apptest::CopyBay;
using apptest::FakeHost;
using apptest::Here;
using apptest::WriteFile;
namespace fs = std::filesystem;

void WriteScript(const std::string& path, const std::string& body) {
    WriteFile(path, "#!/bin/sh\n" + body);
    ::chmod(path.c_str(), 0755);
}

// Fixture for every test here. Each test installs a scripted UI and writes a version file into the
// working folder. It owns at most one application object in app. TearDown destroys the application
// before it uninstalls the UI, so anything the application shows while it is destroyed still
// reaches the scripted UI.
class App : public ::testing::Test {
protected:
    void SetUp() override {
        ScopedUiInstall();
        // Start-up reads the version text from SYSVER.DAT. VersionTextAndAboutBox expects exactly
        // "V1.2" from this line, so the trailing CRLF does not become part of the version.
        WriteFile(Here() + "/SYSVER.DAT", "V1.2\r\n");
    }
    void ScopedUiInstall() { SetUi(&ui); }
    void TearDown() override {
        // The application goes first, while the scripted UI is still installed.
        app.reset();
        SetUi(nullptr);
    }
    // Builds the fixture's application on the fake host and expects its start-up to succeed. It
    // then clears what start-up showed, so that a test counts only the messages of its own
    // commands.
    CWavoraApp& Start() {
        app = std::make_unique<CWavoraApp>(host);
        EXPECT_TRUE(app->InitInstance());
        ui.Clear();
        return *app;
    }
    // Counts the shown messages whose text contains the given text anywhere. A message counts once
    // even if the text appears in it twice.
    int CountMessages(const std::string& text) const {
        int n = 0;
        for (const auto& m : ui.Messages()) n += m.text.find(text) != std::string::npos;
        return n;
    }
    // Asks the application for the command's current state and keeps only its enabled flag.
    bool Enabled(int id) { return app->QueryCommand(id).m_bEnabled; }

    ScriptedUi ui;
    FakeHost host;
    std::unique_ptr<CWavoraApp> app;
};

// A lock the host reports as not obtained marks a second instance. Its start-up must then fail
// without a window, without any message and without creating CALC.DAT.
TEST_F(App, SecondInstanceEndsBeforeAnyWindowOrFile) {
    host.lockOk = false;
    CWavoraApp second(host);
    EXPECT_FALSE(second.InitInstance());
    EXPECT_FALSE(host.windowCreated);
    EXPECT_TRUE(ui.Messages().empty()) << "without a word";
    EXPECT_FALSE(FileExists(Here() + "/CALC.DAT"));
}

// The updater is a Selfpatch script in the working folder. It runs at start-up only when
// VerCheckFlag is exactly 1 and the script exists. Of the exit codes tried (3, 0, 1), only 3 ends
// start-up. Flags 0 and 2 never run it.
TEST_F(App, UpdaterAtStartUpEndsItOnlyWithExitCodeThree) {
    struct Case {
        const char* what;
        int flag;
        const char* script;  // nullptr: no updater
        bool starts;
        bool ran;
    };
    // Each script writes its own base name and its argument count into the file "ran", so
    // "Selfpatch 0" shows that it ran without arguments.
    const Case cases[] = {
        {"exit 3", 1, "echo \"$(basename \"$0\") $#\" > ran; exit 3\n", false, true},
        {"exit 0", 1, "echo \"$(basename \"$0\") $#\" > ran; exit 0\n", true, true},
        {"exit 1", 1, "echo \"$(basename \"$0\") $#\" > ran; exit 1\n", true, true},
        {"missing", 1, nullptr, true, false},
        {"flag off", 0, "echo \"$(basename \"$0\") $#\" > ran; exit 3\n", true, false},
        {"flag 2", 2, "echo \"$(basename \"$0\") $#\" > ran; exit 3\n", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes what the previous case left, so each case sees only its own script, run marker
        // and defaults file.
        DeleteFileSilently(Here() + "/ran");
        DeleteFileSilently(Here() + "/Selfpatch");
        DeleteFileSilently(Here() + "/PARAINI.DAT");
        if (c.script) WriteScript(Here() + "/Selfpatch", c.script);
        // A fresh host for each case, so its profile holds only this case's flag and windowCreated
        // starts false.
        FakeHost h;
        h.profile.WriteProfileInt("Settings", "VerCheckFlag", c.flag);
        {
            // The application is destroyed at the end of this scope, before the files are checked.
            // The defaults file exists afterwards only in the cases where start-up went on.
            CWavoraApp a(h);
            EXPECT_EQ(a.InitInstance(), c.starts);
            EXPECT_EQ(h.windowCreated, c.starts) << "exit code 3 ends start-up before the window";
        }
        EXPECT_EQ(FileExists(Here() + "/ran"), c.ran);
        if (c.ran) {
            EXPECT_EQ(Bytes(Here() + "/ran"), "Selfpatch 0\n") << "its own name, no arguments";
        }
        EXPECT_EQ(FileExists(Here() + "/PARAINI.DAT"), c.starts) << "the defaults file belongs to the main frame";
    }
}

// CALC.DAT starts with a busy flag. Start-up rewrites the file to "0\r\n" unless some process
// holds a flock on CALC.DAT.lock. Such a lock marks a run in progress and leaves the file
// untouched.
TEST_F(App, StartUpResetsTheBusyFlagUnlessARunHoldsItsLock) {
    WriteFile(Here() + "/CALC.DAT", "1\r\ntitle");
    {
        // Holds a flock on the lock file for this scope, as a running calculation does.
        testsupport::LockHolder run(testsupport::FlockOn(Here() + "/CALC.DAT.lock"));
        ASSERT_TRUE(run.Held());
        CWavoraApp a(host);
        ASSERT_TRUE(a.InitInstance());
        EXPECT_EQ(Bytes(Here() + "/CALC.DAT"), "1\r\ntitle") << "another program's run keeps its flag";
        a.ExitInstance();
    }
    // With the lock released, the next start-up treats the flag as stale and resets it.
    CWavoraApp a(host);
    ASSERT_TRUE(a.InitInstance());
    EXPECT_EQ(Bytes(Here() + "/CALC.DAT"), "0\r\n");
}

// The version text goes from SYSVER.DAT into g_strVersion and into the About box. Without the
// file, start-up still succeeds, but it shows exactly one message with caption "SYSVER" and leaves
// the version empty.
TEST_F(App, VersionTextAndAboutBox) {
    CWavoraApp& a = Start();
    EXPECT_EQ(g_strVersion, "V1.2");
    a.ExecuteCommand(ids::ID_APP_ABOUT);
    EXPECT_EQ(host.about, "ﾊﾞｰｼﾞｮﾝ V1.2");
    a.ExitInstance();
    // Resetting the fixture's pointer destroys the first application before the version file is
    // deleted and a second one starts.
    app.reset();

    DeleteFileSilently(Here() + "/SYSVER.DAT");
    CWavoraApp b(host);
    // Clears what the first application showed, so the single message counted belongs to the
    // second start-up.
    ui.Clear();
    ASSERT_TRUE(b.InitInstance());
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text, "ﾊﾞｰｼﾞｮﾝが読み込めませんでした。");
    EXPECT_EQ(ui.Messages()[0].caption, "SYSVER");
    EXPECT_EQ(g_strVersion, "");
}

// The start folder here is the current directory. A path over 520 characters must end start-up
// with one message that mentions 512.
TEST_F(App, AStartFolderTooLongForTheSolverEndsStartUp) {
    std::string deep = Here();
    while (deep.size() <= 520) deep += "/folder_with_a_rather_long_name";
    // Each pass of the loop above adds 31 characters. The finished path is therefore between 521
    // and 551 characters long, whatever the length of Here().
    fs::create_directories(deep);
    const std::string back = Here();
    // The test moves into the deep folder for the start-up and returns to Here() afterwards, so
    // the following tests run where they expect.
    ASSERT_EQ(::chdir(deep.c_str()), 0);
    CWavoraApp a(host);
    EXPECT_FALSE(a.InitInstance());
    EXPECT_EQ(CountMessages("512"), 1);
    ASSERT_EQ(::chdir(back.c_str()), 0);
}

// Returns whether any popup of the main menu holds an ID_DUMMY item. It also returns false when
// the main menu is not defined at all.
bool MainMenuHasPlaceholder() {
    const MenuDef* menu = Commands().FindMenu(ids::IDR_MAINFRAME);
    bool dummy = false;
    if (menu)
        for (const MenuPopup& p : menu->popups)
            for (const MenuItem& i : p.items) dummy = dummy || i.id == ids::ID_DUMMY;
    return dummy;
}

// Start-up removes the Help menu's placeholder and reports one menu change to the host. It
// registers the calculation template ahead of the project template. It writes the defaults file
// only in ExitInstance.
TEST_F(App, MenusTemplatesAndShutdown) {
    // The command table is the process's own: a start-up in an earlier case took the
    // placeholder out already. Put it back as a fresh process has it.
    if (Commands().FindMenu(ids::IDR_MAINFRAME) && !MainMenuHasPlaceholder())
        Commands().InsertItem(ids::IDR_MAINFRAME, kMenuHelp, MenuItem::Command(ids::ID_DUMMY));
    // The placeholder is put back above only when the main menu exists and lacks it. This keeps
    // the test independent of which tests ran before it in the same process.
    CWavoraApp& a = Start();
    EXPECT_FALSE(MainMenuHasPlaceholder()) << "the placeholder leaves the Help menu at start-up";
    EXPECT_EQ(host.menusChanged, 1);
    EXPECT_EQ(a.m_pCalcTemplate->GetDocString(CDocTemplate::filterName), "Tyd ﾌｧｲﾙ (*.tyd)");
    EXPECT_EQ(a.m_pProjectTemplate->GetDocString(CDocTemplate::regFileTypeId), "Tik.Document");
    EXPECT_EQ(a.GetDocManager()->Templates().front().get(), a.m_pCalcTemplate) << "the calculation template first";
    EXPECT_EQ(a.GetMainFrame()->StatusBar().GetPaneText(0), "準備できてます・・・・・");
    // The result list command stays disabled while no result list provider is set (see
    // ResultListOnlyForACalculationView).
    EXPECT_FALSE(Enabled(ids::ID_RESULT_LIST)) << "no output-point list yet";
    EXPECT_FALSE(FileExists(Here() + "/PARAINI.DAT"));
    a.ExitInstance();
    EXPECT_TRUE(FileExists(Here() + "/PARAINI.DAT")) << "written in the shutdown step";
}

// New and Open stay disabled until a project opens. Opening one switches the frame to the project
// menu, and from then on the frame's menu follows the kind of child window that is active.
TEST_F(App, OpenCommandsFollowTheProjectAndMenusFollowActivation) {
    CWavoraApp& a = Start();
    const std::string bay = CopyBay(Here() + "/BAY");
    EXPECT_FALSE(Enabled(ids::ID_FILE_NEW));
    EXPECT_FALSE(Enabled(ids::ID_FILE_OPEN));
    EXPECT_EQ(a.GetMainFrame()->CurrentMenuId(), ids::IDR_MAINFRAME);

    // The scripted UI answers the next file dialog with this path. The dialog's options are
    // recorded, so the test can check its title, filter and default extension.
    ui.PushFileAnswer(bay + "/BAY.TIK");
    a.ExecuteCommand(ids::ID_OPEN_PROJECT);
    ASSERT_EQ(ui.FileDialogs().size(), 1u);
    const FileDialogOptions fileDialog = ui.FileDialogs()[0].fileDialog;
    EXPECT_EQ(fileDialog.title, "ﾌﾟﾛｼﾞｪｸﾄを開く");
    ASSERT_EQ(fileDialog.filters.size(), 1u);
    EXPECT_EQ(fileDialog.filters[0].first, "ﾌﾟﾛｼﾞｪｸﾄﾌｧｲﾙ(*.TIK)");
    EXPECT_EQ(fileDialog.filters[0].second, "*.TIK");
    EXPECT_EQ(fileDialog.defaultExt, "Tik");
    EXPECT_EQ(a.m_strProjectName, "BAY");
    // The folder is stored in canonical form, so it compares equal to CanonicalPath of the copy.
    EXPECT_EQ(a.m_strProjectFolder, CanonicalPath(bay));
    EXPECT_TRUE(a.m_bProjectOpen);
    EXPECT_EQ(a.GetMainFrame()->CurrentMenuId(), ids::IDR_TIKTYPE);
    EXPECT_TRUE(Enabled(ids::ID_FILE_NEW));

    // Open shows the tree; choosing BAY1.TYD there opens it in its own window.
    a.ExecuteCommand(ids::ID_FILE_OPEN);
    // Open creates the main frame's tree window. The tree lists the project file first, then the
    // calculation files.
    CDataTreeDlg& tree = *a.GetMainFrame()->m_pTreeDlg;
    ASSERT_TRUE(tree.HasWindow());
    EXPECT_EQ(tree.Entries(), (std::vector<std::string>{"BAY.TIK", "BAY1.TYD"}));
    // The tree's selection is set through a posted message, so it shows only after the pending
    // messages are delivered.
    PostedMessages().DeliverPending();
    EXPECT_EQ(tree.Selected(), 0) << "the active project is selected";
    // Selecting entry 1 posts an open request. The calculation document exists only after
    // delivery, in a second child window with the calculation menu.
    tree.OnSelChanged(1);
    PostedMessages().DeliverPending();
    ASSERT_EQ(a.m_pCalcTemplate->Documents().size(), 1u);
    EXPECT_EQ(a.GetMainFrame()->CurrentMenuId(), ids::IDR_TYDTYPE);
    EXPECT_EQ(a.GetMainFrame()->Children().size(), 2u);
    // Index -1 is the root of the tree, and selecting it opens nothing.
    tree.OnSelChanged(-1);
    PostedMessages().DeliverPending();
    EXPECT_EQ(a.GetMainFrame()->Children().size(), 2u) << "the root opens nothing";
    // Activating the project's window switches back to the project menu. After delivery it also
    // moves the tree's selection to entry 0.
    a.GetMainFrame()->MDIActivate(a.GetMainFrame()->Children().front().get());
    EXPECT_EQ(a.GetMainFrame()->CurrentMenuId(), ids::IDR_TIKTYPE);
    PostedMessages().DeliverPending();
    EXPECT_EQ(tree.Selected(), 0) << "the tree follows the activation";
    // Open twice: one tree window.
    a.ExecuteCommand(ids::ID_FILE_OPEN);
    EXPECT_TRUE(tree.HasWindow());

    // A calculation file opens by its extension in any case; an open path is only activated.
    fs::copy_file(bay + "/BAY1.TYD", bay + "/COPY.tYd");
    // COPY.tYd has a mixed-case extension and still opens as a calculation. The second open names
    // BAY1.TYD through "/./". Only three children exist afterwards, so that open found the
    // document already open and only activated it.
    fs::copy_file(bay + "/BAY1.DPT", bay + "/COPY.DPT");
    ASSERT_NE(a.OpenDocumentFile(bay + "/COPY.tYd"), nullptr);
    ASSERT_NE(a.OpenDocumentFile(bay + "/./BAY1.TYD"), nullptr);
    EXPECT_EQ(a.GetMainFrame()->Children().size(), 3u);

    // Close All closes every document, the project included, and the frame returns to the main
    // menu. New and Open stay enabled afterwards.
    a.ExecuteCommand(ids::ID_CLOSE_ALL);
    EXPECT_TRUE(a.GetDocManager()->Documents().empty());
    EXPECT_EQ(a.GetMainFrame()->CurrentMenuId(), ids::IDR_MAINFRAME);
    EXPECT_TRUE(Enabled(ids::ID_FILE_NEW)) << "stays enabled for the rest of the run";
    EXPECT_TRUE(Enabled(ids::ID_FILE_OPEN));
}

// Five projects are opened in turn. The recent list keeps the four newest, newest first, and
// mirrors them into the profile's "Recent File List" section.
TEST_F(App, RecentProjectsKeepFourAndDropOneThatFails) {
    CWavoraApp& a = Start();
    std::vector<std::string> paths;
    for (int i = 1; i <= 5; ++i) {
        const std::string folder = Here() + "/P" + std::to_string(i);
        CopyBay(folder);
        // Each project file is renamed after its folder, so the five entries differ in their names
        // as well as their paths.
        fs::rename(folder + "/BAY.TIK", folder + "/P" + std::to_string(i) + ".TIK");
        paths.push_back(CanonicalPath(folder + "/P" + std::to_string(i) + ".TIK"));
        ASSERT_TRUE(a.OpenProject(paths.back()));
    }
    const CRecentFileList& mru = a.RecentProjects();
    EXPECT_EQ(mru.GetCount(), 4);
    // paths[4] is P5, the last one opened, at the front. File4 holds P2, because P1 fell off when
    // the fifth project was added.
    EXPECT_EQ(mru[0], paths[4]);
    EXPECT_EQ(host.profile.GetProfileString("Recent File List", "File4"), paths[1]);
    EXPECT_EQ(a.m_pProjectTemplate->Documents().size(), 1u) << "one project at a time";

    // MRU command IDs are consecutive from ID_FILE_MRU_FILE1. With the list at P5, P4, P3, P2, the
    // offset +2 picks P3, and opening it moves P3 to the front.
    a.ExecuteCommand(ids::ID_FILE_MRU_FILE1 + 2);  // P3
    EXPECT_EQ(mru[0], paths[2]);
    EXPECT_EQ(a.m_strProjectName, "P3");
    EXPECT_EQ(host.profile.GetProfileString("Recent File List", "File1"), paths[2]);
    EXPECT_EQ(a.QueryCommand(ids::ID_FILE_MRU_FILE1).m_strText, mru.GetDisplayName(0));

    // P4 is damaged now: its entry goes, and the open project stays P3.
    WriteFile(paths[3], "not a project");
    // The list now reads P3, P5, P4, P2, so the same command opens P4. The failed open removes P4
    // from the list and from the profile. The fourth MRU command is left disabled, and P3 stays
    // open.
    a.ExecuteCommand(ids::ID_FILE_MRU_FILE1 + 2);
    EXPECT_EQ(mru.GetCount(), 3);
    for (int i = 0; i < mru.GetCount(); ++i) EXPECT_NE(mru[i], paths[3]);
    EXPECT_EQ(host.profile.GetProfileString("Recent File List", "File4"), "");
    EXPECT_EQ(a.m_strProjectName, "P3");
    EXPECT_EQ(a.m_pProjectTemplate->Documents().size(), 1u);
    EXPECT_FALSE(Enabled(ids::ID_FILE_MRU_FILE1 + 3));
}

// Opening B while A has unsaved changes asks whether to save A. Cancel keeps A and its calculation
// open and modified. No closes both without writing A, then opens B.
TEST_F(App, TwoProjectsDoNotOverwriteEachOther) {
    CWavoraApp& a = Start();
    const std::string folderA = CopyBay(Here() + "/A");
    fs::rename(folderA + "/BAY.TIK", folderA + "/A.TIK");
    const std::string fileA = CanonicalPath(folderA + "/A.TIK");
    const std::string fileB = CanonicalPath(Here() + "/B/B.TIK");
    // An empty project file opens as a new project with default values, as the check against a
    // default-constructed CTik_Inf shows.
    WriteFile(fileB, "");  // a new project's empty file
    const std::string bytesA = Bytes(fileA);
    ASSERT_TRUE(a.OpenProject(fileA));
    ASSERT_NE(a.OpenDocumentFile(folderA + "/BAY1.TYD"), nullptr);
    CDocument* projectA = a.m_pProjectTemplate->Documents().front().get();
    projectA->SetModifiedFlag(true);
    const double northA = g_tikInf.m_dNorth;

    ui.PushAnswer(IDCANCEL);
    EXPECT_FALSE(a.OpenProject(fileB));
    EXPECT_EQ(a.m_strProjectName, "A") << "Cancel changes nothing";
    EXPECT_EQ(a.GetDocManager()->Documents().size(), 2u);
    EXPECT_TRUE(projectA->IsModified());
    EXPECT_EQ(CountMessages("A.TIK への変更を保存しますか?"), 1);

    ui.Clear();
    ui.PushAnswer(IDNO);
    EXPECT_TRUE(a.OpenProject(fileB));
    EXPECT_EQ(a.m_strProjectName, "B");
    ASSERT_EQ(a.GetDocManager()->Documents().size(), 1u) << "A and its calculation are closed";
    EXPECT_EQ(Bytes(fileA), bytesA);
    EXPECT_EQ(g_tikInf.m_dNorth, CTik_Inf().m_dNorth) << "B is a new, empty project";
    (void)northA;

    // Save All after the switch writes B's file and leaves A's file byte for byte as it was.
    a.ExecuteCommand(ids::ID_SAVE_ALL);
    EXPECT_EQ(Bytes(fileA), bytesA) << "Save All writes only B";
    EXPECT_GT(Bytes(fileB).size(), 0u);
}

// A project file with bytes that do not parse fails to open. The open project, its global data and
// the recent list stay as they were.
TEST_F(App, FailedOpenOfAnotherProjectKeepsTheOpenOne) {
    CWavoraApp& a = Start();
    const std::string bay = CopyBay(Here() + "/BAY");
    ASSERT_TRUE(a.OpenProject(bay + "/BAY.TIK"));
    // m_dNorth is compared after scaling by 1000 and truncating, so only its value at a resolution
    // of a thousandth is checked.
    const int points = static_cast<int>(g_tikInf.m_dNorth * 1000);
    WriteFile(Here() + "/BAD/BAD.TIK", "\x01\x02\x03");
    EXPECT_FALSE(a.OpenProject(Here() + "/BAD/BAD.TIK"));
    EXPECT_EQ(a.m_strProjectName, "BAY");
    EXPECT_EQ(a.RecentProjects().GetCount(), 1) << "no recent entry for a failed open";
    EXPECT_EQ(a.m_pProjectTemplate->Documents().size(), 1u);
    EXPECT_EQ(static_cast<int>(g_tikInf.m_dNorth * 1000), points);
}

// While a progress dialog exists, posted work is held back. The tree's open, Close All and a file
// drop all wait, then run in the order they were posted once the dialog is destroyed.
TEST_F(App, TreeOpenPostedDuringAProgressPumpRunsAfterIt) {
    CWavoraApp& a = Start();
    const std::string bay = CopyBay(Here() + "/BAY");
    ASSERT_TRUE(a.OpenProject(bay + "/BAY.TIK"));
    a.ExecuteCommand(ids::ID_FILE_OPEN);
    PostedMessages().DeliverPending();
    CDataTreeDlg& tree = *a.GetMainFrame()->m_pTreeDlg;
    {
        CTestCalcProgressDlg progress;
        tree.OnSelChanged(1);
        a.ExecuteCommand(ids::ID_CLOSE_ALL);
        a.OnDropFiles({bay + "/BAY1.TYD"});
        progress.PumpMessages();
        // Under the pump DeliverPending delivers nothing, because the progress dialog holds the
        // queue.
        EXPECT_EQ(PostedMessages().DeliverPending(), 0u);
        EXPECT_TRUE(a.m_pCalcTemplate->Documents().empty()) << "nothing opens under the pump";
        EXPECT_EQ(a.GetDocManager()->Documents().size(), 1u) << "nothing closes under it";
        progress.DestroyWindow();
    }
    PostedMessages().DeliverPending();
    // In order: the tree's open, Close All, then the drop.
    ASSERT_EQ(a.GetDocManager()->Documents().size(), 1u);
    EXPECT_EQ(a.GetDocManager()->Documents().front()->GetTitle(), "BAY1.TYD");
}

// The hold (a progress window open, a modal window) is the program's: once the
// application object has gone, what is queued is delivered as it comes.
TEST_F(App, ItsHoldOnThePostedMessagesGoesWithIt) {
    // Start followed by reset leaves no application. A progress dialog made after that must not
    // hold the queue, so the posted call runs on the next delivery.
    Start();
    app.reset();
    CTestCalcProgressDlg progress;
    bool delivered = false;
    PostedMessages().PostCall([&delivered] { delivered = true; });
    PostedMessages().DeliverPending();
    EXPECT_TRUE(delivered) << "held by the program that has gone";
    progress.DestroyWindow();
    // A second delivery once the dialog is gone, so nothing stays queued for later tests.
    PostedMessages().DeliverPending();
}

// A drop is handled through a posted message, so nothing is open right after OnDropFiles. After
// delivery, the dropped project file has become the project with one recent entry, and the
// calculation file is open under it.
TEST_F(App, DroppedProjectTakesTheProjectPath) {
    CWavoraApp& a = Start();
    const std::string bay = CopyBay(Here() + "/BAY");
    a.OnDropFiles({bay + "/BAY.TIK", bay + "/BAY1.TYD"});
    EXPECT_TRUE(a.GetDocManager()->Documents().empty()) << "handled after the drop";
    PostedMessages().DeliverPending();
    EXPECT_EQ(a.m_strProjectName, "BAY");
    EXPECT_EQ(a.GetDocManager()->Documents().size(), 2u);
    EXPECT_EQ(a.RecentProjects().GetCount(), 1);
}

// The help commands open PDFs in the start folder through the host's shell. A missing file and a
// shell that fails show the same message. The update history takes its PDF name from line seven of
// Selfpatch.inf.
TEST_F(App, HelpDocumentsAndTheUpdateHistory) {
    CWavoraApp& a = Start();
    a.ExecuteCommand(ids::ID_HELP_FINDER);
    EXPECT_EQ(CountMessages("PDFファイルを開けません。"), 1) << "missing";
    EXPECT_TRUE(host.opened.empty());
    WriteFile(Here() + "/wavora.pdf", "%PDF");
    WriteFile(Here() + "/商品概説.pdf", "%PDF");
    a.ExecuteCommand(ids::ID_HELP_FINDER);
    a.ExecuteCommand(ids::ID_HELP_OVERVIEW);
    ASSERT_EQ(host.opened.size(), 2u);
    EXPECT_EQ(host.opened[1], StartFolderFile("商品概説.pdf"));
    host.shellResult = false;
    a.ExecuteCommand(ids::ID_HELP_FINDER);
    EXPECT_EQ(CountMessages("PDFファイルを開けません。"), 2) << "the desktop could not open it";
    EXPECT_EQ(ui.Messages().back().caption, "PDF");

    host.opened.clear();
    ui.Clear();
    a.ExecuteCommand(ids::ID_UPDATE_HISTORY);
    EXPECT_EQ(CountMessages("FILE OPEN ERROR"), 1);
    // Six lines are too few, because the history's file name is read from line seven.
    WriteFile(Here() + "/Selfpatch.inf", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
    a.ExecuteCommand(ids::ID_UPDATE_HISTORY);
    EXPECT_EQ(CountMessages("FILE OPEN ERROR"), 2) << "fewer than seven lines";
    EXPECT_EQ(ui.Messages().back().caption, "INF");
    // Line seven holds the name between spaces and followed by a second word. Only "history.pdf"
    // is opened, so the surrounding spaces and the extra word are dropped.
    WriteFile(Here() + "/Selfpatch.inf", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n  history.pdf  extra\r\n8\r\n");
    a.ExecuteCommand(ids::ID_UPDATE_HISTORY);
    ASSERT_EQ(host.opened.size(), 1u);
    EXPECT_EQ(host.opened[0], StartFolderFile("history.pdf"));
}

// The start-up switch toggles VerCheckFlag. A stored 5 also toggles to 0, so the switch is off
// afterwards and the check shows 0.
TEST_F(App, UpdaterCommandAndItsStartUpSwitch) {
    CWavoraApp& a = Start();
    EXPECT_EQ(a.QueryCommand(ids::ID_UPDATE_AT_START).m_nCheck, 0);
    a.ExecuteCommand(ids::ID_UPDATE_AT_START);
    EXPECT_EQ(host.profile.GetProfileInt("Settings", "VerCheckFlag", 0), 1);
    EXPECT_EQ(a.QueryCommand(ids::ID_UPDATE_AT_START).m_nCheck, 1);
    host.profile.WriteProfileInt("Settings", "VerCheckFlag", 5);
    a.ExecuteCommand(ids::ID_UPDATE_AT_START);
    EXPECT_EQ(host.profile.GetProfileInt("Settings", "VerCheckFlag", 1), 0) << "any nonzero value becomes 0";

    const std::string bay = CopyBay(Here() + "/BAY");
    ASSERT_TRUE(a.OpenProject(bay + "/BAY.TIK"));
    a.m_pProjectTemplate->Documents().front()->SetModifiedFlag(true);
    ui.Clear();
    a.ExecuteCommand(ids::ID_CHECK_UPDATE);
    // With no Selfpatch script, the command shows one message naming it and neither asks nor
    // quits. A quitCode of -1 means no quit was requested, and the project keeps its unsaved
    // changes.
    ASSERT_EQ(ui.Messages().size(), 1u) << "a missing updater is said clearly, nothing asked";
    EXPECT_NE(ui.Messages()[0].text.find("Selfpatch"), std::string::npos);
    EXPECT_EQ(host.quitCode, -1);
    EXPECT_TRUE(a.m_pProjectTemplate->Documents().front()->IsModified());
    const std::string before = Bytes(bay + "/BAY.TIK");
    // This script exits 3 only when its first argument is /update, and 0 otherwise.
    WriteScript(Here() + "/Selfpatch", "[ \"$1\" = /update ] && exit 3\nexit 0\n");
    ui.Clear();
    ui.PushAnswer(IDCANCEL);
    a.ExecuteCommand(ids::ID_CHECK_UPDATE);
    EXPECT_EQ(host.quitCode, -1) << "Cancel in the save question stops it";
    // After No in the save question the application quits with code 0. It writes the defaults file
    // first and leaves the project file as it was.
    ui.PushAnswer(IDNO);
    a.ExecuteCommand(ids::ID_CHECK_UPDATE);
    EXPECT_EQ(host.quitCode, 0);
    EXPECT_TRUE(FileExists(Here() + "/PARAINI.DAT"));
    EXPECT_EQ(Bytes(bay + "/BAY.TIK"), before);
}

// A run that goes on until the program stops it.
std::atomic<bool> g_stopped{false};
// The run function for CCalThreads. It sleeps in 1 ms steps until StopRun sets g_stopped, then
// returns 1, which the test reads back as the run's exit code.
int32_t RunUntilStopped(CalcRequest*) {
    while (!g_stopped.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}
void StopRun() { g_stopped.store(true); }

// While a calculation runs, Exit and Check Update are each refused with one message before any
// save question. ExitInstance then stops the run through its stop function, without any message.
TEST_F(App, NothingEndsTheProgramWhileItsRunGoesOnAndItsEndStopsTheRun) {
    CWavoraApp& a = Start();
    const std::string bay = CopyBay(Here() + "/BAY");
    ASSERT_TRUE(a.OpenProject(bay + "/BAY.TIK"));
    a.m_pProjectTemplate->Documents().front()->SetModifiedFlag(true);
    WriteScript(Here() + "/Selfpatch", "touch ran; exit 3\n");
    // The flag is global, so it is cleared before the run starts.
    g_stopped = false;
    CCalThreads run(Here() + "/", "BAY1", Here(), 1, 1, 1, 1, &RunUntilStopped, &StopRun);
    // StartCalc returning 0 is taken here as a run that has started.
    ASSERT_EQ(run.StartCalc(), 0);
    ui.Clear();
    for (int id : {ids::ID_APP_EXIT, ids::ID_CHECK_UPDATE}) {
        a.ExecuteCommand(id);
        ASSERT_EQ(ui.Messages().size(), 1u) << id << ": refused before any question";
        EXPECT_EQ(ui.Messages()[0].text, apptext::kCannotEndWhileRunning);
        EXPECT_EQ(ui.Messages()[0].caption, "波浪計算");
        ui.Clear();
    }
    EXPECT_EQ(host.quitCode, -1);
    EXPECT_FALSE(FileExists(Here() + "/ran")) << "the updater not started";
    EXPECT_TRUE(a.m_pProjectTemplate->Documents().front()->IsModified());
    EXPECT_TRUE(run.IsRunning());

    // The program's end stops a run still attached to its window, without a question.
    a.ExitInstance();
    EXPECT_EQ(run.GetExitCode(), 1);
    EXPECT_TRUE(ui.Messages().empty());
}

// New Project with no file answer is cancelled. With one, it creates the project's file empty and
// opens it as a new project. New calculation offers the project folder, and the tree rebuilds its
// list after delivery.
TEST_F(App, NewProjectAndNewCalculationThroughTheirDialogs) {
    CWavoraApp& a = Start();
    fs::create_directories(Here() + "/NEWP");
    a.ExecuteCommand(ids::ID_NEW_PROJECT);  // cancelled
    EXPECT_FALSE(a.m_bProjectOpen);
    ui.PushFileAnswer(Here() + "/NEWP/NEWP.TIK");
    a.ExecuteCommand(ids::ID_NEW_PROJECT);
    EXPECT_TRUE(a.m_bProjectOpen);
    EXPECT_EQ(a.m_strProjectName, "NEWP");
    EXPECT_EQ(Bytes(Here() + "/NEWP/NEWP.TIK"), "") << "created empty, opened as a new project";

    a.ExecuteCommand(ids::ID_FILE_OPEN);
    PostedMessages().DeliverPending();
    CDataTreeDlg& tree = *a.GetMainFrame()->m_pTreeDlg;
    EXPECT_EQ(tree.GetCount(), 1);
    ui.PushFileAnswer(Here() + "/NEWP/C1.TYD");
    a.ExecuteCommand(ids::ID_FILE_NEW);
    EXPECT_EQ(ui.FileDialogs().back().fileDialog.initialFolder, CanonicalPath(Here() + "/NEWP"));
    ASSERT_EQ(a.m_pCalcTemplate->Documents().size(), 1u);
    PostedMessages().DeliverPending();
    EXPECT_EQ(tree.Entries(), (std::vector<std::string>{"NEWP.TIK", "C1.TYD"})) << "the tree rebuilt its list";

    // The dialogs of their own part take over through the hooks.
    std::string askedFolder;
    // The static hook replaces the built-in dialog: it receives the project folder and fills in
    // the path. Returning C1.TYD, which is already open, only activates it.
    CWavoraApp::SetNewCalcDialog([&](const std::string& folder, std::string& path) {
        askedFolder = folder;
        path = Here() + "/NEWP/C1.TYD";
        return true;
    });
    a.ExecuteCommand(ids::ID_FILE_NEW);
    EXPECT_EQ(askedFolder, a.m_strProjectFolder);
    EXPECT_EQ(a.m_pCalcTemplate->Documents().size(), 1u) << "a file open already is only activated";
    // The project hook chooses folder and name. The application creates OTHER.TIK there and leaves
    // one document open, so the old project and its calculation are closed.
    CWavoraApp::SetNewProjectDialog([&](NewProjectChoice& c) {
        fs::create_directories(Here() + "/OTHER");
        c.folder = Here() + "/OTHER";
        c.name = "OTHER";
        return true;
    });
    a.ExecuteCommand(ids::ID_NEW_PROJECT);
    EXPECT_EQ(a.m_strProjectName, "OTHER");
    EXPECT_TRUE(FileExists(Here() + "/OTHER/OTHER.TIK"));
    EXPECT_EQ(a.GetDocManager()->Documents().size(), 1u);
    // The hooks are static, so they are reset here and later tests use the built-in dialogs.
    CWavoraApp::SetNewCalcDialog(nullptr);
    CWavoraApp::SetNewProjectDialog(nullptr);
}

// A defaults file the start finds no memory to read (the C library's opening it included)
// is not taken for a missing one: the end does not write the built-in defaults over it.
TEST_F(App, DefaultsFileUnreadForWantOfMemoryIsKept) {
    // Writes a known defaults file with m_dH0 set to 2.75. Then, for n = 1, 2 and so on, the n-th
    // allocation fails while a main frame is built. Whenever a frame is still made, SaveDefaults
    // must leave the file byte for byte as it was.
    SetStartFolder(Here() + "/");
    const std::string path = Here() + "/PARAINI.DAT";
    g_tydInfDefault.Init();
    g_tydInfDefault.m_dH0 = 2.75;
    ASSERT_TRUE(SaveDefaultsFile());
    const std::string kept = Bytes(path);
    bool reached = true;
    // The loop ends at the first n whose armed failure is never reached, because the whole
    // construction made fewer than n allocations.
    for (long n = 1; reached; ++n) {
        g_tydInfDefault.Init();
        std::unique_ptr<CMainFrame> frame;
        allocfaults::Arm(n);
        try {
            frame = std::make_unique<CMainFrame>(host.profile);
        } catch (const std::bad_alloc&) {
        }
        // Fired() is read before Disarm and tells whether the n-th allocation was reached in this
        // pass.
        reached = allocfaults::Fired();
        allocfaults::Disarm();
        // A construction that threw bad_alloc leaves no frame to test. Each frame that was made
        // either read the file or failed to, and in neither case may it overwrite the file.
        if (!frame) continue;
        frame->SaveDefaults();
        EXPECT_EQ(Bytes(path), kept) << "n = " << n;
    }
    // Restores the built-in defaults for later tests.
    g_tydInfDefault.Init();
}

// The new project's dialog makes the folder and the empty file; a project that then does
// not open (here: Cancel in the save question of the open one) leaves neither.
TEST_F(App, ANewProjectThatDoesNotOpenLeavesNoFolderNorFile) {
    // The hook makes the new project's folder and empty file itself. Cancel in the save question
    // of the modified BAY then keeps BAY open, and the folder is removed again.
    CWavoraApp& a = Start();
    const std::string bay = CopyBay(Here() + "/BAY");
    ASSERT_TRUE(a.OpenProject(bay + "/BAY.TIK"));
    a.m_pProjectTemplate->Documents().front()->SetModifiedFlag(true);
    CWavoraApp::SetNewProjectDialog([](NewProjectChoice& c) {
        c.folder = Here() + "/NEWP";
        c.name = "NEWP";
        fs::create_directory(c.folder);
        WriteFile(c.folder + "/NEWP.TIK", "");
        return true;
    });
    ui.PushAnswer(IDCANCEL);
    a.ExecuteCommand(ids::ID_NEW_PROJECT);
    CWavoraApp::SetNewProjectDialog(nullptr);
    EXPECT_EQ(a.m_strProjectName, "BAY");
    EXPECT_FALSE(fs::exists(Here() + "/NEWP")) << "the folder and the file made for it are gone";
}

// The output-point result list arrives with its own part; the frame only routes to it.
class FakeResultList : public ResultListProvider {
public:
    // A view counts as a calculation view when its document's template has the docName "Tyd". A
    // null view, document or template counts as no calculation view.
    bool IsCalcView(CView* view) const override {
        return view && view->GetDocument() && view->GetDocument()->GetDocTemplate() &&
               view->GetDocument()->GetDocTemplate()->GetDocString(CDocTemplate::docName) == "Tyd";
    }
    bool HasWindow() const override { return window; }
    void Activate() override { ++activated; }
    // Records the view the list was shown for and marks the window as shown.
    void ShowFor(CView* view) override {
        owner = view;
        window = true;
    }
    void Reopen() override { window = true; }
    // A post succeeds only while the window is shown.
    bool Post(unsigned) override { return window; }
    void ClearAllOwners() override { ++cleared; }
    bool window = false;
    int activated = 0, cleared = 0;
    CView* owner = nullptr;
};

// The result list follows the active view: a project view cannot own it, while a calculation view
// shows it and becomes the frame's m_pResultView. A second command only activates the list that is
// already shown.
TEST_F(App, ResultListOnlyForACalculationView) {
    CWavoraApp& a = Start();
    const std::string bay = CopyBay(Here() + "/BAY");
    ASSERT_TRUE(a.OpenProject(bay + "/BAY.TIK"));
    FakeResultList list;
    a.GetMainFrame()->SetResultListProvider(&list);
    EXPECT_TRUE(Enabled(ids::ID_RESULT_LIST));
    a.ExecuteCommand(ids::ID_RESULT_LIST);
    EXPECT_FALSE(list.window) << "a project view does not own the list";
    ASSERT_NE(a.OpenDocumentFile(bay + "/BAY1.TYD"), nullptr);
    a.ExecuteCommand(ids::ID_RESULT_LIST);
    ASSERT_TRUE(list.window);
    EXPECT_EQ(list.owner, a.GetMainFrame()->MDIGetActive()->GetActiveView());
    EXPECT_EQ(a.GetMainFrame()->m_pResultView, list.owner);
    a.ExecuteCommand(ids::ID_RESULT_LIST);
    EXPECT_EQ(list.activated, 1) << "a list already shown is activated";

    // The list's closing message leaves the owners alone while a calculation view is active. With
    // the project's window active, it calls ClearAllOwners once.
    PostMessage(a.GetMainFrame(), WM_RESULTLIST_CLOSED, 0, 0);
    PostedMessages().DeliverPending();
    EXPECT_EQ(list.cleared, 0) << "a calculation view clears its own flag";
    a.GetMainFrame()->MDIActivate(a.GetMainFrame()->Children().front().get());
    PostMessage(a.GetMainFrame(), WM_RESULTLIST_CLOSED, 0, 0);
    PostedMessages().DeliverPending();
    EXPECT_EQ(list.cleared, 1);
    a.ExecuteCommand(ids::ID_CLOSE_ALL);
    // After Close All there is no active document, and the handler returns -1.
    EXPECT_EQ(a.GetMainFrame()->OnResultListClosed(), -1) << "no active document";
    // Detaches the provider before the local list object goes out of scope.
    a.GetMainFrame()->SetResultListProvider(nullptr);
}

}  // namespace
}  // namespace wv
