// The viewer's document: what a file holds once opened, what a refused file leaves.

#include "viewer/reliefscope_doc.h"
#include "viewer_test_support.h"
#include "support/alloc_faults.h"

#include <new>

namespace wv {
namespace {

using test::Join;
using test::OpenText;
using test::Rec;

// Every kind of line stays, byte for byte and in its place: the header, the blank line, the 'X'
// record and the short line. A line's index in the document is therefore its line in the file, and
// here only the 'L' and 'N' records give a point type.
TEST(ReliefscopeDoc, KeepsEveryLineAsBytesWithItsColumns)
{
    ScriptedUi ui;
    ScopedUi scope(&ui);
    const std::vector<std::string> lines = {
        "HEADER: a comment line with nothing in the number columns",
        Rec('L', "00001", 35.1, 139.6, 1),
        "",
        Rec('X', "00000", 10.0, 120.0, 7),
        Rec('N', "00002", 35.3, 139.9, 42),
        "N short line",
    };
    CReliefscopeDoc doc;
    ASSERT_TRUE(OpenText(doc, Join(lines)));
    ASSERT_EQ(doc.Count(), 6);
    for (int i = 0; i < doc.Count(); ++i) {
        EXPECT_EQ(doc.Line(i), lines[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(doc.PointType(0), 0);
    EXPECT_EQ(doc.PointType(1), 'L');
    EXPECT_EQ(doc.PointType(2), 0);
    EXPECT_EQ(doc.PointType(3), 0);  // kept, but not a point of a line
    EXPECT_EQ(doc.PointType(4), 'N');
    EXPECT_EQ(doc.PointType(5), 0);  // ends before the datum column
    EXPECT_DOUBLE_EQ(doc.Latitude(4), 35.3);
    EXPECT_DOUBLE_EQ(doc.Longitude(4), 139.9);
    EXPECT_EQ(doc.LineNumber(4), 42);
    EXPECT_EQ(doc.LineNumber(3), 7);  // every line is parsed, whatever its type
    // The 'X' record was made with point number "00000", all zeros, and the 'N' record with
    // "00002".
    EXPECT_TRUE(doc.HasZeroPointNumber(3));
    EXPECT_FALSE(doc.HasZeroPointNumber(4));
    EXPECT_EQ(doc.FirstPointRecord(), 1);

    // Only point records make the box: neither the header (0, 0) nor the 'X' record.
    EXPECT_DOUBLE_EQ(doc.DataBox().latMin, 35.1);
    EXPECT_DOUBLE_EQ(doc.DataBox().latMax, 35.3);
    EXPECT_DOUBLE_EQ(doc.DataBox().lonMin, 139.6);
    EXPECT_DOUBLE_EQ(doc.DataBox().lonMax, 139.9);
    EXPECT_TRUE(ui.Messages().empty());
}

// The third text has no line end after its last record. All three must give two lines, with no
// '\r' kept on the first, and the same box.
TEST(ReliefscopeDoc, LineEndsCrLfOrLfAndALastLineWithoutOneReadTheSame)
{
    const std::vector<std::string> lines = {Rec('N', "00001", 35.0, 139.0, 1), Rec('N', "00002", 35.5, 139.5, 1)};
    CReliefscopeDoc crlf;
    CReliefscopeDoc lf;
    CReliefscopeDoc open;
    ASSERT_TRUE(OpenText(crlf, Join(lines, "\r\n"), "a"));
    ASSERT_TRUE(OpenText(lf, Join(lines, "\n"), "b"));
    ASSERT_TRUE(OpenText(open, lines[0] + "\r\n" + lines[1], "c"));
    for (const CReliefscopeDoc* d : {&crlf, &lf, &open}) {
        ASSERT_EQ(d->Count(), 2);
        EXPECT_EQ(d->Line(0), lines[0]);
        EXPECT_EQ(d->Line(1), lines[1]);
        EXPECT_DOUBLE_EQ(d->DataBox().lonMax, 139.5);
    }
}

// Each refusal must leave the two good lines, the path "good", their box and the area set before,
// and show one message that names what was refused.
TEST(ReliefscopeDoc, AFileRefusedLeavesThePreviousDataAndSaysWhy)
{
    ScriptedUi ui;
    ScopedUi scope(&ui);
    CReliefscopeDoc doc;
    ASSERT_TRUE(OpenText(doc, Join({Rec('N', "00001", 35.0, 139.0, 1), Rec('N', "00002", 35.5, 139.5, 1)}), "good"));
    doc.SetArea({35.1, 139.1, 35.2, 139.2});

    // A file of a single record, with or without its line end, and an empty file are each refused.
    const struct {
        const char* name;
        std::string bytes;
    } bad[] = {
        {"one_line", Rec('N', "00001", 1.0, 1.0, 1) + "\r\n"},
        {"one_line_open", Rec('N', "00001", 1.0, 1.0, 1)},
        {"empty", ""},
    };
    for (const auto& b : bad) {
        ui.Clear();
        EXPECT_FALSE(OpenText(doc, b.bytes, b.name)) << b.name;
        ASSERT_EQ(ui.Messages().size(), 1u) << b.name;
        EXPECT_NE(ui.Messages()[0].text.find(b.name), std::string::npos);
        EXPECT_EQ(doc.Count(), 2);
        EXPECT_EQ(doc.GetPathName(), "good");
        EXPECT_DOUBLE_EQ(doc.DataBox().lonMax, 139.5);
        EXPECT_DOUBLE_EQ(doc.Area().latMin, 35.1);
    }
    ui.Clear();
    EXPECT_FALSE(doc.OnOpenDocument("no/such/file"));
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_NE(ui.Messages()[0].text.find("no/such/file"), std::string::npos);
    EXPECT_EQ(doc.Count(), 2);
}

// Memory that runs out at any allocation of an open (the C library's for the file's
// stream too) is no file that cannot be opened: the open goes on to the command's
// refusal for want of memory, the open data as it was, or it opens the file.
TEST(ReliefscopeDoc, MemoryThatRunsOutInAnOpenIsNoFileThatCannotBeOpened)
{
    ScriptedUi ui;
    ScopedUi scope(&ui);
    CReliefscopeDoc doc;
    ASSERT_TRUE(OpenText(doc, Join({Rec('N', "00001", 35.0, 139.0, 1), Rec('N', "00002", 35.5, 139.5, 1)}), "good"));
    test::WriteFile("next", Join({Rec('N', "00001", 34.0, 138.0, 1), Rec('N', "00002", 34.5, 138.5, 1), Rec('N', "00003", 34.6, 138.6, 1)}));
    int refused = 0;
    // Allocation n of the open is made to fail, for n = 1, 2, ..., until an open makes fewer than
    // n allocations, so every allocation of it has been tried once.
    for (long n = 1;; ++n) {
        ui.Clear();
        bool opened = false, noMemory = false;
        allocfaults::Arm(n);
        try {
            opened = doc.OnOpenDocument("next");
        } catch (const std::bad_alloc&) {
            noMemory = true;
        }
        const bool fired = allocfaults::Fired();
        // The fault is taken off before the checks, so the test's own messages and the reopen
        // below allocate as usual.
        allocfaults::Disarm();
        if (!fired) break;
        // No n may end in a message: running out of memory is not reported as a file that cannot
        // be opened.
        EXPECT_TRUE(ui.Messages().empty()) << "allocation " << n << ": " << ui.Messages()[0].text;
        // The bad_alloc reached the caller, so the two good lines and their path must be
        // untouched.
        if (noMemory) {
            ++refused;
            EXPECT_EQ(doc.Count(), 2) << "allocation " << n;
            EXPECT_EQ(doc.GetPathName(), "good") << "allocation " << n;
        } else {
            // The failed allocation was got over inside the open, which must then have read all
            // three records. "good" is opened again so the next n starts from the same document.
            EXPECT_TRUE(opened) << "allocation " << n;
            EXPECT_EQ(doc.Count(), 3) << "allocation " << n;
            ASSERT_TRUE(OpenText(doc, Join({Rec('N', "00001", 35.0, 139.0, 1), Rec('N', "00002", 35.5, 139.5, 1)}), "good"));
        }
    }
    // At least one n must reach the caller as bad_alloc, or the refusal branch was never checked.
    EXPECT_GT(refused, 0);
}

// A second file replaces the data and its box, but the area and the low-tide switch set on the
// first file stay.
TEST(ReliefscopeDoc, ReopeningKeepsTheAreaAndTheLowTideSwitch)
{
    CReliefscopeDoc doc;
    ASSERT_TRUE(OpenText(doc, Join({Rec('N', "00001", 35.0, 139.0, 1), Rec('N', "00002", 35.5, 139.5, 1)}), "a"));
    doc.SetArea({35.1, 139.1, 35.2, 139.2});
    doc.SetLowTide(true);
    ASSERT_TRUE(OpenText(doc, Join({Rec('L', "00001", 30.0, 130.0, 1), Rec('L', "00002", 30.5, 130.5, 1)}), "b"));
    EXPECT_TRUE(doc.LowTide());
    EXPECT_DOUBLE_EQ(doc.Area().lonMax, 139.2);
    EXPECT_DOUBLE_EQ(doc.DataBox().latMin, 30.0);
}

// Two lines with no point record still open; the box stays at zeros and FirstPointRecord gives -1.
TEST(ReliefscopeDoc, AFileWithoutPointsHasAnEmptyBox)
{
    CReliefscopeDoc doc;
    ASSERT_TRUE(OpenText(doc, "header one\r\nheader two\r\n"));
    EXPECT_EQ(doc.FirstPointRecord(), -1);
    EXPECT_EQ(doc.DataBox().latMin, 0.0);
    EXPECT_EQ(doc.DataBox().lonMax, 0.0);
}

// The example bay of the source tree: a header line, then an 'L' record.
TEST(ReliefscopeDoc, TheExampleBayOpens)
{
    CReliefscopeDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(test::SourceFile("examples/smallbay/SMALLBAY.DAT")));
    EXPECT_GT(doc.Count(), 500);
    EXPECT_EQ(doc.PointType(0), 0);  // the header
    EXPECT_EQ(doc.PointType(1), 'L');
    EXPECT_NEAR(doc.DataBox().latMin, 34.96, 0.02);
    EXPECT_NEAR(doc.DataBox().lonMax, 139.883, 0.01);
}

}  // namespace
}  // namespace wv
