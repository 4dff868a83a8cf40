#include "project/terrain_import.h"
#include "platform/no_memory.h"

#include "core/line.h"
#include "core/sokuten.h"
#include "core/table_limits.h"
#include "core/tik_inf.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/ui_service.h"
#include "project/import_messages.h"
#include "project/tik_archive.h"

#include <cerrno>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>

namespace wv {

namespace {

// The wait cursor comes off on every way out of a command.
class WaitCursor {
public:
    explicit WaitCursor(ImportUi& ui) : m_ui(ui) { m_ui.SetWaitCursor(true); }
    ~WaitCursor() { m_ui.SetWaitCursor(false); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    ImportUi& m_ui;
};

// The coordinate-system setting is the dialog's choice only while an import runs; the
// project is always saved in mathematical coordinates.
class CoordSystemScope {
public:
    explicit CoordSystemScope(int system) { g_tikInf.m_nCoordSystem = system; }
    ~CoordSystemScope() { g_tikInf.m_nCoordSystem = 0; }
    CoordSystemScope(const CoordSystemScope&) = delete;
    CoordSystemScope& operator=(const CoordSystemScope&) = delete;
};

ImportReport Refuse(ImportUi& ui, const std::string& text, const char* caption,
                    ImportIcon icon = ImportIcon::None) {
    ui.Message(text, caption, icon);
    return {ImportStatus::Refused, {}};
}

// The refusals for want of memory, made when the program starts.
const ReadyMessage kDxfWithoutMemory(importmsg::kNoMemoryToRead, importmsg::kCaptionDxf);
const ReadyMessage kCsvWithoutMemory(importmsg::kNoMemoryToRead, importmsg::kCaptionCsv);
const ReadyMessage kQsonaWithoutMemory(importmsg::kNoMemoryToRead, importmsg::kCaptionQsona);
const ReadyMessage kTikWithoutMemory(importmsg::kNoMemoryToRead, importmsg::kCaptionTik);

const ReadyMessage& WithoutMemory(ImportKind kind) {
    switch (kind) {
    case ImportKind::Dxf: return kDxfWithoutMemory;
    case ImportKind::Csv: return kCsvWithoutMemory;
    case ImportKind::Qsona: return kQsonaWithoutMemory;
    case ImportKind::Tik: break;
    }
    return kTikWithoutMemory;
}

// Runs one command; memory that runs out anywhere in it refuses it. Every command reads
// and merges into tables of its own and swaps them in last, so nothing has changed then.
template <class Command>
ImportReport Guarded(ImportUi& ui, ImportKind kind, Command command) noexcept {
    try {
        return command();
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    const ReadyMessage& refusal = WithoutMemory(kind);
    try {
        ui.Message(refusal.Text(), refusal.Caption(), ImportIcon::Exclamation);
    } catch (const std::bad_alloc&) {
        refusal.Show();
    }
    return {ImportStatus::Refused, {}};
}

// The points and segments merged into copies of the two tables, which replace them only
// when all of it went in: near the tables' bound the import may or may not fit, depending
// on how many of its points fall onto existing ones, and memory may run out on the way.
ImportReport Merge(ImportUi& ui, const ImportGeometry& g, bool withHeight) {
    ImportReport r;
    r.status = ImportStatus::Imported;
    auto points = std::make_unique<CSokuten>(g_surveyPoints);
    auto lines = std::make_unique<CLine>(g_lines);
    r.merged = MergeImport(*points, *lines, g, withHeight);
    if (r.merged.full != MergeFull::None) {
        const char* text = r.merged.full == MergeFull::Points ? kSurveyPointsFull : kLinesFull;
        ImportReport refused = Refuse(ui, TableFullMessage(text), kTableFullCaption);
        refused.merged.full = r.merged.full;
        return refused;
    }
    static_assert(std::is_nothrow_move_assignable_v<CSokuten> && std::is_nothrow_move_assignable_v<CLine>);
    g_surveyPoints = std::move(*points);
    g_lines = std::move(*lines);
    return r;
}

// The lines of a text file; nothing when it cannot be opened. A file the C library has
// no memory to open is no memory.
std::optional<std::vector<std::string>> ReadLines(const std::string& path) {
    std::string text;
    if (!ReadWholeFile(path, text, nullptr)) {
        ThrowIfNoMemory(errno);
        return std::nullopt;
    }
    return SplitTextLines(text);
}

const OpenFileRequest kCsvRequest{"CSVファイル読み込み", "CSV ﾌｧｲﾙ (*.csv)", "*.csv", "Csv"};

}  // namespace

ImportReport ImportDxf(ImportUi& ui, DxfMode mode) {
    return Guarded(ui, ImportKind::Dxf, [&]() -> ImportReport {
        const std::optional<std::string> path =
            ui.ChooseFile({"DXFファイル読み込み", "DXF ﾌｧｲﾙ (*.dxf)", "*.dxf", "Dxf"});
        if (!path) return {};
        std::string error;
        const std::optional<DxfFile> file = DxfFile::Load(*path, error);
        if (!file) return Refuse(ui, error, importmsg::kCaptionDxf);

        std::vector<DxfLayer> layers;
        if (mode == DxfMode::Plane) {
            layers = ReadDxfLayers(*file);
            if (layers.empty()) {
                return Refuse(ui, importmsg::kNoLayers, importmsg::kCaptionDxf, ImportIcon::Exclamation);
            }
        }
        // DXF coordinates are always taken as mathematical ones.
        g_tikInf.m_nCoordSystem = 0;
        DxfImportOptions options;
        const bool ok = mode == DxfMode::Plane ? ui.EditDxf2D(*file, layers, options)
                                               : ui.EditDxf3D(options);
        if (!ok) return {};

        WaitCursor wait(ui);
        const int segments = CountDxfSegments(*file, mode);
        if (segments == 0) {
            return Refuse(ui, importmsg::kNoLines, importmsg::kCaptionDxf, ImportIcon::Exclamation);
        }
        const ImportGeometry g = ReadDxfGeometry(*file, mode, layers, options, segments);
        return Merge(ui, g, true);
    });
}

ImportReport ImportCsvPoints(ImportUi& ui) {
    return Guarded(ui, ImportKind::Csv, [&]() -> ImportReport {
        const std::optional<std::string> path = ui.ChooseFile(kCsvRequest);
        if (!path) return {};
        const std::optional<std::vector<std::string>> lines = ReadLines(*path);
        if (!lines) return Refuse(ui, importmsg::kFileOpenError, importmsg::kCaptionCsv);
        const std::optional<bool> survey = ui.ChooseCoordinateAxes();
        if (!survey) return {};
        CoordSystemScope scope(*survey ? 1 : 0);
        WaitCursor wait(ui);
        if (lines->empty()) return {};
        const ImportGeometry g = ReadCsvPoints(*lines, *survey);
        return Merge(ui, g, false);
    });
}

ImportReport ImportCsvLines(ImportUi& ui) {
    return Guarded(ui, ImportKind::Csv, [&]() -> ImportReport {
        const std::optional<std::string> path = ui.ChooseFile(kCsvRequest);
        if (!path) return {};
        const std::optional<std::vector<std::string>> lines = ReadLines(*path);
        if (!lines) return Refuse(ui, importmsg::kFileOpenError, importmsg::kCaptionCsv);
        double reference = 0.0;
        bool survey = false;
        if (!ui.EditCsvLines(reference, survey)) return {};
        CoordSystemScope scope(survey ? 1 : 0);
        WaitCursor wait(ui);
        if (lines->size() <= 1) {
            return Refuse(ui, importmsg::kNoLines, importmsg::kCaptionCsv, ImportIcon::Exclamation);
        }
        const ImportGeometry g = ReadCsvLines(*lines, reference, survey);
        return Merge(ui, g, true);
    });
}

ImportReport ImportQsona(ImportUi& ui) {
    return Guarded(ui, ImportKind::Qsona, [&]() -> ImportReport {
        const std::optional<std::string> path = ui.ChooseFile({"Q-SONAファイル読み込み", "", "", ""});
        if (!path) return {};
        const std::optional<std::vector<std::string>> lines = ReadLines(*path);
        if (!lines) return Refuse(ui, importmsg::kFileOpenError, importmsg::kCaptionQsona);
        QsonaImportOptions options;
        bool lowTide = false;
        if (!ui.EditQsona(options, lowTide)) return {};
        WaitCursor wait(ui);
        if (lines->size() <= 1) {
            return Refuse(ui, importmsg::kNoLines, importmsg::kCaptionQsona, ImportIcon::Exclamation);
        }
        const QsonaImportResult r = ReadQsonaLines(*lines, options);
        if (!r.datumFound) {
            return Refuse(ui, Sprintf(importmsg::kQsonaNoDatum, path->c_str()), importmsg::kCaptionQsona,
                          ImportIcon::Exclamation);
        }
        return Merge(ui, r.geometry, true);
    });
}

ImportReport ImportTik(ImportUi& ui) {
    return Guarded(ui, ImportKind::Tik, [&]() -> ImportReport {
        const std::optional<std::string> path =
            ui.ChooseFile({"TIKファイル読み込み", "TIK ﾌｧｲﾙ (*.tik)", "*.tik", "Tik"});
        if (!path) return {};
        std::vector<std::uint8_t> bytes;
        std::string err;
        if (!ReadWholeFile(*path, bytes, &err)) {
            ThrowIfNoMemory(errno);
            return Refuse(ui, *path + "\n" + importmsg::kTikCannotOpen + "\n(" + err + ")",
                          importmsg::kCaptionTik);
        }
        // Read into fresh tables; the open project's are replaced only when all went well.
        auto tables = std::make_unique<TikTables>();
        if (!bytes.empty()) {
            try {
                CArchive ar(std::move(bytes));
                ReadTikArchive(ar, *tables);
            } catch (const ArchiveError& e) {
                return Refuse(ui, *path + "\n" + importmsg::kTikCannotRead + "\n(" + e.what() + ")",
                              importmsg::kCaptionTik);
            }
        }
        SwapWithOpenProject(*tables);
        ImportReport r;
        r.status = ImportStatus::Imported;
        r.merged.pointsAdded = g_surveyPoints.GetCount();
        r.merged.linesAdded = g_lines.GetCount();
        return r;
    });
}

void ShowImportMemoryRefusal(ImportKind kind) noexcept { WithoutMemory(kind).Show(); }

}  // namespace wv
