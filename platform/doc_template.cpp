/*
 * Keeps the document templates and the documents each one owns, and opens and closes documents in
 * the MDI frame. CDocManager::OpenDocumentFile first activates a document already open under the
 * same canonical path. Otherwise it picks the first template whose extension matches, and that
 * template makes, reads and windows the document. Closing destroys a document's child windows
 * before the document itself. A want of memory during an open shows a message made at start and
 * leaves nothing opened.
 */
#include "platform/doc_template.h"

#include "platform/files.h"
#include "platform/frame.h"
#include "platform/ui_service.h"
#include "platform/view.h"

#include <algorithm>
#include <filesystem>
#include <new>

namespace wv {

namespace {
constexpr char kNoTemplate[] = "このファイルの種類は開けません。";
constexpr char kCaption[] = "Wavora";
// The document's own refusal names the file; this one is for the want of memory around it.
const ReadyMessage kNoMemoryToOpen("メモリーが足りないため、ファイルを読み込めません。", kCaption, MbIcon::Error);
}  // namespace

void ShowNoMemoryToOpen() noexcept { kNoMemoryToOpen.Show(); }

std::string CanonicalPath(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // If absolute fails, the path is returned as given. If weakly_canonical fails, the absolute
    // path is only normalised lexically, so "a/./b/../c" becomes "a/c" without the disk being
    // read.
    fs::path p = fs::absolute(fs::path(path), ec);
    if (ec) return path;
    const fs::path c = fs::weakly_canonical(p, ec);
    return (ec ? p.lexically_normal() : c).string();
}

CDocTemplate::CDocTemplate(int resourceId, std::string docString, DocumentFactory makeDocument, ViewFactory makeView)
    : m_resourceId(resourceId), m_makeDocument(std::move(makeDocument)), m_makeView(std::move(makeView)) {
    // Splits at every '\n' and keeps empty fields, so "T\n\nExt" gives three fields with an empty
    // one in the middle. A string without '\n' gives one field.
    std::size_t pos = 0;
    for (;;) {
        const std::size_t nl = docString.find('\n', pos);
        m_fields.push_back(docString.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos));
        if (nl == std::string::npos) break;
        pos = nl + 1;
    }
}

CDocTemplate::~CDocTemplate() = default;

std::string CDocTemplate::GetDocString(DocStringIndex index) const {
    const auto i = static_cast<std::size_t>(index);
    // An index past the fields present gives an empty string, not an error.
    return i < m_fields.size() ? m_fields[i] : std::string();
}

bool CDocTemplate::MatchesExtension(const std::string& path) const {
    const std::string ext = GetDocString(filterExt);
    // A template with no extension field matches no path.
    return !ext.empty() && HasExtensionNoCase(FileNameOf(path), ext);
}

CDocument* CDocTemplate::FindOpen(const std::string& path) const {
    const std::string canonical = CanonicalPath(path);
    for (const auto& d : m_docs)
        if (!d->GetPathName().empty() && CanonicalPath(d->GetPathName()) == canonical) return d.get();
    return nullptr;
}

CDocument* CDocTemplate::OpenDocumentFile(const std::string& path, CMDIFrameWnd& frame) {
    // Memory that runs out while the document is made, read or given its window opens
    // nothing: no document is left without its window, nor a window half made.
    std::unique_ptr<CDocument> doc;
    try {
        doc = m_makeDocument();
        if (!doc) return nullptr;
        doc->SetDocTemplate(this);
        // Reserving the slot here means the push_back after the read needs no memory, so a
        // document that was read is not lost to a failed append.
        m_docs.reserve(m_docs.size() + 1);
        if (path.empty()) {
            if (!doc->OnNewDocument()) return nullptr;
        } else if (!doc->OnOpenDocument(CanonicalPath(path))) {
            return nullptr;
        }
    } catch (const std::bad_alloc&) {
        kNoMemoryToOpen.Show();
        return nullptr;
    }
    CDocument* raw = doc.get();
    m_docs.push_back(std::move(doc));  // room was made: no memory needed
    try {
        CreateNewFrame(*raw, frame);
    } catch (const std::bad_alloc&) {
        // The window could not be made, so the document just added is taken off again and
        // destroyed.
        m_docs.pop_back();
        kNoMemoryToOpen.Show();
        return nullptr;
    }
    return raw;
}

