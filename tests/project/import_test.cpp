// The terrain importers: DXF (2D by layers, 3D by z), CSV points and polylines, Q-SONA
// and another project, through their commands with scripted dialogs.
#include "core/geometry.h"
#include "core/line.h"
#include "core/sokuten.h"
#include "core/tik_inf.h"
#include "geoconv/meshgate.h"
#include "platform/text.h"
#include "geoconv/qsona_record.h"
#include "project/import_messages.h"
#include "project/terrain_import.h"
#include "project/tik_doc.h"
#include "full_tables.h"
#include "tik_test_util.h"
#include "platform/ui_service.h"
#include "support/alloc_sweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <set>

namespace wv {
namespace {

using test::OpenProjectBytes;

// Resolves a drawing's name to its fixture path under the project data's "dxf/" folder, so each
// test names only the file.
std::string DxfData(const std::string& name) { return test::ProjectData("dxf/" + name); }

// ASSERT_TRUE in this void helper ends only the helper on failure; the calling test goes on and
// then fails on whatever import it runs next.
void WriteText(const std::string& path, const std::string& text) {
    std::string err;
    ASSERT_TRUE(AtomicWriteFile(path, text, &err)) << err;
}

// Answers every dialog from its fields and records the messages and the cursor.
struct ScriptedImportUi : ImportUi {
    // Path handed back by ChooseFile. Left empty, the import sees the file dialog cancelled, which
    // is the Cancelled case at the end of the DXF refusal test.
    std::optional<std::string> file;
    // When false, every editing dialog reports cancellation and ChooseCoordinateAxes gives no
    // answer, so each import stops before touching the tables.
    bool accept = true;
    // Copied over whatever options the import offered, in the 2D and the 3D dialog alike, so a
    // test sets reference and millimetres here.
    DxfImportOptions dxf;
    std::vector<DxfLayer> editedLayers;  // when not empty, replaces the list
    // The layer list as the import offered it, taken before any replacement from editedLayers.
    std::vector<DxfLayer> shownLayers;
    // Appended on every 2D dialog and never cleared here, so a test that imports twice sees both
    // files' names.
    std::vector<std::string> shownLayerNames;
    // One answer serves both questions: the coordinate-axes choice and the CSV lines dialog's
    // flag. True swaps the two columns, as the CSV points test shows with 100,200 landing at (200,
    // 100).
    bool survey = false;
    // Reference level given to the CSV lines dialog. A row's value is taken from it, so reference
    // 10 and value 5.0 give depth 5.0.
    double reference = 0.0;
    QsonaImportOptions qsona;
    // messages and captions grow together, one entry each per Message call, so index i of both
    // belongs to the same message; tests clear them between cases.
    std::vector<std::string> messages;
    std::vector<std::string> captions;
    // Net count of on minus off. TearDown requires zero, so each way out of an import must turn
    // the cursor off as many times as it turned it on.
    int waitDepth = 0;
    // Counts only the turns on; the first DXF test expects exactly one for a whole import.
    int waitShown = 0;

    // The request is ignored; the same answer is given whatever filter or title the import asks
    // with.
    std::optional<std::string> ChooseFile(const OpenFileRequest&) override { return file; }
    // Records what was offered before replacing it, so a test can check the names the user would
    // have seen even when editedLayers swaps the list.
    bool EditDxf2D(const DxfFile& f, std::vector<DxfLayer>& layers, DxfImportOptions& o) override {
        shownLayers = layers;
        for (const DxfLayer& l : layers) shownLayerNames.push_back(LayerDisplayName(f, l.name));
        if (!editedLayers.empty()) layers = editedLayers;
        o = dxf;
        return accept;
    }
    bool EditDxf3D(DxfImportOptions& o) override {
        o = dxf;
        return accept;
    }
    // Gives nullopt for a cancelled dialog and otherwise the survey flag, mirroring the two
    // outcomes the import has to handle.
    std::optional<bool> ChooseCoordinateAxes() override {
        if (!accept) return std::nullopt;
        // The setting holds the choice while the import runs.
        return survey;
    }
    // Writes both outputs before returning, so even a cancelled dialog leaves the caller's
    // reference and flag overwritten.
    bool EditCsvLines(double& ref, bool& s) override {
        ref = reference;
        s = survey;
        return accept;
    }
    // The second argument is left as the caller set it; only the options are scripted.
    bool EditQsona(QsonaImportOptions& o, bool&) override {
        o = qsona;
        return accept;
    }
    // The icon is dropped; tests check only the text and the caption.
    void Message(const std::string& text, const std::string& caption, ImportIcon) override {
        messages.push_back(text);
        captions.push_back(caption);
    }
    // A call with false when the depth is already zero drives it negative, and TearDown then
    // reports it.
    void SetWaitCursor(bool on) override {
        waitDepth += on ? 1 : -1;
        if (on) ++waitShown;
    }
};

// Every test starts and ends on reset tables. TearDown also requires the coordinate-system setting
// back at 0, so an import run with survey coordinates must restore it however it ends.
class ImportTest : public ::testing::Test {
protected:
    // Clears the global project tables so no test sees another's points or lines.
    void SetUp() override { ResetTikData(); }
    // Checks run before the reset so they see the state the test's last import left.
    void TearDown() override {
        EXPECT_EQ(ui.waitDepth, 0) << "the wait cursor must come off on every way out";
        EXPECT_EQ(g_tikInf.m_nCoordSystem, 0);
        ResetTikData();
    }

    // Points in use as (x, y, height), and lines in use as sorted position pairs with kind.
    struct Line {
        // Ends are held in the order Lines() puts them, the smaller (x, y) first.
        double x1, y1, x2, y2;
        int kind;
        // The line's GetDepth value.
        double height;
        // Height is left out of the ordering, so two lines that differ only in height sort in
        // either order.
        bool operator<(const Line& o) const {
            return std::tie(x1, y1, x2, y2, kind) < std::tie(o.x1, o.y1, o.x2, o.y2, o.kind);
        }
    };
    // Walks every slot rather than GetCount, skipping slots whose state is negative. Each line's
    // ends are looked up in the survey-point table by index.
    static std::vector<Line> Lines() {
        std::vector<Line> out;
        for (int i = 0; i < g_lines.GetSlotCount(); ++i) {
            const CLineZokusei l = g_lines.GetAt(i);
            if (l.GetState() < 0) continue;
            CPointD a = g_surveyPoints.GetAt(l.GetStartIndex()).GetPos();
            CPointD b = g_surveyPoints.GetAt(l.GetEndIndex()).GetPos();
            // Putting the smaller end first makes the result independent of the direction the
            // importer drew the line.
            if (std::tie(b.m_dX, b.m_dY) < std::tie(a.m_dX, a.m_dY)) std::swap(a, b);
            out.push_back({a.m_dX, a.m_dY, b.m_dX, b.m_dY, l.GetKind(), l.GetDepth()});
        }
        // Sorting makes two calls over the same tables give the same vector, whatever the slot
        // order.
        std::sort(out.begin(), out.end());
        return out;
    }
    // Exact comparison in either direction. The result points into the given vector, so it is
    // valid only while that vector lives; it is null when nothing matches.
    static const Line* FindLine(const std::vector<Line>& lines, double x1, double y1, double x2,
                                double y2) {
        for (const Line& l : lines) {
            if ((l.x1 == x1 && l.y1 == y1 && l.x2 == x2 && l.y2 == y2) ||
                (l.x1 == x2 && l.y1 == y2 && l.x2 == x1 && l.y2 == y1))
                return &l;
        }
        return nullptr;
    }
    // First slot with a non-negative id at exactly these coordinates, or -1. Because the match is
    // exact, expected values must be given as the import stores them: the CSV row 300.12345 is
    // looked up as 300.123.
    static int PointAt(double x, double y) {
        for (int i = 0; i < g_surveyPoints.GetSlotCount(); ++i) {
            const CSokutenZokusei p = g_surveyPoints.GetAt(i);
            if (p.GetId() >= 0 && p.GetPos().m_dX == x && p.GetPos().m_dY == y) return i;
        }
        return -1;
    }

