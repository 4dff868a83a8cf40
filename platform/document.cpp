#include "platform/document.h"

#include "platform/atomic_file.h"
#include "platform/doc_template.h"
#include "platform/files.h"
#include "platform/no_memory.h"
#include "platform/ui_service.h"
#include "platform/view.h"

#include <algorithm>

#include <cerrno>
#include <cstdint>
#include <exception>
#include <new>
#include <stdexcept>
#include <vector>

namespace wv {

namespace {

// Texts of the failure messages (UTF-8). The file name comes first, as the user needs
// to know which file is meant before why.
constexpr char kCannotOpen[] = "ファイルを開けません。";
constexpr char kCannotRead[] = "ファイルを読み込めません。ファイルが壊れているか、形式が違います。";
constexpr char kCannotSave[] = "ファイルに保存できません。";
constexpr char kNoMemory[] = "メモリーが足りないため、ファイルを読み込めません。";
constexpr char kDefaultCaption[] = "Wavora";
// The save question before a modified document is closed, after the document's name.
constexpr char kSaveChangesSuffix[] = " への変更を保存しますか?";

// A save that finds no memory even to name its file in the refusal.
const ReadyMessage kSaveWithoutMemory(std::string(kCannotSave) + "\n(" + SystemErrorText(ENOMEM) + ")", kDefaultCaption,
                                      MbIcon::Error);
// An open that finds no memory to name its file.
const ReadyMessage kReadWithoutMemory(kNoMemory, kDefaultCaption, MbIcon::Error);

// Writes the files of one save together. On failure *failed is the file the error text
// names (the file layer puts the file's path first).
bool WriteTogether(const std::vector<CDocument::SavedFile>& files, std::string* failed, std::string* err) {
    if (files.size() == 1) {
        *failed = files[0].path;
        return AtomicWriteFile(files[0].path, files[0].bytes.data(), files[0].bytes.size(), err);
    }
    std::vector<std::string> paths;
    for (const CDocument::SavedFile& f : files) paths.push_back(f.path);
    AtomicFileSet set(paths);
    const bool opened = set.Open(err);
    bool ok = opened;
    for (std::size_t i = 0; ok && i < files.size(); ++i)
        set.Member(i).Write(files[i].bytes.data(), files[i].bytes.size());  // Commit reports a failed write
    ok = ok && set.Commit(err);
    // A rename that failed once the first file was in place left the rest complete
    // beside it: putting them in place now finishes this save rather than the next open.
    // (A set refused at its open has put nothing of this save anywhere.)
    if (!ok && opened && RecoverInterruptedSet(paths).completed > 0) ok = true;
    if (ok) return true;
    *failed = paths.back();
    for (const std::string& p : paths)
        if (err->compare(0, p.size() + 1, p + ":") == 0) *failed = p;
    return false;
}

}  // namespace

CDocument::~CDocument() {
    // Views outlive nothing of their document: they forget it.
    for (CView* v : m_views) v->m_pDocument = nullptr;
}

std::string CDocument::GetTitle() const { return FileNameOf(m_strPathName); }

void CDocument::SetModifiedFlag(bool modified) {
    if (m_bModified == modified) return;
    m_bModified = modified;
    // A copy: a hook may remove itself. The flag is set whatever the hooks (a frame's
    // caption) find no memory for: a command that puts a document back after running
    // out of memory calls this too.
    try {
        const auto hooks = m_modifiedHooks;
        for (const auto& [handle, hook] : hooks) hook(*this);
    } catch (const std::bad_alloc&) {
    }
}

int CDocument::AddModifiedHook(ModifiedHook hook) {
    const int handle = m_nextHook++;
    m_modifiedHooks.emplace_back(handle, std::move(hook));
    return handle;
}

void CDocument::RemoveModifiedHook(int handle) {
    m_modifiedHooks.erase(std::remove_if(m_modifiedHooks.begin(), m_modifiedHooks.end(),
                                         [handle](const auto& h) { return h.first == handle; }),
                          m_modifiedHooks.end());
}

void CDocument::AddView(CView* view) {
    if (!view || std::find(m_views.begin(), m_views.end(), view) != m_views.end()) return;
    if (view->m_pDocument && view->m_pDocument != this) view->m_pDocument->RemoveView(view);
    m_views.push_back(view);
    view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view) {
    auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end()) return;
    m_views.erase(it);
    view->m_pDocument = nullptr;
}

void CDocument::UpdateAllViews(CView* sender, long hint) {
    // A copy: a view may close while it updates.
    const std::vector<CView*> views = m_views;
    for (CView* v : views)
        if (v != sender && std::find(m_views.begin(), m_views.end(), v) != m_views.end()) v->OnUpdate(sender, hint);
}

bool CDocument::SaveModified() {
    if (!IsModified()) return true;
    std::string name = GetTitle();
    if (name.empty() && m_pDocTemplate) name = m_pDocTemplate->GetDocString(CDocTemplate::docName);
    const int answer = Ui().MessageBox(name + kSaveChangesSuffix, MessageCaption(),
                                       MbButtons::YesNoCancel, MbIcon::Warning);
    if (answer == IDCANCEL) return false;
    if (answer == IDNO) return true;
    return DoFileSave();
}

