// The wave-conditions dialog without widgets: the mesh rescale, the count rule, the OK
// checks in order, the rotation range, Smax as a whole number, and the default buttons.
#include "core/cal_area.h"
#include "core/tyd_inf.h"
#include "core/wave_cond_dlg.h"
#include "core/zmn_inf.h"

#include <gtest/gtest.h>

#include <climits>
#include <tuple>

namespace wv {
namespace {

using D = CWaveCondDlg;

// The application-wide defaults are shared by every test of the process: each test that
// touches them puts them back.
class WaveCond : public ::testing::Test {
protected:
    // Each test gets its own copies of the three application-wide defaults here, so that TearDown
    // can write them back. The scripted UI starts each test with no recorded messages.
    void SetUp() override {
        m_tyd = g_tydInfDefault;
        m_zmn = g_zmnInfDefault;
        m_area = g_calcAreaDefault;
        m_ui.Clear();
    }
    // gtest runs TearDown even after an ASSERT has ended the test body early, so the defaults are
    // put back in that case too.
    void TearDown() override {
        g_tydInfDefault = m_tyd;
        g_zmnInfDefault = m_zmn;
        g_calcAreaDefault = m_area;
    }
    // A dialog on a 101 x 101 area at 10 m and the records' defaults otherwise.
    static void Fill(D& d, int countX = 101, int countY = 101, double pitch = 10.0) {
        // The records keep their constructors' values; only the node counts and the pitch are set.
        CTyd_Inf tyd;
        CCalArea area;
        area.SetMeshCountX(countX);
        area.SetMeshCountY(countY);
        area.SetMeshSize(pitch);
        d.LoadFrom(tyd, area);
        // Rotation is forced to 0 because OK checks the 0 to 359 range even while the rotation
        // edit is hidden. Without this, whatever LoadFrom left there could refuse OK.
        d.m_nRotation = 0;
    }
    std::vector<MessageRecord> Messages() const { return m_ui.Messages(); }

