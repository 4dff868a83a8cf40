// Reliefscope's stock dialogs speak Japanese, as its menus do (the program's own
// start-up, offscreen, in the test's scratch folder), and it takes the caller's folder
// out of the environment before Qt's threads start.
#include "viewer/qt/reliefscope_app.h"
#include "platform/qt/guarded_application.h"
#include "support/start_order.h"
#include "viewer/messages.h"
#include "support/stock_dialogs.h"

namespace wv {
namespace {

char g_name[] = "stock_dialogs_test";
char* g_argv[] = {g_name, nullptr};

void QuitOnceRunning() { QTimer::singleShot(0, qApp, &QCoreApplication::quit); }

TEST(StockDialogs, ReliefscopeSpeaksJapanese) {
    stocktest::ExpectStockDialogsInJapanese(QStringLiteral("reliefscope"), [](const std::function<void()>& look) {
        int argc = 1;
        return ReliefscopeMain(argc, g_argv, [&look](CMainFrame&) { look(); });
    });
}

TEST(StartUp, ReliefscopeTakesTheCallerFolderBeforeItsApplicationObject) {
    stocktest::ScratchStart();
    testsupport::NameCallerFolder("/home/engineer/data");
    int argc = 1;
    EXPECT_EQ(ReliefscopeMain(argc, g_argv, [](CMainFrame&) { QuitOnceRunning(); }), 0);
    EXPECT_EQ(testsupport::WhenCallerFolderWasTaken(), "before the application object");
}

// An allocation that fails in the event loop is reported with the program's caption.
TEST(StartUp, ReliefscopeRunsInTheGuardedApplicationObject) {
    stocktest::ScratchStart();
    int argc = 1;
    std::string caption = "not guarded";
    EXPECT_EQ(ReliefscopeMain(argc, g_argv, [&caption](CMainFrame&) {
                  if (auto* app = dynamic_cast<GuardedApplication*>(QCoreApplication::instance()))
                      caption = app->NoMemoryMessage().Caption();
                  QuitOnceRunning();
              }),
              0);
    EXPECT_EQ(caption, viewer_text::kAppTitle);
}

}  // namespace
}  // namespace wv
