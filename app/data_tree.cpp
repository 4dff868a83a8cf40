/*
 * Builds the list behind the data-selection tree: a folder's project .Tik file followed by its
 * .Tyd calculation files, and passes the user's choice to the parent as a posted WM_TREE_OPEN
 * message. CreateTree opens the window once and runs OnInitDialog, which restores the saved
 * position, rebuilds m_names and, when the list has entries, selects the one that is the active
 * document. Each rebuild and each close raises m_generation, and every posted message carries it,
 * so the receiver can drop indexes of a list that has changed since. WM_TREE_REFRESH reruns the
 * whole build (lParam 0) or only the selection sync. OnCancel writes the position to the profile
 * before the window goes.
 */
#include "app/data_tree.h"

#include "app/app_texts.h"
#include "platform/doc_template.h"
#include "platform/files.h"
#include "platform/text.h"

#include <algorithm>

namespace wv {

namespace {

// Lead bytes of a CP932 double-byte character; the byte after one is its second half.
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Reads one character at i and moves i past it: a lead byte and the byte after it give (lead << 8)
// | trail, so 0x82 0xA0 gives 0x82A0; a lead byte at the very end stands alone.
unsigned NextChar(const std::string& s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i++]);
    if (IsLeadByte(b) && i < s.size()) return (b << 8) | static_cast<unsigned char>(s[i++]);
    return b;
}

// Folds ASCII A–Z only; every other byte, including the halves of multibyte characters, must match
// exactly.
bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

// Compares whole characters rather than bytes, so a double-byte character counts by its full code;
// when one string is a prefix of the other, the shorter one sorts first.
int MbsCompare(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const unsigned x = NextChar(a, i);
        const unsigned y = NextChar(b, j);
        if (x != y) return x < y ? -1 : 1;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

CDataTreeDlg::CDataTreeDlg(CMsgTarget* parent, CProfile& profile) : m_pParent(parent), m_profile(profile) {}

CDataTreeDlg::~CDataTreeDlg() = default;

void CDataTreeDlg::CreateTree() {
    if (m_bWindow) return;
    m_bWindow = true;
    if (m_host) m_host->CreateWindow();
    OnInitDialog();
}

std::string CDataTreeDlg::GetEntryName(int index) const {
    if (index < 0 || index >= GetCount()) return {};
    return m_names[static_cast<std::size_t>(index)];
}

std::string CDataTreeDlg::RootLabel() const {
    return std::string(apptext::kTreeRootPrefix) + m_strProjectName + apptext::kTreeRootSuffix;
}

std::vector<std::string> CDataTreeDlg::ChildLabels() const {
    std::vector<std::string> labels;
    for (std::size_t i = 0; i < m_names.size(); ++i)
        labels.push_back((i == 0 ? apptext::kTreeProjectPrefix : apptext::kTreeCalcPrefix) + m_names[i]);
    return labels;
}

void CDataTreeDlg::OnInitDialog() {
    int top = m_profile.GetProfileInt("Position", "TreeDlgTop", -1);
    int left = m_profile.GetProfileInt("Position", "TreeDlgLeft", -1);
    if ((top < 0 || left < 0) && m_host) m_host->OwnerTopLeft(left, top);
    if (m_host) m_host->MoveTo(left, top);

    // The folder is read before the list changes: without memory for it the list stays.
    std::vector<std::string> files;
    if (!m_strFolder.empty()) {
        const std::string prefix = m_strFolder.back() == '/' ? m_strFolder : m_strFolder + "/";
        for (std::string& name : FolderNames(m_strFolder))
            if (FileExists(prefix + name)) files.push_back(std::move(name));
    }
    m_names.clear();
    // A new list: messages already posted for the old one now carry a stale generation.
    ++m_generation;
    m_selected = kNoSelection;

    // A name given in any case is the project's file ("BAY.TIK", "bay.tik"); the exact
    // spelling "<name>.Tik" is taken first when several are there.
    const std::string wanted = m_strProjectName + ".Tik";
    std::string project;
    if (std::find(files.begin(), files.end(), wanted) != files.end()) {
        project = wanted;
    } else {
        // Sorting makes the pick among several case variants the smallest byte string, so
        // "BAY.TIK" comes before "bay.tik".
        std::sort(files.begin(), files.end());
        for (const std::string& f : files)
            if (EqualNoCase(f, wanted)) {
                project = f;
                break;
            }
    }
    // Without a project file the list stays empty, even when calculation files are present.
    if (!project.empty()) {
        m_names.push_back(project);
        // Sorted by the names' CP932 bytes, as the Windows program compared them; names
        // that CP932 cannot tell apart keep their own byte order.
        std::vector<std::pair<std::string, std::string>> calcs;  // key, name
        for (const std::string& f : files)
            if (HasExtensionNoCase(f, "Tyd")) calcs.emplace_back(Utf8ToCp932(f), f);
        std::sort(calcs.begin(), calcs.end(), [](const auto& a, const auto& b) {
            const int c = MbsCompare(a.first, b.first);
            return c != 0 ? c < 0 : a.second < b.second;
        });
        for (const auto& c : calcs) {
            // At most kMaxEntries entries, the project file included.
            if (GetCount() >= kMaxEntries) break;
            m_names.push_back(c.second);
        }
    }
    if (m_host) m_host->ShowItems(RootLabel(), ChildLabels());
    // An empty list skips the sync, and the selection stays kNoSelection.
    if (m_names.empty()) return;
    SyncSelection();
}

void CDataTreeDlg::Select(int index) {
    if (m_host) m_host->SelectItem(index);
    OnSelChanged(index);
}

void CDataTreeDlg::OnSelChanged(int index) {
    // Choosing the same index again posts nothing, so it does not reopen the document.
    if (index == m_selected) return;
    m_selected = index;
    PostMessage(m_pParent, WM_TREE_OPEN, m_generation, index);
}

void CDataTreeDlg::SyncSelection() {
    m_bSyncing = 1;
    const std::string active = m_activeDocument ? m_activeDocument() : std::string();
    m_bSyncing = 0;
    if (!m_bWindow) return;
    if (active.empty()) {
        // When this changes the selection, it posts index -1, which the main frame answers only by
        // bringing the tree forward.
        Select(-1);
        return;
    }
    // The same name in another folder is another document.
    const std::string canonical = CanonicalPath(active);
    for (int i = 0; i < GetCount(); ++i) {
        // Both sides pass through CanonicalPath; when nothing matches, the selection stays as it
        // was.
        if (CanonicalPath(Join(m_strFolder, m_names[static_cast<std::size_t>(i)])) == canonical) {
            Select(i);
            return;
        }
    }
}

void CDataTreeDlg::OnCancel() {
    if (!m_bWindow) return;
    int left = 0, top = 0;
    if (m_host) {
        m_host->GetPosition(left, top);
        m_profile.WriteProfileInt("Position", "TreeDlgTop", top);
        m_profile.WriteProfileInt("Position", "TreeDlgLeft", left);
        m_profile.Flush();
    }
    m_bWindow = false;
    // Entries of this list that were posted but not yet handled open nothing.
    ++m_generation;
    if (m_host) m_host->DestroyWindow();
}

long CDataTreeDlg::WindowProc(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    // Only a refresh arriving while the window is open is handled; every other message returns 0.
    if (message != WM_TREE_REFRESH || !m_bWindow) return 0;
    if (lParam == 0)
        OnInitDialog();
    else
        SyncSelection();
    return 1;
}

}  // namespace wv