    ScriptedUi m_ui;
    // m_scope sends the dialogs' message boxes to m_ui. It is declared after m_ui, so it is
    // destroyed first and never outlives the UI it points to.
    ScopedUi m_scope{&m_ui};
    // These hold the values that SetUp saved and TearDown restores.
    CTyd_Inf m_tyd;
    CZmn_Inf m_zmn;
    CCalArea m_area;
};

TEST(MeshRescale, KeepsTheExtentAndLeavesUnsetAreasUnset) {
    struct Case { int count; double from, to; int expect; };
    // The rule takes count - 1 intervals, scales them by from / to, adds 0.9, truncates, then adds
    // 1 back for the end node. For example, 101 nodes at 20 -> 10 gives 100 x 2 = 200, then 200.9,
    // truncated to 200, plus 1 = 201. A count below 1, a target pitch of 0 or less, or a result
    // that does not fit in an int gives 0.
    const Case cases[] = {
        {101, 10.0, 20.0, 51},   // 100 x 10 / 20 + 0.9 = 50.9
        {101, 20.0, 10.0, 201},
        {101, 10.0, 10.0, 101},
        {11, 10.0, 3.0, 35},     // 33.33 + 0.9 = 34.23
        {1, 10.0, 20.0, 1},
        {0, 10.0, 20.0, 0},      // an unset area stays unset
        {-5, 10.0, 20.0, 0},
        {101, 10.0, 0.0, 0},
        {101, 10.0, -10.0, 0},   // -100 + 0.9, truncated -99, plus 1: negative
        {2, 10.0, 1e-300, 0},    // beyond int
        {INT_MAX, 10.0, 1.0, 0},
    };
    for (const Case& k : cases) {
        // The trace tags each failure with the case that produced it.
        SCOPED_TRACE(testing::Message() << k.count << " at " << k.from << " -> " << k.to);
        EXPECT_EQ(RescaleMeshCount(k.count, k.from, k.to), k.expect);
    }
}

TEST_F(WaveCond, PitchFocusOutRescalesBothAxes) {
    D d;
    // With 61 nodes on Y, going from 10 to 20 gives 60 x 10 / 20 = 30, then 30.9, truncated to 30,
    // plus 1 = 31.
    Fill(d, 101, 61);
    d.InitDialog();
    EXPECT_EQ(d.GetText(D::kPitch), "10.0");
    d.SetText(D::kPitch, "20");
    // Leaving the pitch edit reformats it to one decimal. It then rescales both counts from the
    // previous pitch and the previous counts, and makes the new pitch the base for the next
    // change.
    d.FocusOut(D::kPitch);
    EXPECT_EQ(d.GetText(D::kPitch), "20.0");
    EXPECT_EQ(d.GetText(D::kCountX), "51");
    EXPECT_EQ(d.GetText(D::kCountY), "31");
    EXPECT_EQ(d.m_nMeshCountX, 51);
    EXPECT_EQ(d.m_dPrevPitch, 20.0);
    // Back to 10 from the new base.
    d.SetText(D::kPitch, "10");
    d.FocusOut(D::kPitch);
    EXPECT_EQ(d.GetText(D::kCountX), "101");
    // A typed count becomes the base of its axis.
    d.SetText(D::kCountX, "81");
    // A typed count becomes the base on focus-out. Going from 10 to 20 then gives 80 x 10 / 20 =
    // 40, then 40.9, truncated to 40, plus 1 = 41.
    d.FocusOut(D::kCountX);
    EXPECT_EQ(d.m_nPrevCountX, 81);
    d.SetText(D::kPitch, "20");
    d.FocusOut(D::kPitch);
    EXPECT_EQ(d.GetText(D::kCountX), "41");
    // A pitch that reads 0.0 sets both counts to 0.
    d.SetText(D::kPitch, "abc");
    d.FocusOut(D::kPitch);
    EXPECT_EQ(d.GetText(D::kPitch), "0.0");
    EXPECT_EQ(d.GetText(D::kCountX), "0");
    EXPECT_EQ(d.GetText(D::kCountY), "0");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(WaveCond, TabbingThroughThePitchKeepsAnUnsetAreaUnset) {
    D d;
    Fill(d, 0, 0, 10.0);
    d.InitDialog();
    // The first focus-out leaves the pitch unchanged. The second rescales from 10 to 5, but a
    // count of 0 always stays 0.
    d.FocusOut(D::kPitch);
    d.SetText(D::kPitch, "5");
    d.FocusOut(D::kPitch);
    EXPECT_EQ(d.GetText(D::kCountX), "0");
    EXPECT_EQ(d.GetText(D::kCountY), "0");
}

TEST_F(WaveCond, AFailedExchangeStopsTheRescale) {
    D d;
    Fill(d);
    d.InitDialog();
    // "1.5" fails the whole-number exchange of Smax. FocusOut therefore stops after reformatting
    // the pitch, before the counts are rescaled.
    d.SetText(D::kSmax, "1.5");
    d.SetText(D::kPitch, "20");
    d.FocusOut(D::kPitch);
    EXPECT_EQ(d.GetText(D::kPitch), "20.0");  // reformatted before the exchange
    EXPECT_EQ(d.GetText(D::kCountX), "101");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, "整数を入力してください。");
    // The dialog asks for focus on the control that failed the exchange.
    EXPECT_EQ(d.TakeFocusRequest(nullptr), D::kSmax);
}

TEST_F(WaveCond, OkChecksRunInOrderAndRefuseDivisionsBelowOne) {
    struct Case {
        int dirDiv, freqDiv;
        const char* pitch;
        int countX;
        const char* text;     // nullptr: accepted
        const char* caption;
    };
    // The checks run in this order: direction divisions, frequency divisions, pitch, node count.
    // Only the first failure is reported; for example, the first row fails on all four but names
    // the directions. The pitch is set without a focus-out, so no rescale takes place. One
    // division of each kind is the least that is accepted, and "0.00009" is refused while "0.0001"
    // passes.
    const Case cases[] = {
        {0, 0, "0.0", -1, "方向分割数は正数を指定して下さい。", "主波向きの諸元"},
        {-1, 7, "10.0", 0, "方向分割数は正数を指定して下さい。", "主波向きの諸元"},
        {45, 0, "0.0", -1, "周期分割数は正数を指定して下さい。", "主波向きの諸元"},
        {45, 7, "0.00009", -1, "ﾒｯｼｭﾋﾟｯﾁは正数を指定して下さい。", "計算領域"},
        {45, 7, "10.0", -1, "ﾒｯｼｭ数は正数を指定して下さい。", "計算領域"},
        {1, 1, "0.0001", 0, nullptr, nullptr},   // node counts of 0: an unset area
        {45, 7, "10.0", 101, nullptr, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.dirDiv << " " << k.freqDiv << " " << k.pitch << " " << k.countX);
        m_ui.Clear();
        D d;
        Fill(d);
        d.InitDialog();
        d.SetText(D::kDirDiv, std::to_string(k.dirDiv));
        d.SetText(D::kFreqDiv, std::to_string(k.freqDiv));
        d.SetText(D::kPitch, k.pitch);
        d.SetText(D::kCountX, std::to_string(k.countX));
        // A refused OK leaves Result at 0, and the dialog stays open.
        d.Click(IDOK);
        if (!k.text) {
            EXPECT_EQ(d.Result(), IDOK);
            EXPECT_TRUE(Messages().empty());
            continue;
        }
        EXPECT_EQ(d.Result(), 0);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0].text, k.text);
        EXPECT_EQ(Messages()[0].caption, k.caption);
        EXPECT_EQ(Messages()[0].icon, MbIcon::Warning);
    }
}

