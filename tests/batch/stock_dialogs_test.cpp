// Tydchain's stock dialogs speak Japanese, as its menus do (the program's own start-up,
// offscreen, in the test's scratch folder), and it takes the caller's folder out of the
// environment before Qt's threads start.
#include "batch/qt/tydchain_window.h"
#include "support/start_order.h"
#include "support/stock_dialogs.h"

namespace wv {
namespace {

char g_name[] = "stock_dialogs_test";
char* g_argv[] = {g_name, nullptr};

void QuitOnceRunning() { QTimer::singleShot(0, qApp, &QCoreApplication::quit); }

TEST(StockDialogs, TydchainSpeaksJapanese) {
    stocktest::ExpectStockDialogsInJapanese(QStringLiteral("tydchain"), [](const std::function<void()>& look) {
        int argc = 1;
        return TydchainMain(argc, g_argv, [](CalcRequest*) { return 0; }, [&look](CTydchainWindow&) { look(); });
    });
}

TEST(StartUp, TydchainTakesTheCallerFolderBeforeItsApplicationObject) {
    stocktest::ScratchStart();
    testsupport::NameCallerFolder("/home/engineer/data");
    int argc = 1;
    EXPECT_EQ(TydchainMain(argc, g_argv, [](CalcRequest*) { return 0; }, [](CTydchainWindow&) { QuitOnceRunning(); }), 0);
    EXPECT_EQ(testsupport::WhenCallerFolderWasTaken(), "before the application object");
}

}  // namespace
}  // namespace wv
