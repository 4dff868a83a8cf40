/*
 * Checks the path and file helpers: naming side files, comparing extensions, deleting, atomic
 * saves, whole-file reads and the start folder. It also checks storage for large arrays, faulting
 * pages in, and folder listing while allocations are made to fail. Each test works on plain names,
 * so its files land in the current folder and later tests may find them there.
 */
#include "platform/files.h"
#include "platform/large_memory.h"
#include "support/alloc_faults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <new>
#include <vector>

using namespace wv;

TEST(Files, SideFileNamesReplaceTheLastExtension) {
    EXPECT_EQ(SideFileName("/data/bay/run1.tyd", "DPT"), "/data/bay/run1.DPT");
    // The only dot comes before the last slash, so the name has no extension and the result is
    // empty.
    EXPECT_EQ(SideFileName("/data/v1.2/run", "CAL"), "") << "a dot in a folder name is no extension";
    EXPECT_EQ(SideFileName("run", "CAL"), "");
    EXPECT_EQ(SideFileName("/data/a.b.TYD", "KKA"), "/data/a.b.KKA");
    // A trailing dot counts as an empty extension, which is replaced like any other.
    EXPECT_EQ(SideFileName("run.", "DEC"), "run.DEC");
}

TEST(Files, ExtensionsCompareWithoutCase) {
    EXPECT_TRUE(HasExtensionNoCase("/x/a.tyd", ".TYD"));
    EXPECT_TRUE(HasExtensionNoCase("/x/a.Tik", "tik"));
    // Only the part after the last slash is searched, so a dotted folder does not match.
    EXPECT_FALSE(HasExtensionNoCase("/x.tyd/a", "tyd"));
    // The whole extension must match; a matching prefix is not enough.
    EXPECT_FALSE(HasExtensionNoCase("/x/a.tydx", "tyd"));
    EXPECT_EQ(FileTitleOf("/x/run1.TYD"), "run1");
    EXPECT_EQ(FolderOf("/x/run1.TYD"), "/x/");
    // A name with no slash has an empty folder, not "./".
    EXPECT_EQ(FolderOf("run1.TYD"), "");
}

TEST(Files, DeletingAMissingFileIsSilent) {
    // A file that is not there counts as deleted.
    EXPECT_TRUE(DeleteFileSilently("not-there.KKA"));
    std::string err;
    ASSERT_TRUE(AtomicWriteFile("there.KKA", std::string("x"), &err));
    EXPECT_TRUE(FileExists("there.KKA"));
    EXPECT_TRUE(DeleteFileSilently("there.KKA"));
    EXPECT_FALSE(FileExists("there.KKA"));
}

TEST(Files, AFailedAtomicSaveKeepsTheOldFile) {
    std::string err;
    ASSERT_TRUE(AtomicWriteFile("keep.dat", std::string("old contents"), &err));
    // Writing into a folder that does not exist fails and reports the file.
    EXPECT_FALSE(AtomicWriteFile("missing-folder/keep.dat", std::string("new"), &err));
    // The error text names the path that failed.
    EXPECT_NE(err.find("missing-folder/keep.dat"), std::string::npos);
    ASSERT_TRUE(AtomicWriteFile("keep.dat", std::string("new"), &err));
    std::string back;
    ASSERT_TRUE(ReadWholeFile("keep.dat", back, &err));
    EXPECT_EQ(back, "new");
    // "old contents" was 12 bytes; a size of 3 shows that none of its tail is left under the new
    // contents.
    EXPECT_EQ(FileSize("keep.dat"), 3);
}

TEST(Files, StartFolderEndsInSlash) {
    const std::string before = StartFolder();
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before.back(), '/');
    // The new folder gets its slash added, as the next line's result shows.
    SetStartFolder("/tmp");
    EXPECT_EQ(StartFolderFile("CALC.DAT"), "/tmp/CALC.DAT");
    // Restores the folder so that later tests see the one they started with.
    SetStartFolder(before);
}

