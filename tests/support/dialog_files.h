// How the tests answer the program's file dialogs as a user of the test's folder would.
#pragma once

#include "platform/files.h"
#include "platform/ui_service.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace wv::testsupport {

// The name a save dialog is answered with: the one it offers, or "saved", with the
// dialog's extension where the name has none.
inline std::string SavedNameFor(const FileDialogOptions& o) {
    std::string name = o.initialName.empty() ? "saved" : FileNameOf(o.initialName);
    if (!o.defaultExt.empty() && name.find('.') == std::string::npos) name += "." + o.defaultExt;
    return name;
}

// The first file of `folder`, in name order, that one of the dialog's filters takes (the
// all-files filter aside, which would take anything): "" when none does.
inline std::string FirstFileForFilters(const std::filesystem::path& folder, const FileDialogOptions& o) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& [label, patterns] : o.filters) {
        if (patterns == "*" || patterns == "*.*") continue;
        for (const std::filesystem::path& f : files)
            if (MatchesFilePattern(f.filename().string(), patterns)) return f.string();
    }
    return {};
}

}  // namespace wv::testsupport
