/*
 * Shows and drives a solver's progress window through a PBContext. DisplayProgressBox resets the
 * context and makes a window, from the active GUI front end or a headless one that writes to
 * stderr, and the context then owns it. SetProgress hands each value to the window and to an
 * optional observer, pumps events, then reports a pending cancel as -2. DestroyProgressBox asks
 * the user or tells them the run ended, then closes through CloseProgressBoxSilently. A cancel
 * request and a one-shot window failure are process-wide flags, and the observer sits behind a
 * mutex.
 */
#include "solver/progress_box.h"

#include "platform/fixed_format.h"
#include "solver/gui_front_end.h"
#include "solver/solver_constants.h"
#include "solver/solver_hooks.h"
#include "solver/solver_messages.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>

namespace wv::solv {

namespace {

// Set by RequestCancel and consumed by the next SetProgress of whichever context calls it first.
std::atomic<bool> g_cancelRequested{false};
// One-shot: the next DisplayProgressBox clears it and fails.
std::atomic<bool> g_failNextWindow{false};
std::mutex g_observerMutex;
// Shared, so that a progress call takes the observer without copying what it wraps.
std::shared_ptr<const std::function<void(int)>> g_observer;

// Drops leading spaces only, so "    123" gives "123", and a field of spaces gives an empty
// string.
std::string Trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b);
}

// Progress on stderr, one line for every tenth of the run; questions through the UI
// service, which answers with the default when nothing else is installed.
class HeadlessProgressWindow : public ProgressWindow {
public:
    explicit HeadlessProgressWindow(const ProgressWindowSetup& setup) : m_caption(setup.caption) {
        std::fprintf(stderr, "%s: %s %s%s, %s%s %s\n", m_caption.c_str(), msg::kLabelNodes,
                     Trimmed(setup.nodeText).c_str(), msg::kLabelNodesUnit, msg::kLabelMemory,
                     Trimmed(setup.memoryText).c_str(), msg::kLabelMemoryUnit);
    }
    void SetControlValue(int controlId, int value) override {
        if (controlId != kProgressBarId || value == m_lastShown) return;
        // Prints when the tens digit changes or at 100: after 0, a value of 5 prints nothing, 12
        // prints and is kept, 15 prints nothing, and 100 prints.
        if (value / 10 != m_lastShown / 10 || value == 100) {
            std::fprintf(stderr, "%s: %3d%%\n", m_caption.c_str(), value);
            m_lastShown = value;
        }
    }
    void PumpEvents() override {}
    int AskAbort() override {
        return Ui().MessageBox(msg::kAskAbort, msg::kCaptionAbort, MbButtons::YesNo, MbIcon::Warning);
    }
    void ShowNormalEnd() override {
        Ui().MessageBox(msg::kNormalEnd, msg::kCaptionEnd, MbButtons::Ok, MbIcon::Information);
    }
    void Close() override {}

private:
    std::string m_caption;
    int m_lastShown = 0;
};

ProgressWindow* WindowOf(PBContext* ctx) { return static_cast<ProgressWindow*>(ctx->m_pDialog); }

}  // namespace

void RequestCancel() { g_cancelRequested.store(true); }

void SetProgressObserver(std::function<void(int)> observer) {
    // An empty function is stored as null, so SetProgress skips it rather than calling it.
    auto shared = observer ? std::make_shared<const std::function<void(int)>>(std::move(observer)) : nullptr;
    std::lock_guard<std::mutex> lock(g_observerMutex);
    g_observer = std::move(shared);
}

void SetProgressWindowFailure(bool fail) { g_failNextWindow.store(fail); }

int SolverMessageBox(const std::string& text, const std::string& caption, MbButtons buttons, MbIcon icon) {
    if (GuiFrontEnd* gui = GuiFrontEnd::Active()) return gui->MessageBox(text, caption, buttons, icon);
    return Ui().MessageBox(text, caption, buttons, icon);
}

