// The application object of the three programs (Wavora, Tydchain, Reliefscope). Qt hands
// every event to the programs' code through notify(): input, timers, the user's posted
// commands, posted window messages, Tydchain's batch step, painting, and the same inside
// the loop of a modal window. An allocation that fails in there and that the code does not
// take itself would leave through Qt's event loop and end the program. The Windows
// platform caught it around every window's handler, said that memory had run out and went
// on: so does this one, for std::bad_alloc and nothing else.
//
// This is the last guard, not the mend: a command stopped half-way is left as the failure
// left it, which is why every command refuses for want of memory on its own first.
#pragma once

#include "platform/ui_service.h"

#include <QApplication>

class QWidget;

#include <string>

namespace wv {

inline constexpr char kNoMemoryText[] = "メモリが足りません。";

class GuardedApplication : public QApplication {
public:
    // `caption`: the program's own caption, which its messages carry by default.
    GuardedApplication(int& argc, char** argv, const std::string& caption);

    bool notify(QObject* receiver, QEvent* event) override;
    bool event(QEvent* event) override;

    // Made at start, so that it shows with no memory left.
    const ReadyMessage& NoMemoryMessage() const { return m_noMemory; }
    // Shows it, once however often memory fails while it is on the screen; once it has
    // been closed, every view of the program (RepaintAfterMemory) paints itself again.
    void ReportOutOfMemory();

    // How often memory's failure left a posted user command (PostUserCommand) and reached
    // this guard through Qt's frames. The command gate ends such a failure in the
    // program's own frame, so this stays 0; the command sweeps fail on any other count.
    long CommandEscapes() const { return m_commandEscapes; }

private:
    const ReadyMessage m_noMemory;
    bool m_showing = false;  // the message is on the screen
    bool m_repaintPosted = false;  // every view paints again once the event is over
    long m_commandEscapes = 0;
};

// Held by the command gate while a posted command runs: an exception that leaves the
// command marks its escape, which the guard counts when it catches memory's failure.
// Allocates nothing.
class PostedCommandScope {
public:
    PostedCommandScope() noexcept;
    ~PostedCommandScope();
    PostedCommandScope(const PostedCommandScope&) = delete;
    PostedCommandScope& operator=(const PostedCommandScope&) = delete;

private:
    const int m_uncaught;
};

// Held by a widget whose picture a paint may fail to make for want of memory (a view's
// window image, which it then drops): once the memory message is closed, the guard asks
// each such widget to paint again, so that none stays black or shows what the screen kept
// of another window. Qt repaints the rest from what it holds. The views join themselves,
// so that only widgets the program made whole are asked: Qt's own list of widgets keeps
// those whose making ran out of memory inside Qt, freed. GUI thread only; joining and
// leaving take no memory.
class RepaintAfterMemory {
public:
    explicit RepaintAfterMemory(QWidget* widget) noexcept;
    ~RepaintAfterMemory();
    RepaintAfterMemory(const RepaintAfterMemory&) = delete;
    RepaintAfterMemory& operator=(const RepaintAfterMemory&) = delete;

    // Asks each to paint again.
    static void UpdateAll();

private:
    QWidget* const m_widget;
    RepaintAfterMemory* m_prev = nullptr;
    RepaintAfterMemory* m_next = nullptr;
};

// Says that memory ran out, in the guarded application object's message: false where
// there is none (a tool, a headless test), and the caller lets the failure go on.
bool ReportOutOfMemory();

}  // namespace wv
