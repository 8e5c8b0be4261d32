#include "core/project/TavirelXmlMngr.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "core/model/infoCommonDecorator.h"
#include "core/model/readBudget.h"
#include "core/project/XmlNodes.h"
#include "tests/core/project/FakeProjectXmlEngine.h"
#include "tests/core/project/sampleSong.h"
#include "tests/core/project/xmlText.h"

namespace {

namespace fs = std::filesystem;

std::vector<char> readChars(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeText(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class TavirelXmlMngrTest : public testing::Test {
 protected:
  void SetUp() override {
    dir =
        fs::temp_directory_path() / ("tavirelXml_" + std::to_string(getpid()) + "_" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    source.song = makeSampleSong();
    source.env = {0, 0, 1, 1};
  }
  void TearDown() override { fs::remove_all(dir); }

  // Nothing but the target may be left in the folder: no temporary files.
  void expectOnlyFiles(std::initializer_list<fs::path> names) {
    std::vector<fs::path> present;
    for (const auto& entry : fs::directory_iterator(dir))
      present.push_back(entry.path().filename());
    std::sort(present.begin(), present.end());
    std::vector<fs::path> expected(names);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(present, expected);
  }

  fs::path dir;
  FakeProjectXmlEngine source;
};

// Both forms must restore the project, and the compressed one must inflate to
// exactly the plain file's bytes.
TEST_F(TavirelXmlMngrTest, PlainAndCompressedProjectsSaveAndOpenAgain) {
  const fs::path plain = dir / "song.xml";
  const fs::path compressed = dir / "song.tvpl";
  TavirelXmlMngr saver(source);
  ASSERT_EQ(saver.saveXml(plain.wstring()), kOk);
  ASSERT_EQ(saver.savePrj(compressed.wstring()), kOk);
  expectOnlyFiles({"song.xml", "song.tvpl"});

  const std::vector<char> plainBytes = readChars(plain);
  EXPECT_EQ(std::string(plainBytes.begin(), plainBytes.end()), xmltext::projectTextOf(source));
  const std::vector<char> packed = readChars(compressed);
  ASSERT_GE(packed.size(), 2u);
  // A zlib header (deflate, 32 KiB window, valid check bits) of the fast level.
  EXPECT_EQ(static_cast<u8>(packed[0]), 0x78);
  EXPECT_EQ(static_cast<u8>(packed[1]), 0x5E);
  std::string inflated;
  ASSERT_EQ(infoCommonDecorator::decompress_string(packed, inflated), 0);
  EXPECT_EQ(inflated, std::string(plainBytes.begin(), plainBytes.end()));

  for (const fs::path& file : {plain, compressed}) {
    FakeProjectXmlEngine target;
    TavirelXmlMngr opener(target);
    const Result r =
        file == plain ? opener.openXml(file.wstring()) : opener.openPrj(file.wstring());
    ASSERT_EQ(r, kOk) << file;
    EXPECT_EQ(target.song.getTrkSize(), 16);
    EXPECT_EQ(xmltext::projectTextOf(target), xmltext::projectTextOf(source)) << file;
  }
}

// Reading the environment must not read the project, and a project without one
// leaves the caller's environment alone.
TEST_F(TavirelXmlMngrTest, ReadsOnlyTheStyleEnvironment) {
  const fs::path plain = dir / "env.xml";
  const fs::path compressed = dir / "env.tvpl";
  TavirelXmlMngr saver(source);
  ASSERT_EQ(saver.saveXml(plain.wstring()), kOk);
  ASSERT_EQ(saver.savePrj(compressed.wstring()), kOk);
  FakeProjectXmlEngine reader;
  TavirelXmlMngr opener(reader);
  styleEnvPrm env;
  ASSERT_EQ(opener.openPrjOnlyStyleEnv(compressed.wstring(), env), kOk);
  EXPECT_EQ(env.QlfVersion, 0);
  EXPECT_EQ(env.VariCount, 0);
  EXPECT_EQ(reader.parseCalls, 0);
  EXPECT_EQ(reader.song.getTrkSize(), 0);

  writeText(plain, "<TavirelProject>\n  <Ver>V1_2_0_001</Ver>\n</TavirelProject>\n");
  styleEnvPrm unchanged;
  ASSERT_EQ(opener.openXmlOnlyStyleEnv(plain.wstring(), unchanged), kOk);
  EXPECT_EQ(unchanged.QlfVersion, 1);
  EXPECT_EQ(unchanged.VariCount, 1);
}

// An element text the engine would refuse, a song past the song-file size, is refused while
// the file is read, in both forms and for the environment alone too: the open that read the
// whole text and its node list first took hundreds of megabytes for a large song.
TEST_F(TavirelXmlMngrTest, ALineItsEngineLimitsIsRefusedWhileTheFileIsRead) {
  const std::string text = "<TavirelProject>\n  <Big>" + std::string(100000, 'A') +
                           "</Big>\n  <StyleEnvPrm>\n  </StyleEnvPrm>\n</TavirelProject>\n";
  const fs::path plain = dir / "big.xml";
  const fs::path compressed = dir / "big.tvpl";
  writeText(plain, text);
  std::vector<char> packed;
  ASSERT_EQ(infoCommonDecorator::compress_string(text, packed), 0);
  writeText(compressed, std::string(packed.begin(), packed.end()));

  FakeProjectXmlEngine target;
  target.limitedElement = "Big";
  target.limit = {.length = 1000, .refusal = failStep(3)};
  TavirelXmlMngr opener(target);
  const Result refused = TavirelXmlMngr::engineRejection(failStep(3));
  styleEnvPrm env;
  EXPECT_EQ(opener.openXml(plain.wstring()), refused);
  EXPECT_EQ(opener.openPrj(compressed.wstring()), refused);
  EXPECT_EQ(opener.openXmlOnlyStyleEnv(plain.wstring(), env), refused);
  EXPECT_EQ(opener.openPrjOnlyStyleEnv(compressed.wstring(), env), refused);
  EXPECT_EQ(target.parseCalls, 0);

  target.limit.length = 100000;
  EXPECT_EQ(opener.openPrj(compressed.wstring()), kOk) << "a line at the limit is taken";
}

// A writer's line without its end runs on into the next one: the text line an open reads is
// both together. The save's check has to read that next line too, or a text line past its
// element's limit is written, and the file never opens.
TEST_F(TavirelXmlMngrTest, ASaveChecksATextLineThatRunsOnIntoTheNextWrittenLine) {
  source.limitedElement = "Big";
  source.limit = {.length = 1000, .refusal = failStep(3)};
  TavirelXmlMngr saver(source);
  const fs::path plain = dir / "split.xml";
  const fs::path compressed = dir / "split.tvpl";
  for (const size_t half : {size_t{500}, size_t{501}}) {
    SCOPED_TRACE(half);
    source.extraLines = {{"  <Big>" + std::string(half, 'a'), 1},
                         {std::string(half, 'b') + "</Big>\n", 1}};
    const bool fits = 2 * half <= source.limit.length;
    const Result expected = fits ? kOk : TavirelXmlMngr::saveRefusal(failStep(3));
    EXPECT_EQ(saver.saveXml(plain.wstring()), expected);
    EXPECT_EQ(saver.savePrj(compressed.wstring()), expected);
    if (!fits) {
      expectOnlyFiles({});
      continue;
    }
    FakeProjectXmlEngine target;
    target.limitedElement = source.limitedElement;
    target.limit = source.limit;
    TavirelXmlMngr opener(target);
    EXPECT_EQ(opener.openXml(plain.wstring()), kOk);
    EXPECT_EQ(opener.openPrj(compressed.wstring()), kOk);
    fs::remove(plain);
    fs::remove(compressed);
  }
}

// Wide paths reach the disk as UTF-8.
TEST_F(TavirelXmlMngrTest, FindsANonAsciiPathThroughItsUtf8Form) {
  const std::wstring name = L"Lied \u00e4\u00f6 \u266b \U0001F3B9.tvpl";
  const std::string utf8Name = "Lied \xC3\xA4\xC3\xB6 \xE2\x99\xAB \xF0\x9F\x8E\xB9.tvpl";
  const std::wstring path = dir.wstring() + L"/" + name;
  TavirelXmlMngr saver(source);
  ASSERT_EQ(saver.savePrj(path), kOk);
  EXPECT_TRUE(fs::exists(dir / utf8Name));
  FakeProjectXmlEngine target;
  TavirelXmlMngr opener(target);
  EXPECT_EQ(opener.openPrj(path), kOk);
  EXPECT_EQ(target.song.getTrkSize(), 16);
}

struct OpenFailure {
  const char* name;
  std::string content;  // empty: the file does not exist
  bool compressed;
  Result code;
};

class OpenFailures : public TavirelXmlMngrTest, public testing::WithParamInterface<OpenFailure> {};

// A damaged, truncated or foreign compressed file used to open as an empty or
// shortened project; it now fails at the read.
TEST_P(OpenFailures, FailsAtTheStepOfTheRead) {
  const OpenFailure& c = GetParam();
  const fs::path path = dir / "project";
  if (!c.content.empty() || std::string(c.name) == "empty") writeText(path, c.content);
  FakeProjectXmlEngine target;
  TavirelXmlMngr opener(target);
  const Result r = c.compressed ? opener.openPrj(path.wstring()) : opener.openXml(path.wstring());
  EXPECT_EQ(r, c.code);
  EXPECT_EQ(target.parseCalls, 0);
}

// Built while the test parameters are made, so without assertions.
std::string compressedSample() {
  FakeProjectXmlEngine engine;
  engine.song = makeSampleSong();
  std::vector<std::string> lines;
  engine.convToXml(false, lines);
  std::string text;
  for (const std::string& line : lines) text += line;
  std::vector<char> bytes;
  infoCommonDecorator::compress_string(text, bytes);
  return std::string(bytes.begin(), bytes.end());
}

std::string damaged(std::string bytes) {
  bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x55);
  return bytes;
}

// The node list's code is widened with its sign before it is nested.
constexpr Result kNodeListCode = 0x80000004 | (0xFFFFFFFF80000003ULL << 4);

INSTANTIATE_TEST_SUITE_P(
    Files, OpenFailures,
    testing::Values(
        OpenFailure{"missing", "", false, 0x80000001},
        OpenFailure{"missingCompressed", "", true, 0x80000001},
        OpenFailure{"empty", "", true, 0x80000002},
        // A file of another form is refused for the form its first bytes show.
        OpenFailure{"plainAsCompressed", "<TavirelProject>\n</TavirelProject>\n", true,
                    TavirelXmlMngr::otherFormRefusal(ProjectFileForm::kPlain)},
        OpenFailure{"compressedAsPlain", compressedSample(), false,
                    TavirelXmlMngr::otherFormRefusal(ProjectFileForm::kCompressed)},
        OpenFailure{"olderAsCompressed", "CLVTT006", true,
                    TavirelXmlMngr::otherFormRefusal(ProjectFileForm::kOlderBinary)},
        OpenFailure{"markedPlainAsCompressed", "\xEF\xBB\xBF\n <TavirelProject>\n", true,
                    TavirelXmlMngr::otherFormRefusal(ProjectFileForm::kPlain)},
        OpenFailure{"olderAsPlain", "CLVTT006", false,
                    TavirelXmlMngr::otherFormRefusal(ProjectFileForm::kOlderBinary)},
        // A song's bytes inflate to nothing, and read as a project without a root.
        OpenFailure{"songAsCompressed", std::string("MThd\0\0\0\6\0\0", 10), true,
                    TavirelXmlMngr::otherFormRefusal(ProjectFileForm::kSong)},
        OpenFailure{"songAsPlain", std::string("MThd\0\0\0\6\0\0", 10), false,
                    TavirelXmlMngr::otherFormRefusal(ProjectFileForm::kSong)},
        // Bytes of no form are read as the reader's, and fail as that reading does.
        OpenFailure{"textAsCompressed", "hello world", true, 0x80000003},
        OpenFailure{"truncated", compressedSample().substr(0, 200), true, 0x80000003},
        OpenFailure{"damaged", damaged(compressedSample()), true, 0x80000003},
        OpenFailure{"trailingBytes", compressedSample() + "trailer", true, 0x80000003},
        OpenFailure{"unclosed", "<TavirelProject>\n  <smfInfo>\n", false, kNodeListCode},
        // A plain text cut right after a closing tag forms a node list.
        OpenFailure{"cutAfterAClosingTag", "<TavirelProject>\n  <smfInfo>\n  </smfInfo>\n", false,
                    0x80000003}),
    [](const testing::TestParamInfo<OpenFailure>& info) { return info.param.name; });

// The engine's code comes back nested under step 5.
TEST_F(TavirelXmlMngrTest, ReportsTheEnginesRejection) {
  const fs::path path = dir / "song.xml";
  TavirelXmlMngr saver(source);
  ASSERT_EQ(saver.saveXml(path.wstring()), kOk);
  FakeProjectXmlEngine target;
  target.parseFailure = failStep(7, failStep(2));
  TavirelXmlMngr opener(target);
  EXPECT_EQ(opener.openXml(path.wstring()), failStep(5, failStep(7, failStep(2))));
}

// Either form is held to its bound before anything is read: plain text to the bound of
// inflated text, a compressed file to the longest stream zlib makes of such a text (it was
// read whole up to 2 GiB, only to fail at its first bytes). A sparse file makes the length
// without the disk space.
TEST_F(TavirelXmlMngrTest, FilesPastTheirFormsBoundAreRefusedUnread) {
  const struct {
    const char* name;
    bool compressed;
    uintmax_t length;
  } cases[] = {
      {"huge.xml", false, infoCommonDecorator::kMaxInflatedSize + 1},
      {"huge.tvpl", true, compressBound(infoCommonDecorator::kMaxInflatedSize) + 1},
  };
  for (const auto& c : cases) {
    const fs::path path = dir / c.name;
    writeText(path, c.compressed ? compressedSample() : "<TavirelProject>\n");
    fs::resize_file(path, c.length);
    FakeProjectXmlEngine target;
    TavirelXmlMngr opener(target);
    const std::wstring name = path.wstring();
    EXPECT_EQ(c.compressed ? opener.openPrj(name) : opener.openXml(name), 0x80000002u) << c.name;
    EXPECT_EQ(target.parseCalls, 0) << c.name;
  }
}

// A stream of a project's first line and then line ends, `size` bytes in all once inflated,
// built without holding them in memory.
std::vector<char> lineEndsStream(size_t size) {
  z_stream stream{};
  EXPECT_EQ(deflateInit(&stream, Z_BEST_SPEED), Z_OK);
  const std::string first = "<TavirelProject>\n";
  std::string ends(size_t{1} << 20, '\n');
  std::vector<char> out;
  std::vector<unsigned char> chunk(size_t{1} << 16);
  size_t left = size - first.size();
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(first.data()));
  stream.avail_in = static_cast<uInt>(first.size());
  int result = Z_OK;
  while (result != Z_STREAM_END) {
    if (stream.avail_in == 0 && left != 0) {
      const size_t slice = std::min(left, ends.size());
      stream.next_in = reinterpret_cast<Bytef*>(ends.data());
      stream.avail_in = static_cast<uInt>(slice);
      left -= slice;
    }
    stream.next_out = chunk.data();
    stream.avail_out = static_cast<uInt>(chunk.size());
    result = deflate(&stream, left == 0 && stream.avail_in == 0 ? Z_FINISH : Z_NO_FLUSH);
    out.insert(out.end(), chunk.begin(), chunk.begin() + (chunk.size() - stream.avail_out));
  }
  deflateEnd(&stream);
  return out;
}

// A small file that inflates past what an open takes is refused as a file of that length is:
// it was told as a stream that does not inflate.
TEST_F(TavirelXmlMngrTest, AStreamInflatingPastTheBoundIsRefusedForItsLength) {
  const fs::path path = dir / "bomb.tvpl";
  const std::vector<char> bytes = lineEndsStream(infoCommonDecorator::kMaxInflatedSize + 1);
  writeText(path, std::string(bytes.begin(), bytes.end()));
  FakeProjectXmlEngine target;
  TavirelXmlMngr opener(target);
  EXPECT_EQ(opener.openPrj(path.wstring()), 0x80000002u);
  EXPECT_EQ(target.parseCalls, 0);
}

struct FailedOpenCase {
  const char* name;
  bool compressed;
  std::string (*file)(const std::string& goodText);
};

class FailedOpens : public TavirelXmlMngrTest,
                    public testing::WithParamInterface<FailedOpenCase> {};

// Whatever fails, the project opened before must save to the same bytes again.
TEST_P(FailedOpens, LeaveTheOpenProjectAsItWas) {
  const FailedOpenCase& c = GetParam();
  const fs::path good = dir / "good";
  TavirelXmlMngr saver(source);
  ASSERT_EQ(c.compressed ? saver.savePrj(good.wstring()) : saver.saveXml(good.wstring()), kOk);
  FakeProjectXmlEngine engine;
  TavirelXmlMngr project(engine);
  ASSERT_EQ(c.compressed ? project.openPrj(good.wstring()) : project.openXml(good.wstring()), kOk);
  const std::string before = xmltext::projectTextOf(engine);

  const std::vector<char> goodBytes = readChars(good);
  const std::string goodText =
      c.compressed ? std::string() : std::string(goodBytes.begin(), goodBytes.end());
  const fs::path bad = dir / "bad";
  writeText(bad, c.compressed ? std::string(goodBytes.begin(), goodBytes.end()) + c.file("")
                              : c.file(goodText));
  EXPECT_NE(c.compressed ? project.openPrj(bad.wstring()) : project.openXml(bad.wstring()), kOk);
  EXPECT_TRUE(xmltext::projectTextOf(engine) == before) << "the open project changed";
}

INSTANTIATE_TEST_SUITE_P(
    Files, FailedOpens,
    testing::Values(FailedOpenCase{"compressedWithTrailer", true,
                                   [](const std::string&) { return std::string("trailer"); }},
                    FailedOpenCase{"plainCutInATag", false,
                                   [](const std::string& text) {
                                     // Inside a tag name halfway through the tracks.
                                     return text.substr(0, text.find("<trkInfo no=\"3\"") + 4);
                                   }},
                    // The song's records read, then a track record the project may not hold.
                    FailedOpenCase{"plainWithATrackPastSixteen", false,
                                   [](const std::string& text) {
                                     std::string damaged = text;
                                     const size_t at = damaged.rfind("</smfInfo>");
                                     damaged.insert(
                                         at, "<trkInfo no=\"99\">\n<role>1</role>\n</trkInfo>\n");
                                     return damaged;
                                   }}),
    [](const testing::TestParamInfo<FailedOpenCase>& info) { return info.param.name; });

// A failed save used to truncate the previous file before anything was written.
TEST_F(TavirelXmlMngrTest, FailedSaveKeepsThePreviousFile) {
  const fs::path plain = dir / "keep.xml";
  const fs::path compressed = dir / "keep.tvpl";
  writeText(plain, "previous plain");
  writeText(compressed, "previous packed");
  source.writeFailure = failStep(4, failStep(2));
  TavirelXmlMngr saver(source);
  EXPECT_EQ(saver.saveXml(plain.wstring()), failStep(2, failStep(4, failStep(2))));
  EXPECT_EQ(saver.savePrj(compressed.wstring()), failStep(2, failStep(4, failStep(2))));
  const std::vector<char> plainBytes = readChars(plain);
  const std::vector<char> packedBytes = readChars(compressed);
  EXPECT_EQ(std::string(plainBytes.begin(), plainBytes.end()), "previous plain");
  EXPECT_EQ(std::string(packedBytes.begin(), packedBytes.end()), "previous packed");
  expectOnlyFiles({"keep.xml", "keep.tvpl"});
}

// A longer previous file must not leave its tail, and its permissions stay.
TEST_F(TavirelXmlMngrTest, ReplacesThePreviousFileWhole) {
  const fs::path plain = dir / "over.xml";
  writeText(plain, std::string(100000, 'z'));
  fs::permissions(plain, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  TavirelXmlMngr saver(source);
  ASSERT_EQ(saver.saveXml(plain.wstring()), kOk);
  const std::vector<char> bytes = readChars(plain);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), xmltext::projectTextOf(source));
  EXPECT_EQ(fs::status(plain).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  expectOnlyFiles({"over.xml"});
}

// Saving through a temporary file must not replace a file the user may not
// write, which opening it for writing used to refuse.
TEST_F(TavirelXmlMngrTest, RefusesToReplaceAReadOnlyFile) {
  if (geteuid() == 0) GTEST_SKIP() << "the superuser may write every file";
  const fs::path plain = dir / "locked.xml";
  writeText(plain, "locked");
  fs::permissions(plain, fs::perms::owner_read);
  TavirelXmlMngr saver(source);
  EXPECT_EQ(saver.saveXml(plain.wstring()), 0x80000001u);
  const std::vector<char> bytes = readChars(plain);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "locked");
  expectOnlyFiles({"locked.xml"});
}

// When the rename cannot happen (the target is a folder) the save fails at the
// write step and leaves no temporary file behind.
TEST_F(TavirelXmlMngrTest, FailedReplaceLeavesNoTemporaryFile) {
  fs::create_directories(dir / "taken.xml" / "inside");
  TavirelXmlMngr saver(source);
  EXPECT_EQ(saver.saveXml((dir / "taken.xml").wstring()), 0x80000003u);
  EXPECT_TRUE(fs::is_directory(dir / "taken.xml" / "inside"));
  expectOnlyFiles({"taken.xml"});
}

// Paths that cannot exist fail at step 1, leaving nothing behind.
TEST_F(TavirelXmlMngrTest, FailsToCreateWhereNoFileCanBe) {
  TavirelXmlMngr saver(source);
  EXPECT_EQ(saver.savePrj((dir / "no" / "such" / "folder.tvpl").wstring()), 0x80000001u);
  // A lone surrogate or a code point past U+10FFFF has no UTF-8 form.
  const std::wstring bad = dir.wstring() + L"/bad" + wchar_t(0xD800) + L".xml";
  EXPECT_EQ(saver.saveXml(bad), 0x80000001u);
  FakeProjectXmlEngine target;
  TavirelXmlMngr opener(target);
  EXPECT_EQ(opener.openXml(dir.wstring() + L"/x" + wchar_t(0x110000)), 0x80000001u);
  expectOnlyFiles({});
}

}  // namespace