// Node counts whose product no calculation file holds are refused with the same limit
// the file's reader keeps; the largest area that fits goes.
TEST_F(WaveCond, OkRefusesNodeCountsNoCalculationFileHolds) {
    // The product x * y must not exceed 2147483647. 46341 x 46341 = 2147488281 goes over, but
    // 46341 x 46340 = 2147441940 fits. 65536 x 65536 is 2^32, which would wrap to 0 in 32-bit int
    // arithmetic, and it is refused all the same.
    const struct {
        int x, y;
        bool fits;
    } cases[] = {{65536, 65536, false}, {46341, 46341, false}, {2147483647, 2, false}, {46341, 46340, true},
                 {2147483647, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " x " << c.y);
        m_ui.Clear();
        D d;
        Fill(d, c.x, c.y);
        d.InitDialog();
        d.Click(IDOK);
        EXPECT_EQ(d.Result(), c.fits ? IDOK : 0);
        ASSERT_EQ(Messages().size(), c.fits ? 0u : 1u);
        if (!c.fits) {
            EXPECT_EQ(Messages()[0].text, "ﾒｯｼｭ数が多すぎます。縦×横が2147483647以下になるように指定して下さい。");
        }
    }
}

TEST_F(WaveCond, RotationRangeHoldsAlsoWhileTheEditIsHidden) {
    // 0 hides the rotation edit and 1 shows it; both settings must give the same range check.
    for (int freeRotation : {0, 1}) {
        SCOPED_TRACE(freeRotation);
        m_ui.Clear();
        D d;
        Fill(d);
        d.m_bFreeRotation = freeRotation;
        d.InitDialog();
        EXPECT_EQ(d.IsVisible(D::kRotation), freeRotation == 1);
        d.SetText(D::kRotation, "360");
        d.Click(IDOK);
        EXPECT_EQ(d.Result(), 0);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0].text, "0 から 359 までの整数を入力してください。");
        // After the refusal the dialog is still open, so a second OK with an in-range value closes
        // it and stores 359.
        d.SetText(D::kRotation, "359");
        d.Click(IDOK);
        EXPECT_EQ(d.Result(), IDOK);
        EXPECT_EQ(d.m_nRotation, 359);
    }
}

TEST_F(WaveCond, SmaxIsAWholeNumber) {
    CTyd_Inf tyd;
    // 10.7 is shown as "10": the value is truncated, not rounded to 11, and that is the number
    // StoreTo writes back.
    tyd.m_dSmax = 10.7;
    CCalArea area;
    D d;
    d.LoadFrom(tyd, area);
    d.InitDialog();
    EXPECT_EQ(d.GetText(D::kSmax), "10");
    d.Click(IDOK);
    ASSERT_EQ(d.Result(), IDOK);
    d.StoreTo(tyd, area);
    EXPECT_EQ(tyd.m_dSmax, 10.0);
}

