// The solver input and batch input of a tiny calculation, against lines written by hand
// from the record formats (tests/data/calcdoc/make_golden_cal.py), and the refusals of
// the writer.
#include "calc/result_loader.h"
#include "calcdoc/calc_data_writer.h"
#include "calcdoc/calcdoc_messages.h"
#include "calcdoc/wave_calc_command.h"
#include "calcdoc_test_util.h"
#include "platform/atomic_file.h"
#include "core/messages.h"
#include "core/tik_inf.h"
#include "platform/text.h"

#include <gtest/gtest.h>
#include "support/lock_holder.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

namespace wv {
namespace {

using roadtest::ReadAll;

class CalcDataWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        roadtest::UseScratchStartFolder();
        g_tikInf.Init();
        roadtest::OpenNew(doc, "TINY.TYD");
        roadtest::SetMesh(doc, 2, 3, roadtest::TinyDepths());
        CTyd_Inf& w = doc.m_info;
        w.m_bBreaking = 1;
        w.m_nDirDiv = 9;
        w.m_dSmax = 10.9;
        w.m_dSpreadRight = 80.0;
        w.m_dSpreadLeft = 70.0;
        w.m_nFreqDiv = 3;
        w.m_dT0 = 8.0;
        w.m_dH0 = 2.5;
        w.m_dTide = 1.25;
        w.m_nDirMode = 1;
        w.m_bFreeRotation = 1;
        doc.m_zmn.m_strRemark = Utf8ToCp932("湾の試算");
        doc.m_zmn.m_dRotation = 0.0;
    }

    std::string Path(const char* ext) const { return doc.SideFile(ext); }
    // Nothing of a refused write reaches the disk, and the document is not saved.
    static void ExpectNothingWritten(const CTydDoc& d) {
        EXPECT_FALSE(FileExists(d.SideFile("CAL")));
        EXPECT_FALSE(FileExists(d.SideFile("DEC")));
        EXPECT_EQ(FileSize(d.GetPathName()), 0);
    }

    ScriptedUi ui;
    ScopedUi scoped{&ui};
    CTydDoc doc;
    CTydViewData view{doc};
    CalcViewFrame frame;  // angle 0
};

// The direction angle alone picks the side the waves enter through; the depths come in
// that side's march order and the node counts in its order.
TEST_F(CalcDataWriterTest, EachOrientationMatchesTheHandWrittenFiles) {
    const double angles[4] = {100.0, 190.0, 280.0, 350.0};
    for (int code = 0; code < 4; ++code) {
        SCOPED_TRACE(code);
        doc.m_info.m_dDirAngle = angles[code];
        view.SetMouseMode(7);
        ASSERT_EQ(WriteCalcData(doc, view, frame, 0), code);
        const std::string n = std::to_string(code);
        EXPECT_EQ(ReadAll(Path("CAL")), ReadAll(roadtest::Golden("tiny_code" + n + ".CAL")));
        EXPECT_EQ(ReadAll(Path("DEC")), ReadAll(roadtest::Golden("tiny_code" + n + "_batch0.DEC")));
        EXPECT_EQ(doc.m_nRunOrientation, code);
        EXPECT_EQ(view.GetMouseMode(), 0);
        // The offshore height is in the mesh and the document is saved with its side archive.
        EXPECT_EQ(doc.m_mesh.GetWaveHeight(), 2.5);
        EXPECT_GT(FileSize(doc.GetPathName()), 0);
        EXPECT_TRUE(FileExists(Path("DPT")));
        // The state is the writer's to require, not to change.
        EXPECT_EQ(doc.m_info.m_nCalcState, kCalcDepths);
    }
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(CalcDataWriterTest, BatchDataCommandWritesTheBatchFlag) {
    doc.m_info.m_dDirAngle = 190.0;
    ASSERT_EQ(OnMakeContinuousData(doc, view, frame), 1);
    EXPECT_EQ(ReadAll(Path("CAL")), ReadAll(roadtest::Golden("tiny_code1.CAL")));
    EXPECT_EQ(ReadAll(Path("DEC")), ReadAll(roadtest::Golden("tiny_code1_batch1.DEC")));
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text, docmsg::kDecWritten);
    EXPECT_EQ(ui.Messages()[0].caption, docmsg::kCalCaption);
}

