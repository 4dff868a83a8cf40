// The layer under the windows: command routing and state, the command table, posted
// messages, status panes, scrolling, the recent list, documents with their views and
// templates, file patterns and starting a program.
#include "platform/cmd_target.h"
#include "platform/command_table.h"
#include "platform/doc_template.h"
#include "platform/document.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/recent_file_list.h"
#include "platform/scroll_model.h"
#include "platform/status_bar.h"
#include "platform/ui_service.h"
#include "platform/view.h"
#include "platform/window_messages.h"
#include "support/alloc_sweep.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace wv {
namespace {

// ---- commands ------------------------------------------------------------------------

class Target : public CCmdTarget {
public:
    // Target keeps a reference to the caller's log, so the log must outlive it; each handler below
    // writes "name:id" there, and the routing test reads the front entry to see which target ran.
    explicit Target(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
    // The lambda captures the id as well as this, so the view's handler for 1 logs "view:1" and a
    // second handler on another target can be told apart by its name.
    void Handle(int id) { OnCommand(id, [this, id] { m_log.push_back(m_name + ":" + std::to_string(id)); }); }
    // An update handler alone sets the state the chain reports; check defaults to 0, so only the
    // frame's row for 4 expects a check of 1.
    void Update(int id, bool enable, int check = 0) {
        OnUpdateCommandUI(id, [enable, check](CCmdUI& ui) {
            ui.Enable(enable);
            ui.SetCheck(check);
        });
    }
    // One handler covers every id from first to last; the case for 12 falls inside 10..13 and
    // expects "app:range12".
    void Range(int first, int last) {
        OnCommandRange(first, last, [this](int id) { m_log.push_back(m_name + ":range" + std::to_string(id)); });
    }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

TEST(CommandRouting, FirstTargetAlongTheChainTakesTheCommand) {
    std::vector<std::string> log;
    // View and document both handle 1, and document and app are separate targets, so the order of
    // the chain decides each case.
    Target view("view", log), doc("doc", log), frame("frame", log), app("app", log);
    view.Handle(1);
    doc.Handle(1);
    doc.Handle(2);
    app.Handle(3);
    // App both handles 3 and disables it, which is why case 3 expects nothing to run.
    app.Update(3, false);
    frame.Update(4, true, 1);
    app.Range(10, 13);
    // The null entry sits between doc and frame; case 4 is still found on the frame, so both
    // queries pass over a null target instead of stopping there.
    const std::vector<CCmdTarget*> chain = {&view, &doc, nullptr, &frame, &app};

    struct Case {
        int id;
        bool enabled;
        int check;
        bool runs;
        const char* logged;
    };
    const Case cases[] = {
        {1, true, 0, true, "view:1"},     // the view comes before its document
        {2, true, 0, true, "doc:2"},      // a handler without an update is enabled
        {3, false, 0, false, ""},         // disabled: does not run whatever sends it
        {4, true, 1, false, ""},          // an update handler alone: enabled, checked, nothing runs
        {5, false, 0, false, ""},         // nobody handles it: disabled
        {12, true, 0, true, "app:range12"},
    };
    // The log is cleared for each case so its front holds only what this id ran; SCOPED_TRACE tags
    // any failure with the id.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        log.clear();
        const CCmdUI ui = QueryCommandState(chain, c.id);
        EXPECT_EQ(ui.m_bEnabled, c.enabled);
        EXPECT_EQ(ui.m_nCheck, c.check);
        // RouteCommand's result says whether a handler ran, so it is false for a disabled command,
        // for a command with only an update handler and for one nobody handles.
        EXPECT_EQ(RouteCommand(chain, c.id, nullptr), c.runs);
        EXPECT_EQ(log.empty() ? std::string() : log.front(), c.logged);
    }
}

TEST(CommandTable, RowsMenusAndToolbarsAreExtensible) {
    CommandTable t;
    t.Add({100, "A", "a", "", "", false});
    // A second row with id 100 replaces the first, leaving one row whose text is "A2".
    t.Add({100, "A2", "a2", "Ctrl+A", "", false});
    ASSERT_NE(t.Find(100), nullptr);
    EXPECT_EQ(t.Find(100)->text, "A2") << "a row of the same number replaces the old one";
    EXPECT_EQ(t.Rows().size(), 1u);
    EXPECT_EQ(t.Find(101), nullptr);

    // Popup makes the named popup on first use and hands back its items for editing; "File" starts
    // as commands 1 and 3.
    t.Popup(128, "File").items = {MenuItem::Command(1), MenuItem::Command(3)};
    // The last argument names the item to insert before: command 2 lands ahead of command 3,
    // giving 1, 2, 3. Read as an index it would have gone after 3.
    t.InsertItem(128, "File", MenuItem::Command(2), 3);
    // Without a position the item is appended, so 4 ends the list 1, 2, 3, 4.
    t.InsertItem(128, "File", MenuItem::Command(4));
    // "View" does not exist yet; InsertItem makes it, which is why the menu ends with two popups.
    t.InsertItem(128, "View", MenuItem::Command(5));
    MenuItem sub{MenuItem::Kind::Popup, 0, "Sub", {MenuItem::Command(3)}};
    t.InsertItem(128, "View", sub);
    const MenuDef* m = t.FindMenu(128);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->popups.size(), 2u);
    std::vector<int> ids;
    for (const MenuItem& i : m->popups[0].items) ids.push_back(i.id);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4}));
    // Command 3 sits both in "File" and in the nested "Sub"; removing it empties the submenu and
    // leaves 1, 2, 4, and a second call finds nothing and gives false.
    EXPECT_TRUE(t.RemoveItem(128, 3)) << "removed from the popup and the submenu";
    EXPECT_EQ(t.FindMenu(128)->popups[0].items.size(), 3u);
    EXPECT_TRUE(t.FindMenu(128)->popups[1].items[1].items.empty());
    EXPECT_FALSE(t.RemoveItem(128, 3));
    EXPECT_EQ(t.FindMenu(129), nullptr);

    // Toolbar hands back the bar's list by reference, so assignment and push_back change what
    // FindToolbar later returns, 0 included as given.
    t.Toolbar(128) = {1, 0, 2};
    t.Toolbar(128).push_back(7);
    EXPECT_EQ(*t.FindToolbar(128), (std::vector<int>{1, 0, 2, 7}));
}

