#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/convert/calvento.h"
#include "core/project/XmlNodes.h"
#include "tests/core/convert/smfBytes.h"

namespace {

using smfbytes::Track;

std::wstring widen(const std::string& s) {
  return std::wstring(s.begin(), s.end());
}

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

XmlNodes nodesOf(const std::string& text) {
  XmlNodes nodes;
  EXPECT_EQ(nodes.remakeXmlNodesFromText(text), kOk);
  return nodes;
}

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

TEST(ProjectFiles, FailuresReportTextAndClear) {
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
  EXPECT_TRUE(engine.smfBuf.empty());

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

}  // namespace
