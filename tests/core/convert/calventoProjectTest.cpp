#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/convert/calvento.h"
#include "core/model/infoCommonDecorator.h"
#include "core/project/XmlNodes.h"
#include "tests/core/convert/smfBytes.h"
#include "tests/core/project/xmlText.h"
#include "tests/support/fixtures.h"

namespace {

using smfbytes::Track;

using fixtures::widen;

std::string tempPath(const std::string& name) {
  return std::string(::testing::TempDir()) + name;
}

std::string projectText(const calvento& engine, bool forUndo = false) {
  std::vector<std::string> lines;
  EXPECT_EQ(engine.convToXml(forUndo, lines), kOk);
  std::string text;
  for (const std::string& line : lines) text += line;
  return text;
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
    Track trk;
    trk.keySignature(0, 2, 0).tempo(0, 400000);
    for (int i = 0; i < 8; ++i) trk.note(i * 480, i * 480 + 400, 62, 0);
    for (int i = 0; i < 8; ++i) trk.note(i * 480, i * 480 + 200, 36, 9);
    const std::string path = smfbytes::writeTemp("projectSong.mid", smfbytes::build(0, 480, {trk}));
    ASSERT_EQ(engine.openSmf(widen(path)), kOk) << engine.getStrErr();
    CSecInfo main;
    main.name = "Main A";
    main.timeS = 0;
    main.timeE = 3840;
    main.trkInfo.resize(16);
    main.trkInfo[9].asgn.part = 9;
    engine.anadInfo.fabSec.pushSection(main);
    engine.makeDefaultVariConvInfo();
    engine.editTempo = 97;
    engine.tempoMainA = 133;
    engine.fixTempo = true;
    engine.styleEnv = styleEnvPrm{0, 0, 1, 1};
  }

  calvento engine;
};

TEST_F(ProjectTest, CompressedAndPlainFilesReopenToTheSameProject) {
  const std::string original = projectText(engine);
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
    EXPECT_EQ(projectText(reopened), original);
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
  const std::string before = projectText(engine);
  const std::vector<char> song = engine.smfBuf;

  engine.anadInfo.fabSec.setTimeE(0, 1920);
  engine.anadInfo.fabSec.pushSection(CSecInfo{});
  engine.editTempo = 150;
  engine.infoSmf.setEnable(0, !engine.infoSmf.isEnable(0));
  ASSERT_EQ(engine.parseXml(snapshot, true), kOk);

  EXPECT_EQ(projectText(engine), before);
  EXPECT_EQ(engine.smfBuf, song);
  EXPECT_EQ(engine.fileName, L"projectSong");
}

TEST_F(ProjectTest, FailedReadLeavesTheEngineAsItWas) {
  const std::string before = projectText(engine);
  // A track record without its number ends the read inside "smfInfo", after the
  // tempo and environment before it were already seen.
  const XmlNodes damaged = nodesOf(projectWith(
      "  <editTempo>60</editTempo>\n  <StyleEnvPrm>\n    <QlfVersion>QLF2.0</QlfVersion>\n"
      "  </StyleEnvPrm>\n  <smfInfo>\n    <trkInfo>\n    </trkInfo>\n  </smfInfo>\n"));
  const Result r = engine.parseXml(damaged, false);
  EXPECT_EQ(r & 0xF, 5u);
  EXPECT_EQ(projectText(engine), before);
  EXPECT_EQ(engine.parseXml(damaged, true) & 0xF, 5u);
  EXPECT_EQ(projectText(engine), before);
}

struct StoredValueCase {
  const char* name;
  std::string body;
};

class StoredValueTest : public ProjectTest,
                        public ::testing::WithParamInterface<StoredValueCase> {};