namespace {

// What the node list of the engine's project text draws from an open's budget.
u64 treeDrawsOf(const FakeProjectXmlEngine& engine) {
  u64 draws = 0;
  EXPECT_EQ(XmlNodes::measureText(xmltext::projectTextOf(engine), draws), kOk);
  return draws;
}

// Elements nested under the project's root, opened and closed.
std::vector<std::pair<std::string, size_t>> nestedElements(size_t depth) {
  return {{"<a>\n", depth}, {"</a>\n", depth}};
}

struct SaveCheckCase {
  const char* name;
  std::function<void(FakeProjectXmlEngine&)> alter;
  bool saved;
};

void PrintTo(const SaveCheckCase& c, std::ostream* out) {
  *out << c.name;
}

class SaveCheck : public TavirelXmlMngrTest, public testing::WithParamInterface<SaveCheckCase> {};

// A save used to hold its text to the lines and the inflate bound only: a text whose node list
// or records ran past what an open reads said "saved" and never opened again.
TEST_P(SaveCheck, WritesOnlyWhatAnOpenReads) {
  const SaveCheckCase& c = GetParam();
  c.alter(source);
  TavirelXmlMngr saver(source);
  const fs::path plain = dir / "checked.xml";
  const fs::path compressed = dir / "checked.tvpl";
  const Result expected = c.saved ? kOk : TavirelXmlMngr::saveRefusal(kOk);
  EXPECT_EQ(saver.saveXml(plain.wstring()), expected);
  EXPECT_EQ(saver.savePrj(compressed.wstring()), expected);
  if (!c.saved) {
    expectOnlyFiles({});
    return;
  }
  for (const fs::path& path : {plain, compressed}) {
    FakeProjectXmlEngine target;
    TavirelXmlMngr opener(target);
    EXPECT_EQ(path == plain ? opener.openXml(path.wstring()) : opener.openPrj(path.wstring()), kOk);
  }
}

struct KeptReadingCase {
  const char* name;
  bool compressed;
  u64 pastTheBudget;
};

class KeptReading : public TavirelXmlMngrTest,
                    public testing::WithParamInterface<KeptReadingCase> {};

// An open that takes the tree its environment read kept has to leave the engine's records the
// budget the tree left them, or a project its file's open refuses would open.
TEST_P(KeptReading, OpensAtTheBudgetsEdgeAsItsFileDoes) {
  const KeptReadingCase& c = GetParam();
  const fs::path path = dir / (c.compressed ? "edge.tvpl" : "edge.xml");
  TavirelXmlMngr saver(source);
  ASSERT_EQ(c.compressed ? saver.savePrj(path.wstring()) : saver.saveXml(path.wstring()), kOk);
  FakeProjectXmlEngine target;
  target.recordDraws = ReadBudget::kOpenBytes - treeDrawsOf(source) -
                       source.song.xmlReadCost().draws + c.pastTheBudget;
  TavirelXmlMngr opener(target);
  const Result expected =
      c.pastTheBudget == 0
          ? kOk
          : TavirelXmlMngr::engineRejection(FakeProjectXmlEngine::kRecordsPastBudget);
  ASSERT_EQ(c.compressed ? opener.openPrj(path.wstring()) : opener.openXml(path.wstring()),
            expected);

  styleEnvPrm env;
  TavirelXmlMngr::Reading reading;
  ASSERT_EQ(c.compressed ? opener.openPrjOnlyStyleEnv(path.wstring(), env, &reading)
                         : opener.openXmlOnlyStyleEnv(path.wstring(), env, &reading),
            kOk);
  EXPECT_EQ(env.VariCount, source.env.VariCount);
  EXPECT_EQ(opener.openRead(std::move(reading)), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, KeptReading,
    testing::Values(
        KeptReadingCase{.name = "PlainTakenWhole", .compressed = false, .pastTheBudget = 0},
        KeptReadingCase{.name = "PlainOneBytePast", .compressed = false, .pastTheBudget = 1},
        KeptReadingCase{.name = "CompressedTakenWhole", .compressed = true, .pastTheBudget = 0},
        KeptReadingCase{.name = "CompressedOneBytePast", .compressed = true, .pastTheBudget = 1}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Texts, SaveCheck,
    testing::Values(
        SaveCheckCase{.name = "ReadBudgetTakenWhole",
                      .alter =
                          [](FakeProjectXmlEngine& e) {
                            e.readCost.draws = ReadBudget::kOpenBytes - treeDrawsOf(e);
                          },
                      .saved = true},
        SaveCheckCase{.name = "ReadBudgetOneBytePast",
                      .alter =
                          [](FakeProjectXmlEngine& e) {
                            e.readCost.draws = ReadBudget::kOpenBytes - treeDrawsOf(e) + 1;
                          },
                      .saved = false},
        SaveCheckCase{.name = "RecordsPastTheirReadersBounds",
                      .alter = [](FakeProjectXmlEngine& e) { e.readCost.withinBounds = false; },
                      .saved = false},
        // Under the project's root.
        SaveCheckCase{.name = "NodeListAtItsDepth",
                      .alter =
                          [](FakeProjectXmlEngine& e) {
                            e.extraLines = nestedElements(XmlNodes::kMaxDepth - 1);
                          },
                      .saved = true},
        SaveCheckCase{
            .name = "NodeListPastItsDepth",
            .alter =
                [](FakeProjectXmlEngine& e) { e.extraLines = nestedElements(XmlNodes::kMaxDepth); },
            .saved = false},
        // Lines each within their limit that come to one byte more than an open inflates.
        SaveCheckCase{.name = "TextOneBytePastTheInflateBound",
                      .alter =
                          [](FakeProjectXmlEngine& e) {
                            const size_t rest = infoCommonDecorator::kMaxInflatedSize + 1 -
                                                xmltext::projectTextOf(e).size();
                            constexpr size_t kLine = size_t{1} << 20;
                            e.extraLines = {{std::string(kLine - 1, 'x') + "\n", rest / kLine},
                                            {std::string(rest % kLine, 'y'), 1}};
                          },
                      .saved = false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