    // Shared by the fixture and TearDown, which checks its wait-cursor count after each test.
    ScriptedImportUi ui;
};

// ---------------------------------------------------------------------------------------
// DXF

TEST(DxfLayers, AttributeAndValueComeFromTheName) {
    // The first letter picks the attribute and the rest is the value, with '_' as the decimal
    // point. "H0_25" expecting 0.3 shows the value kept to one decimal. A name with no number, a
    // non-digit after the letter, or another first letter is undefined with value 0.
    const struct {
        const char* name;
        int attribute;
        double value;
    } cases[] = {
        {"T12_5", kLayerTerrain, 12.5}, {"H3", kLayerDepth, 3.0},   {"TA1", kLayerUndefined, 0.0},
        {"X12", kLayerUndefined, 0.0},  {"T", kLayerUndefined, 0.0}, {"H0_25", kLayerDepth, 0.3},
        {"T1E999", kLayerUndefined, 0.0},  // beyond a double's range: no depth
    };
    // EXPECT_DOUBLE_EQ allows a few ulps, so 12.5 need not be bit-exact.
    for (const auto& c : cases) {
        const DxfLayer l = LayerFromName(c.name);
        EXPECT_EQ(l.attribute, c.attribute) << c.name;
        EXPECT_DOUBLE_EQ(l.value, c.value) << c.name;
    }
}

// CountDxfSegments runs ahead of ReadDxfGeometry and its result is handed to the reader, so the
// two passes must agree on every fixture in both modes.
TEST(DxfReader, CountingAndReadingAgreeOnEveryDrawing) {
    for (const char* name : {"r12_lines.dxf", "r12_lines_crlf.dxf", "r12_3d.dxf", "r2000.dxf",
                             "r2018_japanese.dxf", "edge_dialect.dxf", "edge_long_value.dxf",
                             "edge_no_layer_table.dxf"}) {
        std::string error;
        // Load both reads and parses; a null result carries the reason in error.
        const auto f = DxfFile::Load(DxfData(name), error);
        ASSERT_TRUE(f) << name << ": " << error;
        for (DxfMode mode : {DxfMode::Plane, DxfMode::ThreeD}) {
            const int s = CountDxfSegments(*f, mode);
            // The {} argument is passed empty here, so the geometry uses the reader's defaults.
            const ImportGeometry g = ReadDxfGeometry(*f, mode, ReadDxfLayers(*f), {}, s);
            // A closed chain whose vertices fell short of their count gives one fewer; none
            // of these drawings has one except the dialect file's over-full polyline.
            EXPECT_EQ(static_cast<int>(g.segments.size()), s) << name;
            // Each segment brings at most two new points; the slack of 5 leaves room for lone
            // points such as those of ends that merged.
            EXPECT_LE(g.PointCount(), 2 * s + 5) << name;
        }
    }
}

// The CRLF fixture must give the same group codes and values pair for pair, so no '\r' may survive
// in a value.
TEST(DxfReader, CrLfAndLfReadTheSame) {
    std::string e1, e2;
    const auto a = DxfFile::Load(DxfData("r12_lines.dxf"), e1);
    const auto b = DxfFile::Load(DxfData("r12_lines_crlf.dxf"), e2);
    ASSERT_TRUE(a && b);
    // Counts are asserted first so the loop below cannot index past the shorter list.
    ASSERT_EQ(a->Pairs().size(), b->Pairs().size());
    for (std::size_t i = 0; i < a->Pairs().size(); ++i) {
        EXPECT_EQ(a->Pairs()[i].code, b->Pairs()[i].code);
        EXPECT_EQ(a->Pairs()[i].value, b->Pairs()[i].value);
    }
}

// Each refusal message must name the file as well as the reason, so a user importing several files
// can tell which one failed.
TEST(DxfReader, BrokenFilesAreRefusedNamingTheFile) {
    const struct {
        const char* name;
        const char* says;
    } cases[] = {
        {"edge_truncated.dxf", "途中でファイルが終わって"},
        {"edge_bad_code.dxf", "9 行目のグループコードが整数ではありません"},
        {"edge_binary.dxf", "バイナリ形式"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(DxfFile::Load(DxfData(c.name), error)) << c.name;
        // npos means the name was not found in the message.
        EXPECT_NE(error.find(c.name), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    // An empty file is not a parse error: it loads with zero pairs, and the import refuses it
    // later as having no layers or no lines.
    std::string error;
    const auto empty = DxfFile::Load(DxfData("edge_empty.dxf"), error);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->Pairs().empty());
}

// Tolerances the reader keeps for files from other writers.
TEST(DxfReader, DialectEdges) {
    std::string error;
    const auto f = DxfFile::Load(DxfData("edge_dialect.dxf"), error);
    ASSERT_TRUE(f) << error;
    // The table header announces one layer; all three entries are taken.
    const std::vector<DxfLayer> layers = ReadDxfLayers(*f);
    // Three layers are read although the table header announces one, so the header's count is not
    // used to stop reading entries.
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[1].name, "T1_5");
    // A POLYLINE without group 70 keeps its first vertex (2 segments); an LWPOLYLINE that
    // announces 2 vertices but has 3 stores 2, and closes on them.
    const ImportGeometry g = ReadDxfGeometry(*f, DxfMode::Plane, layers, {}, CountDxfSegments(*f, DxfMode::Plane));
    // 2 segments from the POLYLINE and 2 from the LWPOLYLINE closed on its two stored vertices
    // give 4; 3 + 2 vertices give 5 points.
    ASSERT_EQ(g.segments.size(), 4u);
    EXPECT_EQ(g.PointCount(), 5);
    EXPECT_DOUBLE_EQ(g.x[0], 0.0);
    EXPECT_DOUBLE_EQ(g.x[4], 110.0);
    // The vertex on layer X12 still takes the polyline's layer.
    EXPECT_EQ(g.segments[1].kind, kLayerDepth);
    // With {} passed, the H3 layer's value 3 comes out as height -3.0, the reference-minus-value
    // rule of the 2D import test with reference 0.
    EXPECT_DOUBLE_EQ(g.height[1], -3.0);

    // A value longer than 255 bytes is one line: the pairs after it stay in step.
    const auto lv = DxfFile::Load(DxfData("edge_long_value.dxf"), error);
    ASSERT_TRUE(lv);
    // The count argument is given as 1 directly: the file holds a single line.
    const ImportGeometry g2 = ReadDxfGeometry(*lv, DxfMode::Plane, ReadDxfLayers(*lv), {}, 1);
    ASSERT_EQ(g2.segments.size(), 1u);
    // If the long value had been split over two lines, every later code and value would be off by
    // one and x[1] would not read 3.0.
    EXPECT_DOUBLE_EQ(g2.x[1], 3.0);
    EXPECT_DOUBLE_EQ(g2.height[0], -2.0);
}

// End-to-end 2D import through the dialog: depth of a point is the reference minus its layer's
// value, e.g. 10 - 3 = 7 on H3 and 10 - 12.5 = -2.5 on T12_5.
TEST_F(ImportTest, Dxf2DTakesKindAndDepthFromTheLayers) {
    ui.file = DxfData("r12_lines.dxf");
    // Reference 10 puts every expected depth below at 10 minus the layer value.
    ui.dxf.reference = 10.0;
    const ImportReport r = ImportDxf(ui, DxfMode::Plane);
    // On failure the first message shown is printed, which usually names the refusal.
    ASSERT_EQ(r.status, ImportStatus::Imported) << (ui.messages.empty() ? "" : ui.messages[0]);
    std::set<std::string> names(ui.shownLayerNames.begin(), ui.shownLayerNames.end());
    // Every layer in the file must be offered, including those whose names give no attribute.
    for (const char* n : {"T12_5", "H3", "TA1", "X12", "T"}) EXPECT_TRUE(names.count(n)) << n;

    const auto lines = Lines();
    const Line* h3 = FindLine(lines, 10, 0, 10, 10);
    ASSERT_TRUE(h3);
    EXPECT_EQ(h3->kind, kLineDepth);
    EXPECT_DOUBLE_EQ(g_surveyPoints.GetAt(PointAt(10, 10)).GetDepth(), 7.0);
    // The shared point (10, 0) was read first on T12_5: it keeps 10 - 12.5.
    EXPECT_DOUBLE_EQ(g_surveyPoints.GetAt(PointAt(10, 0)).GetDepth(), -2.5);
    // A line on a layer whose name gives no attribute is imported with undefined kind and depth 10
    // - 0 = 10.
    const Line* unlisted = FindLine(lines, 30, 0, 40, 0);
    ASSERT_TRUE(unlisted);
    EXPECT_EQ(unlisted->kind, kLineUndefined);
    EXPECT_DOUBLE_EQ(g_surveyPoints.GetAt(PointAt(30, 0)).GetDepth(), 10.0);
    // A line whose ends lie within 0.1 of each other merges into one point: no line.
    EXPECT_GE(PointAt(20, 20), 0);
    EXPECT_EQ(PointAt(20.05, 20.05), -1);
    // The arc from 350 to 10 degrees runs through 0: its middle point is at 360.
    EXPECT_GE(PointAt(110, 100), 0);
    EXPECT_TRUE(FindLine(lines, RoundDecimal(100 + 10 * std::cos(350 * M_PI / 180), 3),
                         RoundDecimal(100 + 10 * std::sin(350 * M_PI / 180), 3), 110, 100));
    // The closed 2D polyline has its closing side.
    EXPECT_TRUE(FindLine(lines, 50, 10, 50, 0));
    // Every line is new and ordinary now.
    for (int i = 0; i < g_lines.GetSlotCount(); ++i) EXPECT_LE(g_lines.GetAt(i).GetState(), 0);
    // One wait cursor for the whole import, not one per dialog or entity.
    EXPECT_EQ(ui.waitShown, 1);
}

// The user's layer edits and the millimetre option, on a drawing with Japanese layer names.
TEST_F(ImportTest, Dxf2DEditedLayerAndMillimetres) {
    ui.file = DxfData("r2018_japanese.dxf");
    ui.dxf.millimetres = true;
    // Reference 1 with millimetres: the coordinates are divided by 1000, 12345.0 becoming 12.345.
    ui.dxf.reference = 1.0;
    // The user turns 道路 into a depth line at 2.0 (it carries no line, nothing changes).
    ASSERT_EQ(ImportDxf(ui, DxfMode::Plane).status, ImportStatus::Imported);
    std::set<std::string> names(ui.shownLayerNames.begin(), ui.shownLayerNames.end());
    EXPECT_TRUE(names.count("H12水深線"));
    EXPECT_TRUE(names.count("T5_0地形"));
    EXPECT_TRUE(names.count("道路"));
    // "ミリ": 12345.0 becomes 12.345.
    EXPECT_GE(PointAt(12.345, 0), 0);
    EXPECT_GE(PointAt(0, 5), 0);
    const auto lines = Lines();
    // Only two lines: the edited 道路 layer carries no entities, so changing it adds nothing.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(FindLine(lines, 0, 0, 12.345, 0)->kind, kLineDepth);
    EXPECT_EQ(FindLine(lines, 0, 0, 0, 5)->kind, kLineTerrain);
}

// In 3D the kind comes from z rather than from the layer name: on layer A, z 0 gives terrain and z
// 5 gives depth.
TEST_F(ImportTest, Dxf3DKindsAndDepthsFromZ) {
    ui.file = DxfData("r12_3d.dxf");
    ui.dxf.reference = 10.0;
    ASSERT_EQ(ImportDxf(ui, DxfMode::ThreeD).status, ImportStatus::Imported);
    const auto lines = Lines();
    EXPECT_EQ(FindLine(lines, 0, 0, 10, 0)->kind, kLineDepth);     // layer HLINE, z 0
    EXPECT_EQ(FindLine(lines, 0, 10, 10, 10)->kind, kLineDepth);   // layer A, z 5
    EXPECT_EQ(FindLine(lines, 0, 20, 10, 20)->kind, kLineTerrain); // layer A, z 0
    // The depth recorded at an end of the z 5 line with reference 10.
    EXPECT_DOUBLE_EQ(g_surveyPoints.GetAt(PointAt(0, 10)).GetDepth(), 5.0);
    // A 3D polyline takes its first vertex's z for every point.
    EXPECT_DOUBLE_EQ(g_surveyPoints.GetAt(PointAt(60, 10)).GetDepth(), 2.5);
    EXPECT_TRUE(FindLine(lines, 60, 10, 50, 0));
    // An arc takes its centre's z.
    EXPECT_DOUBLE_EQ(g_surveyPoints.GetAt(PointAt(110, 100)).GetDepth(), 8.0);
}

// With reference 4 and the LINE's z 3.0 given at its start only, the end at (4, 5) has depth 4 - 3
// = 1.
TEST_F(ImportTest, Dxf3DZNotGivenIsZero) {
    ui.file = DxfData("edge_no_layer_table.dxf");
    ui.dxf.reference = 4.0;
    ASSERT_EQ(ImportDxf(ui, DxfMode::ThreeD).status, ImportStatus::Imported);
    // The LINE gives z 3.0 at its start only: both ends take it.
    EXPECT_DOUBLE_EQ(g_surveyPoints.GetAt(PointAt(4, 5)).GetDepth(), 1.0);

    // Reset so the loop below sees only the second file's points.
    ResetTikData();
    // Neither entity carries a z group: every point must take z 0, so its depth equals the
    // reference 4 and every line is terrain.
    WriteText("noz.dxf", "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\nA\n90\n2\n10\n0\n20\n0\n10\n5\n20\n0\n"
                         "0\nPOLYLINE\n8\nA\n0\nVERTEX\n10\n9\n20\n9\n0\nVERTEX\n10\n8\n20\n9\n0\nSEQEND\n"
                         "0\nENDSEC\n0\nEOF\n");
    ui.file = "noz.dxf";
    ASSERT_EQ(ImportDxf(ui, DxfMode::ThreeD).status, ImportStatus::Imported);
    for (int i = 0; i < g_surveyPoints.GetSlotCount(); ++i) {
        const CSokutenZokusei p = g_surveyPoints.GetAt(i);
        if (p.GetId() >= 0) {
            EXPECT_DOUBLE_EQ(p.GetDepth(), 4.0);
        }
    }
    for (const Line& l : Lines()) EXPECT_EQ(l.kind, kLineTerrain);
}

// Points at (500, 500), (1, 1) and (10, 90) must not appear, while the fit-point spline gives (30,
// 55); 2 + 3 polyline sides + 3 spline segments = 8.
TEST_F(ImportTest, Dxf2000BlocksPolyfacesAndControlPointSplinesGiveNoLines) {
    ui.file = DxfData("r2000.dxf");
    ASSERT_EQ(ImportDxf(ui, DxfMode::Plane).status, ImportStatus::Imported);
    const auto lines = Lines();
    // 2 + 3 (closed) LWPOLYLINE sides and 3 spline fit-point segments.
    EXPECT_EQ(lines.size(), 8u);
    EXPECT_EQ(PointAt(500, 500), -1);
    EXPECT_EQ(PointAt(1, 1), -1);
    EXPECT_EQ(PointAt(10, 90), -1);
    EXPECT_GE(PointAt(30, 55), 0);
}

// Every refusal or cancellation leaves the project byte for byte as before, and shows exactly one
// message captioned "DXF", or none when the user cancels.
TEST_F(ImportTest, RefusedOrCancelledDxfChangesNothing) {
    ui.file = DxfData("r12_lines.dxf");
    // A first import gives the project content, so "changes nothing" is checked against a
    // non-empty state.
    ASSERT_EQ(ImportDxf(ui, DxfMode::Plane).status, ImportStatus::Imported);
    // Serialized bytes of the open project, the reference every case below is compared against.
    const auto before = OpenProjectBytes();

    const struct {
        const char* file;
        DxfMode mode;
        bool accept;
        const char* message;
    } cases[] = {
        {"edge_truncated.dxf", DxfMode::Plane, true, "途中でファイルが終わって"},
        {"edge_bad_code.dxf", DxfMode::ThreeD, true, "整数ではありません"},
        {"edge_binary.dxf", DxfMode::Plane, true, "バイナリ形式"},
        {"edge_empty.dxf", DxfMode::Plane, true, importmsg::kNoLayers},
        {"edge_no_layer_table.dxf", DxfMode::Plane, true, importmsg::kNoLayers},
        {"edge_empty.dxf", DxfMode::ThreeD, true, importmsg::kNoLines},
        {"missing.dxf", DxfMode::Plane, true, importmsg::kFileOpenError},
        {"r12_lines.dxf", DxfMode::Plane, false, nullptr},
        {"r12_3d.dxf", DxfMode::ThreeD, false, nullptr},
    };
    // A failed import must also leave no partial merge, which the byte comparison at the end of
    // each case checks.
    for (const auto& c : cases) {
        // Cleared each time so the size check counts only this case's messages.
        ui.messages.clear();
        ui.file = DxfData(c.file);
        ui.accept = c.accept;
        const ImportReport r = ImportDxf(ui, c.mode);
        EXPECT_NE(r.status, ImportStatus::Imported) << c.file;
        // Placed after the status check, so only the later assertions carry the file name.
        SCOPED_TRACE(c.file);
        if (c.message) {
            ASSERT_EQ(ui.messages.size(), 1u) << c.file;
            EXPECT_NE(ui.messages[0].find(c.message), std::string::npos) << ui.messages[0];
            // Refusals must use the importer's own caption, not a general error caption.
            EXPECT_EQ(ui.captions[0], "DXF");
        } else {
            EXPECT_TRUE(ui.messages.empty());
        }
        EXPECT_EQ(OpenProjectBytes(), before) << c.file;
    }
    // No file chosen: Cancelled rather than Refused, since nothing was opened.
    ui.file.reset();
    EXPECT_EQ(ImportDxf(ui, DxfMode::Plane).status, ImportStatus::Cancelled);
}

// Imported terrain is saved by the project document and read back as it was imported.
TEST_F(ImportTest, ImportedTerrainReopensFromTheSavedProject) {
    // A document object is needed to save and to reopen through the application's own file code.
    CTikDoc doc;
    ui.file = DxfData("r12_lines.dxf");
    ui.dxf.reference = 10.0;
    ASSERT_EQ(ImportDxf(ui, DxfMode::Plane).status, ImportStatus::Imported);
    ui.file = DxfData("r12_3d.dxf");
    ASSERT_EQ(ImportDxf(ui, DxfMode::ThreeD).status, ImportStatus::Imported);
    // Snapshot after two imports, one 2D and one 3D.
    const auto imported = OpenProjectBytes();
    ASSERT_TRUE(doc.OnSaveDocument("IMPORTED.TIK"));
    // Reset so the reopen has to restore every table from the file.
    ResetTikData();
    CTikDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument("IMPORTED.TIK"));
    EXPECT_EQ(OpenProjectBytes(), imported);
    // Guards against both snapshots being empty and so equal by accident.
    EXPECT_GT(g_lines.GetCount(), 10);
}

// b.dxf's first start (10.05, 0.05) is about 0.07 from a.dxf's end (10, 0), so it merges there.
// Its second line, (10, 0) to (0.02, 0), falls onto both ends of a.dxf's line, and since that line
// already exists nothing is added: 3 points, 2 lines.
TEST_F(ImportTest, SecondImportReusesSharedEndsAndAddsNoDuplicateLine) {
    WriteText("a.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nH1\n10\n0\n20\n0\n11\n10\n21\n0\n0\nENDSEC\n0\nEOF\n");
    WriteText("b.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nH1\n10\n10.05\n20\n0.05\n11\n20\n21\n0\n"
                       "0\nLINE\n8\nH1\n10\n10\n20\n0\n11\n0.02\n21\n0\n0\nENDSEC\n0\nEOF\n");
    for (const char* f : {"a.dxf", "b.dxf"}) {
        ui.file = f;
        ASSERT_EQ(ImportDxf(ui, DxfMode::ThreeD).status, ImportStatus::Imported) << f;
    }
    EXPECT_EQ(g_surveyPoints.GetCount(), 3);
    EXPECT_EQ(g_lines.GetCount(), 2);
    EXPECT_EQ(PointAt(10.05, 0.05), -1);
}

// ---------------------------------------------------------------------------------------
// The merge

TEST(ImportMerge, FastMergeMatchesTheReferenceSlotForSlot) {
    // A fixed seed makes each round's data the same on every run, so a failure can be reproduced.
    std::mt19937 rng(7);
    for (int round = 0; round < 40; ++round) {
        // Odd rounds crowd the points into a 3 by 3 square so that many fall within 0.1 of others.
        std::uniform_real_distribution<double> coord(0.0, round % 2 ? 3.0 : 50.0);
        std::uniform_int_distribution<int> kind(0, 2);
        // An existing terrain with some free slots, and new points that often fall within
        // 0.1 of old ones or of each other.
        CSokuten pointsA;
        CLine linesA;
        for (int i = 0; i < 300; ++i) {
            // Three decimals, the precision the import itself keeps.
            pointsA.Add(RoundDecimal(coord(rng), 3), RoundDecimal(coord(rng), 3), 0);
        }
        // Removing slots leaves free slots in the middle, which the merge may reuse; a slot drawn
        // twice is simply removed once.
        for (int i = 0; i < 60; ++i) pointsA.RemoveAt(static_cast<int>(rng() % 300));
        // Both merges start from identical copies so the results can be compared slot by slot.
        CSokuten pointsB = pointsA;
        CLine linesB = linesA;

        ImportGeometry g;
        const int n = 200 + round * 37;
        for (int i = 0; i < n; ++i) {
            double x = RoundDecimal(coord(rng), 3);
            double y = RoundDecimal(coord(rng), 3);
            // Every fifth point lies 0.05 beyond the previous one, close enough to merge with it.
            if (i % 5 == 0 && i > 0) {
                x = g.x[i - 1] + 0.05;  // near the last one
                y = g.y[i - 1];
            }
            g.AddPoint(x, y, coord(rng));
            // No segment ends on a point whose index is a multiple of 3, so the geometry holds
            // lone points as well as chains.
            if (i > 0 && i % 3 != 0) g.segments.push_back({i - 1, i, kind(rng)});
        }
        // Both merges get the same geometry and flag; any difference in counts or in the table
        // slots fails the round.
        const MergeResult fast = MergeImport(pointsA, linesA, g, true);
        const MergeResult ref = MergeImportReference(pointsB, linesB, g, true);
        EXPECT_EQ(fast.pointsAdded, ref.pointsAdded);
        EXPECT_EQ(fast.linesAdded, ref.linesAdded);
        ASSERT_EQ(pointsA.GetSlotCount(), pointsB.GetSlotCount());
        ASSERT_EQ(linesA.GetSlotCount(), linesB.GetSlotCount());
        // Equality is required slot by slot, not only as a set, so the two merges must fill free
        // slots in the same order.
        for (int s = 0; s < pointsA.GetSlotCount(); ++s) ASSERT_EQ(pointsA.GetAt(s), pointsB.GetAt(s)) << s;
        for (int s = 0; s < linesA.GetSlotCount(); ++s) ASSERT_EQ(linesA.GetAt(s), linesB.GetAt(s)) << s;
    }
}

// ---------------------------------------------------------------------------------------
// CSV

TEST(TextImport, NumbersBeyondADoublesRangeMakeNoPoints) {
    // "1.E500" and "-1e999" overflow a double and drop their rows; only "4,5" makes a point.
    const std::vector<std::string> points = {"1.E500,2", "3,-1e999", "4,5"};
    const ImportGeometry p = ReadCsvPoints(points, false);
    ASSERT_EQ(p.PointCount(), 1);
    EXPECT_EQ(p.x[0], 4.0);
    // 400 nines also overflow a double, as a plain integer.
    const std::string huge(400, '9');
    const std::vector<std::string> rows = {"1,2.5,0,0,1", "1,2.5," + huge + ",0,1", "1," + huge + ",5,5,2", "1,2.5,9,9,1"};
    const ImportGeometry l = ReadCsvLines(rows, 10.0, false);
    ASSERT_EQ(l.PointCount(), 2);
    // The segment's second point is the last row's x of 9.
    EXPECT_EQ(l.x[1], 9.0);
    ASSERT_EQ(l.segments.size(), 1u);
}

// Any coordinate beyond a double's range, in x or in z, drops its entity rather than letting an
// infinity into the tables.
TEST(DxfReader, AnEntityBeyondADoublesRangeIsPassedOver) {
    const std::string text =
        "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nH1\n10\n1e999\n20\n0\n11\n10\n21\n0\n"
        "0\nLINE\n8\nH1\n10\n0\n20\n0\n11\n10\n21\n0\n31\n-1e999\n0\nLINE\n8\nH1\n10\n1\n20\n2\n11\n3\n21\n4\n"
        "0\nENDSEC\n0\nEOF\n";
    std::string error;
    // Parse takes the text and a file name directly; the name is what error messages would quote.
    const auto f = DxfFile::Parse(text, "inf.dxf", error);
    ASSERT_TRUE(f) << error;
    for (DxfMode mode : {DxfMode::Plane, DxfMode::ThreeD}) {
        const ImportGeometry g = ReadDxfGeometry(*f, mode, ReadDxfLayers(*f), {}, CountDxfSegments(*f, mode));
        for (int i = 0; i < g.PointCount(); ++i) {
            EXPECT_TRUE(std::isfinite(g.x[i]) && std::isfinite(g.y[i]) && std::isfinite(g.height[i]));
        }
        // The third, finite line still gives its two points.
        EXPECT_GE(g.PointCount(), 2);  // the good line is kept
    }
}

// A header row, a row without a comma, and "," make no point; two rows remain.
TEST_F(ImportTest, CsvPointsInBothCoordinateSystems) {
    WriteText("p.csv", "X,Y\r\n100.0,200.0\r\nno comma here\r\n300.12345,400\r\n,\r\n");
    ui.file = "p.csv";
    ui.survey = true;
    ASSERT_EQ(ImportCsvPoints(ui).status, ImportStatus::Imported);
    EXPECT_EQ(g_surveyPoints.GetCount(), 2);
    EXPECT_GE(PointAt(200.0, 100.0), 0);
    // The row 300.12345,400 is stored rounded to three places and, with survey coordinates,
    // swapped to (400, 300.123).
    EXPECT_GE(PointAt(400.0, 300.123), 0);

    ResetTikData();
    ui.survey = false;
    ASSERT_EQ(ImportCsvPoints(ui).status, ImportStatus::Imported);
    EXPECT_GE(PointAt(100.0, 200.0), 0);
    // The "," row does not become a point at the origin.
    EXPECT_EQ(PointAt(0, 0), -1);

    // A point within 0.1 of an existing one adds nothing.
    WriteText("q.csv", "100.05,200.05\n");
    ui.file = "q.csv";
    ASSERT_EQ(ImportCsvPoints(ui).status, ImportStatus::Imported);
    EXPECT_EQ(g_surveyPoints.GetCount(), 2);
}

// An import that does not fit into the room left in the tables is refused whole: no point of it
// goes in.
TEST_F(ImportTest, TablesNearTheirBoundTakeAnImportWholeOrNotAtAll) {
    const int existing = g_surveyPoints.Add(100.0, 200.0, 0);
    // After the two new points the count is kMaxTableSlots, so this fill leaves room for exactly
    // two beyond the existing point.
    test::FillPoints(g_surveyPoints, 2);
    // Three points, one of them on the existing point: the two new ones fit.
    WriteText("p.csv", "100.05,200.05\n300,400\n500,600\n");
    ui.file = "p.csv";
    ASSERT_EQ(ImportCsvPoints(ui).status, ImportStatus::Imported);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(g_surveyPoints.GetCount(), kMaxTableSlots);
    // The merged row keeps the existing point's slot rather than taking a new one.
    EXPECT_EQ(PointAt(100.0, 200.0), existing);
    EXPECT_GE(PointAt(300.0, 400.0), 0);
    EXPECT_GE(PointAt(500.0, 600.0), 0);

    // Three new points into room for two: none of them goes in.
    ASSERT_TRUE(g_surveyPoints.RemoveAt(PointAt(500.0, 600.0)));
    ASSERT_TRUE(g_surveyPoints.RemoveAt(PointAt(300.0, 400.0)));
    WriteText("q.csv", "1,1\n2,2\n3,3\n");
    ui.file = "q.csv";
    EXPECT_EQ(ImportCsvPoints(ui).status, ImportStatus::Refused);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "測点の登録数は上限値(4195000)に達しています。");
    EXPECT_EQ(ui.captions[0], "ｴﾗｰ");
    // The removed points leave free slots, so the slot count stays at the maximum while the count
    // drops by two.
    EXPECT_EQ(g_surveyPoints.GetCount(), kMaxTableSlots - 2);
    EXPECT_EQ(g_surveyPoints.GetSlotCount(), kMaxTableSlots);
    for (double v : {1.0, 2.0, 3.0}) EXPECT_EQ(PointAt(v, v), -1);

