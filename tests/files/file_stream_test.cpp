// FileStream reads and writes, the open rules and their messages, and resource path resolution.
#include "core/file_stream.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace lumo;

namespace {

// Gives each test an empty directory of its own and a cleared resource_directory, so that opens,
// reads and path lookups start from a known state. Write plants input files there, and Read
// fetches raw bytes back through the standard library, so what FileStream wrote is not judged by
// FileStream itself. Opening a resource changes the global resource_directory, which is why it is
// cleared both before and after a test. Tests of error lines wrap the call in gtest's stdout
// capture and compare the whole text.
class FileStreamTest : public ::testing::Test {
  protected:
    fs::path dir;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep test processes that run side by side out of each
        // other's files.
        dir = fs::temp_directory_path() / ("lumo_files_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        resource_directory.clear();
    }
    void TearDown() override {
        fs::remove_all(dir);
        resource_directory.clear();
    }

    // The name may hold subdirectories, which are created on the way. Binary mode keeps CR and LF
    // as given. The ofstream is a temporary, so the file is closed before the path is returned,
    // and writing the same name again replaces the old content, which the table loops rely on.
    std::string Write(const std::string& name, const std::string& bytes) {
        fs::path p = dir / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return p.string();
    }
    std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

// Keeps the low eight bits of each value, zero bytes included, which a plain string literal would
// lose: Bytes({3, 0, 0, 0}) is four bytes long.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}

// A line end is one CR or LF plus one more CR or LF if it follows directly, in whatever
// combination. So "a\n\nb" holds one break, while in "a\n\n\nb" the third LF is left over and ends
// an empty line.
TEST_F(FileStreamTest, ReadLineSplitsAtEveryKindOfLineEnd) {
    struct Case {
        const char* what;
        std::string content;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"no final end", "ab", {"ab"}},
        {"LF", "a\nb\n", {"a", "b"}},
        {"CR", "a\rb\r", {"a", "b"}},
        {"CR LF", "a\r\nb", {"a", "b"}},
        {"LF CR", "a\n\rb", {"a", "b"}},
        {"doubled LF skips the empty line", "a\n\nb", {"a", "b"}},
        {"doubled CR skips the empty line", "a\r\rb", {"a", "b"}},
        {"CR LF twice keeps one empty line", "a\r\n\r\nb", {"a", "", "b"}},
        {"three LF keep one empty line", "a\n\n\nb", {"a", "", "b"}},
        {"NUL dropped", std::string("a\0b\nc", 5), {"ab", "c"}},
        {"end right after CR", "a\r", {"a"}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileStream* f = OpenDocumentFile(Write("lines.txt", c.content));
        ASSERT_NE(f, nullptr);
        // The limit of 10 stops a reader that never reports the end; the longest case expects
        // three lines. For the empty file Eof must be true before the first read, or an extra
        // empty line would be collected.
        std::vector<std::string> got;
        while (!f->Eof() && got.size() < 10) got.push_back(f->ReadLine());
        EXPECT_EQ(got, c.lines);
        EXPECT_EQ(f->ReadLine(), "") << "reading at the end gives an empty line";
        f->CloseFile();
    }
}

TEST_F(FileStreamTest, ValuesRoundTripLittleEndian) {
    std::string path = (dir / "values.bin").string();
    FileStream* w = CreateDocumentFile(path);
    ASSERT_NE(w, nullptr);
    w->WriteByte(0x1ff); // only the low byte is written
    w->WriteShort(0xfffe);
    w->WriteInt(0x01020304);
    w->WriteInt(-5);
    w->WriteLong(-0x123456789aLL);
    w->WriteFloat(-2.5f);
    w->WriteString("hi");
    w->WriteLine("ok");
    w->CloseFile();

    std::string raw = Read(path);
    // WriteString adds neither a length nor a terminator, so "hi" takes 2 bytes, and WriteLine
    // adds CR LF, so "ok" takes 4. The total is 29.
    ASSERT_EQ(raw.size(), 1u + 2 + 4 + 4 + 8 + 4 + 2 + 4);
    // 0xff is the low byte of 0x1ff, then 0xfffe as fe ff, then 0x01020304 with its lowest byte
    // first.
    EXPECT_EQ(raw.substr(0, 7), Bytes({0xff, 0xfe, 0xff, 0x04, 0x03, 0x02, 0x01}));
    EXPECT_EQ(raw.substr(raw.size() - 6), "hiok\r\n");

    FileStream* r = OpenDocumentFile(path);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->ReadByte(), 255);
    EXPECT_EQ(r->ReadShort(), 0xfffe) << "shorts are unsigned";
    EXPECT_EQ(r->ReadInt(), 0x01020304);
    EXPECT_EQ(r->ReadInt(), -5);
    EXPECT_EQ(r->ReadLong(), -0x123456789aLL);
    EXPECT_EQ(r->ReadFloat(), -2.5f);
    // 1 + 2 + 4 + 4 + 8 + 4 bytes read so far, which is where "hi" begins.
    EXPECT_EQ(r->FilePos(), 23);
    // Nothing separates "hi" from "ok" in the file, so they come back as one line, and the CR LF
    // is consumed with it.
    EXPECT_EQ(r->ReadLine(), "hiok");
    EXPECT_EQ(r->Eof(), 1);
    // Offset 3 is past the byte and the short, at the first int. Seeking back must also undo the
    // end state reached above.
    r->SeekFile(3);
    EXPECT_EQ(r->Eof(), 0);
    EXPECT_EQ(r->FilePos(), 3) << "Eof leaves the position where it was";
    EXPECT_EQ(r->ReadInt(), 0x01020304);
    r->CloseFile();
}

// ReadString expects a four-byte little-endian length and then that many bytes. WriteString writes
// no such length, so the contents are built by hand.
TEST_F(FileStreamTest, ReadStringTakesItsLengthFromTheFileButNeverPastIt) {
    struct Case {
        const char* what;
        std::string content;
        std::string want;
    };
    // A length that cannot be met gives an empty string, not the bytes that are there: 4 with
    // "abc" behind it yields "". The four 0xff bytes read as -1, and ff ff ff 7f as 2147483647,
    // which must not be believed just because it is positive.
    const Case cases[] = {
        {"length then bytes", Bytes({3, 0, 0, 0}) + "abcd", "abc"},
        {"zero length", Bytes({0, 0, 0, 0}) + "x", ""},
        {"negative length", Bytes({0xff, 0xff, 0xff, 0xff}) + "abc", ""},
        {"length past the end", Bytes({4, 0, 0, 0}) + "abc", ""},
        {"huge length", Bytes({0xff, 0xff, 0xff, 0x7f}) + "abc", ""},
        {"length cut short", Bytes({3, 0}), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileStream* f = OpenDocumentFile(Write("s.bin", c.content));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->ReadString(), c.want);
        f->CloseFile();
    }
}

TEST_F(FileStreamTest, ShortReadsGiveZero) {
    FileStream* f = OpenDocumentFile(Write("short.bin", Bytes({0x11, 0x22, 0x33})));
    ASSERT_NE(f, nullptr);
    // Takes 0x11 and 0x22, leaving 0x33. The int that follows needs four bytes, so it gives 0 and
    // not 0x33, and the stream then counts as ended.
    EXPECT_EQ(f->ReadShort(), 0x2211);
    EXPECT_EQ(f->ReadInt(), 0) << "one byte left";
    EXPECT_EQ(f->Eof(), 1);
    EXPECT_EQ(f->ReadByte(), 0);
    EXPECT_EQ(f->ReadLong(), 0);
    EXPECT_EQ(f->ReadFloat(), 0.0f);
    f->CloseFile();
}

TEST_F(FileStreamTest, AReadErrorCountsAsTheEnd) {
    // Every read of a stream opened for writing fails, as a failing disk would.
    FileStream* f = CreateDocumentFile((dir / "written.txt").string());
    ASSERT_NE(f, nullptr);
    f->WriteLine("abc");
    // Back at the start there is text ahead, so the end reported next comes from the failing read
    // and not from the position.
    f->SeekFile(0);
    EXPECT_EQ(f->Eof(), 1) << "a reader looping until the end stops at once";
    EXPECT_EQ(f->ReadLine(), "");
    EXPECT_EQ(f->ReadInt(), 0);
    EXPECT_EQ(f->ReadString(), "");
    f->CloseFile();
}

TEST_F(FileStreamTest, FailedOpensPrintTheirLine) {
    std::string missing = (dir / "missing.b3d").string();
    struct Case {
        const char* what;
        FileStream* (*open)(const std::string&);
        std::string name;
        std::string printed;
    };
    const Case cases[] = {
        {"document", OpenDocumentFile, missing, "Error: Can't Find Document File '" + missing + "'\n"},
        {"directory is no document", OpenDocumentFile, dir.string(),
         "Error: Can't Find Document File '" + dir.string() + "'\n"},
        {"resource", OpenResourceFile, missing, "Error: Cannot Find Resource File: " + missing + "\n"},
        {"empty resource name", OpenResourceFile, "",
         "Error: No Filename: \nError: Cannot Find Resource File: \n"},
        {"write into a missing directory", CreateDocumentFile, (dir / "no" / "x.txt").string(),
         "Error: Can't Write File '" + (dir / "no" / "x.txt").string() + "'\n"},
        {"write over a directory", CreateDocumentFile, dir.string(),
         "Error: Can't Write File '" + dir.string() + "'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::testing::internal::CaptureStdout();
        // The capture is collected before the next round starts one, because gtest allows a single
        // stdout capture at a time.
        FileStream* f = c.open(c.name);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.printed);
        EXPECT_EQ(f, nullptr);
    }
}

TEST_F(FileStreamTest, ResourceFileRemembersItsDirectoryWithForwardSlashes) {
    std::string model = Write("models/house/house.b3d", "B3D");
    std::string back = dir.string() + "\\models\\house\\house.b3d";
    FileStream* f = OpenResourceFile(back);
    ASSERT_NE(f, nullptr);
    f->CloseFile();
    // The directory is the part before the last slash, without that slash.
    EXPECT_EQ(resource_directory, (dir / "models/house").string());

    // Remembered before the open, so also when it fails.
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(OpenResourceFile(dir.string() + "\\gone\\x.b3d"), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Error: Cannot Find Resource File: " + dir.string() + "/gone/x.b3d\n");
    EXPECT_EQ(resource_directory, dir.string() + "/gone");

    // A bare name leaves it alone.
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(OpenResourceFile("nowhere.b3d"), nullptr);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(resource_directory, dir.string() + "/gone");
}

// The name is tried first with its backslashes turned into slashes, then its last part alone in
// resource_directory. For "textures\wall.png" that means "textures/wall.png", then house +
// "/wall.png". Each failed try prints one line, and an empty result means not found.
TEST_F(FileStreamTest, ResolveTriesTheNameThenTheResourceDirectory) {
    std::string wall = Write("models/house/wall.png", "png");
    std::string direct = Write("textures/door.png", "png");
    std::string house = (dir / "models/house").string();
    struct Case {
        const char* what;
        std::string res_dir;
        std::string name;
        std::string want;
        std::string printed;
    };
    const Case cases[] = {
        {"opens as given", "", direct, direct, ""},
        {"backslashes become slashes", "", dir.string() + "\\textures\\door.png", direct, ""},
        {"found in the resource directory", house, "textures\\wall.png", wall,
         "Error: Can't Find Document File 'textures/wall.png'\n"},
        {"found nowhere", house, "textures/roof.png", "",
         "Error: Can't Find Document File 'textures/roof.png'\n"
         "Error: Can't Find Document File '" +
             house + "/roof.png'\n"},
        {"no resource directory: bare name tried", "", "textures/wall.png", "",
         "Error: Can't Find Document File 'textures/wall.png'\n"
         "Error: Can't Find Document File 'wall.png'\n"},
        {"empty name never opens the directory", house, "", "",
         "Error: Can't Find Document File ''\n"
         "Error: Can't Find Document File '" +
             house + "/'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set for each case, since the global would otherwise carry over from the one before.
        resource_directory = c.res_dir;
        ::testing::internal::CaptureStdout();
        std::string got = ResolveResourcePath(c.name);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.printed);
        EXPECT_EQ(got, c.want);
    }
}

// The fixture files need a case-sensitive file system: elsewhere Exact.png and exact.png would be
// one file, and the case with two candidates could not arise.
TEST_F(FileStreamTest, TexturesFallBackToTheOneFileThatMatchesIgnoringCase) {
    const std::string lower = Write("models/test.png", "png");
    const std::string exact = Write("models/Exact.png", "png");
    Write("models/exact.png", "png"); // the exact name is taken even beside another spelling
    Write("models/Image1.jpg", "jpg");
    Write("models/IMAGE1.jpg", "jpg");
    fs::create_directories(dir / "models/Folder.png"); // not a file
    const std::string models = (dir / "models").string();
    struct Case {
        const char* what;
        std::string res_dir;
        std::string name;
        std::string want;
    };
    // IMAGE1.JPG matches both Image1.jpg and IMAGE1.jpg when case is ignored and neither exactly,
    // so the answer is empty. In the first case the folder comes from the name itself, as
    // resource_directory is empty.
    const Case cases[] = {
        {"in the named folder", "", models + "/TEST.PNG", lower},
        {"in the resource directory", models, "textures\\Test.Png", lower},
        {"the exact name first", "", exact, exact},
        {"two candidates: no guess", models, "IMAGE1.JPG", ""},
        {"a folder is no candidate", models, "folder.PNG", ""},
        {"no candidate", models, "roof.png", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resource_directory = c.res_dir;
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(ResolveTexturePath(c.name), c.want);
        ::testing::internal::GetCapturedStdout();
    }
    // Other resources keep the exact name.
    resource_directory = models;
    ::testing::internal::CaptureStdout();
    // test.png lies in that directory, yet the different spelling is not accepted here.
    EXPECT_EQ(ResolveResourcePath("TEST.PNG"), "");
    ::testing::internal::GetCapturedStdout();
}

} // namespace
