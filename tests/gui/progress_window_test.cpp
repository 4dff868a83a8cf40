// The solver's progress window in Wavora and in Tydchain, on a screen of 1024 x 600: the
// node count and the memory estimate show whole at their widest (7 and 9 characters),
// in the font the window is shown in, and the window lies on the screen. Each program
// runs in the guarded application object.
#include "app/app_texts.h"
#include "batch/batch_messages.h"
#include "solver/tydsolv.h"

#include "gui/small_screen.h"
#include "gui/wavora_run.h"

#include "batch/qt/tydchain_window.h"
#include "platform/qt/guarded_application.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace wv::gui {
namespace {

std::string GuardCaption() {
    const auto* app = dynamic_cast<GuardedApplication*>(QCoreApplication::instance());
    return app ? app->NoMemoryMessage().Caption() : "not guarded";
}

// Opens the window with the widest numbers, reads both fields against their widths as
// the line edit lays out its text, and closes it again.
void ExpectWholeNumbers(const QString& shot) {
    PBContext context{};
    void* owner = nullptr;
    const std::string caption = "BAY1";
    double memoryBytes = 9999999.9 * 1024.0;
    int32_t nodes = 9999999, batchMode = 1, showCancel = 1;
    ASSERT_EQ(DISPLAYPROGRESSBOX(&context, &owner, caption.data(), int32_t(caption.size()), &memoryBytes, &nodes,
                                 &batchMode, &showCancel),
              1);
    QWidget* window = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QStringLiteral("tydsolvProgress")) window = top;
    ASSERT_NE(window, nullptr);
    WhollyOnTheScreen(*window, nullptr);
    for (const auto& [name, text] : {std::pair{"nodes", "9999999"}, std::pair{"memory", "9999999.9"}}) {
        auto* edit = window->findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), QString::fromLatin1(text));
        QStyleOptionFrame frame;
        frame.initFrom(edit);
        frame.rect = edit->rect();
        frame.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, edit);
        const int room = edit->style()
                             ->subElementRect(QStyle::SE_LineEditContents, &frame, edit)
                             .marginsRemoved(edit->textMargins())
                             .width();
        // Any digit may stand in each place; the line edit keeps 2 pixels a side and one
        // beside the text.
        int widest = 0;
        for (char digit = '0'; digit <= '9'; ++digit) {
            QString digits = edit->text();
            for (QChar& c : digits)
                if (c.isDigit()) c = QLatin1Char(digit);
            widest = std::max(widest, QFontMetrics(edit->font()).horizontalAdvance(digits));
        }
        EXPECT_LE(widest + 1 + 2 * 2, room) << name << " cannot show " << text << " whole with every digit";
    }
    Shot(shot);
    int32_t status = 0;
    EXPECT_EQ(DESTROYPROGRESSBOX(&context, &status), 1);
}

TEST(ProgressWindow, WavoraShowsBothNumbersWhole) {
    std::string guard;
    RunWavoraScript({}, [&](WavoraRun&) {
        guard = GuardCaption();
        ExpectWholeNumbers(QStringLiteral("wavora-progress-window"));
    });
    EXPECT_EQ(guard, apptext::kAppTitle);
}

TEST(ProgressWindow, TydchainShowsBothNumbersWhole) {
    PrepareScratchStart();
    static char name[] = "Tydchain";
    static char* argv[] = {name, nullptr};
    std::unique_ptr<ModalAnswerer> modals;
    std::string guard;
    TydchainMain(1, argv, &TYDSOLV, [&](CTydchainWindow& w) {
        ScriptWhenShown(w, modals, [&](ModalAnswerer&) {
            guard = GuardCaption();
            ExpectWholeNumbers(QStringLiteral("tydchain-progress-window"));
        });
    });
    EXPECT_EQ(guard, batchmsg::kAppTitle);
}

}  // namespace
}  // namespace wv::gui
