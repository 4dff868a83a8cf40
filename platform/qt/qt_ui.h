// The UI service on Qt widgets: message boxes and the file and folder dialogs. Callable
// from any thread: a call from a worker is carried to the GUI thread (gui_call.h) and
// the worker waits for the answer.
#pragma once

#include "platform/ui_service.h"

#include <QPointer>
#include <QWidget>

#include <atomic>
#include <functional>

namespace wv {

// The one message box of the program: the buttons and icon of the Windows box and its
// answers. `owner` may be null (a box without owner). GUI thread only. With `beside`, the
// box stands next to that window instead of centred over its owner: a report on a window
// that stays open under it (a run's end over its progress window) must not hide it.
int ShowQtMessageBox(QWidget* owner, const std::string& text, const std::string& caption,
                     MbButtons buttons, MbIcon icon, const QWidget* beside = nullptr);

// A popup that only informs (a view's Ctrl+click on a line): its one item does nothing.
// It opens at `at` (screen coordinates) and runs no loop of its own, so nothing runs
// inside it; it belongs to `view`'s top-level window, which outlives the view, and goes
// once hidden, so a view that ends while it shows deletes nothing twice.
void ShowInformationPopup(QWidget* view, const QString& text, QPoint at);

// A name pattern of a Windows filter made case-blind for Qt's dialogs: "*.TIK" becomes
// "*.[Tt][Ii][Kk]".
QString CaseBlindPattern(const QString& pattern);

// A box needs memory of its own (its widgets, their backing store, the texts in Qt's
// encoding), and where the address space is full Qt cannot show one. The service keeps
// memory back for it: let go just before a box opens and taken again after, it is what a
// refusal for want of memory shows its box with. Where even that is not enough the text
// goes to standard error, and a question counts as declined.
class QtUi : public UiService {
public:
    QtUi();
    ~QtUi() override;
    QtUi(const QtUi&) = delete;
    QtUi& operator=(const QtUi&) = delete;

    // The window the engine's questions belong to (the main frame); none: no owner.
    void SetOwnerWindow(QWidget* owner) { m_owner = owner; }
    QWidget* OwnerWindow() const { return m_owner.data(); }

    int MessageBox(const std::string& text, const std::string& caption, MbButtons buttons,
                   MbIcon icon) override;
    bool FileDialog(const FileDialogOptions& fileDialog, std::string& path) override;
    bool FolderDialog(const std::string& title, const std::string& initialFolder,
                      std::string& folder) override;

private:
    QPointer<QWidget> m_owner;
    std::atomic<void*> m_reserve;  // the memory kept back for the next box
};

// Runs `fn` on the GUI thread and waits for it (directly when already there).
void RunOnGuiThread(const std::function<void()>& fn);

}  // namespace wv
