#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/convert/calvento.h"
#include "core/project/XmlNodes.h"
#include "tests/core/analysis/realSong.h"
#include "tests/core/convert/projectForms.h"
#include "tests/core/convert/smfBytes.h"
#include "tests/core/project/xmlText.h"

namespace {

// What the application's Analyze button passes: no melody estimate.
constexpr u64 kReanalysis = 16;

class calventoRealSongs : public testing::TestWithParam<std::string> {};

// Every song of the Debian package opens; each keeps 16 channel tracks and its
// bar lines cover its notes.
TEST_P(calventoRealSongs, Opens) {
  const std::filesystem::path path = GetParam();
  calvento engine;
  const Result r = engine.openSmf(path.wstring());
  ASSERT_EQ(r, kOk) << engine.getStrErr() << " code " << std::hex << r;
  EXPECT_EQ(engine.smfOrg.getTrkList().size(), 16u);
  EXPECT_EQ(engine.infoSmf.trkInfo.size(), 16u);
  const tMasterInfo& master = engine.infoSmf.master;
  ASSERT_FALSE(master.barLine.empty());
  EXPECT_GT(master.songLength, master.lastNoteOffTime);
  EXPECT_EQ(engine.fileName, path.stem().wstring());
}

std::vector<u8> songImageOf(const CSmf& song) {
  std::vector<u8> image;
  EXPECT_EQ(song.store(image), kOk);
  return image;
}

std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The checks a project's song passes must let every project the application writes open as
// it was saved: the same working song, and the same project text, or, for the form that keeps
// no analysed song, the same file when saved again.
TEST_P(calventoRealSongs, ProjectsReopenAsSaved) {
  const std::filesystem::path song = GetParam();
  calvento engine;
  ASSERT_EQ(engine.openSmf(song.wstring()), kOk) << engine.getStrErr();
  ASSERT_EQ(engine.analyzeSmf(0, true), kOk) << engine.getStrErr();
  const std::string saved = xmltext::projectTextOf(engine);
  const std::string stem = smfbytes::processTempFolder() + song.stem().string();

  for (const projectforms::ProjectForm& form : projectforms::kProjectForms) {
    SCOPED_TRACE(form.extension);
    const std::filesystem::path path = stem + "." + form.extension;
    ASSERT_EQ((engine.*form.save)(path.wstring()), kOk);
    calvento reopened;
    ASSERT_EQ((reopened.*form.open)(path.wstring()), kOk) << reopened.getStrErr();
    EXPECT_TRUE(songImageOf(reopened.smfWrk) == songImageOf(engine.smfWrk));
    if (form.keepsAnalysedSong) {
      EXPECT_TRUE(xmltext::projectTextOf(reopened) == saved);
    } else {
      const std::filesystem::path again = stem + "Again." + form.extension;
      ASSERT_EQ((reopened.*form.save)(again.wstring()), kOk);
      EXPECT_TRUE(fileBytes(again) == fileBytes(path));
    }
  }
}

std::vector<unsigned char> styleOf(calvento& engine) {
  std::vector<unsigned char> style;
  EXPECT_EQ(engine.makeStyImage(true, style), kOk) << engine.getStrErr();
  return style;
}

// A project keeps the set-up's tempo in whole beats a minute, and a style counts the 50 ms
// after its System On at that tempo with the fraction dropped: a song at 119.05 BPM came back
// from the XML forms and from an undo step at 504,202 us, 118.9997 BPM, and exported another
// style.
TEST_P(calventoRealSongs, ProjectsAndUndoStepsExportTheStyleSaved) {
  const std::filesystem::path song = GetParam();
  calvento engine;
  ASSERT_EQ(engine.openSmf(song.wstring()), kOk) << engine.getStrErr();
  ASSERT_EQ(engine.analyzeSmf(0, true), kOk) << engine.getStrErr();
  const std::vector<unsigned char> exported = styleOf(engine);
  ASSERT_FALSE(exported.empty());
  const std::string stem = smfbytes::processTempFolder() + song.stem().string() + "Style";

  for (const projectforms::ProjectForm& form : projectforms::kProjectForms) {
    SCOPED_TRACE(form.extension);
    const std::filesystem::path path = stem + "." + form.extension;
    ASSERT_EQ((engine.*form.save)(path.wstring()), kOk) << engine.getStrErr();
    calvento reopened;
    ASSERT_EQ((reopened.*form.open)(path.wstring()), kOk) << reopened.getStrErr();
    const std::vector<unsigned char> style = styleOf(reopened);
    if (form.keepsAnalysedSong) {
      EXPECT_TRUE(style == exported);
      continue;
    }
    // The older form keeps no analysed song: its open exports a style of its own, which a
    // save of it gives back.
    const std::filesystem::path again = stem + "Again." + form.extension;
    ASSERT_EQ((reopened.*form.save)(again.wstring()), kOk) << reopened.getStrErr();
    calvento third;
    ASSERT_EQ((third.*form.open)(again.wstring()), kOk) << third.getStrErr();
    EXPECT_TRUE(styleOf(third) == style);
  }
  XmlNodes step;
  ASSERT_EQ(engine.createCurrentXmlNodes(step), kOk);
  ASSERT_EQ(engine.parseXml(step, true), kOk) << engine.getStrErr();
  EXPECT_TRUE(styleOf(engine) == exported);
}

// A save holds its text to an open's read budget by counting, not reading: the count must be
// what the open draws, or a save near the budget would answer other than the open.
TEST_P(calventoRealSongs, TheSavesCheckCountsWhatAnOpenDraws) {
  calvento engine;
  ASSERT_EQ(engine.openSmf(std::filesystem::path(GetParam()).wstring()), kOk);
  ASSERT_EQ(engine.analyzeSmf(0, true), kOk) << engine.getStrErr();
  const std::string text = xmltext::projectTextOf(engine);
  EXPECT_EQ(projectforms::saveCheckDraws(engine, text), projectforms::openReadingDraws(text));
}

INSTANTIATE_TEST_SUITE_P(Songs, calventoRealSongs, testing::ValuesIn(analysistest::realSongPaths()),
                         [](const auto& info) {
                           return analysistest::realSongCaseName(info.param);
                         });
// Without the song package there is no case to run.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(calventoRealSongs);

struct ReanalysedSong {
  std::string song;
  projectforms::ProjectForm form;
};

void PrintTo(const ReanalysedSong& song, std::ostream* out) {
  *out << analysistest::realSongCaseName(song.song) << "." << song.form.extension;
}

std::vector<ReanalysedSong> reanalysedSongs() {
  std::vector<ReanalysedSong> all;
  for (const std::string& song : analysistest::realSongPaths()) {
    for (const projectforms::ProjectForm& form : projectforms::kProjectForms) {
      all.push_back({.song = song, .form = form});
    }
  }
  return all;
}

std::vector<unsigned char> styleAnalysedWithMelodyEstimate(calvento& engine) {
  std::vector<unsigned char> style;
  EXPECT_EQ(engine.analyzeSmf(0, true), kOk) << engine.getStrErr();
  EXPECT_EQ(engine.makeStyImage(true, style), kOk) << engine.getStrErr();
  return style;
}

class calventoRealSongReanalysis : public testing::TestWithParam<ReanalysedSong> {};

// The melody estimate reads counts of the song's check that a project file leaves out: an
// analysis after a save and reopen must make the style it makes of the document in place.
// The XML forms reopened without them and estimated another melody track.
TEST_P(calventoRealSongReanalysis, MakesTheStyleItMakesInPlace) {
  const std::filesystem::path song = GetParam().song;
  const projectforms::ProjectForm& form = GetParam().form;
  calvento engine;
  ASSERT_EQ(engine.openSmf(song.wstring()), kOk) << engine.getStrErr();
  ASSERT_EQ(engine.analyzeSmf(kReanalysis, false), kOk) << engine.getStrErr();
  const std::filesystem::path path =
      smfbytes::processTempFolder() + song.stem().string() + "Reanalysed." + form.extension;
  ASSERT_EQ((engine.*form.save)(path.wstring()), kOk) << engine.getStrErr();
  calvento reopened;
  ASSERT_EQ((reopened.*form.open)(path.wstring()), kOk) << reopened.getStrErr();

  const std::vector<unsigned char> inPlace = styleAnalysedWithMelodyEstimate(engine);
  const std::vector<unsigned char> afterReopen = styleAnalysedWithMelodyEstimate(reopened);
  EXPECT_EQ(afterReopen.size(), inPlace.size());
  EXPECT_TRUE(afterReopen == inPlace);
}

INSTANTIATE_TEST_SUITE_P(SongsAndForms, calventoRealSongReanalysis,
                         testing::ValuesIn(reanalysedSongs()), [](const auto& info) {
                           return analysistest::realSongCaseName(info.param.song) + "_" +
                                  info.param.form.extension;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(calventoRealSongReanalysis);

}  // namespace