    // Room for the points of a polyline but not for its lines: no point goes in either.
    ResetTikData();
    // Room for a single line, while the three-row polyline needs two.
    test::FillLines(g_lines, 1);
    WriteText("l.csv", "1,5.0,0,0,7\n1,6.0,10,0,7\n1,6.0,20,0,7\n");
    ui.file = "l.csv";
    ui.messages.clear();
    ui.captions.clear();
    EXPECT_EQ(ImportCsvLines(ui).status, ImportStatus::Refused);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "線分の登録数は上限値(4195000)に達しています。");
    // The point table had room, yet no point goes in: the lines decide the whole import.
    EXPECT_EQ(g_surveyPoints.GetCount(), 0);
    EXPECT_EQ(g_lines.GetCount(), kMaxTableSlots - 1);
}

// A polyline is the run of rows sharing a line number and kind, and it needs at least two rows.
TEST_F(ImportTest, CsvLinesFormPolylinesOfAtLeastTwoRows) {
    // Row columns: kind, value, x, y, line number.
    WriteText("l.csv",
              "1,5.0,0,0,7\n"
              "1, 6.0, 10, 0, 7\n"
              "2 4.0 10 10 7\n"
              "1,5.0,0,0\n"          // four numbers
              "1,5.0,0,0,8,9\n"      // six numbers
              "3,5.0,0,0,8\n"        // kind 3
              "2,1.0,0,50,9\n"
              "2,1.0,99,99\n"        // skipped: does not end line 9
              "2,3.0,10,50,9\n");
    ui.file = "l.csv";
    // Reference 10: the first polyline's rows give 5.0 and 6.0, yet both ends get depth 10 - 5 =
    // 5, so the polyline takes its first row's value.
    ui.reference = 10.0;
    ASSERT_EQ(ImportCsvLines(ui).status, ImportStatus::Imported);
    const auto lines = Lines();
    // The first polyline and the line-9 depth polyline are the only ones.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(FindLine(lines, 0, 0, 10, 0)->kind, kLineTerrain);
    EXPECT_DOUBLE_EQ(g_surveyPoints.GetAt(PointAt(0, 0)).GetDepth(), 5.0);
    EXPECT_DOUBLE_EQ(g_surveyPoints.GetAt(PointAt(10, 0)).GetDepth(), 5.0);
    // The point (10, 10) of the space-separated row is not imported.
    EXPECT_EQ(PointAt(10, 10), -1);
    EXPECT_EQ(FindLine(lines, 0, 50, 10, 50)->kind, kLineDepth);
    // The row at (10, 50) says 3.0, but the depth is 10 - 1 = 9 from the polyline's first row.
    EXPECT_DOUBLE_EQ(g_surveyPoints.GetAt(PointAt(10, 50)).GetDepth(), 9.0);

    // Survey coordinates swap the two columns.
    ResetTikData();
    ui.survey = true;
    ASSERT_EQ(ImportCsvLines(ui).status, ImportStatus::Imported);
    EXPECT_GE(PointAt(50, 10), 0);
}

