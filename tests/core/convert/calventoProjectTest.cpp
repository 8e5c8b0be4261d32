#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/convert/calvento.h"
#include "core/model/infoCommonDecorator.h"
#include "core/project/XmlNodes.h"
#include "tests/core/convert/mainASong.h"
#include "tests/core/convert/projectForms.h"
#include "tests/core/convert/smfBytes.h"
#include "tests/core/project/xmlText.h"
#include "tests/support/addressSpaceLimit.h"
#include "tests/support/fixtures.h"

namespace {

using mainasong::openWithMainA;
using smfbytes::Track;

using fixtures::widen;

std::string tempPath(const std::string& name) {
  return std::string(::testing::TempDir()) + name;
}

using xmltext::nodesOf;

bool hasChild(const XmlNodes& nodes, const std::string& name) {
  for (const tXmlElement& root : nodes.nodes)
    for (const tXmlElement& child : root.children)
      if (child.name == name) return true;
  return false;
}

// A project wrapped around a few elements, as a hand-edited or damaged file gives them.
std::string projectWith(const std::string& body) {
  return "<TavirelProject>\n" + body + "</TavirelProject>\n";
}

// An opened two-bar song in D major with one hand-made section and edited settings.
class ProjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(
        openWithMainA(engine, "projectSong.mid", Track().keySignature(0, 2, 0).tempo(0, 400000)));
    engine.editTempo = 97;
    engine.tempoMainA = 133;
    engine.fixTempo = true;
    engine.styleEnv = styleEnvPrm{0, 0, 1, 1};
  }

  calvento engine;
};

TEST_F(ProjectTest, CompressedAndPlainFilesReopenToTheSameProject) {
  const std::string original = xmltext::projectTextOf(engine);
  struct Form {
    const char* file;
    Result (calvento::*save)(const std::wstring&);
    Result (calvento::*open)(const std::wstring&);
  };
  for (const Form& form :
       {Form{"p.tvpl", &calvento::saveXmlZlibProject, &calvento::openXmlZlibProject},
        Form{"p.xml", &calvento::saveXmlProject, &calvento::openXmlProject}}) {
    SCOPED_TRACE(form.file);
    const std::wstring path = widen(tempPath(form.file));
    ASSERT_EQ((engine.*form.save)(path), kOk);
    calvento reopened;
    ASSERT_EQ((reopened.*form.open)(path), kOk) << reopened.getStrErr();
    EXPECT_EQ(xmltext::projectTextOf(reopened), original);
    EXPECT_EQ(reopened.fileName, L"projectSong");
    EXPECT_EQ(reopened.smfBuf, engine.smfBuf);
    EXPECT_EQ(reopened.anadInfo.fabSec.getSectionSize(), 1);
    EXPECT_EQ(reopened.variConvInfo.pairs, engine.variConvInfo.pairs);
    EXPECT_EQ(reopened.styleEnv.FillAcmp, 1);
    EXPECT_EQ(reopened.editTempo, 97);
    EXPECT_TRUE(reopened.fixTempo);
    // The songs are rebuilt from the stored bytes.
    EXPECT_EQ(reopened.smfOrg.getTrkList().size(), 16u);
    EXPECT_FALSE(reopened.smfForPlay.getTrkList().empty());
  }
}

TEST_F(ProjectTest, SnapshotLeavesOutTheSongAndRestoresOverEdits) {
  XmlNodes snapshot;
  ASSERT_EQ(engine.createCurrentXmlNodes(snapshot), kOk);
  for (const char* absent : {"Ver", "FileName", "SmfBuf"}) EXPECT_FALSE(hasChild(snapshot, absent));
  EXPECT_TRUE(hasChild(snapshot, "anadInfo"));
  const std::string before = xmltext::projectTextOf(engine);
  const std::vector<char> song = engine.smfBuf;

  engine.anadInfo.fabSec.setTimeE(0, 1920);
  engine.anadInfo.fabSec.pushSection(CSecInfo{});
  engine.editTempo = 150;
  engine.infoSmf.setEnable(0, !engine.infoSmf.isEnable(0));
  ASSERT_EQ(engine.parseXml(snapshot, true), kOk);

  EXPECT_EQ(xmltext::projectTextOf(engine), before);
  EXPECT_EQ(engine.smfBuf, song);
  EXPECT_EQ(engine.fileName, L"projectSong");
}

TEST_F(ProjectTest, FailedReadLeavesTheEngineAsItWas) {
  const std::string before = xmltext::projectTextOf(engine);
  // A track record without its number ends the read inside "smfInfo", after the
  // tempo and environment before it were already seen.
  const XmlNodes damaged = nodesOf(projectWith(
      "  <editTempo>60</editTempo>\n  <StyleEnvPrm>\n    <QlfVersion>QLF2.0</QlfVersion>\n"
      "  </StyleEnvPrm>\n  <smfInfo>\n    <trkInfo>\n    </trkInfo>\n  </smfInfo>\n"));
  const Result r = engine.parseXml(damaged, false);
  EXPECT_EQ(r & 0xF, 5u);
  EXPECT_EQ(xmltext::projectTextOf(engine), before);
  EXPECT_EQ(engine.parseXml(damaged, true) & 0xF, 5u);
  EXPECT_EQ(xmltext::projectTextOf(engine), before);
}

struct StoredValueCase {
  const char* name;
  std::string body;
};

class StoredValueTest : public ProjectTest,
                        public ::testing::WithParamInterface<StoredValueCase> {};

// Values outside what the engine can use are passed over, never half-taken.
TEST_P(StoredValueTest, OutOfRangeValueChangesNothing) {
  const std::string before = xmltext::projectTextOf(engine);
  ASSERT_EQ(engine.parseXml(nodesOf(projectWith(GetParam().body)), false), kOk);
  EXPECT_EQ(xmltext::projectTextOf(engine), before);
}