// With automatic rotation the view turns the waves to the top, whatever their direction.
TEST_F(CalcDataWriterTest, AutomaticRotationAlwaysMarchesFromTheTop) {
    doc.m_info.m_bFreeRotation = 0;
    for (double angle : {0.0, 77.5, 190.0, 300.0}) {
        doc.m_info.m_dDirAngle = angle;
        CalcViewFrame turned;
        turned.angle = CalcViewAngle(doc);
        EXPECT_EQ(WriteCalcData(doc, view, turned, 0), 0) << angle;
        LineReader cal(ReadAll(Path("CAL")));
        std::string line;
        for (int i = 0; i < 13; ++i) cal.Next(line);
        EXPECT_EQ(line, "       0.0     1.250") << angle;
    }
}

struct Refusal {
    const char* name;
    void (*spoil)(CTydDoc&);
    const char* text;
    const char* caption;
};

TEST_F(CalcDataWriterTest, RefusesWhatTheSolverCannotTakeBeforeWritingAnything) {
    const Refusal cases[] = {
        {"no depths", [](CTydDoc& d) { d.m_info.m_nCalcState = kCalcNoMesh; }, docmsg::kNeedDepths,
         docmsg::kDepthCaption},
        {"state without a mesh", [](CTydDoc& d) { ClearMeshData(d, 0); d.m_info.m_nCalcState = kCalcResults; },
         docmsg::kNeedDepths, docmsg::kDepthCaption},
        {"no height", [](CTydDoc& d) { d.m_info.m_dH0 = 0.00009; }, docmsg::kNeedWaveConditions,
         docmsg::kWaveCaption},
        {"no period", [](CTydDoc& d) { d.m_info.m_dT0 = 0.0; }, docmsg::kNeedWaveConditions,
         docmsg::kWaveCaption},
        {"two direction bins", [](CTydDoc& d) { d.m_info.m_nDirDiv = 2; }, docmsg::kFewDirections,
         docmsg::kWaveCaption},
        {"no frequency component", [](CTydDoc& d) { d.m_info.m_nFreqDiv = 0; }, msg::kFreqDivPositive,
         msg::kWaveSpecCaption},
        {"depth too wide", [](CTydDoc& d) {
             CCalValue v = d.m_mesh.GetAt(2);
             v.SetDepth(12345678.0f);
             d.m_mesh.SetAt(2, v);
         }, docmsg::kValueTooWide, docmsg::kCalCaption},
        {"period too wide", [](CTydDoc& d) { d.m_info.m_dT0 = 1e9; }, docmsg::kValueTooWide,
         docmsg::kCalCaption},
        {"spread not a number", [](CTydDoc& d) { d.m_info.m_dSpreadLeft = std::nan(""); },
         docmsg::kValueTooWide, docmsg::kCalCaption},
    };
    for (const Refusal& r : cases) {
        SCOPED_TRACE(r.name);
        CTydDoc spoilt;
        roadtest::OpenNew(spoilt, "SPOILT.TYD");
        roadtest::SetMesh(spoilt, 2, 3, roadtest::TinyDepths());
        spoilt.m_info = doc.m_info;
        spoilt.m_info.m_dDirAngle = 100.0;
        r.spoil(spoilt);
        CTydViewData v(spoilt);
        ui.Clear();
        EXPECT_EQ(WriteCalcData(spoilt, v, frame, 0), -1);
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_EQ(ui.Messages()[0].text.rfind(r.text, 0), 0u) << ui.Messages()[0].text;
        EXPECT_EQ(ui.Messages()[0].caption, r.caption);
        ExpectNothingWritten(spoilt);
        EXPECT_EQ(spoilt.m_nRunOrientation, -1);
    }
}

// The input of a calculation that is running stays as the solver read it.
TEST_F(CalcDataWriterTest, InputOfARunningCalculationIsKept) {
    {
        testsupport::LockHolder run(testsupport::RunStarted(StartFolder(), "TINY"));
        ASSERT_TRUE(run.Held());
        doc.m_info.m_dDirAngle = 100.0;
        EXPECT_EQ(WriteCalcData(doc, view, frame, 0), -1);
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_EQ(ui.Messages()[0].text, docmsg::kCannotCreateCal);
        ExpectNothingWritten(doc);
    }

    // Another calculation's run does not hold this one's input.
    testsupport::LockHolder other(testsupport::RunStarted(StartFolder(), "OTHER"));
    ASSERT_TRUE(other.Held());
    EXPECT_EQ(WriteCalcData(doc, view, frame, 0), 0);
    EXPECT_TRUE(FileExists(Path("CAL")));
}