// A single row, an empty file, a file that is not there and a cancelled dialog all leave the
// project byte for byte as it was.
TEST_F(ImportTest, CsvRefusalsChangeNothing) {
    WriteText("one.csv", "1,5.0,0,0,7\n");
    WriteText("empty.csv", "");
    const auto before = OpenProjectBytes();
    ui.file = "one.csv";
    // One row makes no polyline, so the import has no lines to take.
    EXPECT_EQ(ImportCsvLines(ui).status, ImportStatus::Refused);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], importmsg::kNoLines);
    EXPECT_EQ(ui.captions[0], "CSV");
    ui.file = "empty.csv";
    // Only "not Imported" is required of the empty file; it may be refused or cancelled.
    EXPECT_NE(ImportCsvPoints(ui).status, ImportStatus::Imported);
    ui.file = "missing.csv";
    EXPECT_EQ(ImportCsvPoints(ui).status, ImportStatus::Refused);
    EXPECT_EQ(ui.messages.back(), importmsg::kFileOpenError);
    ui.file = "one.csv";
    // With accept false both CSV imports stop at their dialogs, after opening one.csv.
    ui.accept = false;
    EXPECT_EQ(ImportCsvPoints(ui).status, ImportStatus::Cancelled);
    EXPECT_EQ(ImportCsvLines(ui).status, ImportStatus::Cancelled);
    EXPECT_EQ(OpenProjectBytes(), before);
}

