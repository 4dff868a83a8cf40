#include "calc/calc_state.h"
#include "calc/depth_mesh.h"
#include "calcdoc/calcdoc_messages.h"
#include "calcdoc/tyd_doc.h"
#include "core/line_chain.h"
#include "core/sokuten.h"
#include "platform/large_memory.h"
#include "platform/text.h"
#include "platform/ui_service.h"

#include <climits>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

namespace wv {

namespace {

// The refusal for want of memory, made before it is needed: showing it needs none.
const ReadyMessage kNoMemory(docmsg::kAreaTooLargeForMemory, docmsg::kDepthCaption);

// The note on the blocks the calculation had to leave as sea; empty when there are none.
std::string SkippedBlocksText(const std::vector<BlockIssue>& issues) {
    if (issues.empty()) return std::string();
    std::string text = docmsg::kBlocksSkippedHead;
    for (const BlockIssue& issue : issues) {
        const char* line = issue.status == OutlineStatus::EndInside ? docmsg::kBlockEndInside
                                                                    : docmsg::kBlockWalkLoops;
        text += "\n";
        text += Sprintf(line, issue.block + 1);
    }
    return text;
}

// A view that finds no memory to repaint shows what it showed: the document as it was.
void RedrawWithoutMemory(CTydViewData& view) {
    try {
        view.RedrawAll();
    } catch (const std::bad_alloc&) {
    }
}

// The links of the survey points to their lines as they were: derived data, but the
// project file holds them, so a refused command puts them back. Taking them needs memory,
// putting them back none.
class PointLinksAside {
public:
    PointLinksAside() {
        m_points.reserve(static_cast<std::size_t>(g_surveyPoints.GetSlotCount()));
        for (int i = 0; i < g_surveyPoints.GetSlotCount(); ++i) m_points.push_back(g_surveyPoints.GetAt(i));
    }
    void PutBack() const noexcept {
        for (int i = 0; i < g_surveyPoints.GetSlotCount() && i < static_cast<int>(m_points.size()); ++i) {
            CSokutenZokusei p = g_surveyPoints.GetAt(i);
            const CSokutenZokusei& was = m_points[static_cast<std::size_t>(i)];
            p.ClearLines();
            for (int k = 0; k < was.GetLineCount(); ++k) p.AddLine(was.GetLine(k));
            g_surveyPoints.SetAt(i, p);
        }
    }

private:
    std::vector<CSokutenZokusei> m_points;
};

// The command up to the note on skipped blocks, which it leaves in *skipped.
int RunDepthCommand(CTydDoc& doc, CTydViewData& view, const CalcViewFrame& frame, const DepthMeshOptions& options,
                    std::string* skipped) {
    const int cols = doc.m_calcArea.GetMeshCountX(), rows = doc.m_calcArea.GetMeshCountY();
    if (cols <= 1 || rows <= 1) {
        Ui().MessageBox(docmsg::kSetAreaFirst, docmsg::kDepthCaption, MbButtons::Ok, MbIcon::None);
        return -1;
    }
    // The area is the user's to make as large as they like, but a mesh the memory cannot
    // hold would take the machine's memory and then end the program half way, with the
    // old mesh already gone: it is refused before anything changes. Sea nodes are
    // numbered with ints, whatever the machine holds.
    if (static_cast<std::uint64_t>(cols) * static_cast<std::uint64_t>(rows) > INT_MAX ||
        DepthMeshBytes(cols, rows, options) > MemoryRoom()) {
        kNoMemory.Show();
        return -1;
    }
    if (Ui().MessageBox(docmsg::kDepthStartQuestion, docmsg::kStartCaption, MbButtons::OkCancel,
                        MbIcon::None) != IDOK)
        return -1;

    view.SetMouseMode(0);
    // Until the new mesh stands, the old one and what hangs on it wait aside, and the
    // modified flag is kept: memory the measure above could not foresee (the crossings
    // with the terrain, another program's growth) puts them back.
    const PointLinksAside links;
    DerivedDataAside old(view);
    const bool modified = doc.IsModified();
    try {
        // The block outlines walk terrain lines only.
        UpdatePointLineLinks(kLinksTerrain);
        DepthMeshReport report;
        const int result = CalcMeshDepth(view, frame, options, &report);
        if (result == 0) {
            doc.m_info.m_nCalcState = kCalcDepths;
            *skipped = SkippedBlocksText(report.blockIssues);
        }
        doc.SetModifiedFlag(true);
        view.RedrawAll();
        // The batch input no longer fits the mesh. Last, as nothing can bring it back.
        if (result == 0) doc.DeleteDecFile();
        return result;
    } catch (const std::bad_alloc&) {
        old.PutBack();
        links.PutBack();
        doc.SetModifiedFlag(modified);
        RedrawWithoutMemory(view);
        throw;
    }
}

}  // namespace

int CTydDoc::OnCalcDepth(CTydViewData& view, const CalcViewFrame& frame,
                         const DepthMeshOptions& options) {
    // Memory that runs out anywhere in the command (a text, the old mesh set aside, a
    // worker's share) refuses it as the measure does, with the document as it was, also
    // when none comes back.
    std::string skipped;
    int result = -1;
    try {
        result = RunDepthCommand(*this, view, frame, options, &skipped);
    } catch (const std::bad_alloc&) {
        kNoMemory.Show();
        return -1;
    }
    // The mesh stands: a note with no memory left to show it is all that is lost.
    if (!skipped.empty()) {
        try {
            Ui().MessageBox(skipped, docmsg::kDepthCaption, MbButtons::Ok, MbIcon::Warning);
        } catch (const std::bad_alloc&) {
        }
    }
    return result;
}

}  // namespace wv