// ---- posted messages -----------------------------------------------------------------

class Receiver : public CMsgTarget {
public:
    explicit Receiver(std::vector<std::string>& log, MessageQueue* repost = nullptr) : m_log(log), m_repost(repost) {}
    // Each delivery is logged as "message minus WM_APP / wParam / lParam"; the expected log shows
    // WM_TREE_OPEN as 10 and WM_TREE_REFRESH as 11.
    long WindowProc(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override {
        m_log.push_back(std::to_string(message - WM_APP) + "/" + std::to_string(wParam) + "/" + std::to_string(lParam));
        // Posting from inside a delivery checks that a message queued meanwhile is delivered in
        // the same DeliverPending pass, as the final "10/9/9" shows.
        if (m_repost && message == WM_TREE_REFRESH) m_repost->Post(this, WM_TREE_OPEN, 9, 9);
        return 0;
    }

private:
    std::vector<std::string>& m_log;
    MessageQueue* m_repost;
};

TEST(PostedMessages, DeliveredInOrderAfterTheSenderAndHeldWhileAProgressPumps) {
    MessageQueue q;
    std::vector<std::string> log;
    int wakes = 0, afters = 0;
    bool hold = false;
    // The wake-up runs once per accepted post: five calls, but the null receiver is refused, so
    // wakes is 4.
    q.SetWakeUp([&] { ++wakes; });
    q.SetAfterEach([&] { ++afters; });
    // While the hold predicate returns true, DeliverPending delivers nothing and the queue keeps
    // its items.
    q.SetHold([&] { return hold; });
    Receiver r(log, &q);
    // This receiver is destroyed after its message is queued and before delivery, so the queue
    // must drop the message instead of calling a dead object.
    auto gone = std::make_unique<Receiver>(log);

    EXPECT_FALSE(q.Post(nullptr, WM_TREE_OPEN, 0, 0));
    q.Post(&r, WM_TREE_OPEN, 1, -1);
    q.Post(gone.get(), WM_TREE_OPEN, 2, 2);
    q.PostCall([&] { log.push_back("call"); });
    q.Post(&r, WM_TREE_REFRESH, 0, 0);
    EXPECT_EQ(wakes, 4);
    EXPECT_TRUE(log.empty()) << "nothing runs while it is posted";
    gone.reset();

    hold = true;
    EXPECT_EQ(q.DeliverPending(), 0u);
    EXPECT_EQ(q.Size(), 4u);
    hold = false;
    // Four delivered: r's open, the call, r's refresh and the open reposted from it; the dropped
    // message is not counted, yet the count still matches Size() before delivery.
    EXPECT_EQ(q.DeliverPending(), 4u) << "the message to a receiver that is gone is dropped";
    EXPECT_EQ(log, (std::vector<std::string>{"10/1/-1", "call", "11/0/0", "10/9/9"}));
    // The after-each hook runs once per delivered item and not for the dropped one.
    EXPECT_EQ(afters, 4);
    EXPECT_TRUE(q.Empty());
}

TEST(PostedMessages, AHandlerThatRunsOutOfMemoryEndsOnlyItsOwnMessage) {
    MessageQueue q;
    int wakes = 0;
    std::vector<std::string> log;
    q.PostCall([] { throw std::bad_alloc(); });
    q.PostCall([&] { log.push_back("next"); });
    // The wake-up is set after both posts, so the single wake counted comes from delivery itself,
    // when the first handler throws with work still queued.
    q.SetWakeUp([&] { ++wakes; });
    // bad_alloc leaves DeliverPending to the caller, but the throwing item is gone from the queue,
    // so the next pass delivers only "next".
    EXPECT_THROW(q.DeliverPending(), std::bad_alloc);
    EXPECT_EQ(wakes, 1) << "the program is woken for the rest";
    EXPECT_EQ(q.DeliverPending(), 1u);
    EXPECT_EQ(log, std::vector<std::string>{"next"});
}

// ---- status panes --------------------------------------------------------------------

TEST(StatusBar, IdleTextPromptsAndPanes) {
    CStatusBar bar;
    std::vector<int> changed;
    // The callback gets the index of the pane whose text changed.
    bar.SetOnChanged([&](int i) { changed.push_back(i); });
    // Pane 0, for id 59144, carries the idle text; CommandToIndex maps an id to its pane position
    // and gives -1 for an id with no pane.
    bar.SetIndicators({{59144, "準備できてます・・・・・", "", true}, {59143, "", "99999999.999/99999999.999/-99.9", false}});
    EXPECT_EQ(bar.GetCount(), 2);
    EXPECT_EQ(bar.CommandToIndex(59143), 1);
    EXPECT_EQ(bar.CommandToIndex(59137), -1);
    EXPECT_EQ(bar.IdleText(), "準備できてます・・・・・");
    // A prompt replaces pane 0's text until ShowIdle puts the idle text back; both count as
    // changes.
    bar.ShowPrompt("作業中のﾌｧｲﾙを保存します");
    EXPECT_EQ(bar.GetPaneText(0), "作業中のﾌｧｲﾙを保存します");
    bar.ShowIdle();
    EXPECT_EQ(bar.GetPaneText(0), "準備できてます・・・・・");
    EXPECT_TRUE(bar.SetPaneText(1, "12.000/34.000/0.0"));
    // Setting the same text again still returns true but notifies nobody; pane 2 does not exist
    // and gives false. So changed holds prompt, idle and the first set: 0, 0, 1.
    EXPECT_TRUE(bar.SetPaneText(1, "12.000/34.000/0.0"));
    EXPECT_FALSE(bar.SetPaneText(2, "x"));
    EXPECT_EQ(changed, (std::vector<int>{0, 0, 1})) << "an unchanged text tells nobody";
}

// ---- scrolling -----------------------------------------------------------------------

TEST(ScrollModel, PositionStaysInRangeAndMousePointsScroll) {
    CScrollModel m;
    m.SetScrollSizes({1000, 800});
    m.SetClientSize({300, 200});
    // These expected values equal a tenth and a hundredth of the total 1000 by 800; they do not
    // follow from the 300 by 200 client.
    EXPECT_EQ(m.GetPageSize(), (CSizeI{100, 80}));
    EXPECT_EQ(m.GetLineSize(), (CSizeI{10, 8}));
    struct Case {
        CPointI to, expect;
    };
    const Case cases[] = {
        {{50, 60}, {50, 60}}, {{-5, -1}, {0, 0}}, {{5000, 5000}, {700, 600}}, {{700, 600}, {700, 600}}};
    for (const Case& c : cases) {
        m.ScrollToPosition(c.to);
        EXPECT_EQ(m.GetScrollPosition(), c.expect);
    }
    m.ScrollToPosition({100, 100});
    // Logical is client plus scroll position: (5, 7) + (100, 100) = (105, 107), and the inverse
    // undoes it.
    EXPECT_EQ(m.ClientToLogical({5, 7}), (CPointI{105, 107}));
    EXPECT_EQ(m.LogicalToClient({105, 107}), (CPointI{5, 7}));
    // One line right and two up: 100 + 10 = 110 and 100 - 2 * 8 = 84.
    m.ScrollByLines(1, -2);
    EXPECT_EQ(m.GetScrollPosition(), (CPointI{110, 84}));
    // x: 110 - 5 * 100 clamps to 0; y: 84 + 100 * 80 clamps to the maximum 600.
    m.ScrollByPages(-5, 100);
    EXPECT_EQ(m.GetScrollPosition(), (CPointI{0, 600}));
    // A window larger than the total shows it all, unscrolled; growing the window
    // pulls the position back.
    m.SetClientSize({2000, 700});
    // A client 2000 wide is wider than 1000, so x has no range; y's maximum becomes 800 - 700 =
    // 100, pulling 600 back to 100.
    EXPECT_EQ(m.GetScrollPosition(), (CPointI{0, 100}));
    m.SetScrollSizes({10, 10}, {0, 0}, {0, 0});
    EXPECT_EQ(m.GetScrollPosition(), (CPointI{0, 0}));
    // With totals of 10 and zero page and line sizes, the line comes out as 1 rather than 0.
    EXPECT_EQ(m.GetLineSize(), (CSizeI{1, 1}));
}

// ---- recent projects -----------------------------------------------------------------

TEST(RecentFileList, FourPlacesMostRecentFirstKeptInTheProfile) {
    MemoryProfile profile;
    CRecentFileList list(57616, "Recent File List", "File%d", 4, 30);
    // Five adds keep four, newest first: E, D, C, B, with A dropped.
    for (const char* p : {"/p/A/A.TIK", "/p/B/B.TIK", "/p/C/C.TIK", "/p/D/D.TIK", "/p/E/E.TIK"}) list.Add(p);
    EXPECT_EQ(list.GetCount(), 4) << "five opens keep four";
    EXPECT_EQ(list[0], "/p/E/E.TIK");
    EXPECT_EQ(list[3], "/p/B/B.TIK");
    // C is moved, not duplicated: the list becomes C, E, D, B and still holds four.
    list.Add("/p/C/C.TIK");
    EXPECT_EQ(list[0], "/p/C/C.TIK") << "reopening moves the entry to the top";
    EXPECT_EQ(list[1], "/p/E/E.TIK");
    EXPECT_EQ(list.GetCount(), 4);
    // Entries are written as File1 to File4, numbered from 1 in list order.
    list.WriteList(profile);
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File1"), "/p/C/C.TIK");
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File4"), "/p/B/B.TIK");
    list.Remove(1);
    // Remove(1) drops E, leaving C, D, B; index 7 is out of range and changes nothing. The next
    // write erases File4.
    list.Remove(7);
    list.WriteList(profile);
    EXPECT_FALSE(profile.Has("Recent File List", "File4")) << "a dropped entry leaves the profile";

    CRecentFileList again(57616, "Recent File List", "File%d", 4, 30);
    // File3 held B; overwriting it with C duplicates File1. ReadList keeps C and D and drops the
    // duplicate, and an index past the end gives an empty string.
    profile.WriteProfileString("Recent File List", "File3", "/p/C/C.TIK");  // a duplicate
    again.ReadList(profile);
    EXPECT_EQ(again.GetCount(), 2);
    EXPECT_EQ(again[1], "/p/D/D.TIK");
    EXPECT_EQ(again[5], "");
    // A name an older list kept without its folder: from the folder the user started in.
    profile.WriteProfileString("Recent File List", "File4", "./sub/OLD.TIK");
    again.ReadList(profile);
    // CallerFolder() is joined with no separator added, so it ends in one; the leading "./" is
    // dropped.
    EXPECT_EQ(again[2], CallerFolder() + "sub/OLD.TIK");

    CRecentFileList names(57616, "s", "File%d", 4, 30);
    names.Add("/home/engineer/projects/coast/2026/bay/BAY.TIK");
    names.Add("/p/湾/湾.TIK");
    EXPECT_EQ(names.GetDisplayName(0), "&1 /p/湾/湾.TIK");
    // The first path is too long to show whole; its expected form keeps the trailing folders
    // behind "/...". Each entry gets an "&n " prefix numbered from 1, newest first.
    EXPECT_EQ(names.GetDisplayName(1), "&2 /.../coast/2026/bay/BAY.TIK");
}

// The list keeps where a name lies: one given without its folder, from the folder the
// user started in.
TEST(RecentFileList, ANameGivenWithoutItsFolderIsKeptAbsolute) {
    CRecentFileList list(57616, "Recent File List", "File%d", 4, 30);
    list.Add("sub/NEW.TIK");
    list.Add("./OLD.TIK");
    // Names without a folder are resolved against CallerFolder() when added, so the list holds the
    // same absolute paths whatever the working folder later becomes.
    EXPECT_EQ(list[0], CallerFolder() + "OLD.TIK");
    EXPECT_EQ(list[1], CallerFolder() + "sub/NEW.TIK");
}

// ---- documents, views and templates --------------------------------------------------

class TextDoc : public CDocument {
public:
    void Serialize(CArchive& ar) override {
        // The value is stored as four bytes, low byte first, as the save test's expected bytes for
        // 5 and 9 show.
        if (ar.IsStoring()) {
            ar << m_value;
        } else {
            int v = 0;
            ar >> v;
            // A negative value is refused with ArchiveError before m_value changes; Bad.TYD's four
            // 0xFF bytes read as -1 and take this path.
            if (v < 0) throw ArchiveError("negative");
            m_value = v;
        }
    }
    // Resetting to 0 is what a new document gets, which is what the empty file is expected to open
    // as.
    void DeleteContents() override { m_value = 0; }
    int m_value = 0;
};

class CountingView : public CView {
public:
    void OnUpdate(CView* sender, long hint) override {
        ++updates;
        lastHint = hint;
    }
    int updates = 0;
    // -1 marks "no update yet"; the hints sent are 7 and the default.
    long lastHint = -1;
};

// "<missing>" makes a failed read compare unequal to any expected bytes instead of passing as an
// empty file.
std::string Bytes(const std::string& path) {
    std::string s;
    return ReadWholeFile(path, s, nullptr) ? s : "<missing>";
}

TEST(Document, ViewsHearOfChangesAndTheModifiedHookFires) {
    TextDoc doc;
    CountingView a, b;
    doc.AddView(&a);
    doc.AddView(&b);
    // Adding a view twice keeps one entry, so two views are attached.
    doc.AddView(&a);
    EXPECT_EQ(doc.GetViews().size(), 2u);
    EXPECT_EQ(a.GetDocument(), &doc);
    doc.UpdateAllViews(&a, 7);
    EXPECT_EQ(a.updates, 0) << "the sender already knows";
    EXPECT_EQ(b.updates, 1);
    EXPECT_EQ(b.lastHint, 7);
    doc.UpdateAllViews(nullptr);
    EXPECT_EQ(a.updates, 1);

    int fired = 0;
    // The hook adds 1 when modified and 10 when not: the first true adds 1, the repeated true is
    // not a change, and false adds 10, totalling 11. The returned number is what
    // RemoveModifiedHook takes.
    const int hook = doc.AddModifiedHook([&](CDocument& d) { fired += d.IsModified() ? 1 : 10; });
    doc.SetModifiedFlag(true);
    doc.SetModifiedFlag(true);
    doc.SetModifiedFlag(false);
    EXPECT_EQ(fired, 11) << "only changes are told";
    doc.RemoveModifiedHook(hook);
    doc.SetModifiedFlag(true);
    EXPECT_EQ(fired, 11);
    {
        CountingView gone;
        // The view is destroyed at the end of the block and its destructor takes it off the
        // document.
        doc.AddView(&gone);
    }
    EXPECT_EQ(doc.GetViews().size(), 2u) << "a view leaves its document when it goes";
}

TEST(Document, SaveQuestionBeforeClosing) {
    ScriptedUi ui;
    ScopedUi scoped(&ui);
    ASSERT_TRUE(AtomicWriteFile("A.DAT", std::string("\x05\0\0\0", 4), nullptr));
    struct Case {
        int answer;
        bool closes;
        const char* bytesAfter;
    };
    // Cancel keeps the document open and the file at 5, No closes without saving, Yes writes 9 and
    // closes.
    const Case cases[] = {{IDCANCEL, false, "\x05"}, {IDNO, true, "\x05"}, {IDYES, true, "\x09"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // The file is rewritten in each case so a Yes from an earlier case cannot leave 9 behind.
        ASSERT_TRUE(AtomicWriteFile("A.DAT", std::string("\x05\0\0\0", 4), nullptr));
        TextDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument("A.DAT"));
        EXPECT_TRUE(doc.SaveModified()) << "an unchanged document is not asked about";
        doc.m_value = 9;
        doc.SetModifiedFlag();
        ui.Clear();
        // The scripted UI answers the next message box with this button.
        ui.PushAnswer(c.answer);
        EXPECT_EQ(doc.SaveModified(), c.closes);
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_EQ(ui.Messages()[0].text, "A.DAT への変更を保存しますか?");
        EXPECT_EQ(ui.Messages()[0].buttons, MbButtons::YesNoCancel);
        EXPECT_EQ(Bytes("A.DAT"), std::string(c.bytesAfter) + std::string(3, '\0'));
    }
}

TEST(DocTemplate, OpensByExtensionInAnyCaseAndOnlyActivatesAnOpenPath) {
    ScriptedUi ui;
    ScopedUi scoped(&ui);
    CMDIFrameWnd frame;
    CDocManager docs(frame);
    int views = 0;
    auto makeView = [&] {
        ++views;
        return std::make_unique<CView>();
    };
    // Fields are separated by newlines and the first is empty; the expected strings place docName,
    // filterName and regFileTypeName among them.
    docs.AddDocTemplate(std::make_unique<CDocTemplate>(129, "\nTyd\nTyd\nTyd ﾌｧｲﾙ (*.tyd)\n.tyd\nTyd.Document\nTyd Document",
                                                       [] { return std::make_unique<TextDoc>(); }, makeView));
    CDocTemplate* tik = docs.AddDocTemplate(std::make_unique<CDocTemplate>(
        137, "\nTik\nTik\nTik ﾌｧｲﾙ (*.tik)\n.tik\nTik.Document\nTik Document", [] { return std::make_unique<TextDoc>(); },
        makeView));
    EXPECT_EQ(tik->GetDocString(CDocTemplate::docName), "Tik");
    EXPECT_EQ(tik->GetDocString(CDocTemplate::filterName), "Tik ﾌｧｲﾙ (*.tik)");
    EXPECT_EQ(tik->GetDocString(CDocTemplate::regFileTypeName), "Tik Document");
    EXPECT_EQ(docs.FindTemplate("Tyd")->GetResourceId(), 129);
    EXPECT_EQ(docs.FindTemplate("Xyz"), nullptr);

    std::filesystem::create_directories("sub");
    // The mixed-case extensions check that ".tyd" and ".tik" match in any case; Bad.TYD is refused
    // by Serialize, and Other.txt has no template.
    ASSERT_TRUE(AtomicWriteFile("sub/One.tYd", std::string("\x01\0\0\0", 4), nullptr));
    ASSERT_TRUE(AtomicWriteFile("sub/Empty.TIK", std::string(), nullptr));
    ASSERT_TRUE(AtomicWriteFile("sub/Bad.TYD", std::string("\xff\xff\xff\xff", 4), nullptr));
    ASSERT_TRUE(AtomicWriteFile("sub/Other.txt", std::string("x"), nullptr));

    CDocument* one = docs.OpenDocumentFile("sub/One.tYd");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->GetDocTemplate()->GetResourceId(), 129);
    // The path is kept canonical, which is what lets a differently spelled path find the open
    // document below.
    EXPECT_EQ(one->GetPathName(), CanonicalPath("sub/One.tYd"));
    CDocument* empty = docs.OpenDocumentFile("sub/Empty.TIK");
    ASSERT_NE(empty, nullptr) << "an empty file opens as a new document";
    EXPECT_EQ(frame.MDIGetActive()->GetDocument(), empty);
    // "./sub/../sub/One.tYd" is the same canonical file, so the existing document is activated; no
    // window or view is made and views stays 2.
    EXPECT_EQ(docs.OpenDocumentFile("./sub/../sub/One.tYd"), one) << "already open: only activated";
    EXPECT_EQ(frame.MDIGetActive()->GetDocument(), one);
    EXPECT_EQ(frame.Children().size(), 2u);
    EXPECT_EQ(views, 2);