// ---------------------------------------------------------------------------------------
// Q-SONA

// One record in the fixed columns of the bathymetry format.
std::string Qsona(char type, int point, double depth, double lat, double lon, char unit, int line,
                  char datum = '1') {
    // Columns: type, four spaces, a 5-digit point, depth in 7.1, latitude in 9.5 and longitude in
    // 10.5, 36 characters in all. Padding to 47 puts the unit at column 47; two spaces, an 8-wide
    // line number, a space and the datum make 60.
    std::string s = Sprintf("%c    %05d%7.1f%9.5f%10.5f", type, point, depth, lat, lon);
    s.resize(47, ' ');
    s += unit;
    s += "  ";
    s += Sprintf("%8d", line);
    s += ' ';
    s += datum;
    return s;
}

// Records become survey points through Meshgate in the chosen zone; runs of one line number and
// type become polylines, and a continuation record joins two.
TEST_F(ImportTest, QsonaRecordsBecomePlaneCoordinateLines) {
    // A header line before the records is passed over.
    const std::string file = "HEADER of the survey, no datum here\r\n" +
                             Qsona('L', 1, 0.0, 35.0, 139.8, 'M', 1) + "\r\n" +
                             Qsona('L', 2, 0.0, 35.001, 139.801, 'M', 1) + "\r\n" +
                             Qsona('N', 3, 12.0, 35.002, 139.8, 'M', 2) + "\r\n" +
                             Qsona('N', 4, 12.0, 35.002, 139.802, 'M', 2) + "\r\n" +
                             // A continuation under line 3 repeats the last point.
                             Qsona('N', 0, 12.0, 35.002, 139.802, 'M', 3) + "\r\n" +
                             Qsona('N', 5, 12.0, 35.003, 139.803, 'M', 3) + "\r\n" +
                             // Same line number, other type: a new polyline.
                             Qsona('M', 6, 12.0, 35.004, 139.804, 'F', 3) + "\r\n" +
                             Qsona('M', 7, 12.0, 35.005, 139.805, 'F', 3) + "\n";
    WriteText("bay.dat", file);
    ui.file = "bay.dat";
    // Reference 30: 'L' records at depth 0 give 30, 'N' records at 12 metres give 30 - 12 = 18.
    ui.qsona.reference = 30.0;
    // Zone 9, the same value the plane lambda below passes to Meshgate.
    ui.qsona.zone = 9;
    ASSERT_EQ(ImportQsona(ui).status, ImportStatus::Imported) << (ui.messages.empty() ? "" : ui.messages[0]);

    // Meshgate's outputs are put into the point in the order (y, x) and rounded to three places,
    // which is how the import is expected to store them.
    auto plane = [](double lat, double lon) {
        double x = 0, y = 0;
        Meshgate(1, 9, lat, lon, &x, &y);
        return CPointD(RoundDecimal(y, 3), RoundDecimal(x, 3));
    };
    const CPointD c1 = plane(35.0, 139.8);
    const CPointD c2 = plane(35.001, 139.801);
    const CPointD n1 = plane(35.002, 139.8);
    const CPointD n2 = plane(35.002, 139.802);
    const CPointD n3 = plane(35.003, 139.803);
    const CPointD m1 = plane(35.004, 139.804);
    const CPointD m2 = plane(35.005, 139.805);
    const auto lines = Lines();
    // Four lines: L1 to L2, N3 to N4, N4 to N5 through the continuation, and M6 to M7.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(FindLine(lines, c1.m_dX, c1.m_dY, c2.m_dX, c2.m_dY)->kind, kLineTerrain);
    EXPECT_EQ(FindLine(lines, n1.m_dX, n1.m_dY, n2.m_dX, n2.m_dY)->kind, kLineDepth);
    // The continuation joins the two polylines at one survey point.
    EXPECT_TRUE(FindLine(lines, n2.m_dX, n2.m_dY, n3.m_dX, n3.m_dY));
    // A change of type under the same line number starts a new polyline, so N5 and M6 are not
    // joined.
    EXPECT_FALSE(FindLine(lines, n3.m_dX, n3.m_dY, m1.m_dX, m1.m_dY));
    EXPECT_EQ(FindLine(lines, m1.m_dX, m1.m_dY, m2.m_dX, m2.m_dY)->kind, kLineDepth);
    // Seven points: the continuation repeats N4's position and adds none.
    EXPECT_EQ(g_surveyPoints.GetCount(), 7);
    EXPECT_DOUBLE_EQ(g_surveyPoints.GetAt(PointAt(c1.m_dX, c1.m_dY)).GetDepth(), 30.0);
    EXPECT_DOUBLE_EQ(g_surveyPoints.GetAt(PointAt(n1.m_dX, n1.m_dY)).GetDepth(), 18.0);
    // Fathoms: 12.0 x 1.8288 = 21.9456.
    EXPECT_NEAR(g_surveyPoints.GetAt(PointAt(m1.m_dX, m1.m_dY)).GetDepth(), 30.0 - 21.9456, 1e-12);
}

