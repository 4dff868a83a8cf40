#include "calcdoc/wave_calc_command.h"

#include "calc/calc_messages.h"
#include "calc/calc_run_files.h"
#include "calc/calc_state.h"
#include "calc/result_loader.h"
#include "calcdoc/calc_data_writer.h"
#include "calcdoc/calcdoc_messages.h"
#include "calcdoc/tyd_doc.h"
#include "platform/files.h"
#include "platform/ui_service.h"

#include <memory>
#include <new>

namespace wv {

namespace {

void RefuseRunning(const std::string& title) {
    Ui().MessageBox(std::string(docmsg::kRunningHead) + title + docmsg::kRunningTail,
                    docmsg::kWaveCalcCaption, MbButtons::Ok, MbIcon::None);
}

const ReadyMessage kNoMemoryForRun(docmsg::kNoMemoryForWaveCalc, docmsg::kWaveCalcCaption);

// The working folder of the solver: the start folder without its closing '/'.
std::string WorkFolder() {
    std::string folder = StartFolder();
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

}  // namespace

CWaveCalcSlot::~CWaveCalcSlot() {
    if (m_pCalcThreads && m_pCalcThreads->IsRunning())
        CCalThreads::KeepUntilFinished(std::move(m_pCalcThreads));
}

int OnWaveCalc(CTydDoc& doc, CTydViewData& view, const CalcViewFrame& frame, CWaveCalcSlot& slot) {
    // Memory that runs out before the run has started refuses the command: nothing of the
    // run has begun, and "CALC.DAT" is as it was. Past the solver input the input stays,
    // as after a Cancel at the start question.
    try {
        // The solver keeps its run in static storage: while it runs, nothing of a new run
        // is written, whatever "CALC.DAT" says at this moment.
        std::string running;
        if (CCalThreads::IsAnyRunning(nullptr, &running)) {
            RefuseRunning(running);
            return -1;
        }

        const int code = WriteCalcData(doc, view, frame, 0);
        if (code < 0) return -1;
        if (Ui().MessageBox(docmsg::kWaveStartQuestion, docmsg::kStartCaption, MbButtons::OkCancel,
                            MbIcon::None) != IDOK)
            return -1;

        // What the run needs is made before it is claimed, its thread too, held before the
        // solver: once "CALC.DAT" says that it runs, nothing is left to find no memory.
        const CalcRunName name = CalcRunNameOf(doc.GetPathName());
        const SolverGrid grid = SolverGridOf(code, doc.m_mesh.GetMeshCountY(), doc.m_mesh.GetMeshCountX());
        auto run = std::make_unique<CCalThreads>(name.folder, name.title, WorkFolder(), doc.m_info.m_nDirDiv,
                                                 doc.m_info.m_nFreqDiv, grid.nx, grid.ny, slot.m_entry);
        if (run->StartHeld() != 0) {
            CCalThreads::IsAnyRunning(nullptr, &running);
            RefuseRunning(running);
            return -1;
        }

        // The check and the run it allows happen under one held lock: a program that
        // starts a run at the same moment is refused here, before anything of this run
        // is changed. A refused run's thread ends with its holder, without a run.
        RunClaim claim;
        std::string why;
        const BusyFlag flag = claim.Take(name.title, &running, &why);
        if (flag != BusyFlag::Idle) run.reset();
        switch (flag) {
            case BusyFlag::Idle: break;
            case BusyFlag::Busy: RefuseRunning(running); return -1;
            case BusyFlag::Missing:
                Ui().MessageBox(docmsg::kCannotOpenCalcDat, docmsg::kWaveCalcCaption, MbButtons::Ok, MbIcon::None);
                return -1;
            case BusyFlag::Unwritable:
                Ui().MessageBox(std::string(calcmsg::kCalcDatWriteFailed) + "\n(" + why + ")",
                                docmsg::kWaveCalcCaption, MbButtons::Ok, MbIcon::None);
                return -1;
        }

        // The run goes, and removes the result file of an earlier run first (CCalThreads).
        // The previous holder has ended (no run of this process went on).
        run->Go(std::move(claim));
        slot.m_pCalcThreads = std::move(run);
    } catch (const std::bad_alloc&) {
        kNoMemoryForRun.Show();
        return -1;
    }

    // The run goes: the document says so. Nothing here needs memory but the repaint.
    ClearWaveResults(view);
    doc.m_mesh.SetWaveHeight(doc.m_info.m_dH0);
    doc.m_info.m_nCalcState = kCalcStarted;
    doc.SetModifiedFlag(true);
    try {
        view.RedrawAll();
    } catch (const std::bad_alloc&) {
    }
    return 0;
}

int LoadCalcResults(CTydDoc& doc, CTydViewData& view, const CalcViewFrame& frame) {
    ResultLoadRun run;
    run.orientation = doc.m_nRunOrientation;
    run.viewAngle = frame.angle;
    return LoadCalcResults(view, run);
}

}  // namespace wv