// A calculate command whose batch input cannot be written still runs on its solver input;
// a message about it that finds no memory to be made says so in the words it has ready,
// and is no refusal of the command.
TEST_F(CalcDataWriterTest, ABatchInputThatFailsWithNoMemoryForItsMessageStillLeavesTheRunItsInput) {
    std::filesystem::create_directory(Path("DEC"));  // the batch input cannot go in
    struct NoMemoryForTheReason : ScriptedUi {
        int MessageBox(const std::string& text, const std::string& caption, MbButtons b, MbIcon i) override {
            if (text.starts_with(docmsg::kCannotCreateDec) && text != docmsg::kCannotCreateDec) throw std::bad_alloc();
            return ScriptedUi::MessageBox(text, caption, b, i);
        }
    } noMemory;
    ScopedUi scopedNoMemory(&noMemory);
    doc.m_info.m_dDirAngle = 190.0;
    EXPECT_EQ(WriteCalcData(doc, view, frame, 0), 1);
    EXPECT_EQ(ReadAll(Path("CAL")), ReadAll(roadtest::Golden("tiny_code1.CAL")));
    ASSERT_EQ(noMemory.Messages().size(), 1u);
    EXPECT_EQ(noMemory.Messages()[0].text, docmsg::kCannotCreateDec);
}

// Memory that runs out at any allocation of the batch-data command, or of the calculate
// command up to its start question (declined here), writes the solver input whole or not
// at all: the old .CAL, .DEC and document with the memory message, or the new input with
// the document saved (or a save that says it found no memory). "CALC.DAT" stays as it
// was and no run starts.
TEST_F(CalcDataWriterTest, MemoryThatRunsOutWritesTheInputWholeOrNotAtAll) {
    doc.m_info.m_dDirAngle = 100.0;
    ASSERT_EQ(WriteCalcData(doc, view, frame, 0), 0);  // an earlier run's input
    doc.m_info.m_dDirAngle = 190.0;
    doc.SetModifiedFlag(true);
    auto files = [&] {
        std::string s;
        for (const char* ext : {"CAL", "DEC", "TYD", "DPT"}) s += ReadAll(Path(ext)) + "|";
        return s;
    };
    const std::string old = files();
    const std::string oldPair = ReadAll(Path("TYD")) + "|" + ReadAll(Path("DPT")) + "|";
    const std::string calcDat = ReadAll(StartFolderFile("CALC.DAT"));
    const std::string saveReason = std::string("(") + SystemErrorText(ENOMEM) + ")";
    struct DecliningUi : ScriptedUi {
        int MessageBox(const std::string& text, const std::string& caption, MbButtons b, MbIcon i) override {
            const int answer = ScriptedUi::MessageBox(text, caption, b, i);
            return text == docmsg::kWaveStartQuestion ? IDCANCEL : answer;
        }
    } declining;
    ScopedUi scopedDeclining(&declining);
    for (const int batch : {1, 0}) {
        SCOPED_TRACE(batch);
        const std::string dec = batch ? "tiny_code1_batch1.DEC" : "tiny_code1_batch0.DEC";
        const std::string fresh = ReadAll(roadtest::Golden("tiny_code1.CAL")) + "|" + ReadAll(roadtest::Golden(dec)) + "|";
        CWaveCalcSlot slot;
        const roadtest::SweepTally tally = roadtest::SweepFailingAllocations([&](long n) {
            const int result = roadtest::WithFailingAllocation(
                n, [&] { return batch ? OnMakeContinuousData(doc, view, frame) : OnWaveCalc(doc, view, frame, slot); });
            const std::vector<MessageRecord> said = declining.Messages();
            const std::string last = said.empty() ? std::string() : said.back().text;
            bool asked = false, saveRefused = false;
            for (const MessageRecord& m : said) {
                asked = asked || m.text == docmsg::kWaveStartQuestion;
                saveRefused = saveRefused || m.text.ends_with(saveReason);
            }
            bool tidy = ReadAll(StartFolderFile("CALC.DAT")) == calcDat && !CCalThreads::IsAnyRunning();
            for (const auto& e : std::filesystem::directory_iterator("."))
                tidy = tidy && e.path().filename().string().find(".wvtmp-") == std::string::npos;
            const std::string now = files();
            if (!tidy) return roadtest::Outcome::Wrong;
            const bool memory = last == docmsg::kNoMemoryForCalcData || last == docmsg::kNoMemoryForWaveCalc;
            if (now == old)
                return result == -1 && memory && doc.IsModified() && doc.m_nRunOrientation == 0
                           ? roadtest::Outcome::Refused
                           : roadtest::Outcome::Wrong;
            // The input is in place: the document is saved with it, or a save said why not.
            const bool saved = doc.IsModified() ? saveRefused && now == fresh + oldPair
                                                 : now.starts_with(fresh) && now != fresh + oldPair;
            if (!saved || doc.m_nRunOrientation != 1) return roadtest::Outcome::Wrong;
            if (batch ? result == 1 && last == docmsg::kDecWritten : result == -1 && asked)
                return roadtest::Outcome::Completed;
            return result == -1 && last == docmsg::kNoMemoryForWaveCalc ? roadtest::Outcome::Refused
                                                                        : roadtest::Outcome::Wrong;
        });
        EXPECT_TRUE(tally.Faultless()) << tally.Summary();
        EXPECT_GT(tally.once.refused, 20) << tally.Summary();
    }
}