TEST_F(WaveCond, LoadFormatsAndStoreGivesTheRecordsBack) {
    CTyd_Inf tyd;
    tyd.m_nDirMode = 1;
    tyd.m_dDirAngle = 15.04;
    tyd.m_dH0 = 2.0;
    tyd.m_dT0 = 8.0;
    tyd.m_dTide = 1.234;
    tyd.m_bBreaking = 1;
    tyd.m_nCalcState = 3;
    CCalArea area;
    area.SetOrigin(1234.56789, -5.0);
    area.SetMeshCountX(240);
    area.SetMeshCountY(200);
    D d;
    d.LoadFrom(tyd, area);
    d.InitDialog();
    // The loaded values are formatted as follows: angle to one decimal, heights and tide to two,
    // origin to three (1234.56789 becomes "1234.568").
    EXPECT_EQ(d.GetText(D::kDirAngle), "15.0");
    EXPECT_EQ(d.GetText(D::kH0), "2.00");
    EXPECT_EQ(d.GetText(D::kTide), "1.23");
    EXPECT_EQ(d.GetText(D::kOriginX), "1234.568");
    EXPECT_EQ(d.GetText(D::kSpreadLeft), "90.0");
    EXPECT_EQ(d.GetCheck(D::kBreakingOn), 1);
    // An angle direction: the list and the output sense are off, their values kept.
    EXPECT_FALSE(d.IsEnabled(D::kDir16List));
    EXPECT_TRUE(d.IsEnabled(D::kDirAngle));
    for (int id : {D::kOutSenseGroup, D::kOutSenseLeft, D::kOutSenseRight}) EXPECT_FALSE(d.IsEnabled(id));
    EXPECT_EQ(d.GetCheck(D::kOutSenseLeft), 1);
    // The 16-point mode enables the list and the output-sense group. The right mode disables
    // output sense again, and StoreTo records that mode as 2.
    d.Click(D::kDirMode16);
    EXPECT_TRUE(d.IsEnabled(D::kDir16List));
    EXPECT_TRUE(d.IsEnabled(D::kOutSenseRight));
    d.Click(D::kDirModeRight);
    EXPECT_FALSE(d.IsEnabled(D::kOutSenseRight));
    d.Click(IDOK);
    ASSERT_EQ(d.Result(), IDOK);
    // back starts as a copy of tyd, so any field that StoreTo leaves alone, such as m_nCalcState,
    // keeps the record's value.
    CTyd_Inf back = tyd;
    CCalArea areaBack;
    d.StoreTo(back, areaBack);
    EXPECT_EQ(back.m_nDirMode, 2);
    EXPECT_EQ(back.m_dDirAngle, 15.0);   // what the edit showed, not the stored 15.04
    EXPECT_EQ(back.m_dTide, 1.23);
    EXPECT_EQ(back.m_nCalcState, 3);     // not the dialog's
    EXPECT_EQ(areaBack.GetOrigin(), CPointD(1234.568, -5.0));
    EXPECT_EQ(areaBack.GetMeshCountX(), 240);
    EXPECT_EQ(areaBack.GetMeshCountY(), 200);
}

TEST_F(WaveCond, SetDefaultsThenCancelKeepsTheNewDefaults) {
    D d;
    Fill(d, 50, 40, 25.0);
    d.m_bFreeRotation = 1;
    d.InitDialog();
    d.SetText(D::kH0, "3.5");
    d.SetText(D::kSmax, "25");
    d.SetText(D::kRotation, "30");
    // Setting the defaults writes the dialog's values into the globals straight away. A later
    // cancel does not undo them, and the rotation is stored negated: 30 becomes -30.0.
    d.Click(D::kSetDefaults);
    d.Escape();
    EXPECT_EQ(d.Result(), IDCANCEL);
    EXPECT_EQ(g_tydInfDefault.m_dH0, 3.5);
    EXPECT_EQ(g_tydInfDefault.m_dSmax, 25.0);
    EXPECT_EQ(g_tydInfDefault.m_bFreeRotation, 1);
    EXPECT_EQ(g_tydInfDefault.m_nCalcState, m_tyd.m_nCalcState);
    EXPECT_EQ(g_calcAreaDefault.GetMeshCountX(), 50);
    EXPECT_EQ(g_calcAreaDefault.GetMeshCountY(), 40);
    EXPECT_EQ(g_calcAreaDefault.GetMeshSize(), 25.0);
    EXPECT_EQ(g_zmnInfDefault.m_dRotation, -30.0);

    // A failing exchange sets nothing.
    D e;
    Fill(e);
    e.InitDialog();
    e.SetText(D::kH0, "9.0");
    // "x" fails the count exchange, so the H0 of 9.0 entered before it does not reach the defaults
    // either.
    e.SetText(D::kCountX, "x");
    e.Click(D::kSetDefaults);
    EXPECT_EQ(g_tydInfDefault.m_dH0, 3.5);
}