CMDIChildWnd* CDocTemplate::CreateNewFrame(CDocument& doc, CMDIFrameWnd& frame) {
    // Without a view factory, the child gets a null view.
    return frame.CreateChild(doc, m_makeView ? m_makeView() : nullptr);
}

void CDocTemplate::CloseDocument(CDocument* doc, CMDIFrameWnd& frame) {
    auto it = std::find_if(m_docs.begin(), m_docs.end(), [doc](const auto& d) { return d.get() == doc; });
    if (it == m_docs.end()) return;
    // Closing asks for no memory of its own: a Close All or an exit that has closed one
    // document always goes on to the next.
    for (;;) {
        // The child list is searched again on each pass because DestroyChild changes it. The loop
        // ends once no child shows this document.
        CMDIChildWnd* child = nullptr;
        for (const auto& c : frame.Children())
            if (c->GetDocument() == doc) child = c.get();
        if (!child) break;
        frame.DestroyChild(child);
    }
    doc->OnCloseDocument();
    // The document is moved out before the erase, so it is destroyed at the end of the function,
    // after it has left m_docs.
    std::unique_ptr<CDocument> gone = std::move(*it);
    m_docs.erase(it);
}

CDocManager::~CDocManager() { CloseAllDocuments(); }

CDocTemplate* CDocManager::AddDocTemplate(std::unique_ptr<CDocTemplate> t) {
    m_templates.push_back(std::move(t));
    return m_templates.back().get();
}

CDocTemplate* CDocManager::FindTemplate(const std::string& docName) const {
    for (const auto& t : m_templates)
        if (t->GetDocString(CDocTemplate::docName) == docName) return t.get();
    return nullptr;
}

CDocTemplate* CDocManager::TemplateFor(const std::string& path) const {
    for (const auto& t : m_templates)
        if (t->MatchesExtension(path)) return t.get();
    return nullptr;
}

CDocument* CDocManager::FindOpen(const std::string& path) const {
    for (const auto& t : m_templates)
        if (CDocument* d = t->FindOpen(path)) return d;
    return nullptr;
}

CDocument* CDocManager::OpenDocumentFile(const std::string& path) {
    CDocTemplate* t = nullptr;
    try {
        if (CDocument* open = FindOpen(path)) {
            const auto children = m_frame.ChildrenOf(open);
            // An open document that has no window is returned without activating anything.
            if (!children.empty()) m_frame.MDIActivate(children.front());
            return open;
        }
        t = TemplateFor(path);
        if (!t) {
            Ui().MessageBox(path + "\n" + kNoTemplate, kCaption, MbButtons::Ok, MbIcon::Error);
            return nullptr;
        }
    } catch (const std::bad_alloc&) {
        kNoMemoryToOpen.Show();
        return nullptr;
    }
    // This call is outside the try because the template reports its own failures for want of
    // memory.
    return t->OpenDocumentFile(path, m_frame);
}

std::vector<CDocument*> CDocManager::Documents() const {
    std::vector<CDocument*> out;
    for (const auto& t : m_templates)
        for (const auto& d : t->Documents()) out.push_back(d.get());
    return out;
}

bool CDocManager::SaveAllModified() {
    // Stops at the first document whose SaveModified returns false, and the documents after it are
    // not asked.
    for (CDocument* d : Documents())
        if (!d->SaveModified()) return false;
    return true;
}

void CDocManager::CloseAllDocuments() {
    for (const auto& t : m_templates)
        while (!t->Documents().empty()) t->CloseDocument(t->Documents().back().get(), m_frame);
}

void CDocManager::CloseDocument(CDocument* doc) {
    // A null document, or one with no template, is ignored.
    if (doc && doc->GetDocTemplate()) doc->GetDocTemplate()->CloseDocument(doc, m_frame);
}

}  // namespace wv