INSTANTIATE_TEST_SUITE_P(
    Values, StoredValueTest,
    ::testing::Values(
        StoredValueCase{.name = "fixTempo2", .body = "  <fixTempo>2</fixTempo>\n"},
        StoredValueCase{.name = "editTempo0", .body = "  <editTempo>0</editTempo>\n"},
        StoredValueCase{.name = "editTempo32767", .body = "  <editTempo>32767</editTempo>\n"},
        StoredValueCase{.name = "editTempoBelowPlayable", .body = "  <editTempo>4</editTempo>\n"},
        StoredValueCase{.name = "mainATempoAbovePlayable",
                        .body = "  <tempoMainA>501</tempoMainA>\n"},
        StoredValueCase{.name = "unknownVersionName",
                        .body = "  <StyleEnvPrm>\n    <QlfVersion>QLF3.0</QlfVersion>\n"
                                "  </StyleEnvPrm>\n"},
        StoredValueCase{.name = "emptyElements",
                        .body = "  <FileName>\n  </FileName>\n  <SmfBuf>\n  </SmfBuf>\n"},
        StoredValueCase{.name = "currentVersion", .body = "  <Ver>V1_2_0_001</Ver>\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProjectTest, FirstVersionResetsTheEnvironmentUnlessOneFollows) {
  ASSERT_EQ(engine.parseXml(nodesOf(projectWith("  <Ver>rgtx672839</Ver>\n")), false), kOk);
  EXPECT_EQ(engine.styleEnv.QlfVersion, 1);
  EXPECT_EQ(engine.styleEnv.FillAcmp, 0);
  EXPECT_EQ(engine.styleEnv.indivTS, 0);

  ASSERT_EQ(engine.parseXml(nodesOf(projectWith("  <Ver>rgtx672839</Ver>\n  <StyleEnvPrm>\n"
                                                "    <VariCount>2vari</VariCount>\n"
                                                "  </StyleEnvPrm>\n")),
                            false),
            kOk);
  EXPECT_EQ(engine.styleEnv.VariCount, 0);
  EXPECT_EQ(engine.styleEnv.QlfVersion, 1);
}

TEST(ProjectFileName, EncodesBigEndianUnitsAndDecodesOnlyABaseName) {
  calvento engine;
  EXPECT_EQ(xmltext::projectTextOf(engine).find("FileName"), std::string::npos);
  EXPECT_EQ(xmltext::projectTextOf(engine).find("SmfBuf"), std::string::npos);

  engine.fileName = L"abc";
  std::vector<std::string> lines;
  ASSERT_EQ(engine.convToXmlFileName(lines), kOk);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "  <FileName>AGEAYgBj</FileName>\n");

  // U+1F3B5 round-trips as one character through a surrogate pair.
  const std::wstring wide = std::wstring(L"song") + static_cast<wchar_t>(0x1F3B5);
  engine.fileName = wide;
  calvento reader;
  ASSERT_EQ(reader.parseXml(nodesOf(xmltext::projectTextOf(engine)), false), kOk);
  EXPECT_EQ(reader.fileName, wide);

  struct Case {
    std::string base64;  // big-endian UTF-16 of the stored name
    std::wstring expect;
  };
  for (const Case& c : {
           Case{"AC4ALgAvAGUAdABjAC8AeA==", L"x"},  // "../etc/x"
           Case{"AGEAXABiAAoAYw==", L"bc"},         // "a\b" LF "c"
       }) {
    ASSERT_EQ(
        reader.parseXml(nodesOf(projectWith("  <FileName>" + c.base64 + "</FileName>\n")), false),
        kOk);
    EXPECT_EQ(reader.fileName, c.expect) << c.base64;
  }
}

TEST(ProjectFiles, FailuresReportTextAndKeepTheSong) {
  calvento engine;
  Track trk;
  trk.note(0, 400, 60);
  const std::string song = smfbytes::writeTemp("projectFail.mid", smfbytes::build(0, 480, {trk}));
  ASSERT_EQ(engine.openSmf(widen(song)), kOk);

  const std::wstring missing = widen(tempPath("no/such/folder/p.tvpl"));
  EXPECT_EQ(engine.saveXmlZlibProject(missing), 0x80000001u);
  EXPECT_EQ(engine.getStrErr(),
            "p.tvpl: it cannot be written (No such file or directory): save project file failed!");
  EXPECT_FALSE(engine.smfBuf.empty());  // a failed save keeps the engine

  EXPECT_EQ(engine.openXmlZlibProject(missing), 0x80000002u);
  EXPECT_EQ(engine.getStrErr(), "p.tvpl: open project file failed!");
  EXPECT_FALSE(engine.smfBuf.empty());

  // A project without song bytes is no song file's fault.
  const std::string noSong = smfbytes::writeTemp(
      "noSong.xml", smfbytes::Bytes{'<', 'T', 'a', 'v', 'i',  'r', 'e', 'l', 'P', 'r', 'o', 'j',
                                    'e', 'c', 't', '>', '\n', '<', '/', 'T', 'a', 'v', 'i', 'r',
                                    'e', 'l', 'P', 'r', 'o',  'j', 'e', 'c', 't', '>', '\n'});
  EXPECT_EQ(engine.openXmlProject(widen(noSong)),
            failStep(calvento::kProjectSongRefused, failStep(calvento::kSmfFileSize)));
  EXPECT_EQ(engine.getStrErr(),
            "noSong.xml: the project holds no song: remake by project file failed!");

  ASSERT_EQ(engine.openSmf(widen(song)), kOk);
  const std::wstring saved = widen(tempPath("envOnly.xml"));
  engine.styleEnv = styleEnvPrm{0, 0, 1, 1};
  ASSERT_EQ(engine.saveXmlProject(saved), kOk);
  styleEnvPrm env;
  ASSERT_EQ(engine.openXmlProjectOnlyStyleEnv(saved, env), kOk);
  EXPECT_EQ(env.QlfVersion, 0);
  EXPECT_EQ(env.indivTS, 1);
  // Reading the environment alone leaves the document to the open that follows.
  EXPECT_FALSE(engine.smfBuf.empty());
}

// --- Failed opens ---

using smfbytes::Bytes;
using OpenCall = Result (calvento::*)(const std::wstring&);

// Everything an open replaces, in comparable form: the project text holds the song bytes,
// the records, the style, the mixers, the tempos and the environment; the song objects and
// the configuration's song estimates are not in it.
struct DocumentPrint {
  std::string project;
  std::vector<Bytes> songs;
  u64 quantiseLength = 0;
  u8 quantiseOffset = 0;
  u8 songKey = 0;
  bool operator==(const DocumentPrint&) const = default;
};

DocumentPrint printOf(const calvento& engine) {
  DocumentPrint print{.project = xmltext::projectTextOf(engine),
                      .songs = {},
                      .quantiseLength = engine.config.qntData.qntLen,
                      .quantiseOffset = engine.config.qntData.qntOffsetRatio,
                      .songKey = engine.config.songKey};
  for (const CSmf* song : {static_cast<const CSmf*>(&engine.smfOrg), &engine.smfWrk, &engine.smfQnt,
                           &engine.smfForPlay}) {
    Bytes image;
    (void)song->store(image);
    print.songs.push_back(image);
  }
  return print;
}

std::string fileWith(const std::string& folder, const std::string& name, const Bytes& bytes) {
  const std::string path = folder + "/" + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  EXPECT_NE(file, nullptr) << path;
  if (file == nullptr) return path;
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  return path;
}

Bytes textBytes(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

std::string fifo(const std::string& folder, const std::string& name) {
  const std::string path = folder + "/" + name;
  EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
  return path;
}

// A reader still waiting on the FIFO gets its end of file, so a failing case cannot hang.
void releaseReaders(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
  if (fd >= 0) ::close(fd);
}

struct BrokenFile {
  const char* name;
  OpenCall open;
  // Makes the broken file in the folder, with the engine's own project at hand.
  std::function<std::string(const std::string& folder, calvento& engine)> make;
  // The end of the text, after the file's name.
  const char* reason;
};

void PrintTo(const BrokenFile& c, std::ostream* out) {
  *out << c.name;
}

// The same, with a folder of the case's own for the files it makes.
class ProjectInFolderTest : public ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    std::string pattern = std::string(::testing::TempDir()) + "projectFolderXXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string folder_;
};

class FailedOpen : public ProjectInFolderTest, public ::testing::WithParamInterface<BrokenFile> {};

TEST_P(FailedOpen, SaysWhyAndLeavesTheLoadedDocumentAsItWas) {
  const std::string path = GetParam().make(folder_, engine);
  const DocumentPrint before = printOf(engine);
  // A file that would block the reader must not: the open runs with a deadline.
  auto opening =
      std::async(std::launch::async, [&] { return (engine.*GetParam().open)(widen(path)); });
  const bool returned = opening.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  if (!returned) releaseReaders(path);
  const Result result = opening.get();
  ASSERT_TRUE(returned) << "the open waited on " << path;

  EXPECT_TRUE(failed(result));
  // Only the first file of a drop opens: the text says which file it was, and why.
  const std::string text = engine.getStrErr();
  const std::string named = std::filesystem::path(path).filename().string() + ": ";
  const std::string reason = GetParam().reason;
  EXPECT_EQ(text.rfind(named, 0), 0u) << text;
  EXPECT_TRUE(text.size() >= named.size() + reason.size() &&
              text.compare(text.size() - reason.size(), reason.size(), reason) == 0)
      << text;
  EXPECT_TRUE(printOf(engine) == before);
  EXPECT_EQ(engine.fileName, L"projectSong");
  EXPECT_EQ(engine.anadInfo.fabSec.getSectionSize(), 1);
}

// The engine's project saved whole, then cut in half: the stream ends before the text does.
std::string halfOfTheProject(const std::string& folder, calvento& engine) {
  const std::string whole = folder + "/whole.tvpl";
  EXPECT_EQ(engine.saveXmlZlibProject(widen(whole)), kOk);
  Bytes bytes(std::filesystem::file_size(whole));
  std::FILE* file = std::fopen(whole.c_str(), "rb");
  EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
  std::fclose(file);
  bytes.resize(bytes.size() / 2);
  return fileWith(folder, "half.tvpl", bytes);
}

Bytes songOfNoTempo() {
  Track trk;
  trk.tempo(0, 12000001);
  trk.note(0, 400, 60);
  return smfbytes::build(0, 480, {trk});
}

Bytes songCutShort() {
  Track trk;
  for (int i = 0; i < 8; ++i) trk.note(i * 480, i * 480 + 400, 62, 0);
  Bytes bytes = smfbytes::build(0, 480, {trk});
  bytes.erase(bytes.end() - 20, bytes.end());
  return bytes;
}

Bytes compressedText(const std::string& text) {
  std::vector<char> out;
  EXPECT_EQ(infoCommonDecorator::compress_string(text, out), 0);
  return Bytes(out.begin(), out.end());
}

using Folder = const std::string&;
using Engine = calvento&;

Bytes songWithoutMarkers() {
  Track trk;
  for (int i = 0; i < 8; ++i) trk.note(i * 480, i * 480 + 400, 62, 0);
  return smfbytes::build(0, 480, {trk});
}

using FileMaker = std::function<std::string(const std::string& folder, calvento& engine)>;

// Makers of the failures several roads share, each a file of the given name.
FileMaker missingFile(const char* name) {
  return [name](Folder f, Engine) { return f + "/" + name; };
}
FileMaker fileOf(const char* name, Bytes (*bytes)()) {
  return [name, bytes](Folder f, Engine) { return fileWith(f, name, bytes()); };
}
Bytes noBytes() {
  return {};
}
Bytes helloText() {
  return textBytes("hello world\n");
}

// The engine's own project saved by the save of one form under the name of another.
FileMaker savedAs(const char* name, OpenCall save) {
  return [name, save](Folder f, Engine e) {
    const std::string path = f + "/" + name;
    EXPECT_EQ((e.*save)(widen(path)), kOk) << e.getStrErr();
    return path;
  };
}

constexpr const char* kProjectFailed = "open project file failed!";
constexpr const char* kCompressedForm =
    "it is a compressed project, which opens under a name ending in \".tvpl\" or \".tvp\": "
    "open project file failed!";
constexpr const char* kPlainForm =
    "it is a plain XML project, which opens under a name ending in \".xml\": open project file "
    "failed!";
constexpr const char* kOlderForm =
    "it is a project of the older binary form, which this open does not read: open project file "
    "failed!";
constexpr const char* kRemakeFailed = "remake by project file failed!";
constexpr const char* kEmptyFile = "it is empty: open project file failed!";
constexpr const char* kSongForm =
    "it is a song, which opens under a name ending in \".mid\" or \".midi\": open project file "
    "failed!";
constexpr const char* kDamaged = "it is damaged or cut short: open project file failed!";
constexpr const char* kNoProject =
    "it is not a project file, or it is damaged: open project file failed!";
constexpr const char* kOpenPastAProjectFile =
    "it is longer than a project file holds: open project file failed!";

// A file of the name whose bytes start as the text's and run to the length, sparse: the open
// refuses it by its length before reading it.
FileMaker fileOfLength(const char* name, const std::string& start, uintmax_t length) {
  return [name, start, length](Folder f, Engine) {
    const std::string path = fileWith(f, name, textBytes(start));
    std::filesystem::resize_file(path, length);
    return path;
  };
}

// The engine's project saved in the older form, its last bytes cut off.
std::string olderProjectCutShort(Folder f, Engine e) {
  const std::string path = f + "/cut.tvp";
  EXPECT_EQ(e.saveProject(widen(path)), kOk) << e.getStrErr();
  std::filesystem::resize_file(path, std::filesystem::file_size(path) - 8);
  return path;
}

// The engine's plain project cut short inside its mixer's element.
std::string plainProjectCutShort(Folder f, Engine e) {
  const std::string text = xmltext::projectTextOf(e);
  const std::string opening = "<Mixer>\n";
  return fileWith(f, "cut.xml", textBytes(text.substr(0, text.find(opening) + opening.size())));
}

// Elements nested one deeper than an open reads, as no save writes them.
std::string nestedPastTheOpen() {
  std::string text = "<TavirelProject>\n";
  for (size_t i = 0; i < XmlNodes::kMaxDepth; ++i) text += "<a>\n";
  for (size_t i = 0; i < XmlNodes::kMaxDepth; ++i) text += "</a>\n";
  return text + "</TavirelProject>\n";
}

INSTANTIATE_TEST_SUITE_P(
    Files, FailedOpen,
    ::testing::Values(
        BrokenFile{"MissingSong", &calvento::openSmf, missingFile("missing.mid"),
                   "read SMF error!"},
        // The name as it stands: the dot at its end was left out.
        BrokenFile{"MissingSongNamedWithADotAtItsEnd", &calvento::openSmf, missingFile("song."),
                   "read SMF error!"},
        BrokenFile{"EmptySong", &calvento::openSmf, fileOf("empty.mid", noBytes),
                   "read SMF error! (invalid file size)"},
        BrokenFile{"TextAsSong", &calvento::openSmf, fileOf("readme.mid", helloText),
                   "SMF read error!"},
        BrokenFile{"SongCutShort", &calvento::openSmf, fileOf("cut.mid", songCutShort),
                   "SMF read error!"},
        BrokenFile{"SongOfNoTempo", &calvento::openSmf, fileOf("slow.mid", songOfNoTempo),
                   "SMF read error! ( invalid tempo )"},
        BrokenFile{"SongIsAFifo", &calvento::openSmf,
                   [](Folder f, Engine) { return fifo(f, "song.mid"); }, "read SMF error!"},
        BrokenFile{"SongIsAFolder", &calvento::openSmf,
                   [](Folder f, Engine) {
                     std::filesystem::create_directory(f + "/song folder.mid");
                     return f + "/song folder.mid";
                   },
                   "read SMF error!"},
        BrokenFile{"SongIsADevice", &calvento::openSmf,
                   [](Folder f, Engine) {
                     std::filesystem::create_symlink("/dev/zero", f + "/zero.mid");
                     return f + "/zero.mid";
                   },
                   "read SMF error!"},
        BrokenFile{"MissingStyle", &calvento::openSty, missingFile("missing.sty"),
                   "read Sty error!"},
        BrokenFile{"EmptyStyle", &calvento::openSty, fileOf("empty.sty", noBytes),
                   "read Sty error! (invalid file size)"},
        BrokenFile{"TextAsStyle", &calvento::openSty, fileOf("readme.sty", helloText),
                   "Sty read error!"},
        BrokenFile{"StyleOfNoTempo", &calvento::openSty, fileOf("slow.sty", songOfNoTempo),
                   "SMF read error! ( invalid tempo )"},
        // A text of no project was told as a project without its song.
        BrokenFile{
            "TextAsPlainProject", &calvento::openXmlProject,
            [](Folder f, Engine) { return fileWith(f, "hello.xml", textBytes("hello world")); },
            kNoProject},
        BrokenFile{
            "PlainProjectWithoutSong", &calvento::openXmlProject,
            [](Folder f, Engine) { return fileWith(f, "empty.xml", textBytes(projectWith(""))); },
            kRemakeFailed},
        // Bytes the compressed open cannot read, told by what the file holds: they said only
        // "open project file failed!".
        BrokenFile{
            "TextAsCompressedProject", &calvento::openXmlZlibProject,
            [](Folder f, Engine) { return fileWith(f, "hello.tvpl", textBytes("hello world")); },
            kNoProject},
        BrokenFile{"CompressedProjectCutShort", &calvento::openXmlZlibProject, halfOfTheProject,
                   kDamaged},
        BrokenFile{"EmptyCompressedProject", &calvento::openXmlZlibProject,
                   fileOf("empty.tvpl", noBytes), kEmptyFile},
        BrokenFile{"EmptyPlainProject", &calvento::openXmlProject, fileOf("empty.xml", noBytes),
                   kEmptyFile},
        BrokenFile{"EmptyOlderProject", &calvento::openProject, fileOf("empty.tvp", noBytes),
                   kEmptyFile},
        BrokenFile{"CompressedProjectPastItsBound", &calvento::openXmlZlibProject,
                   fileOfLength("huge.tvpl", "x",
                                compressBound(infoCommonDecorator::kMaxInflatedSize) + 1),
                   kOpenPastAProjectFile},
        BrokenFile{"PlainProjectPastItsBound", &calvento::openXmlProject,
                   fileOfLength("huge.xml", "<TavirelProject>\n",
                                infoCommonDecorator::kMaxInflatedSize + 1),
                   kOpenPastAProjectFile},
        BrokenFile{"OlderProjectCutShort", &calvento::openProject, olderProjectCutShort, kDamaged},
        BrokenFile{"PlainProjectCutShort", &calvento::openXmlProject, plainProjectCutShort,
                   kDamaged},
        BrokenFile{"PlainProjectNestedPastTheOpen", &calvento::openXmlProject,
                   [](Folder f, Engine) {
                     return fileWith(f, "deep.xml", textBytes(nestedPastTheOpen()));
                   },
                   kOpenPastAProjectFile},
        // A song under a project's name was told as no project, or as one without a song.
        BrokenFile{"SongNamedTvpl", &calvento::openXmlZlibProject,
                   fileOf("song.tvpl", songWithoutMarkers), kSongForm},
        BrokenFile{"SongNamedXml", &calvento::openXmlProject,
                   fileOf("song.xml", songWithoutMarkers), kSongForm},
        BrokenFile{"SongToTheOlderOpen", &calvento::openProject,
                   fileOf("song.tvp", songWithoutMarkers), kSongForm},
        BrokenFile{"CompressedTextNoProject", &calvento::openXmlZlibProject,
                   [](Folder f, Engine) {
                     return fileWith(f, "text.tvpl", compressedText("hello world"));
                   },
                   kNoProject},
        BrokenFile{"CompressedProjectIsAFifo", &calvento::openXmlZlibProject,
                   [](Folder f, Engine) { return fifo(f, "project.tvpl"); }, kProjectFailed},
        // A file's bytes of another form than its name's were read as the name's: a compressed
        // project saved as "saved.xml" said a text in it was too long, and nothing said that
        // the name was all that was wrong.
        BrokenFile{"CompressedProjectNamedXml", &calvento::openXmlProject,
                   savedAs("saved.xml", &calvento::saveXmlZlibProject), kCompressedForm},
        BrokenFile{"PlainProjectNamedTvpl", &calvento::openXmlZlibProject,
                   savedAs("saved.tvpl", &calvento::saveXmlProject), kPlainForm},
        BrokenFile{"OlderProjectNamedTvp", &calvento::openXmlZlibProject,
                   savedAs("older.tvp", &calvento::saveProject), kOlderForm},
        BrokenFile{"OlderProjectNamedXml", &calvento::openXmlProject,
                   savedAs("older.xml", &calvento::saveProject), kOlderForm},
        BrokenFile{"CompressedProjectToTheOlderOpen", &calvento::openProject,
                   savedAs("new.tvp", &calvento::saveXmlZlibProject), kCompressedForm},
        BrokenFile{"PlainProjectToTheOlderOpen", &calvento::openProject,
                   savedAs("plain.tvp", &calvento::saveXmlProject), kPlainForm},
        BrokenFile{
            "OldProjectOfText", &calvento::openProject,
            [](Folder f,
               Engine) { return fileWith(f, "old.tvp", textBytes("hello world, not a project")); },
            kNoProject},
        BrokenFile{"OldProjectIsAFifo", &calvento::openProject,
                   [](Folder f, Engine) { return fifo(f, "old.tvp"); }, kProjectFailed},
        // An import keeps the document too, and names its file as the opens do.
        BrokenFile{"MissingSequence", &calvento::importSEQ, missingFile("missing.mid"),
                   "read SMF error!"},
        BrokenFile{"EmptySequence", &calvento::importSEQ, fileOf("empty.mid", noBytes),
                   "import sequence failed! (empty file)"},
        BrokenFile{"TextAsSequence", &calvento::importSEQ, fileOf("readme.mid", helloText),
                   "SMF read error!"},
        BrokenFile{"SequenceOfNoTempo", &calvento::importSEQ, fileOf("slow.mid", songOfNoTempo),
                   "SMF read error! ( invalid tempo )"},
        BrokenFile{"SequenceWithoutMarkers", &calvento::importSEQ,
                   fileOf("plain.mid", songWithoutMarkers), "no sequence forMain A"}),
    [](const auto& info) { return std::string(info.param.name); });

// A save under a folder's name, or a link to one, was refused naming only the file; the
// folder stays as it was, and nothing is left beside it.
// A plain project file as the save wrote it, changed at its end or around its lines as an
// editor, another system or a cut copy leaves it.
struct PlainProjectEnd {
  const char* name;
  std::string (*change)(const std::string& text);
  bool opens;
};

void PrintTo(const PlainProjectEnd& c, std::ostream* out) {
  *out << c.name;
}

class PlainProjectEndTest : public ProjectInFolderTest,
                            public ::testing::WithParamInterface<PlainProjectEnd> {};

// A plain project cut right after a closing tag reads whole as a node list, and it opened as
// a project without what came after; only blanks may follow the project's closing tag.
TEST_P(PlainProjectEndTest, OpensWholeOrIsRefusedAsCutShort) {
  const std::string saved = xmltext::projectTextOf(engine);
  const std::string path = fileWith(folder_, "p.xml", textBytes(GetParam().change(saved)));
  if (GetParam().opens) {
    calvento reopened;
    ASSERT_EQ(reopened.openXmlProject(widen(path)), kOk) << reopened.getStrErr();
    EXPECT_EQ(xmltext::projectTextOf(reopened), saved);
    return;
  }
  const DocumentPrint before = printOf(engine);
  EXPECT_TRUE(failed(engine.openXmlProject(widen(path))));
  EXPECT_EQ(engine.getStrErr(), std::string("p.xml: ") + kDamaged);
  EXPECT_TRUE(printOf(engine) == before);
}

// The saved text up to and with the first place it holds the mark.
template <const char* kMark>
std::string cutAfter(const std::string& text) {
  const size_t at = text.find(kMark);
  EXPECT_NE(at, std::string::npos) << kMark;
  return text.substr(0, at + std::string_view(kMark).size());
}

constexpr char kEnvironmentEnd[] = "</StyleEnvPrm>\n";
constexpr char kSongRecordEnd[] = "</smfInfo>";
constexpr char kLastRecordEnd[] = "</tempoMainA>\n";
constexpr char kInsideTheClosingTag[] = "</tempoMainA>\n</TavirelProject";

INSTANTIATE_TEST_SUITE_P(
    Files, PlainProjectEndTest,
    ::testing::Values(
        PlainProjectEnd{"CutAfterTheEnvironment", cutAfter<kEnvironmentEnd>, false},
        PlainProjectEnd{"CutAfterTheSongRecord", cutAfter<kSongRecordEnd>, false},
        PlainProjectEnd{"CutBeforeTheClosingTag", cutAfter<kLastRecordEnd>, false},
        PlainProjectEnd{"CutInsideTheClosingTag", cutAfter<kInsideTheClosingTag>, false},
        PlainProjectEnd{"TextAfterTheClosingTag",
                        [](const std::string& text) { return text + "x\n"; }, false},
        PlainProjectEnd{"AsSaved", [](const std::string& text) { return text; }, true},
        PlainProjectEnd{"BlankLinesAfterTheClosingTag",
                        [](const std::string& text) { return text + "\n \t\r\n\n"; }, true},
        PlainProjectEnd{"WithoutItsLastLineEnd",
                        [](const std::string& text) { return text.substr(0, text.size() - 1); },
                        true},
        PlainProjectEnd{"ByteOrderMark",
                        [](const std::string& text) { return "\xEF\xBB\xBF" + text; }, true},
        PlainProjectEnd{"ClosingTagTwice",
                        [](const std::string& text) { return text + "</TavirelProject>\n"; },
                        true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProjectInFolderTest, ASaveOverAFolderSaysSo) {
  std::vector<std::string> made;
  for (const projectforms::ProjectForm& form : projectforms::kProjectForms) {
    const std::string folder = std::string("p.") + form.extension;
    const std::string link = std::string("link.") + form.extension;
    std::filesystem::create_directory(folder_ + "/" + folder);
    std::filesystem::create_directory_symlink(folder_ + "/" + folder, folder_ + "/" + link);
    made.insert(made.end(), {folder, link});
    for (const std::string& name : {folder, link}) {
      SCOPED_TRACE(name);
      EXPECT_TRUE(failed((engine.*form.save)(widen(folder_ + "/" + name))));
      EXPECT_EQ(engine.getStrErr(), name + ": it is a folder: save project file failed!");
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder_ + "/" + folder));
  }
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    found.push_back(entry.path().filename().string());
  }
  std::sort(found.begin(), found.end());
  std::sort(made.begin(), made.end());
  EXPECT_EQ(found, made);
}

// --- A project's song ---

using projectforms::kProjectForms;
using projectforms::ProjectForm;

// The engine's project with song in place of its own, which it gets back, as a file of the
// form that carries such a song gives it: a save refuses to write one its open refuses.
std::string projectWithSong(calvento& engine, const ProjectForm& form, const std::string& path,
                            const Bytes& song) {
  const std::vector<char> own = engine.smfBuf;
  engine.smfBuf.assign(song.begin(), song.end());
  projectforms::writeUnchecked(engine, form, path);
  engine.smfBuf = own;
  return path;
}

// Songs a song file's open refuses, each for a reason of its own.
struct HostileSong {
  const char* name;
  std::function<Bytes()> make;
};

void PrintTo(const HostileSong& song, std::ostream* out) {
  *out << song.name;
}

Bytes songOfNotes(u16 division, const std::function<void(Track&)>& add) {
  Track trk;
  add(trk);
  trk.note(0, 400, 60);
  return smfbytes::build(0, division, {trk});
}

const HostileSong kHostileSongs[] = {
    {"Oversized",
     [] { return smfbytes::paddedTo(songOfNotes(480, [](Track&) {}), calvento::kMaxSmfSize + 1); }},
    {"NoSongHead",
     [] {
       Bytes riff = songOfNotes(480, [](Track&) {});
       std::copy_n("RIFF", 4, riff.begin());
       return riff;
     }},
    {"TempoZero", [] { return songOfNotes(480, [](Track& t) { t.tempo(0, 0); }); }},
    {"MeterOf33", [] { return songOfNotes(480, [](Track& t) { t.timeSignature(0, 33, 2); }); }},
    {"TimeCodeDivision",
     [] {
       Bytes song = songOfNotes(480, [](Track&) {});
       song[12] = 0xE7;  // frames per second in place of ticks per quarter note
       return song;
     }},
    // A 1/16 meter at 48 gives bars of 12 ticks: the last note lies in bar 570,000.
    {"NotesPastTheBarMap",
     [] {
       return songOfNotes(48, [](Track& t) {
         t.timeSignature(0, 1, 4);
         t.note(570000 * 12, 570000 * 12 + 6, 62);
       });
     }},
    {"FarEndOfTrack",
     [] {
       Track trk;
       trk.note(0, 2000, 60);
       trk.endTick = 0x0FFFFFFF;
       return smfbytes::build(0, 48, {trk});
     }},
    {"SilentTailPastTheLengthLimit",
     [] {
       Track trk;
       trk.note(0, 2000, 60);
       trk.endTick = CalventoConfig().sumDeltaTimeLimit;
       return smfbytes::build(0, 480, {trk});
     }},
};

class RefusedProjectSong
    : public ProjectInFolderTest,
      public ::testing::WithParamInterface<std::tuple<HostileSong, ProjectForm>> {};

// A project's song used to be taken as it stood: an 8 MB song of notes opened at
// 1.2 GB, and songs a song file's open refuses opened inside a project.
TEST_P(RefusedProjectSong, FailsTheOpenWithTheSongFilesReasonAndKeepsTheDocument) {
  const auto& [song, form] = GetParam();
  const Bytes bytes = song.make();
  calvento asSongFile;
  const Result songCode = asSongFile.openSmf(widen(fileWith(folder_, "song.mid", bytes)));
  ASSERT_TRUE(failed(songCode));

  const std::string name = std::string("hostile.") + form.extension;
  const std::string path = projectWithSong(engine, form, folder_ + "/" + name, bytes);
  const DocumentPrint before = printOf(engine);
  EXPECT_EQ((engine.*form.open)(widen(path)), failStep(calvento::kProjectSongRefused, songCode));
  const std::string songFile = "song.mid: ";
  ASSERT_EQ(asSongFile.getStrErr().rfind(songFile, 0), 0u) << asSongFile.getStrErr();
  const std::string songReason = asSongFile.getStrErr().substr(songFile.size());
  EXPECT_EQ(engine.getStrErr(), name + ": its song is refused: " + songReason);
  EXPECT_TRUE(printOf(engine) == before);
  EXPECT_EQ(engine.fileName, L"projectSong");
}

INSTANTIATE_TEST_SUITE_P(Songs, RefusedProjectSong,
                         ::testing::Combine(::testing::ValuesIn(kHostileSongs),
                                            ::testing::ValuesIn(kProjectForms)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).extension;
                         });