// Large files and arrays go into storage taken once, advised as huge pages; what they
// hold must not depend on where the storage came from.
TEST(Files, LargeFilesAndArraysHoldExactlyTheirContents) {
    // 5u << 20 is 5 MiB, enough to count as a large file.
    std::string big(5u << 20, '\0');
    // Fills the bytes with a varied pattern, so a block read shifted or missing would not compare
    // equal.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 2654435761u) >> 13);
    std::string err;
    ASSERT_TRUE(AtomicWriteFile("big.dat", big, &err));
    // The target starts with text in it, so a read that appended rather than replaced would fail
    // the next check.
    std::string back = "left from before";
    ASSERT_TRUE(ReadWholeFile("big.dat", back, &err));
    EXPECT_TRUE(back == big);
    // Seven bytes to start; the read must resize the vector to the file's size.
    std::vector<std::uint8_t> bytes(7, 1);
    ASSERT_TRUE(ReadWholeFile("big.dat", bytes, &err));
    EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) == big);

    std::vector<double> v(100, 7.0);
    AssignLarge(v, 3u << 20);  // fresh storage
    // All 3 << 20 = 3,145,728 elements are zero; none of the old 7.0 values remain.
    EXPECT_EQ(std::count(v.begin(), v.end(), 0.0), 3 << 20);
    std::fill(v.begin(), v.end(), 5.0);
    AssignLarge(v, 1u << 20, -1.0);  // the same storage again
    EXPECT_EQ(v.size(), 1u << 20);
    EXPECT_EQ(std::count(v.begin(), v.end(), -1.0), 1 << 20);

    // Faulting pages in for writing leaves what they hold, whatever the bounds.
    std::vector<double> held(300000);
    for (std::size_t i = 0; i < held.size(); ++i) held[i] = static_cast<double>(i) * 0.5 - 3.0;
    // Starts 3 bytes into the array and stops 4 bytes short of its end, so neither bound is page-
    // or element-aligned.
    PopulatePages(reinterpret_cast<char*>(held.data()) + 3, held.size() * sizeof(double) - 7);
    // A zero length must do nothing.
    PopulatePages(held.data(), 0);
    PopulatePages(held.data() + 5, 100);
    std::size_t kept = 0;
    // Counts the elements whose value is unchanged; every one must be.
    for (std::size_t i = 0; i < held.size(); ++i) kept += held[i] == static_cast<double>(i) * 0.5 - 3.0;
    EXPECT_EQ(kept, held.size());
}

// A folder the C library has no memory to open is no empty folder: the listing says memory
// ran out, and never comes back short.
TEST(Files, AFolderListedWithoutMemoryIsNoMemory) {
    std::filesystem::create_directory("listed");
    // A null error string is allowed.
    for (const char* name : {"BAY1.TYD", "BAY2.TYD"}) ASSERT_TRUE(AtomicWriteFile(std::string("listed/") + name, std::string("x"), nullptr));
    const auto sorted = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    const std::vector<std::string> whole = sorted(FolderNames("listed"));
    ASSERT_EQ(whole, (std::vector<std::string>{"BAY1.TYD", "BAY2.TYD"}));
    // Fails the nth allocation for n = 1, 2, and so on. The loop ends at the first n whose fault
    // never fires, which means the listing finished in fewer allocations.
    for (long n = 1;; ++n) {
        std::vector<std::string> names;
        bool threw = false;
        allocfaults::Arm(n);
        try {
            names = FolderNames("listed");
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        const bool fired = allocfaults::Fired();
        allocfaults::Disarm();
        if (!fired) break;
        // Each failed allocation must end in a throw or in the whole listing; a shorter list fails
        // the test.
        EXPECT_TRUE(threw || sorted(names) == whole) << "allocation " << n << ": " << names.size() << " names";
    }
}