int DisplayProgressBox(PBContext* ctx, void* parent, const std::string& caption, double memoryBytes,
                       int nodeCount, int mode, int showCancel) {
    // Returns -1 for no context, an injected failure or no window, and 1 on success.
    if (!ctx) return -1;
    ctx->m_pDialog = nullptr;
    ctx->m_pParent = parent;
    ctx->m_nShowCancel = showCancel;
    ctx->m_nMode = mode;
    ctx->m_nCancel = 0;
    ctx->m_nProgress = 0;
    ctx->m_nParentDisabled = 0;
    // The context is already reset, so with m_pDialog null the later calls do nothing.
    if (g_failNextWindow.exchange(false)) return -1;
    // A click meant for an earlier window must not cancel this run.
    g_cancelRequested.store(false);

    ProgressWindowSetup setup;
    setup.context = ctx;
    setup.parent = parent;
    setup.caption = caption;
    // Bytes become kilobytes: 2048000 bytes gives 2000.0 before formatting.
    setup.memoryText = FormatF(memoryBytes / 1024.0, 9, 1);
    setup.nodeText = FormatI(nodeCount, 7);
    // Only bit 0 of showCancel decides the Cancel button.
    setup.showCancel = (showCancel & 1) != 0;

    std::unique_ptr<ProgressWindow> window;
    bool parentDisabled = false;
    if (GuiFrontEnd* gui = GuiFrontEnd::Active())
        window = gui->CreateProgressWindow(setup, parentDisabled);
    else
        window = std::make_unique<HeadlessProgressWindow>(setup);
    if (!window) return -1;
    // -1 records that the front end disabled the parent.
    ctx->m_nParentDisabled = parentDisabled ? -1 : 0;
    // The context owns the window from here, and CloseProgressBoxSilently deletes it.
    ctx->m_pDialog = window.release();
    return 1;
}

int SetProgress(PBContext* ctx, int controlId, int value) {
    // With no window the run goes on (1) and the value is not recorded.
    if (!ctx || !ctx->m_pDialog) return 1;
    ProgressWindow* window = WindowOf(ctx);
    window->SetControlValue(controlId, value);
    ctx->m_nProgress = value;
    {
        std::shared_ptr<const std::function<void(int)>> observer;
        {
            std::lock_guard<std::mutex> lock(g_observerMutex);
            // The pointer is copied under the lock and called outside it, so a replaced observer
            // stays alive for this call and the observer may itself call SetProgressObserver.
            observer = g_observer;
        }
        if (observer) (*observer)(value);
    }
    // Pumping before the checks lets a click made during the pump cancel at this report.
    window->PumpEvents();
    std::atomic_ref<int32_t> cancel(ctx->m_nCancel);
    // The process-wide request is folded into this context's flag, which the Qt dialog also writes
    // from the GUI thread.
    if (g_cancelRequested.exchange(false)) cancel.store(-1);
    // Several clicks before this report count as one.
    if (cancel.exchange(0) != 0) return -2;
    return 1;
}

int DestroyProgressBox(PBContext* ctx, int status) {
    if (!ctx || !ctx->m_pDialog) return 1;
    ProgressWindow* window = WindowOf(ctx);
    if (status == -1) {
        // Any answer but yes returns -1 and leaves the window open.
        if (window->AskAbort() != IDYES) return -1;
    } else if (ctx->m_nMode == 0) {
        window->ShowNormalEnd();
    }
    CloseProgressBoxSilently(ctx);
    return 1;
}

void CloseProgressBoxSilently(PBContext* ctx) {
    if (!ctx || !ctx->m_pDialog) return;
    ProgressWindow* window = WindowOf(ctx);
    window->Close();
    // Nulling m_pDialog afterwards makes a repeated close do nothing.
    delete window;
    ctx->m_pDialog = nullptr;
    ctx->m_nParentDisabled = 0;
}

}  // namespace wv::solv