class ProjectSongAtTheLimit : public ProjectInFolderTest,
                              public ::testing::WithParamInterface<ProjectForm> {};

TEST_P(ProjectSongAtTheLimit, Opens) {
  const ProjectForm& form = GetParam();
  Track trk;
  for (int i = 0; i < 8; ++i) trk.note(i * 480, i * 480 + 400, 62, 0);
  const Bytes song = smfbytes::paddedTo(smfbytes::build(0, 480, {trk}), calvento::kMaxSmfSize);
  engine.smfBuf.assign(song.begin(), song.end());
  const std::string path = folder_ + "/limit." + form.extension;
  ASSERT_EQ((engine.*form.save)(widen(path)), kOk) << engine.getStrErr();
  calvento reopened;
  ASSERT_EQ((reopened.*form.open)(widen(path)), kOk) << reopened.getStrErr();
  EXPECT_EQ(reopened.smfBuf.size(), calvento::kMaxSmfSize);
  EXPECT_EQ(reopened.smfOrg.getTrkList().size(), 16u);
}

INSTANTIATE_TEST_SUITE_P(Forms, ProjectSongAtTheLimit, ::testing::ValuesIn(kProjectForms),
                         [](const auto& info) { return std::string(info.param.extension); });

class ProjectSongTempo : public ::testing::TestWithParam<ProjectForm> {};