    ui.Clear();
    EXPECT_EQ(docs.OpenDocumentFile("sub/Bad.TYD"), nullptr);
    EXPECT_EQ(docs.OpenDocumentFile("sub/Other.txt"), nullptr);
    EXPECT_EQ(docs.OpenDocumentFile("sub/Missing.TYD"), nullptr);
    // Three failures, three messages: bad contents, no template for ".txt" and a missing file.
    EXPECT_EQ(ui.Messages().size(), 3u) << "each failure is reported";
    EXPECT_EQ(docs.Documents().size(), 2u) << "a failed open adds nothing";
    EXPECT_EQ(frame.Children().size(), 2u);

    docs.CloseDocument(one);
    EXPECT_EQ(docs.Documents().size(), 1u);
    // Closing the active document hands activation to the remaining window.
    EXPECT_EQ(frame.MDIGetActive()->GetDocument(), empty) << "the other window takes over";
    docs.CloseAllDocuments();
    EXPECT_EQ(frame.MDIGetActive(), nullptr);
    EXPECT_TRUE(frame.Children().empty());
}

// Memory that runs out anywhere in opening a file, or does not come back (the document
// made, its file read, its window and view made, the document registered), opens
// nothing: no document without its window, no window half made; the memory message says
// why. An open that goes on has its document in its window.
TEST(DocTemplate, MemoryThatRunsOutOpensNothing) {
    const std::filesystem::path base = std::filesystem::current_path();
    // The sweep works in its own folder; the starting folder is saved first and restored at the
    // end.
    allocsweep::EnterOwnFolder();
    ScriptedUi ui;
    ScopedUi scoped(&ui);
    CMDIFrameWnd frame;
    CDocManager docs(frame);
    docs.AddDocTemplate(std::make_unique<CDocTemplate>(129, "\nTyd\nTyd\nTyd ﾌｧｲﾙ (*.tyd)\n.tyd\nTyd.Document\nTyd Document",
                                                       [] { return std::make_unique<TextDoc>(); },
                                                       [] { return std::make_unique<CView>(); }));
    ASSERT_TRUE(AtomicWriteFile("One.TYD", std::string("\x07\0\0\0", 4), nullptr));
    // Each run opens the file with a failing allocation chosen by n and is classed as Completed,
    // Refused or Wrong from what is left behind and what was said.
    const allocsweep::SweepTally tally = allocsweep::SweepFailingAllocations([&](long n) {
        ui.Clear();
        CDocument* doc = allocsweep::WithFailingAllocation(n, [&] { return docs.OpenDocumentFile("One.TYD"); });
        const auto said = ui.Messages();
        // A completed open needs no message, exactly one document with one window and one view,
        // that window active and the value 7 read from the file.
        if (doc)
            return said.empty() && docs.Documents().size() == 1 && frame.Children().size() == 1 &&
                           frame.MDIGetActive()->GetDocument() == doc && doc->GetViews().size() == 1 &&
                           static_cast<TextDoc*>(doc)->m_value == 7
                       ? allocsweep::Outcome::Completed
                       : allocsweep::Outcome::Wrong;
        // A refused open must leave no document and no window and give exactly one message ending
        // in the file-memory text.
        return docs.Documents().empty() && frame.Children().empty() && said.size() == 1 &&
                       said[0].text.ends_with("メモリーが足りないため、ファイルを読み込めません。")
                   ? allocsweep::Outcome::Refused
                   : allocsweep::Outcome::Wrong;
    });
    EXPECT_TRUE(tally.Faultless()) << tally.Summary();
    // More than five refusals means the failures reached several steps of the open, not just one.
    EXPECT_GT(tally.once.refused, 5) << tally.Summary();
    std::filesystem::current_path(base);
}