// A solver that holds its run until the test lets it go, noting whether the earlier
// results were still there when it began; it allocates nothing, as it runs in the sweep.
std::atomic<bool> g_go{false};
std::atomic<int> g_runs{0};
std::atomic<bool> g_oldResultsAtRun{false};
const char* g_results = "";

int32_t HeldRun(CalcRequest*) {
    ++g_runs;
    g_oldResultsAtRun = ::access(g_results, F_OK) == 0;
    while (!g_go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 0;
}

// Memory that runs out at any allocation past the start question (answered OK): the run
// starts as it would, or the command refuses with its memory message and nothing has
// changed, "CALC.DAT" byte for byte and the earlier results included. The run's thread
// is there before the run is claimed, so no claim is taken and let go again.
TEST_F(CalcDataWriterTest, MemoryThatRunsOutPastTheStartQuestionStartsTheRunOrChangesNothing) {
    doc.m_info.m_dDirAngle = 100.0;
    ASSERT_EQ(WriteCalcData(doc, view, frame, 0), 0);  // as the command writes it again
    const std::string results = Path("KKA");
    g_results = results.c_str();
    roadtest::WriteAll(results, "old results\r\n");
    // Idle, as a claim let go without memory leaves it: a claim would write it anew.
    roadtest::WriteAll(StartFolderFile("CALC.DAT"), "0\r\nEARLIER\r\n");
    auto files = [&] {
        std::string s = ReadAll(StartFolderFile("CALC.DAT"));
        for (const char* ext : {"CAL", "DEC", "TYD", "DPT", "KKA"}) s += "|" + ReadAll(Path(ext));
        return s;
    };
    const std::string old = files();
    const int state = doc.m_info.m_nCalcState;
    struct ArmingUi : ScriptedUi {
        long n = 0;
        int MessageBox(const std::string& text, const std::string& caption, MbButtons b, MbIcon i) override {
            const int answer = ScriptedUi::MessageBox(text, caption, b, i);
            if (text != docmsg::kWaveStartQuestion) return answer;
            allocfaults::Arm(n, roadtest::SweepMode());
            return IDOK;
        }
    } arming;
    ScopedUi scopedArming(&arming);
    const roadtest::SweepTally tally = roadtest::SweepFailingAllocations([&](long n) {
        arming.n = n;
        CWaveCalcSlot slot(&HeldRun);
        const int result = OnWaveCalc(doc, view, frame, slot);
        allocfaults::Disarm();
        const std::vector<MessageRecord> said = arming.Messages();
        if (result == 0) {
            g_go = true;
            slot.Wait();
            return g_runs == 1 && !g_oldResultsAtRun && slot.GetExitCode() == 0 && !FileExists(results) &&
                           ReadBusyFlag(nullptr) == BusyFlag::Idle && doc.m_info.m_nCalcState == kCalcStarted &&
                           doc.IsModified() && said.size() == 1
                       ? roadtest::Outcome::Completed
                       : roadtest::Outcome::Wrong;
        }
        bool tidy = true;
        for (const auto& e : std::filesystem::directory_iterator("."))
            tidy = tidy && e.path().filename().string().find(".wvtmp-") == std::string::npos;
        return tidy && files() == old && g_runs == 0 && !CCalThreads::IsAnyRunning() &&
                       doc.m_info.m_nCalcState == state && !doc.IsModified() && said.size() == 2 &&
                       said.back().text == docmsg::kNoMemoryForWaveCalc
                   ? roadtest::Outcome::Refused
                   : roadtest::Outcome::Wrong;
    });
    EXPECT_TRUE(tally.Faultless()) << tally.Summary();
    EXPECT_GT(tally.once.refused, 10) << tally.Summary();
}

}  // namespace
}  // namespace wv
