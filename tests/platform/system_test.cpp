// Random numbers, the debugger stop, text files, streams and the current directory.
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <unistd.h>

#include "platform/system.h"

namespace lumo::platform {
namespace {

TEST(Random, RandCoversItsRangeInEitherOrder) {
    struct Case {
        int a, b, lo, hi;
    };
    // Each case gives the two arguments as passed and then the bounds in ascending order, so {5,
    // 1, 1, 5} checks that swapped arguments mean the same range.
    const Case cases[] = {{1, 5, 1, 5},   {5, 1, 1, 5},   {191, 1, 1, 191}, {3, 1, 1, 3},    {0, 1, 0, 1},
                          {-2, 2, -2, 2}, {2, -2, -2, 2}, {7, 7, 7, 7},     {-4, -9, -9, -4}};
    SeedRnd(42);
    for (const Case& c : cases) {
        std::set<int> seen;
        // In the widest case, 1 to 191, 4000 draws would miss a given end with a chance of about
        // (190/191)^4000, below one in a hundred million. The fixed seed makes the outcome
        // repeatable as well.
        for (int i = 0; i < 4000; ++i) {
            int v = Rand(c.a, c.b);
            ASSERT_GE(v, c.lo) << "Rand(" << c.a << ", " << c.b << ")";
            ASSERT_LE(v, c.hi) << "Rand(" << c.a << ", " << c.b << ")";
            seen.insert(v);
        }
        // Small ranges show every value, the ends included.
        if (c.hi - c.lo < 10) {
            // For -2 to 2 the difference is 4, so five different values must have turned up.
            EXPECT_EQ(int(seen.size()), c.hi - c.lo + 1) << "Rand(" << c.a << ", " << c.b << ")";
        }
        EXPECT_TRUE(seen.count(c.lo) && seen.count(c.hi)) << "Rand(" << c.a << ", " << c.b << ")";
    }
    // One bound: between 1 and it.
    for (int i = 0; i < 200; ++i) {
        int v = Rand(4);
        EXPECT_TRUE(v >= 1 && v <= 4) << v;
    }
    // The widest range does not overflow.
    for (int i = 0; i < 100; ++i) (void)Rand(INT_MIN, INT_MAX);
}

TEST(Random, RndStaysInItsRangeInEitherOrder) {
    struct Case {
        double a, b, lo, hi;
    };
    const Case cases[] = {
        {0, 256, 0, 256}, {256, 0, 0, 256}, {1, 0, 0, 1}, {-3, 3, -3, 3}, {2.5, 2.5, 2.5, 2.5}};
    SeedRnd(7);
    for (const Case& c : cases) {
        // The extremes start at the opposite ends of the range, so the draws have to pull them
        // apart. With 2.5 for both ends they already agree and stay there.
        double min = c.hi, max = c.lo;
        for (int i = 0; i < 4000; ++i) {
            double v = Rnd(c.a, c.b);
            ASSERT_GE(v, c.lo);
            // The upper end is excluded, except where both ends are equal: Rnd(2.5, 2.5) gives
            // 2.5, which a strict comparison would reject.
            if (c.lo < c.hi) {
                ASSERT_LT(v, c.hi);
            }
            min = std::min(min, v);
            max = std::max(max, v);
        }
        // The whole range is used, not a corner of it.
        EXPECT_LE(min, c.lo + (c.hi - c.lo) * 0.01) << "Rnd(" << c.a << ", " << c.b << ")";
        // The margin is one hundredth of the range: for 0 to 256 the largest of the 4000 draws
        // must reach at least 253.44.
        EXPECT_GE(max, c.hi - (c.hi - c.lo) * 0.01) << "Rnd(" << c.a << ", " << c.b << ")";
    }
    double v = Rnd();
    EXPECT_TRUE(v >= 0 && v < 1);
}

TEST(Random, SameSeedSameSequence) {
    SeedRnd(1234);
    EXPECT_EQ(RndSeed(), 1234u);
    std::vector<double> first;
    // Rnd and Rand are mixed in one sum, so the replay covers both. C++ does not fix which of the
    // two calls runs first, so keep this expression and the one in the second loop the same.
    for (int i = 0; i < 5; ++i) first.push_back(Rnd(0, 100) + Rand(1, 1000));
    SeedRnd(1234);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Rnd(0, 100) + Rand(1, 1000), first[i]);
}

TEST(DebugStop, WithoutDebuggerItReturnsAndTrapsAreHarmless) {
    // With a debugger attached the stop would hold up the run, so the test ends here instead of
    // reaching DebugStop.
    ASSERT_FALSE(DebuggerAttached()) << "run this test without a debugger";
    DebugStop();
    // The default action of SIGTRAP ends the process, so getting past this line shows that the
    // signal is handled or ignored by now.
    std::raise(SIGTRAP); // a stray trap after the stop must not end the program
    SUCCEED();
}

// Gives a test an empty directory named after its process and itself, and removes it afterwards.
// Process ids are reused, so SetUp also deletes what an earlier run may have left under the same
// name.
class Files : public ::testing::Test {
  protected:
    void SetUp() override {
        // Tests run as parallel processes: each gets a directory of its own.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("lumo_platform_files_" + std::to_string(::getpid()) + "_" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const char* name) const { return (dir_ / name).string(); }
    std::filesystem::path dir_;
};

TEST_F(Files, TextRoundTripsByteForByte) {
    const char raw[] = "line one\r\nline two\n\xE9\xFF\0end";
    // The text contains a zero byte, so its length is passed along; built from the pointer alone,
    // the string would end before "end". sizeof also counts the literal's terminator, hence the -
    // 1.
    const std::string text(raw, sizeof raw - 1);
    ASSERT_TRUE(SaveText(text, Path("a.txt")));
    EXPECT_EQ(LoadText(Path("a.txt")), text);
    ASSERT_TRUE(SaveText("short", Path("a.txt"))); // replaces, does not append
    EXPECT_EQ(LoadText(Path("a.txt")), "short");
    ASSERT_TRUE(SaveText("", Path("empty.txt")));
    // An empty file gives an empty string, which callers can tell from the nullopt of a failed
    // read.
    EXPECT_EQ(LoadText(Path("empty.txt")), "");
}

TEST_F(Files, MissingOrUnwritablePathsFail) {
    EXPECT_EQ(LoadText(Path("missing.txt")), std::nullopt);
    EXPECT_EQ(LoadText(dir_.string()), std::nullopt); // a directory is no text file
    // SaveText does not create missing parent directories.
    EXPECT_FALSE(SaveText("x", Path("no/such/dir/file.txt")));
    EXPECT_EQ(OpenFile(Path("missing.txt")), nullptr);
    EXPECT_EQ(OpenFile(Path("missing.txt"), false, false), nullptr);
}

TEST_F(Files, StreamsReadWhatWasWritten) {
    {
        // The inner block destroys the writer before the file is opened for reading.
        auto out = WriteFile(Path("s.txt"));
        ASSERT_NE(out, nullptr);
        EXPECT_TRUE(out->WriteLine("first"));
        EXPECT_TRUE(out->WriteString("second\r\nthird"));
    }
    auto in = OpenStream(Path("s.txt"));
    ASSERT_NE(in, nullptr);
    // "first" and its newline take 6 bytes, "second" with CR and LF takes 8, and "third" has no
    // line end and takes 5. WriteLine thus ends a line with a single byte.
    EXPECT_EQ(in->Size(), 6 + 8 + 5);
    EXPECT_EQ(in->ReadLine(), "first");
    // ReadLine drops the CR as well as the LF.
    EXPECT_EQ(in->ReadLine(), "second");
    EXPECT_FALSE(in->Eof());
    // A last line without a line end is still returned whole, and reading it brings the stream to
    // its end.
    EXPECT_EQ(in->ReadLine(), "third");
    EXPECT_TRUE(in->Eof());
    EXPECT_EQ(in->ReadByte(), -1);
    // Seeking back leaves the end-of-file state; offset 1 is the second letter of "first".
    EXPECT_TRUE(in->Seek(1));
    EXPECT_EQ(in->ReadByte(), 'i');
    in->Close();
    // A closed stream answers as one at its end, so a loop that runs until Eof stops.
    EXPECT_TRUE(in->Eof());
    EXPECT_EQ(in->ReadLine(), "");
}

TEST(CurrentDir, IsTheWorkingDirectoryWithoutTrailingSlash) {
    std::string dir = CurrentDir();
    EXPECT_EQ(std::filesystem::path(dir), std::filesystem::current_path());
    // Calling back() on an empty string is undefined, so this has to end the test before the next
    // line.
    ASSERT_FALSE(dir.empty());
    EXPECT_TRUE(dir == "/" || dir.back() != '/');
}

} // namespace
} // namespace lumo::platform