bool CDocument::DoFileSave() {
    if (m_strPathName.empty()) return DoSaveAs();
    return OnSaveDocument(m_strPathName);
}

bool CDocument::DoSaveAs() {
    FileDialogOptions fileDialog;
    fileDialog.mode = FileDialogOptions::Mode::Save;
    fileDialog.overwritePrompt = true;
    fileDialog.initialFolder = FolderOf(m_strPathName);
    fileDialog.initialName = FileNameOf(m_strPathName);
    if (m_pDocTemplate) {
        const std::string ext = m_pDocTemplate->GetDocString(CDocTemplate::filterExt);
        fileDialog.filters.push_back({m_pDocTemplate->GetDocString(CDocTemplate::filterName), "*" + ext});
        fileDialog.defaultExt = ext.empty() ? ext : ext.substr(1);
    }
    std::string path;
    if (!Ui().FileDialog(fileDialog, path)) return false;
    return OnSaveDocument(path);
}

std::string CDocument::MessageCaption() const { return kDefaultCaption; }

void CDocument::ReportFailure(const std::string& text) { ReportFailure(text, MessageCaption()); }

void CDocument::ReportFailure(const std::string& text, const std::string& caption) noexcept {
    try {
        m_strLastError = text;
    } catch (const std::bad_alloc&) {
        m_strLastError.clear();
    }
    ShowMessageSafely(text, caption, MbButtons::Ok, MbIcon::Error);
}

bool CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.clear();
    SetModifiedFlag(false);
    m_strLastError.clear();
    return true;
}

bool CDocument::OnOpenDocument(const std::string& path) {
    // Everything the open needs memory for is made before the document changes: the
    // contents load into fresh objects that are swapped in last (Serialize), and the new
    // path is made beside the old one. A want of memory anywhere, the C library's too (a
    // stream it cannot open for it), refuses the file; the document stays as it was.
    try {
        std::string opened = path;
        std::vector<std::uint8_t> bytes;
        std::string err;
        if (!ReadWholeFile(path, bytes, &err)) {
            ThrowIfNoMemory(errno);
            ReportFailure(path + "\n" + kCannotOpen + "\n(" + err + ")");
            return false;
        }
        if (bytes.empty()) {
            // A new document is created as an empty file and then opened.
            DeleteContents();
        } else {
            CArchive ar(std::move(bytes));
            try {
                Serialize(ar);
            } catch (const ArchiveError& e) {
                ReportFailure(path + "\n" + kCannotRead + "\n(" + e.what() + ")");
                return false;
            } catch (const std::length_error&) {
                throw std::bad_alloc();
            }
        }
        OpenedAs(opened);
        return true;
    } catch (const std::bad_alloc&) {
        ReportNoMemoryToRead(path);
        return false;
    }
}

void CDocument::OpenedAs(std::string& path) noexcept {
    m_strPathName.swap(path);
    SetModifiedFlag(false);
    m_strLastError.clear();
}

void CDocument::ReportNoMemoryToRead(const std::string& path) noexcept {
    try {
        ReportFailure(path + "\n" + kNoMemory);
    } catch (const std::bad_alloc&) {
        m_strLastError.clear();
        kReadWithoutMemory.Show();
    }
}

std::vector<CDocument::SavedFile> CDocument::FilesToSave(const std::string& path) {
    CArchive ar;
    Serialize(ar);
    return {{path, ar.Bytes()}};
}

bool CDocument::OnSaveDocument(const std::string& path) {
    // Memory that runs out before the files are in place leaves the old ones, and the
    // user hears of it in words of their own, not by the name of an exception. The path,
    // the caption and the refusal for want of memory are made first, so that neither that
    // refusal nor anything once the files are in place needs memory.
    std::string saved, caption, noMemory;
    try {
        saved = path;
        caption = MessageCaption();
        noMemory = path + "\n" + kCannotSave + "\n(" + SystemErrorText(ENOMEM) + ")";
    } catch (const std::bad_alloc&) {
        m_strLastError.clear();
        kSaveWithoutMemory.Show();
        return false;
    }
    try {
        std::string failed, err;
        if (!WriteTogether(FilesToSave(path), &failed, &err)) {
            ReportFailure(failed + "\n" + kCannotSave + "\n(" + err + ")", caption);
            return false;
        }
    } catch (const std::bad_alloc&) {
        ReportFailure(noMemory, caption);
        return false;
    } catch (const std::exception& e) {
        try {
            ReportFailure(path + "\n" + kCannotSave + "\n(" + e.what() + ")", caption);
        } catch (const std::bad_alloc&) {
            ReportFailure(noMemory, caption);
        }
        return false;
    }
    m_strPathName.swap(saved);
    SetModifiedFlag(false);
    m_strLastError.clear();
    return true;
}

void CDocument::OnCloseDocument() {
    m_strPathName.clear();
    SetModifiedFlag(false);
}

}  // namespace wv
