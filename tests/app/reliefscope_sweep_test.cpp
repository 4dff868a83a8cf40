// Every command of Reliefscope's menus, with the example small bay open and an output area
// set, run with its allocations failing (tests/app/command_sweep.h); and the view's picture
// after a redraw that ran out of memory. Its own program: the viewer's main frame shares
// its name with Wavora's.
#include "command_sweep.h"
#include "platform/qt/guarded_application.h"
#include "viewer/messages.h"
#include "viewer/qt/main_frame.h"
#include "viewer/qt/reliefscope_view.h"

#include <QAction>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>

namespace wv {
namespace {

namespace fs = std::filesystem;

// The commands whose unfailed run changes nothing, with why (docs/fault_suite.md).
const sweep::Listed kChangesNothing = {
    {32771, "enters the mouse mode that sets the output area"},
    {32773, "zooms the view in"},
    {32774, "zooms the view out"},
    {32775, "shows the whole data"},
    {57616, "opens the most recent file: the one open already"},
    {57664, "shows the version"},
    {59392, "shows or hides the tool bar"},
    {59393, "shows or hides the status bar"},
};

// The program's own application object, whose guard meets what a command or an event lets out.
void App() {
    static int argc = 1;
    static char name[] = "reliefscope_sweep_test";
    static char* argv[] = {name, nullptr};
    static QApplication* qapp = new GuardedApplication(argc, argv, viewer_text::kAppTitle);
    (void)qapp;
}

TEST(ReliefscopeAllocSweep, EveryCommand) {
    const std::string here = fs::current_path().string();
    ::setenv("XDG_CONFIG_HOME", (here + "/config").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", here.c_str(), 1);
    App();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(here + "/config"));
    fs::create_directories(here + "/in");
    fs::create_directories(here + "/out");
    const fs::path bay = fs::path(WAVORA_SOURCE_DIR) / "examples/smallbay/SMALLBAY.DAT";
    fs::copy_file(bay, here + "/in/SMALLBAY.DAT");
    fs::copy_file(bay, here + "/in/OTHER.DAT");
    sweep::DialogAnswerer::Install();
    sweep::DialogAnswerer::Folder() = here;

    ScriptedUi ui;
    ScopedUi scoped(&ui);
    CMainFrame frame;
    ASSERT_TRUE(frame.OpenFile(here + "/in/SMALLBAY.DAT"));
    const GeoBox box = frame.Document().DataBox();
    frame.Document().SetArea({box.latMin + box.LatSpan() / 4, box.lonMin + box.LonSpan() / 4,
                              box.latMax - box.LatSpan() / 4, box.lonMax - box.LonSpan() / 4});
    frame.show();
    QCoreApplication::processEvents();
    ui.Clear();

    sweep::Tree tree(here, {"fp"});
    sweep::Context c;
    c.name = "Reliefscope";
    c.tree = &tree;
    c.commands = [&frame] {
        std::vector<int> ids;
        static const QRegularExpression idName(QStringLiteral("^id(\\d+)$"));
        for (QAction* a : frame.findChildren<QAction*>()) {
            const QRegularExpressionMatch m = idName.match(a->objectName());
            if (m.hasMatch()) ids.push_back(m.captured(1).toInt());
        }
        return ids;
    };
    c.enabled = [&frame](int id) { return frame.Action(id)->isEnabled(); };
    c.text = [&frame](int id) { return frame.Action(id)->text().toStdString(); };
    c.give = [&frame](int id) { frame.Action(id)->trigger(); };
    c.run = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall); };
    c.fingerprint = [&] {
        QCoreApplication::processEvents();
        const CReliefscopeDoc& doc = frame.Document();
        const GeoBox a = doc.Area();
        char area[160];
        std::snprintf(area, sizeof area, "%.9f %.9f %.9f %.9f", a.latMin, a.lonMin, a.latMax, a.lonMax);
        return "doc\t" + doc.GetPathName() + " " + std::to_string(doc.LowTide()) + " " + area + "\nwindow\t" +
               std::to_string(frame.isVisible()) + "\n" + tree.Fingerprint({"config"});
    };
    c.messages = [&ui](std::string* first) {
        bool memory = false;
        const std::vector<MessageRecord> messages = ui.Messages();
        for (const MessageRecord& m : messages) memory = memory || m.text.find("メモリ") != std::string::npos;
        if (first && !messages.empty()) *first = messages.front().text;
        ui.Clear();
        return memory;
    };
    sweep::SweepContext(c, {}, {}, 0, 1, kChangesNothing);
}

// A resize whose new window image finds no memory: memory's message, and once it is closed
// the view shows what an unfailed redraw draws, not a black window.
TEST(ReliefscopeView, ARedrawWithoutMemoryIsSaidAndMadeAnewOnceTheMessageIsClosed) {
    WAVORA_SKIP_UNDER_ASAN("the window image is malloc's, which the sanitizer's runtime owns");
    App();
    // The recent list goes into the test's folder, never the user's settings.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(fs::current_path().string() + "/config"));
    ScriptedUi ui;
    ScopedUi scoped(&ui);
    CMainFrame frame;
    ASSERT_TRUE(frame.OpenFile(WAVORA_SOURCE_DIR "/examples/smallbay/SMALLBAY.DAT"));
    frame.resize(640, 480);
    frame.show();
    QCoreApplication::processEvents();
    QWidget* port = frame.View().viewport();
    auto shown = [&] {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        const QPoint at = port->mapTo(&frame, QPoint(0, 0));
        return frame.screen()->grabWindow(frame.winId(), at.x(), at.y(), port->width(), port->height()).toImage();
    };
    allocfaults::Arm(1, allocfaults::Mode::Once, 256 * 1024);
    frame.resize(720, 540);
    QCoreApplication::processEvents();
    allocfaults::Disarm();
    ASSERT_TRUE(allocfaults::Fired());
    const QImage afterFailure = shown();
    std::vector<std::string> said;
    for (const MessageRecord& m : ui.Messages()) said.push_back(m.text);
    EXPECT_EQ(said, std::vector<std::string>{kNoMemoryText});
    frame.View().RedrawAll();
    EXPECT_TRUE(afterFailure == shown());
}

}  // namespace
}  // namespace wv