// A file without the datum the import needs, or with only one record, is refused with one message
// captioned "Q-SONA" and changes nothing.
TEST_F(ImportTest, QsonaWithoutDatumOrLinesIsRefused) {
    const auto before = OpenProjectBytes();
    // The first record's datum '3' is not accepted, even though the second record's '1' is.
    WriteText("nodatum.dat", Qsona('L', 1, 0, 35, 139, 'M', 1, '3') + "\n" +
                                 Qsona('L', 2, 0, 35.1, 139, 'M', 1, '1') + "\n");
    WriteText("headers.dat", "header\nanother header\n");
    WriteText("one.dat", Qsona('L', 1, 0, 35, 139, 'M', 1) + "\n");
    const struct {
        const char* file;
        std::string says;
    } cases[] = {
        {"nodatum.dat", "測地系"},
        {"headers.dat", "測地系"},
        {"one.dat", importmsg::kNoLines},
        {"missing.dat", importmsg::kFileOpenError},
    };
    // ui.accept stays true, so each refusal comes from reading the file, not from a dialog.
    for (const auto& c : cases) {
        ui.messages.clear();
        ui.file = c.file;
        EXPECT_EQ(ImportQsona(ui).status, ImportStatus::Refused) << c.file;
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_NE(ui.messages[0].find(c.says), std::string::npos) << ui.messages[0];
        EXPECT_EQ(ui.captions[0], "Q-SONA");
    }
    EXPECT_EQ(OpenProjectBytes(), before);
}

