// Export commands: the current figure as DXF or BFO through the plot file and a
// converter. The plot data is freed once after every successful MakePlotFile, whether a
// file was chosen or not.
#include "calcview/tyd_view.h"

#include "calcdoc/calc_small_dlgs.h"
#include "draw/draw_messages.h"
#include "draw/plot_export.h"
#include "platform/files.h"
#include "platform/ui_service.h"

#include <new>

namespace wv {

namespace {

// The refusals for want of memory, made when the program starts.
const ReadyMessage kDxfWithoutMemory(msg::kNoMemoryForDxf, msg::kDxfCaption);
const ReadyMessage kBfoWithoutMemory(msg::kNoMemoryForBfo, msg::kBfoCaption);

// Memory that runs out anywhere refuses the command: the figure and the job file are
// replaced whole or not at all, and the document is only read.
void Export(CTydView& v, const char* label, const char* pattern, const char* ext, const char* title,
            const ReadyMessage& withoutMemory, const std::function<void(const std::string&)>& run) {
    try {
        if (!v.PreparePrinting()) return;
        if (v.Host()) v.Host()->WaitCursor(true);
        FileDialogOptions fileDialog;
        fileDialog.mode = FileDialogOptions::Mode::Save;
        fileDialog.title = title;
        fileDialog.filters = {{label, pattern}};
        fileDialog.defaultExt = ext;
        fileDialog.initialFolder = FolderOf(v.Doc().GetPathName());
        fileDialog.initialName = FileTitleOf(v.Doc().GetPathName()) + "." + ext;
        fileDialog.overwritePrompt = true;
        std::string path;
        if (Ui().FileDialog(fileDialog, path) && !path.empty()) run(path);
    } catch (const std::bad_alloc&) {
        // The wait cursor is on once (the figure's or the export's own) wherever it
        // ran out.
        v.EndPrinting();
        if (v.Host()) v.Host()->WaitCursor(false);
        withoutMemory.Show();
        return;
    }
    v.EndPrinting();
    if (v.Host()) v.Host()->WaitCursor(false);
}

}  // namespace

void OnExportBfo(CTydView& v) {
    Export(v, "Bfo Files (*.bfo)", "*.bfo", "bfo", "BFOﾌｧｲﾙ出力", kBfoWithoutMemory,
           [&](const std::string& p) { ExportBfo(v.m_sheet.x, v.m_sheet.y, p); });
}

void OnExportDxf(CTydView& v) {
    try {
        CAcadVersionDlg dlg;
        dlg.m_nVersion = v.m_nDxfConverter;
        if (CTydView::RunDialog(dlg) != IDOK) return;
        v.m_nDxfConverter = dlg.m_nVersion;
    } catch (const std::bad_alloc&) {
        kDxfWithoutMemory.Show();
        return;
    }
    Export(v, "Dxf Files (*.dxf)", "*.dxf", "dxf", "DXFﾌｧｲﾙ出力", kDxfWithoutMemory,
           [&](const std::string& p) { ExportDxf(v.m_sheet.x, v.m_sheet.y, v.m_nDxfConverter, p); });
}

void AddExportCommands(CommandMap& m) {
    m[32825] = {OnExportDxf, {}};
    m[32826] = {OnExportBfo, {}};
}

}  // namespace wv
