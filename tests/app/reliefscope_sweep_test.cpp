// Every command of Reliefscope's menus, with the example small bay open and an output area
// set, run with its allocations failing (tests/app/command_sweep.h). Its own program: the
// viewer's main frame shares its name with Wavora's.
#include "command_sweep.h"
#include "platform/qt/guarded_application.h"
#include "viewer/messages.h"
#include "viewer/qt/main_frame.h"

#include <QAction>
#include <QRegularExpression>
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

TEST(ReliefscopeAllocSweep, EveryCommand) {
    const std::string here = fs::current_path().string();
    ::setenv("XDG_CONFIG_HOME", (here + "/config").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", here.c_str(), 1);
    static int argc = 1;
    static char name[] = "reliefscope_sweep_test";
    static char* argv[] = {name, nullptr};
    static QApplication* qapp = new GuardedApplication(argc, argv, viewer_text::kAppTitle);
    (void)qapp;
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

}  // namespace
}  // namespace wv