// ---------------------------------------------------------------------------------------
// Another project

TEST_F(ImportTest, TikImportReplacesTheTablesOnlyWhenTheFileReads) {
    // An import first, so the project differs from the example and a replacement would show.
    ui.file = DxfData("r12_lines.dxf");
    ASSERT_EQ(ImportDxf(ui, DxfMode::Plane).status, ImportStatus::Imported);
    const auto mine = OpenProjectBytes();

    const std::string bay = std::string(WAVORA_SOURCE_DIR) + "/examples/bay/BAY/BAY.TIK";
    std::vector<std::uint8_t> truncated = test::ReadBytes(bay);
    // Half of a valid project file has to fail to read, so the open tables must not be replaced.
    truncated.resize(truncated.size() / 2);
    test::WriteBytes("half.TIK", truncated);
    ui.file = "half.TIK";
    EXPECT_EQ(ImportTik(ui).status, ImportStatus::Refused);
    ASSERT_EQ(ui.messages.size(), 1u);
    // The refusal message names the file that failed.
    EXPECT_NE(ui.messages[0].find("half.TIK"), std::string::npos);
    EXPECT_EQ(OpenProjectBytes(), mine);

    ui.file = bay;
    ASSERT_EQ(ImportTik(ui).status, ImportStatus::Imported);
    // A file that reads replaces every table: the open project then serializes to exactly the
    // example's bytes.
    EXPECT_EQ(OpenProjectBytes(), test::ReadBytes(bay));
}

// ---------------------------------------------------------------------------------------
// Memory

// The open project replaced by the one a writer stored.
void PutProject(const std::vector<std::uint8_t>& bytes) {
    // The archive is read into a fresh set of tables and swapped in whole, so the open project is
    // replaced only after the read.
    TikTables tables;
    CArchive ar{std::vector<std::uint8_t>(bytes)};
    ReadTikArchive(ar, tables);
    SwapWithOpenProject(tables);
}