// A song's tempo in beats a minute is its tempo's, rounded: the song check drops the fraction,
// so a song it takes at 500 BPM, 500.8, gave the edited tempo and Main A's tempo 501, which a
// project does not keep. The XML forms reopened with other tempos and exported another style;
// the older form, which keeps neither, took 501 again from the song.
TEST_P(ProjectSongTempo, IsKeptByTheProjectAsItIsPlayed) {
  const ProjectForm& form = GetParam();
  calvento engine;
  ASSERT_NO_FATAL_FAILURE(openWithMainA(engine, "fastSong.mid", Track().tempo(0, 119800)));
  std::vector<unsigned char> exported;
  ASSERT_EQ(engine.makeStyImage(true, exported), kOk) << engine.getStrErr();
  EXPECT_EQ(engine.editTempo, 500);
  EXPECT_EQ(engine.tempoMainA, 500);
  const std::wstring path = widen(smfbytes::processTempFolder() + "fastSong." + form.extension);
  ASSERT_EQ((engine.*form.save)(path), kOk) << engine.getStrErr();

  calvento reopened;
  ASSERT_EQ((reopened.*form.open)(path), kOk) << reopened.getStrErr();
  EXPECT_EQ(reopened.editTempo, 500);
  if (form.keepsAnalysedSong) {
    EXPECT_EQ(reopened.tempoMainA, 500);
    std::vector<unsigned char> again;
    ASSERT_EQ(reopened.makeStyImage(true, again), kOk) << reopened.getStrErr();
    EXPECT_TRUE(again == exported);
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, ProjectSongTempo, ::testing::ValuesIn(kProjectForms),
                         [](const auto& info) { return std::string(info.param.extension); });

// The read of a node list sizes a song and its name from their texts: decoding them first
// would take the memory of a text of any length. Project files stop such a text earlier still.
TEST_F(ProjectTest, ARecordOfAnOversizedSongOrNameIsRefusedAndChangesNothing) {
  const std::string before = xmltext::projectTextOf(engine);
  const std::string song((calvento::kMaxSmfSize + 3) / 3 * 4, 'A');
  EXPECT_TRUE(failed(engine.parseXml(
      nodesOf(projectWith("  <editTempo>60</editTempo>\n  <SmfBuf>" + song + "</SmfBuf>\n")),
      false)));
  EXPECT_TRUE(xmltext::projectTextOf(engine) == before);

  // One more unit than a file name has, as Base64 of big-endian UTF-16.
  const std::string name((2 * (calvento::kMaxFileNameUnits + 1) + 2) / 3 * 4, 'A');
  EXPECT_EQ(engine.parseXml(nodesOf(projectWith("  <editTempo>60</editTempo>\n  <FileName>" + name +
                                                "</FileName>\n")),
                            false),
            failStep(calvento::kReadNameLength));
  EXPECT_TRUE(xmltext::projectTextOf(engine) == before);
  EXPECT_EQ(engine.fileName, L"projectSong");
}

// A song in an undo step would replace the bytes under songs built from others.
TEST_F(ProjectTest, AnUndoStepBringsNoSongAndNoName) {
  const std::string before = xmltext::projectTextOf(engine);
  const std::string stored = xmltext::projectTextOf(engine, true);
  const std::string foreign = "  <FileName>AGEAYgBj</FileName>\n  <SmfBuf>TVRoZA==</SmfBuf>\n";
  const XmlNodes step = nodesOf(stored.substr(0, stored.find('\n') + 1) + foreign +
                                stored.substr(stored.find('\n') + 1));
  ASSERT_EQ(engine.parseXml(step, true), kOk);
  EXPECT_EQ(xmltext::projectTextOf(engine), before);
  EXPECT_EQ(engine.fileName, L"projectSong");
}

// A caller opening in several steps takes the document first; whatever it opened since goes
// when the document comes back.
TEST_F(ProjectInFolderTest, APutBackDocumentReplacesWhatWasOpenedSince) {
  const DocumentPrint before = printOf(engine);
  std::unique_ptr<calvento> kept = engine.takeDocument();
  // Taken away, the engine holds no song but reads with the same settings.
  EXPECT_FALSE(engine.hasBufferForSaveProjectFile());
  EXPECT_EQ(engine.styleEnv, kept->styleEnv);
  Track other;
  other.note(0, 400, 72);
  const std::string path = fileWith(folder_, "takenAside.mid", smfbytes::build(0, 96, {other}));
  ASSERT_EQ(engine.openSmf(widen(path)), kOk);
  EXPECT_EQ(engine.fileName, L"takenAside");

  engine.putBackDocument(std::move(kept));
  EXPECT_TRUE(printOf(engine) == before);
  EXPECT_EQ(engine.fileName, L"projectSong");
}

// --- Element text bounds ---

constexpr const char* kNameTooLong =
    "its song's file name is longer than a file name can be: open project file failed!";
constexpr const char* kTextTooLong =
    "a text in it is longer than a project holds: open project file failed!";

const ProjectForm kXmlForms[] = {kProjectForms[0], kProjectForms[1]};

class SongNameBound : public ProjectInFolderTest,
                      public ::testing::WithParamInterface<ProjectForm> {};

// A song's name is a file's base name: one as long as a file name may be opens whole, a
// longer one only comes from an altered file. Its text used to be decoded at any length: a
// 485 KB project with a name of 60 million characters opened at 1.47 GB.
TEST_P(SongNameBound, ANameOfAFileNamesLengthOpensALongerOneIsRefused) {
  const ProjectForm& form = GetParam();
  const std::wstring longest(calvento::kMaxFileNameUnits, L'n');
  engine.fileName = longest;
  const std::string fits = folder_ + "/fits." + form.extension;
  ASSERT_EQ((engine.*form.save)(widen(fits)), kOk);
  engine.fileName = longest + L"n";
  const std::string name = std::string("tooLong.") + form.extension;
  projectforms::writeUnchecked(engine, form, folder_ + "/" + name);
  engine.fileName = L"projectSong";

  calvento reopened;
  ASSERT_EQ((reopened.*form.open)(widen(fits)), kOk) << reopened.getStrErr();
  EXPECT_EQ(reopened.fileName, longest);

  const DocumentPrint before = printOf(engine);
  EXPECT_TRUE(failed((engine.*form.open)(widen(folder_ + "/" + name))));
  EXPECT_EQ(engine.getStrErr(), name + ": " + kNameTooLong);
  EXPECT_TRUE(printOf(engine) == before);
  EXPECT_EQ(engine.fileName, L"projectSong");
}

INSTANTIATE_TEST_SUITE_P(Forms, SongNameBound, ::testing::ValuesIn(kXmlForms),
                         [](const auto& info) { return std::string(info.param.extension); });

struct BoundCase {
  std::string element;
  size_t longestLine;
  std::string refusal;  // the reason after the project's name
};

void PrintTo(const BoundCase& c, std::ostream* out) {
  *out << c.element;
}

// Every element the engine bounds, and one it does not name, which holds a number.
std::vector<std::tuple<BoundCase, ProjectForm>> boundCases() {
  std::vector<BoundCase> bounds;
  for (const calvento::ElementTextBound& b : calvento::kElementTextBounds) {
    std::string refusal = kTextTooLong;
    if (b.refusalStep == calvento::kReadSongSize) {
      refusal = "its song is refused: read SMF error! (invalid file size)";
    } else if (b.refusalStep == calvento::kReadNameLength) {
      refusal = kNameTooLong;
    }
    bounds.push_back({std::string(b.element), b.longestLine, refusal});
  }
  bounds.push_back({"editTempo", calvento::kLongestValueLine, kTextTooLong});
  std::vector<std::tuple<BoundCase, ProjectForm>> cases;
  for (const BoundCase& b : bounds)
    for (const ProjectForm& form : kXmlForms) cases.emplace_back(b, form);
  return cases;
}

class ElementTextBoundTest
    : public ProjectInFolderTest,
      public ::testing::WithParamInterface<std::tuple<BoundCase, ProjectForm>> {
 protected:
  // A project of that one element, its text a line of `length` characters.
  std::string projectFile(const char* name, size_t length) {
    const auto& [bound, form] = GetParam();
    const std::string text = projectWith("  <" + bound.element + ">" + std::string(length, 'A') +
                                         "</" + bound.element + ">\n");
    const std::string file = name + std::string(".") + form.extension;
    return fileWith(folder_, file,
                    std::string(form.extension) == "xml" ? textBytes(text) : compressedText(text));
  }
};

// A file stops at a line longer than its element can hold, as it is read; a line at the bound
// is read on (these projects hold no song, so the open fails later for that).
TEST_P(ElementTextBoundTest, ALineOneLongerThanItsElementsBoundIsRefused) {
  const auto& [bound, form] = GetParam();
  const DocumentPrint before = printOf(engine);
  const std::string refusal = std::string("past.") + form.extension + ": " + bound.refusal;

  EXPECT_TRUE(failed((engine.*form.open)(widen(projectFile("at", bound.longestLine)))));
  EXPECT_EQ(engine.getStrErr().find(bound.refusal), std::string::npos) << engine.getStrErr();
  EXPECT_TRUE(failed((engine.*form.open)(widen(projectFile("past", bound.longestLine + 1)))));
  EXPECT_EQ(engine.getStrErr(), refusal);
  EXPECT_TRUE(printOf(engine) == before);
}

INSTANTIATE_TEST_SUITE_P(Elements, ElementTextBoundTest, ::testing::ValuesIn(boundCases()),
                         [](const auto& info) {
                           return std::get<0>(info.param).element + "_" +
                                  std::get<1>(info.param).extension;
                         });

// The child's exit code: 0 when the open was refused for the name.
int openNamedProjectUnderLimit(const std::string& path) {
  testsupport::limitAddressSpace(rlim_t{512} << 20);
  calvento engine;
  if (!failed(engine.openXmlZlibProject(widen(path)))) return 1;
  return engine.getStrErr() == std::string("huge.tvpl: ") + kNameTooLong ? 0 : 2;
}

// The 60 million characters of the report, in a few hundred kilobytes: refused while the
// file inflates, within an address space far below what decoding the name took.
TEST_F(ProjectInFolderTest, AHugeSongNameIsRefusedBeforeItTakesMemory) {
  const std::string text =
      projectWith("  <FileName>" + std::string(60'000'000, 'A') + "</FileName>\n");
  const std::string path = fileWith(folder_, "huge.tvpl", compressedText(text));
  EXPECT_EXIT(std::exit(openNamedProjectUnderLimit(path)), ::testing::ExitedWithCode(0), "");
}

}  // namespace
