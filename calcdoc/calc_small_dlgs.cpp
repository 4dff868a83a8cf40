/*
 * Builds three small dialog models: a two-choice version picker bound to m_nVersion, a wait box
 * with one label, and a save dialog for TYD files. On init the save dialog lists the folder's TYD
 * files. A clicked row fills the name box. On OK it checks the typed name, adds the extension,
 * matches it against the list regardless of case and asks before overwriting. Only after all of
 * that does it set m_strChosen and end with IDOK.
 */
#include "calcdoc/calc_small_dlgs.h"

#include "calcdoc/calc_dialog_texts.h"
#include "platform/data_exchange.h"
#include "platform/files.h"

#include <algorithm>
#include <filesystem>

namespace wv {

namespace {

// Only ASCII letters are folded, so other bytes must match exactly: "Bay.TYD" equals "bay.tyd".
bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Strips spaces and tabs from both ends; all-blank input gives the empty string, which OnOK treats
// as no name typed.
std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

}  // namespace

CAcadVersionDlg::CAcadVersionDlg() : CDialogModel(164, dlgtext::kAcadCaption, 150, 56) {
    AddRadio(kR12, "R12", {14, 12, 60, 10}, true);
    AddRadio(k2000, "2000", {14, 28, 60, 10}, false);
    AddButton(IDOK, dlgtext::kOk, {93, 7, 50, 14});
    AddButton(IDCANCEL, dlgtext::kCancel, {93, 25, 50, 14});
}

void CAcadVersionDlg::DoDataExchange(CDataExchange& dx) { ExchangeRadio(dx, kR12, m_nVersion); }

CResultReadingDlg::CResultReadingDlg() : CDialogModel(162, dlgtext::kReadingCaption, 140, 36) {
    AddLabel(dlgtext::kPleaseWait, {20, 14, 110, 10});
}

CFileSaveDlg::CFileSaveDlg(std::string folder, std::string name, std::string title)
    : CDialogModel(0, std::move(title), 280, 170), m_strFolder(std::move(folder)), m_strName(std::move(name)) {
    // The trailing slash lets OnOK form paths as m_strFolder + name; an empty folder stays empty,
    // so names then resolve against the current directory.
    if (!m_strFolder.empty() && m_strFolder.back() != '/') m_strFolder += '/';
    AddLabel(dlgtext::kSaveIn, {7, 9, 50, 8});
    AddEdit(kFolder, {60, 7, 213, 12}).readOnly = true;
    AddListBox(kFileList, {7, 25, 266, 90});
    AddLabel(dlgtext::kFileName, {7, 124, 66, 8});
    AddEdit(kFileName, {76, 122, 140, 12});
    AddLabel(dlgtext::kFileType, {7, 142, 66, 8});
    AddList(kFileType, {dlgtext::kTydFilter}, {76, 140, 140, 40});
    AddButton(IDOK, dlgtext::kSave, {223, 121, 50, 14});
    AddButton(IDCANCEL, dlgtext::kCancel, {223, 139, 50, 14});
}

std::vector<std::string> CFileSaveDlg::ListTydFiles(const std::string& folder) {
    const std::string dir = folder.empty() ? "." : folder;
    // dir is never empty here, so back() has a character to read.
    const std::string prefix = dir.back() == '/' ? dir : dir + "/";
    std::vector<std::string> names;
    for (std::string& name : FolderNames(dir))
        if (HasExtensionNoCase(name, "TYD") && FileExists(prefix + name)) names.push_back(std::move(name));
    std::sort(names.begin(), names.end());
    return names;
}

void CFileSaveDlg::OnInitDialog() {
    SetText(kFolder, m_strFolder);
    m_files = ListTydFiles(m_strFolder);
    DeleteAllRows(kFileList);
    for (const std::string& f : m_files) AddRow(kFileList, {f});
    SetIndex(kFileType, 0);
    SetText(kFileName, m_strName);
    GotoControl(kFileName);
}

// A row below 0 means nothing is selected, and the name box keeps its text.
void CFileSaveDlg::OnRowSelected(int id) {
    const int row = GetIndex(id);
    if (id == kFileList && row >= 0) SetText(kFileName, GetCell(kFileList, row, 0));
}

// A double-click goes through OnOK's full checks, as if the row were typed and OK pressed.
void CFileSaveDlg::OnRowDoubleClicked(int id) {
    OnRowSelected(id);
    if (id == kFileList) OnOK();
}

void CFileSaveDlg::OnOK() {
    std::string name = Trim(GetText(kFileName));
    if (name.empty()) {
        GotoControl(kFileName);
        return;
    }
    const auto refuse = [this](const char* text) {
        ShowMessage({text, Caption(), MbIcon::Warning});
        GotoControl(kFileName);
    };
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) {
        refuse(dlgtext::kNameHasSeparator);
        return;
    }
    // Refuses bytes below 0x20 and the characters Windows forbids in file names.
    const bool control = std::any_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
               c == '>' || c == '|';
    });
    if (name == "." || name == ".." || control) {
        refuse(dlgtext::kNameInvalid);
        return;
    }
    // "plan" becomes "plan.TYD"; "plan.tyd" stays as typed. The length limit is checked after
    // this, so it applies to the final name.
    if (!HasExtensionNoCase(name, "TYD")) name += ".TYD";
    if (name.size() > 255) {
        refuse(dlgtext::kNameInvalid);
        return;
    }
    // Names are compared as Windows did, regardless of case: the listed file is the one
    // meant, spelt as it is on disk.
    const auto same = std::find_if(m_files.begin(), m_files.end(), [&](const std::string& f) { return EqualNoCase(f, name); });
    std::error_code ec;
    // Only names missing from the list are looked up on disk, so a folder with that name is
    // refused rather than offered for overwrite.
    if (same == m_files.end() && std::filesystem::exists(std::filesystem::path(m_strFolder + name), ec)) {
        if (!std::filesystem::is_regular_file(std::filesystem::path(m_strFolder + name), ec)) {
            refuse(dlgtext::kNameIsFolder);
            return;
        }
    }
    const bool exists = same != m_files.end() || FileExists(m_strFolder + name);
    // Takes the listed spelling, so the overwrite question and m_strChosen use the name as it is
    // on disk.
    if (same != m_files.end()) name = *same;
    if (exists && ShowMessage({name + dlgtext::kOverwriteTail, Caption(), MbIcon::Warning}, MbButtons::YesNo) != IDYES) {
        GotoControl(kFileName);
        return;
    }
    m_strChosen = name;
    EndDialog(IDOK);
}

}  // namespace wv