// Memory that runs out at any allocation of an import, or does not come back, the C
// library's included, refuses it with the memory message in the import's own caption (as
// the view shows it: through the UI service, which keeps a message it has no memory for)
// and leaves the open project as it was; an import that goes on takes the whole file.
TEST_F(ImportTest, MemoryThatRunsOutInAnImportChangesNothing) {
    allocsweep::EnterOwnFolder();
    // Routes every message through ShowMessageSafely, so each message reaches the scripted UI
    // service installed below, which records it.
    struct ShownImportUi : ScriptedImportUi {
        void Message(const std::string& text, const std::string& caption, ImportIcon) override {
            ShowMessageSafely(text, caption, MbButtons::Ok, MbIcon::Warning);
        }
    } shownUi;
    ScriptedUi shown;
    // The scoped installation lasts for the whole test, the sweep included.
    ScopedUi scoped(&shown);
    // One small input per importer, each with an end at (10, 0).
    WriteText("p.csv", "100.0,200.0\n300.5,400\n10,0\n");
    WriteText("l.csv", "1,5.0,0,0,7\n1,6.0,10,0,7\n2,4.0,10,10,8\n2,4.0,20,10,8\n");
    WriteText("q.dat", Qsona('L', 1, 0.0, 35.0, 139.8, 'M', 1) + "\n" + Qsona('L', 2, 0.0, 35.001, 139.801, 'M', 1) +
                           "\n");
    test::WriteBytes("t.TIK", test::ReadBytes(test::ProjectData("small_v8.TIK")));
    WriteText("d.dxf", "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n1\n0\nLAYER\n2\nH3\n0\nENDTAB\n"
                       "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nH3\n10\n0\n20\n0\n30\n5\n11\n10\n"
                       "21\n0\n31\n5\n0\nENDSEC\n0\nEOF\n");
    const struct {
        const char* file;
        const char* caption;
        std::function<ImportReport()> run;
    } imports[] = {
        {"p.csv", "CSV", [&] { return ImportCsvPoints(shownUi); }},
        {"l.csv", "CSV", [&] { return ImportCsvLines(shownUi); }},
        {"q.dat", "Q-SONA", [&] { return ImportQsona(shownUi); }},
        {"d.dxf", "DXF", [&] { return ImportDxf(shownUi, DxfMode::Plane); }},
        {"d.dxf", "DXF", [&] { return ImportDxf(shownUi, DxfMode::ThreeD); }},
        {"t.TIK", "Wavora", [&] { return ImportTik(shownUi); }},
    };
    // (10.05, 0) is about 0.05 from the files' (10, 0), so every import merges onto an existing
    // point as well as adding new ones.
    g_surveyPoints.Add(10.05, 0.0, 0);  // one point the imports' own fall onto
    const std::vector<std::uint8_t> before = OpenProjectBytes();
    for (const auto& import : imports) {
        SCOPED_TRACE(import.file);
        shownUi.file = import.file;
        // An unfailed run first gives the result a completed run must match exactly.
        ASSERT_EQ(import.run().status, ImportStatus::Imported);
        const std::vector<std::uint8_t> imported = OpenProjectBytes();
        // Restores the snapshot so each failing run starts from the same project.
        PutProject(before);
        // For each allocation n, the run counts as Completed only with no message and the same
        // bytes as the unfailed import, and as Refused only with exactly one memory message in the
        // import's caption, the project unchanged, the wait cursor balanced and the coordinate
        // system back at 0; anything else is Wrong.
        const allocsweep::SweepTally tally = allocsweep::SweepFailingAllocations([&](long n) {
            shown.Clear();
            const ImportStatus status = allocsweep::WithFailingAllocation(n, import.run).status;
            const auto said = shown.Messages();
            if (status == ImportStatus::Imported)
                return said.empty() && OpenProjectBytes() == imported ? allocsweep::Outcome::Completed
                                                                      : allocsweep::Outcome::Wrong;
            const bool refused = status == ImportStatus::Refused && said.size() == 1 &&
                                 said[0].text == importmsg::kNoMemoryToRead && said[0].caption == import.caption;
            return refused && OpenProjectBytes() == before && shownUi.waitDepth == 0 && g_tikInf.m_nCoordSystem == 0
                       ? allocsweep::Outcome::Refused
                       : allocsweep::Outcome::Wrong;
        });
        // Faultless requires that no run counted as Wrong; the summary lists the runs that did.
        EXPECT_TRUE(tally.Faultless()) << tally.Summary();
        // More than one refused run shows the failures reached the import's own allocations.
        EXPECT_GT(tally.once.refused, 1) << tally.Summary();
    }
}

// A file the C library has no memory to open (the first allocation of the CSV points
// import is its stream's) is no file that cannot be opened: the import says so in
// Japanese, and a file that is not there still gives the old words.
TEST_F(ImportTest, NoMemoryToOpenTheFileIsSaidInJapanese) {
    allocsweep::EnterOwnFolder();
    WriteText("p.csv", "100.0,200.0\n");
    ui.file = "p.csv";
    // Failing the first allocation hits the file stream's own, per the comment above, before any
    // line is read.
    allocfaults::Arm(1);
    const ImportStatus status = ImportCsvPoints(ui).status;
    // Fired confirms the armed failure was reached, so the refusal below is not a plain read
    // failure.
    EXPECT_TRUE(allocfaults::Fired());
    allocfaults::Disarm();
    EXPECT_EQ(status, ImportStatus::Refused);
    EXPECT_EQ(ui.messages, std::vector<std::string>{importmsg::kNoMemoryToRead});
    EXPECT_EQ(ui.captions, std::vector<std::string>{"CSV"});
    // Refused before reading, no point was added.
    EXPECT_EQ(g_surveyPoints.GetCount(), 0);
    // A missing file still gets kFileOpenError, so the memory message is not given for every
    // failed open.
    ui.file = "missing.csv";
    EXPECT_EQ(ImportCsvPoints(ui).status, ImportStatus::Refused);
    EXPECT_EQ(ui.messages.back(), importmsg::kFileOpenError);
}

}  // namespace
}  // namespace wv

namespace wv {
namespace {

// The bundled bathymetry example, imported in zone IX, lands where PROJ puts it.
TEST(QsonaImport, ExampleBayAgreesWithProj) {
    // The check needs the PROJ command-line tool; without it the test is skipped rather than
    // failed.
    if (std::system("command -v cs2cs > /dev/null 2>&1") != 0) GTEST_SKIP() << "cs2cs (proj-bin) is not installed";
    std::string text;
    ASSERT_TRUE(ReadWholeFile(std::string(WAVORA_SOURCE_DIR) + "/examples/smallbay/SMALLBAY.DAT", text, nullptr));
    const std::vector<std::string> lines = SplitTextLines(text);
    // Reference 20 and zone 9, the zone the comment above names.
    const QsonaImportResult r = ReadQsonaLines(lines, {20.0, 9});
    ASSERT_TRUE(r.datumFound);
    ASSERT_GT(r.geometry.PointCount(), 100);

    // Every point record in file order; the geometry holds them in the same order, less
    // the single-record polylines, which give no point.
    std::ofstream in("points.txt");
    int written = 0;
    // Only point records are written, in file order, and at most 40 of them.
    for (const std::string& line : lines) {
        const QsonaLine q = ReadQsonaLine(line);
        if (!q.IsPoint()) continue;
        in << Sprintf("%.9f %.9f\n", q.record->Latitude(), q.record->Longitude());
        if (++written == 40) break;
    }
    in.close();
    // -f %.4f prints the converted values to four decimals, finer than the 0.001 tolerance used
    // below.
    ASSERT_EQ(std::system("cs2cs -f %.4f EPSG:6668 EPSG:6677 < points.txt > plane.txt"), 0);
    std::ifstream out("plane.txt");
    std::vector<CPointD> proj;
    std::string row;
    // Each output row is read as north then east and stored east first, the order compared with
    // the geometry's x and y.
    while (std::getline(out, row)) {
        double north = 0, east = 0;
        ASSERT_EQ(std::sscanf(row.c_str(), "%lf %lf", &north, &east), 2) << row;
        proj.push_back(CPointD(east, north));
    }
    // Forty rows in, forty rows out; a missing row would shift every comparison.
    ASSERT_EQ(proj.size(), 40u);
    // The first polyline's points are the first points of the geometry.
    for (int i = 0; i < 20; ++i) {
        EXPECT_NEAR(r.geometry.x[i], proj[static_cast<std::size_t>(i)].m_dX, 0.001) << i;
        EXPECT_NEAR(r.geometry.y[i], proj[static_cast<std::size_t>(i)].m_dY, 0.001) << i;
    }
}

}  // namespace
}  // namespace wv