// Every new calculation takes the defaults: "初期値に設定" refuses what OK refuses, with
// OK's message (the first failing check), and the defaults stay as they were.
TEST_F(WaveCond, SetDefaultsRefusesWhatOkRefusesAndKeepsTheDefaults) {
    const struct { int dirDiv, freqDiv, x, y; const char* pitch; } cases[] = {
        {-5, 7, 101, 101, "10.0"}, {45, 0, 101, 101, "10.0"}, {0, 0, 65536, 65536, "0.0"}, {45, 7, 101, 101, "0.00009"},
        {45, 7, -1, 101, "10.0"},  {45, 7, 65536, 65536, "10.0"}, {45, 7, 2147483647, 2, "10.0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dirDiv << " " << c.freqDiv << " " << c.x << " x " << c.y << " " << c.pitch);
        m_ui.Clear();
        D d;
        Fill(d, c.x, c.y);
        d.InitDialog();
        d.SetText(D::kDirDiv, std::to_string(c.dirDiv));
        d.SetText(D::kFreqDiv, std::to_string(c.freqDiv));
        d.SetText(D::kPitch, c.pitch);
        // The pitch and division texts are set without a focus-out, so the counts are not
        // rescaled. Set Defaults and OK each show one message, and the two must match.
        d.Click(D::kSetDefaults);
        d.Click(IDOK);
        EXPECT_EQ(d.Result(), 0);
        const std::vector<MessageRecord> m = Messages();
        ASSERT_EQ(m.size(), 2u);
        EXPECT_EQ(std::tie(m[0].text, m[0].caption), std::tie(m[1].text, m[1].caption));
        // The defaults are compared with the copies SetUp took, which proves that the refused Set
        // Defaults wrote nothing.
        EXPECT_TRUE(g_tydInfDefault == m_tyd);
        EXPECT_TRUE(g_calcAreaDefault == m_area);
    }
}

TEST_F(WaveCond, RestoreDefaultsTakesTheRotationOnlyWithFreeRotation) {
    // Init resets the defaults, so only the fields set below differ from the constructors' values.
    g_tydInfDefault.Init();
    g_tydInfDefault.m_dSmax = 10.7;
    g_tydInfDefault.m_dH0 = 1.5;
    g_tydInfDefault.m_bFreeRotation = 0;
    g_zmnInfDefault.m_dRotation = -45.0;
    g_calcAreaDefault.SetMeshCountX(7);
    D d;
    Fill(d);
    d.m_bFreeRotation = 1;
    d.m_nRotation = 20;
    d.InitDialog();
    // Restore loads H0, Smax (truncated to "10") and the node count from the defaults; the count
    // also becomes the rescale base. Because the defaults have free rotation off, the rotation
    // text is kept and the edit is hidden.
    d.Click(D::kRestoreDefaults);
    EXPECT_EQ(d.GetText(D::kH0), "1.50");
    EXPECT_EQ(d.GetText(D::kSmax), "10");
    EXPECT_EQ(d.GetText(D::kCountX), "7");
    EXPECT_EQ(d.m_nPrevCountX, 7);
    EXPECT_EQ(d.GetText(D::kRotation), "20");  // as it was, and now hidden
    EXPECT_FALSE(d.IsVisible(D::kRotation));

    g_tydInfDefault.m_bFreeRotation = 1;
    // With free rotation on in the defaults, the stored -45.0 is negated and shown as 45.
    d.Click(D::kRestoreDefaults);
    EXPECT_EQ(d.GetText(D::kRotation), "45");
    EXPECT_TRUE(d.IsVisible(D::kRotation));
}

}  // namespace
}  // namespace wv