// ---- file dialogs and programs -------------------------------------------------------

TEST(FilePatterns, WindowsFiltersMatchWithoutCase) {
    struct Case {
        const char* name;
        const char* patterns;
        bool match;
    };
    // ";" separates alternatives, "?" is exactly one character, "*.*" also matches a name with no
    // dot, the extension is taken after the last dot, and an empty pattern matches nothing.
    const Case cases[] = {
        {"BAY.TIK", "*.TIK", true},      {"bay.tik", "*.TIK", true},   {"BAY.Tik", "*.tik", true},
        {"BAY.TIKX", "*.TIK", false},    {"BAY.TYD", "*.TIK;*.TYD", true}, {"README", "*.*", true},
        {"BAY1.TYD", "BAY?.TYD", true},  {"BAY12.TYD", "BAY?.TYD", false}, {"a.b.tyd", "*.TYD", true},
        {"x", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchesFilePattern(c.name, c.patterns), c.match) << c.name << " " << c.patterns;

    ScriptedUi ui;
    FileDialogOptions fileDialog;
    fileDialog.title = "ﾌﾟﾛｼﾞｪｸﾄを開く";
    std::string path = "unchanged";
    // With no answer queued the scripted dialog counts as cancelled and leaves path as it was.
    EXPECT_FALSE(ui.FileDialog(fileDialog, path)) << "no answer: cancelled";
    EXPECT_EQ(path, "unchanged");
    ui.PushFileAnswer("/p/A.TIK");
    EXPECT_TRUE(ui.FileDialog(fileDialog, path));
    EXPECT_EQ(path, "/p/A.TIK");
    ui.PushFileAnswer("/p");
    // The folder dialog takes the next queued answer too and is recorded beside the file dialogs,
    // so three are listed, the cancelled one included.
    EXPECT_TRUE(ui.FolderDialog("フォルダ", "/", path));
    ASSERT_EQ(ui.FileDialogs().size(), 3u);
    EXPECT_EQ(ui.FileDialogs()[0].fileDialog.title, "ﾌﾟﾛｼﾞｪｸﾄを開く");
    EXPECT_TRUE(ui.FileDialogs()[2].folder);
    HeadlessUi headless;
    // The headless UI has no one to ask and always reports a cancelled dialog.
    EXPECT_FALSE(headless.FileDialog(fileDialog, path));
}

TEST(Process, ExitCodesAndProgramsThatAreNotThere) {
    const std::string folder = std::filesystem::current_path().string();
    // The script exits 3 only when its first argument is /update and 5 otherwise; the argument
    // list passes the program's name first.
    ASSERT_TRUE(AtomicWriteFile(folder + "/Updater", std::string("#!/bin/sh\n[ \"$1\" = /update ] && exit 3\nexit 5\n"), nullptr));
    ::chmod((folder + "/Updater").c_str(), 0755);
    std::string err;
    EXPECT_EQ(RunProgramAndWait("Updater", {"Updater", "/update"}, folder, &err), 3);
    EXPECT_EQ(RunProgramAndWait("Updater", {"Updater"}, folder, &err), 5);
    // A program that cannot be started gives -1 and puts its name into err.
    EXPECT_EQ(RunProgramAndWait("Missing", {"Missing"}, folder, &err), -1);
    EXPECT_NE(err.find("Missing"), std::string::npos);
}

}  // namespace
}  // namespace wv
