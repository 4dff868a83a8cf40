// The one way the engine talks to the user: message boxes and the file and folder
// dialogs go through a service that the program installs. The Qt program installs a widget
// implementation; tests install a scripted one; with nothing installed the headless
// one prints to stderr and takes each question's default answer.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace wv {

enum class MbButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MbIcon { None, Information, Warning, Error, Question };
// Numeric values of the answers are the Windows ones, so code that compares with
// IDOK/IDYES reads the same.
enum MbAnswer { IDOK = 1, IDCANCEL = 2, IDRETRY = 4, IDYES = 6, IDNO = 7 };

struct MessageRecord {
    std::string text;     // UTF-8
    std::string caption;  // UTF-8
    MbButtons buttons;
    MbIcon icon;
    int answer;
};

// What a file dialog asks for. Texts are UTF-8. Each filter is a label and its patterns
// ("*.TIK"); patterns match names regardless of case, as the Windows dialogs did.
struct FileDialogOptions {
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    std::string title;
    std::vector<std::pair<std::string, std::string>> filters;  // label, patterns
    std::string defaultExt;       // added to a name typed without one (no dot)
    std::string initialFolder;    // where the dialog starts; empty: the current folder
    std::string initialName;      // the name proposed
    bool overwritePrompt = false; // Save: ask before replacing a file
};

// One file or folder question as a test or a log sees it.
struct FileDialogRecord {
    FileDialogOptions fileDialog;
    bool folder = false;  // a folder browser (fileDialog.title and initialFolder only)
    std::string answer;   // empty: cancelled
};

class UiService {
public:
    virtual ~UiService() = default;
    // Text and caption are UTF-8. Returns one of MbAnswer.
    virtual int MessageBox(const std::string& text, const std::string& caption, MbButtons buttons,
                           MbIcon icon) = 0;
    // The chosen file's full path, or false when cancelled. Without a display there is
    // nobody to choose: cancelled.
    virtual bool FileDialog(const FileDialogOptions& fileDialog, std::string& path) { return false; }
    // The chosen folder, or false when cancelled.
    virtual bool FolderDialog(const std::string& title, const std::string& initialFolder,
                              std::string& folder) {
        return false;
    }
};

// Default answer of a question: OK, OK, Yes, Yes, Retry.
int DefaultAnswer(MbButtons buttons);
// The answer of a question nobody could be asked (a box closed from its title bar):
// OK for a message with OK only, otherwise Cancel (neither Yes nor No).
int DeclinedAnswer(MbButtons buttons);

// Writes "[caption] text" and a line end to standard error, allocating nothing: where a
// message cannot be shown otherwise.
void WriteToStandardError(const std::string& text, const std::string& caption) noexcept;

// Shows a message through the installed service and never throws: a service that finds
// no memory for its window leaves the text on standard error, and the question counts as
// declined. Showing a text that is already made allocates nothing here.
int ShowMessageSafely(const std::string& text, const std::string& caption, MbButtons buttons,
                      MbIcon icon) noexcept;

// A message with OK whose words are made when the program starts, for the refusals that
// must reach the user when no memory is left (a static object of the command's file).
class ReadyMessage {
public:
    ReadyMessage(std::string text, std::string caption, MbIcon icon = MbIcon::Warning)
        : m_text(std::move(text)), m_caption(std::move(caption)), m_icon(icon) {}
    void Show() const noexcept { ShowMessageSafely(m_text, m_caption, MbButtons::Ok, m_icon); }
    const std::string& Text() const noexcept { return m_text; }
    const std::string& Caption() const noexcept { return m_caption; }

private:
    const std::string m_text;
    const std::string m_caption;
    const MbIcon m_icon;
};

// Prints every message to stderr (allocating nothing) and answers with the default.
class HeadlessUi : public UiService {
public:
    int MessageBox(const std::string& text, const std::string& caption, MbButtons buttons,
                   MbIcon icon) override;
};

// For tests: answers from a queue (the default when the queue is empty) and records
// every message. Thread-safe, so a solver thread can use it. File and folder dialogs
// take their answers from a queue of their own (empty answer or none left: cancelled).
// A message that finds no memory to be recorded is kept in storage of its own (a few,
// cut to its size) and joins the record at the next Messages().
class ScriptedUi : public UiService {
public:
    void PushAnswer(int answer);
    int MessageBox(const std::string& text, const std::string& caption, MbButtons buttons,
                   MbIcon icon) override;
    std::vector<MessageRecord> Messages() const;
    void Clear();

    void PushFileAnswer(const std::string& path);
    bool FileDialog(const FileDialogOptions& fileDialog, std::string& path) override;
    bool FolderDialog(const std::string& title, const std::string& initialFolder,
                      std::string& folder) override;
    std::vector<FileDialogRecord> FileDialogs() const;

private:
    bool NextFileAnswer(FileDialogRecord record, std::string& out);
    // Messages kept without memory, moved into m_log (m_mutex held).
    void TakeUnrecorded() const;

    struct Unrecorded {
        char text[4096];
        char caption[256];
        std::size_t textSize, captionSize;
        MbButtons buttons;
        MbIcon icon;
        int answer;
    };
    static constexpr int kUnrecordedSlots = 4;

    mutable std::mutex m_mutex;
    std::deque<int> m_answers;
    mutable std::vector<MessageRecord> m_log;
    mutable Unrecorded m_unrecorded[kUnrecordedSlots];
    mutable int m_unrecordedCount = 0;
    std::deque<std::string> m_fileAnswers;
    std::vector<FileDialogRecord> m_fileLog;
};

// Whether a file name matches a dialog pattern ("*.TIK", "*.*", "BAY?.TYD"), ignoring the
// case of ASCII letters. Several patterns may be given, separated by ';' or blanks.
bool MatchesFilePattern(const std::string& name, const std::string& patterns);

// The installed service (the headless one until something else is installed).
UiService& Ui();
// Installs a service for the whole process; nullptr goes back to the headless one.
// The caller keeps ownership.
void SetUi(UiService* service);

// Installs a service for the lifetime of a scope (tests).
class ScopedUi {
public:
    explicit ScopedUi(UiService* s);
    ~ScopedUi();
    ScopedUi(const ScopedUi&) = delete;
    ScopedUi& operator=(const ScopedUi&) = delete;

private:
    UiService* m_prev;
};

}  // namespace wv
