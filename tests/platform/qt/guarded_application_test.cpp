// The programs' application object: an allocation that fails in a command, also inside
// the loop of a modal window that a command runs, is reported once, and the program goes
// on with its next command. The command gate ends the command's failure itself: none
// leaves it through Qt's frames to the guard.
#include "platform/qt/guarded_application.h"

#include "platform/qt/command_gate.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>

#include <new>
#include <string>
#include <vector>

namespace wv {
namespace {

TEST(GuardedApplication, AnAllocationThatFailsInACommandIsReportedAndTheProgramGoesOn) {
    int argc = 1;
    char name[] = "platform_guard_test";
    char* argv[] = {name, nullptr};
    GuardedApplication app(argc, argv, "Tydchain");
    ScriptedUi ui;
    ScopedUi scoped(&ui);
    QObject context;
    std::vector<std::string> ran;
    PostUserCommand(&context, [] { throw std::bad_alloc(); });
    PostUserCommand(&context, [&] {
        QDialog dialog;
        QTimer::singleShot(0, &dialog, [] { throw std::bad_alloc(); });
        QTimer::singleShot(0, &dialog, [&] {
            ran.push_back(dialog.isVisible() ? "dialog open" : "dialog gone");
            dialog.accept();
        });
        ran.push_back(dialog.exec() == QDialog::Accepted ? "dialog accepted" : "dialog rejected");
        // An event sent from inside the command is the command's: its failure comes back
        // to it, not taken on the way (the receiver would be left told it was done).
        struct Failing : QObject {
            bool event(QEvent*) override { throw std::bad_alloc(); }
        } failing;
        QEvent sent(QEvent::User);
        try {
            QCoreApplication::sendEvent(&failing, &sent);
        } catch (const std::bad_alloc&) {
            ran.push_back("sent event failed back");
        }
        PostUserCommand(&context, [&] {
            ran.push_back("next command");
            QCoreApplication::quit();
        });
    });
    EXPECT_EQ(app.exec(), 0);
    EXPECT_EQ(ran, (std::vector<std::string>{"dialog open", "dialog accepted", "sent event failed back", "next command"}));
    const std::vector<MessageRecord> messages = ui.Messages();
    EXPECT_EQ(messages.size(), 2u) << "once for each failure";
    for (const MessageRecord& m : messages) {
        EXPECT_EQ(m.text, kNoMemoryText);
        EXPECT_EQ(m.caption, "Tydchain");
    }
    EXPECT_EQ(app.CommandEscapes(), 0);
}

}  // namespace
}  // namespace wv