// Values outside what the engine can use are passed over, never half-taken.
TEST_P(StoredValueTest, OutOfRangeValueChangesNothing) {
  const std::string before = projectText(engine);
  ASSERT_EQ(engine.parseXml(nodesOf(projectWith(GetParam().body)), false), kOk);
  EXPECT_EQ(projectText(engine), before);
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
  EXPECT_EQ(projectText(engine).find("FileName"), std::string::npos);
  EXPECT_EQ(projectText(engine).find("SmfBuf"), std::string::npos);

  engine.fileName = L"abc";
  std::vector<std::string> lines;
  ASSERT_EQ(engine.convToXmlFileName(lines), kOk);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "  <FileName>AGEAYgBj</FileName>\n");

  // U+1F3B5 round-trips as one character through a surrogate pair.
  const std::wstring wide = std::wstring(L"song") + static_cast<wchar_t>(0x1F3B5);
  engine.fileName = wide;
  calvento reader;
  ASSERT_EQ(reader.parseXml(nodesOf(projectText(engine)), false), kOk);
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
  EXPECT_EQ(engine.getStrErr(), "save project file failed!");
  EXPECT_FALSE(engine.smfBuf.empty());  // a failed save keeps the engine

  EXPECT_EQ(engine.openXmlZlibProject(missing), 0x80000002u);
  EXPECT_EQ(engine.getStrErr(), "open project file failed!");
  EXPECT_FALSE(engine.smfBuf.empty());

  // A project whose song bytes are no song opens but cannot be rebuilt.
  const std::string noSong = smfbytes::writeTemp(
      "noSong.xml", smfbytes::Bytes{'<', 'T', 'a', 'v', 'i',  'r', 'e', 'l', 'P', 'r', 'o', 'j',
                                    'e', 'c', 't', '>', '\n', '<', '/', 'T', 'a', 'v', 'i', 'r',
                                    'e', 'l', 'P', 'r', 'o',  'j', 'e', 'c', 't', '>', '\n'});
  EXPECT_EQ(engine.openXmlProject(widen(noSong)), 0x80000003u);
  EXPECT_EQ(engine.getStrErr(), "remake by project file failed!");

  ASSERT_EQ(engine.openSmf(widen(song)), kOk);
  const std::wstring saved = widen(tempPath("envOnly.xml"));
  engine.styleEnv = styleEnvPrm{0, 0, 1, 1};
  ASSERT_EQ(engine.saveXmlProject(saved), kOk);
  styleEnvPrm env;
  ASSERT_EQ(engine.openXmlProjectOnlyStyleEnv(saved, env), kOk);
  EXPECT_EQ(env.QlfVersion, 0);
  EXPECT_EQ(env.indivTS, 1);
  EXPECT_TRUE(engine.smfBuf.empty());  // reading the environment alone empties the engine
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
  DocumentPrint print{.project = projectText(engine),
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
  EXPECT_FALSE(engine.getStrErr().empty());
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

INSTANTIATE_TEST_SUITE_P(
    Files, FailedOpen,
    ::testing::Values(
        BrokenFile{"MissingSong", &calvento::openSmf,
                   [](Folder f, Engine) { return f + "/missing.mid"; }},
        BrokenFile{"EmptySong", &calvento::openSmf,
                   [](Folder f, Engine) { return fileWith(f, "empty.mid", {}); }},
        BrokenFile{
            "TextAsSong", &calvento::openSmf,
            [](Folder f, Engine) { return fileWith(f, "readme.mid", textBytes("hello world\n")); }},
        BrokenFile{"SongCutShort", &calvento::openSmf,
                   [](Folder f, Engine) { return fileWith(f, "cut.mid", songCutShort()); }},
        BrokenFile{"SongOfNoTempo", &calvento::openSmf,
                   [](Folder f, Engine) { return fileWith(f, "slow.mid", songOfNoTempo()); }},
        BrokenFile{"SongIsAFifo", &calvento::openSmf,
                   [](Folder f, Engine) { return fifo(f, "song.mid"); }},
        BrokenFile{"SongIsAFolder", &calvento::openSmf,
                   [](Folder f, Engine) {
                     std::filesystem::create_directory(f + "/song folder.mid");
                     return f + "/song folder.mid";
                   }},
        BrokenFile{"SongIsADevice", &calvento::openSmf,
                   [](Folder f, Engine) {
                     std::filesystem::create_symlink("/dev/zero", f + "/zero.mid");
                     return f + "/zero.mid";
                   }},
        BrokenFile{
            "TextAsPlainProject", &calvento::openXmlProject,
            [](Folder f, Engine) { return fileWith(f, "hello.xml", textBytes("hello world")); }},
        BrokenFile{
            "PlainProjectWithoutSong", &calvento::openXmlProject,
            [](Folder f, Engine) { return fileWith(f, "empty.xml", textBytes(projectWith(""))); }},
        BrokenFile{
            "TextAsCompressedProject", &calvento::openXmlZlibProject,
            [](Folder f, Engine) { return fileWith(f, "hello.tvpl", textBytes("hello world")); }},
        BrokenFile{"CompressedProjectCutShort", &calvento::openXmlZlibProject, halfOfTheProject},
        BrokenFile{"CompressedTextNoProject", &calvento::openXmlZlibProject,
                   [](Folder f, Engine) {
                     return fileWith(f, "text.tvpl", compressedText("hello world"));
                   }},
        BrokenFile{"CompressedProjectIsAFifo", &calvento::openXmlZlibProject,
                   [](Folder f, Engine) { return fifo(f, "project.tvpl"); }},
        BrokenFile{"OldProjectOfText", &calvento::openProject,
                   [](Folder f, Engine) {
                     return fileWith(f, "old.tvp", textBytes("hello world, not a project"));
                   }},
        BrokenFile{"OldProjectIsAFifo", &calvento::openProject,
                   [](Folder f, Engine) { return fifo(f, "old.tvp"); }}),
    [](const auto& info) { return std::string(info.param.name); });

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

}  // namespace
