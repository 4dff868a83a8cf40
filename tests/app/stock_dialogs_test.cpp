// Wavora's stock dialogs speak Japanese, as its menus do (the program's own start-up,
// offscreen, in the test's scratch folder), and it takes the caller's folder out of the
// environment before Qt's threads start.
#include "app/qt/app_main.h"
#include "app/app_texts.h"
#include "platform/qt/guarded_application.h"
#include "support/start_order.h"
#include "support/stock_dialogs.h"

namespace wv {
namespace {

char g_name[] = "stock_dialogs_test";
char* g_argv[] = {g_name, nullptr};

void QuitOnceRunning() { QTimer::singleShot(0, qApp, &QCoreApplication::quit); }

TEST(StockDialogs, WavoraSpeaksJapanese) {
    stocktest::ExpectStockDialogsInJapanese(QStringLiteral("wavora"), [](const std::function<void()>& look) {
        int argc = 1;
        return RunWavora(argc, g_argv, [&look](CWavoraApp&, QtAppHost&) { look(); });
    });
}

TEST(StartUp, WavoraTakesTheCallerFolderBeforeItsApplicationObject) {
    stocktest::ScratchStart();
    testsupport::NameCallerFolder("/home/engineer/data");
    int argc = 1;
    EXPECT_EQ(RunWavora(argc, g_argv, [](CWavoraApp&, QtAppHost&) { QuitOnceRunning(); }), 0);
    EXPECT_EQ(testsupport::WhenCallerFolderWasTaken(), "before the application object");
}

// An allocation that fails in the event loop is reported with the program's caption.
TEST(StartUp, WavoraRunsInTheGuardedApplicationObject) {
    stocktest::ScratchStart();
    int argc = 1;
    std::string caption = "not guarded";
    EXPECT_EQ(RunWavora(argc, g_argv, [&caption](CWavoraApp&, QtAppHost&) {
                  if (auto* app = dynamic_cast<GuardedApplication*>(QCoreApplication::instance()))
                      caption = app->NoMemoryMessage().Caption();
                  QuitOnceRunning();
              }),
              0);
    EXPECT_EQ(caption, apptext::kAppTitle);
}

}  // namespace
}  // namespace wv
