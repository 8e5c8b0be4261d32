/*
 * Checks how an analysed song becomes a style image and a style file. A table of sizes first tests
 * the refusal text on its own. Most of the other tests then share a fixture that opens and
 * analyses a real song with calvento, asks the engine for an image, and reads the bytes back
 * through CSmfStyle, the accompaniment engine or an external Python reader. The engine has to be
 * opened and analysed before an image is made, and the tests that need the song are skipped where
 * it is not installed. The helpers reduce an image to what the tests compare, namely its record
 * kinds and marker texts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/convert/TavirelCore.h"
#include "core/convert/calvento.h"
#include "core/convert/internal/styleSizeLimit.h"
#include "core/convert/progress.h"
#include "core/model/CSmfStyle.h"
#include "core/model/cc03Section.h"
#include "engine/acc/apm.h"
#include "engine/acc/engineReset.h"
#include "engine/acc/kernelShim.h"
#include "engine/acc/styleLoad.h"
#include "tests/core/convert/smfBytes.h"
#include "tests/core/convert/styleSequence.h"

namespace {

// Comes from an installed package, so each test that opens it checks that it exists first and
// skips otherwise.
const std::filesystem::path kExportSong = "/usr/share/planetblupi/music/music005.mid";

struct SizeCase {
  // Becomes the suffix of the generated test's name, so it has to be unique in the table and made
  // of letters and digits.
  const char* name;
  u64 size;
  s64 limit;
  StyleSizeWording wording;
  const char* expect;  // null: the image fits
};

class StyleSizeLimit : public ::testing::TestWithParam<SizeCase> {};

TEST_P(StyleSizeLimit, RefusesAnImageNotBelowTheLimit) {
  const SizeCase& c = GetParam();
  const std::optional<std::string> text = styleSizeLimitError(c.size, c.limit, c.wording);
  if (c.expect == nullptr) {
    // The message is only evaluated when the check fails, which is when text holds a value, so the
    // dereference never meets an empty optional.
    EXPECT_FALSE(text.has_value()) << *text;
  } else {
    // ASSERT rather than EXPECT, because the next line dereferences text.
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, c.expect);
  }
}

// The limit itself is already refused: 131072 of 131072 gives "reaches", while 131071 passes.
// Above the limit the word is "exceeds". The size is shown rounded up to whole kilobytes, so 60000
// / 1024 = 58.6 reads 59KB and 6145 bytes read 7KB against a limit of 6KB.
INSTANTIATE_TEST_SUITE_P(
    Sizes, StyleSizeLimit,
    ::testing::Values(
        SizeCase{.name = "AtTheDefaultLimit",
                 .size = 131072,
                 .limit = 131072,
                 .wording = StyleSizeWording::kStyleImage,
                 .expect = "File size of the created Style (128KB) reaches the limit (128KB). "
                           "Reduce the size (for example, reduce the number of measures)."},
        // Rounded down, both read 6KB: a refusal that looked like a fit.
        SizeCase{.name = "PartOfAKilobyteOver",
                 .size = 7162,
                 .limit = 6144,
                 .wording = StyleSizeWording::kStyleImage,
                 .expect = "File size of the created Style (7KB) exceeds the limit (6KB). "
                           "Reduce the size (for example, reduce the number of measures)."},
        SizeCase{.name = "OneByteOver",
                 .size = 6145,
                 .limit = 6144,
                 .wording = StyleSizeWording::kTwoVariation,
                 .expect = "Style file size (7KB) exceeds the limit (6KB). Please reduce the "
                           "size (e.g., reduce the number of measures)."},
        SizeCase{.name = "OneBelowTheDefaultLimit",
                 .size = 131071,
                 .limit = 131072,
                 .wording = StyleSizeWording::kStyleImage,
                 .expect = nullptr},
        SizeCase{.name = "OverTheSmallKeyboardLimit",
                 .size = 60000,
                 .limit = 51200,
                 .wording = StyleSizeWording::kStyleImage,
                 .expect = "File size of the created Style (59KB) exceeds the limit (50KB). "
                           "Reduce the size (for example, reduce the number of measures)."},
        SizeCase{.name = "TwoVariationWording",
                 .size = 60000,
                 .limit = 51200,
                 .wording = StyleSizeWording::kTwoVariation,
                 .expect = "Style file size (59KB) exceeds the limit (50KB). Please reduce the "
                           "size (e.g., reduce the number of measures)."}),
    [](const auto& info) { return std::string(info.param.name); });

// The chunk IDs of the chord-table records of every segment.
std::vector<std::string> recordKinds(const CSmfStyle& style) {
  // Duplicates are dropped, so comparing the result with a single ID proves both that there is at
  // least one record and that no record is of another kind.
  std::vector<std::string> kinds;
  for (const CSection* s : style.getSectionList()) {
    for (const CCtabData* record : s->getCtabDataList()) {
      u8 id[4] = {};
      u64 len = sizeof id;
      record->getChunkId(id, len);
      // The four ID bytes fill the array and leave no room for a terminating zero, so the length
      // is passed explicitly.
      kinds.emplace_back(reinterpret_cast<const char*>(id), 4);
    }
  }
  // std::unique only removes neighbouring duplicates, hence the sort before it.
  std::sort(kinds.begin(), kinds.end());
  kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
  return kinds;
}

// The texts of the marker events of the image's sequence, in time order.
std::vector<std::string> markers(const CSmfStyle& style) {
  // Only track 0 is read, which covers the whole sequence because the style images are expected to
  // have one track. Repeated texts are kept. The strings are copies, so the result outlives a
  // style that was only a temporary in the caller's expression.
  std::vector<std::string> texts;
  for (const CEvnt* event : style.getTrk(0)->getEvntList()) {
    if (const std::optional<std::string> text = stylesequence::markerText(*event)) {
      texts.push_back(*text);
    }
  }
  return texts;
}

// A file that cannot be opened gives an empty string, the same as an empty file, so callers
// compare with content known not to be empty.
std::string readFile(const std::string& path) {
  std::string bytes;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    std::fclose(f);
  }
  return bytes;
}

// The progress callback receives no context argument, so the steps it records are kept at
// namespace scope. The test that uses them clears them first.
std::vector<std::pair<int, int>> gProgress;
void recordExportProgress(int step, int total) {
  gProgress.emplace_back(step, total);
}

// The whole road through the facade: open, analyse, export, with progress.
TEST(StyleExportRoad, FacadeExportsARealSongWithOneProgressStepAfterTheAnalysis) {
  if (!std::filesystem::exists(kExportSong)) {
    GTEST_SKIP() << "planetblupi-music-midi is not installed";
  }
  gProgress.clear();
  setProgressCB(recordExportProgress);
  calvento engine;
  initProgress();
  ASSERT_EQ(engine.openSmf(kExportSong.wstring()), kOk) << engine.getStrErr();
  ASSERT_EQ(engine.analyzeSmf(0, true), kOk) << engine.getStrErr();
  // The export must add exactly one call. As the pairs run from (0, 45) to (45, 45), 46 in all, 45
  // of them have to be recorded by this point.
  const size_t beforeExport = gProgress.size();
  const std::string path = std::string(::testing::TempDir()) + "road.sty";
  ASSERT_EQ(engine.exportSTY(std::filesystem::path(path).wstring()), kOk) << engine.getStrErr();
  // Unhooked before the checks, so nothing below can add to gProgress while it is being examined.
  setProgressCB(nullptr);

  ASSERT_EQ(gProgress.size(), beforeExport + 1);
  for (size_t i = 0; i < gProgress.size(); ++i) {
    EXPECT_EQ(gProgress[i], std::make_pair(static_cast<int>(i), 45)) << i;
  }
  EXPECT_EQ(gProgress.back().first, 45);

  TavirelCore core;
  std::vector<unsigned char> image;
  // The order of these three checks matters: a new core asks for style data, and the prepare call
  // ends that request even though it was given a null pointer and answers 0x80000001.
  EXPECT_TRUE(core.shouldMakeStyleData());
  EXPECT_EQ(core.prepareAuditionForSectionPlay(nullptr, image), 0x80000001U);
  EXPECT_FALSE(core.shouldMakeStyleData());
}

// An engine holding a real song, analysed as the application does for a song
// without markers.
class StyleExport : public ::testing::Test {
 protected:
  // A skip or a failed ASSERT in SetUp keeps the test body from running, so the tests can rely on
  // an analysed song with at least one section and index sections[0] directly.
  void SetUp() override {
    if (!std::filesystem::exists(kExportSong)) {
      GTEST_SKIP() << "planetblupi-music-midi is not installed";
    }
    ASSERT_EQ(engine.openSmf(kExportSong.wstring()), kOk) << engine.getStrErr();
    ASSERT_EQ(engine.analyzeSmf(0, true), kOk) << engine.getStrErr();
    ASSERT_GT(engine.anadInfo.fabSec.getSectionSize(), 0);
  }

  static std::unique_ptr<CSmfStyle> imageAsStyle(const std::vector<unsigned char>& image) {
    auto style = std::make_unique<CSmfStyle>();
    // EXPECT is used because ASSERT needs a function returning void. After a failed load the
    // caller still gets a non-null style, and the test is marked as failed.
    EXPECT_EQ(style->load(image), kOk);
    return style;
  }

  calvento engine;
};

TEST_F(StyleExport, ImageReadsBackAndLoadsIntoTheAccompanimentEngine) {
  std::vector<unsigned char> image;
  ASSERT_EQ(engine.makeStyImage(true, image), kOk) << engine.getStrErr();
  EXPECT_TRUE(engine.getStrErr().empty());

  // The named pointer keeps the style alive for the reference taken on the next line.
  const auto loaded = imageAsStyle(image);
  const CSmfStyle& style = *loaded;
  EXPECT_EQ(style.getHead().format, 0);
  EXPECT_EQ(style.getTrkList().size(), 1U);
  ASSERT_EQ(style.getSectionList().size(),
            static_cast<size_t>(engine.anadInfo.fabSec.getSectionSize()));
  EXPECT_EQ(recordKinds(style), std::vector<std::string>{"Ctb2"});

  // The accompaniment engine is driven through free functions with no object to construct, so it
  // is reset and initialised before the load, which answers 0 on success.
  fw::eng_VResetModules();
  fw::initMyKernel();
  fw::initMyItron();
  fw::initMyQuenta4();
  EXPECT_EQ(fw::my_acc_oLoadStyle(image.data(), static_cast<u32>(image.size()), 0, 1, 8), 0);
}

TEST_F(StyleExport, SequenceFollowsTheDefaultOrderWhateverTheStyleOrder) {
  CFabricateSec& fab = engine.anadInfo.fabSec;
  ASSERT_GE(fab.getSectionSize(), 2);
  // Reversing the list makes the style order differ from the default order, so an image that
  // merely followed the list would fail.
  std::reverse(fab.sections.begin(), fab.sections.end());
  std::vector<std::pair<u8, std::string>> byOrder;
  for (const CSecInfo& s : fab.sections) {
    byOrder.emplace_back(convSectionToDefaultOrder(s.getSecNo()), s.name);
  }
  // Pairs compare by order number first; the name only decides between equal numbers.
  std::sort(byOrder.begin(), byOrder.end());
  std::vector<std::string> expected;
  for (const auto& entry : byOrder) expected.push_back(entry.second);

  std::vector<unsigned char> image;
  ASSERT_EQ(engine.makeStyImage(true, image), kOk) << engine.getStrErr();
  std::vector<std::string> seen;
  for (const std::string& text : markers(*imageAsStyle(image))) {
    const bool isSection = std::find(expected.begin(), expected.end(), text) != expected.end();
    // Markers that are not section names are ignored, and a section name that appears again counts
    // only at its first place.
    if (isSection && std::find(seen.begin(), seen.end(), text) == seen.end()) seen.push_back(text);
  }
  EXPECT_EQ(seen, expected);
}

TEST_F(StyleExport, SizeLimitBoundaryOnARealImage) {
  std::vector<unsigned char> image;
  ASSERT_EQ(engine.makeStyImage(true, image), kOk);
  const u64 size = image.size();

  engine.stySizeLimit = size;
  // A limit equal to the image's own size is refused, and the refusal empties a vector that still
  // held the previous image.
  EXPECT_EQ(engine.makeStyImage(true, image), failStep(calvento::kImageTooLarge));
  EXPECT_TRUE(image.empty());
  std::string kilobytes = "(";
  // Integer division rounds down, while the image size in the text is rounded up. For 70000 bytes
  // the size would read 69KB, so finding "(68KB)" shows that the limit is the figure rounded down.
  kilobytes += std::to_string(size / 1024);
  kilobytes += "KB)";
  EXPECT_NE(engine.getStrErr().find(kilobytes), std::string::npos) << engine.getStrErr();

  engine.stySizeLimit = size + 1;
  // One byte more is enough, and the limit has no influence on the image that is made.
  EXPECT_EQ(engine.makeStyImage(true, image), kOk);
  EXPECT_EQ(image.size(), size);
}

TEST_F(StyleExport, SmallFormatWritesCtabForFilesAndCtb2ForThePreview) {
  engine.setStyleEnv(styleEnvPrm{0, 0, 1, 1});
  std::vector<unsigned char> image;
  ASSERT_EQ(engine.makeStyImage(true, image), kOk) << engine.getStrErr();
  // The first argument decides the record kind in this environment: true gives Ctab and false
  // gives Ctb2. In the environment the fixture leaves after the analysis, true gives Ctb2 as well.
  EXPECT_EQ(recordKinds(*imageAsStyle(image)), std::vector<std::string>{"Ctab"});
  ASSERT_EQ(engine.makeStyImage(false, image), kOk) << engine.getStrErr();
  EXPECT_EQ(recordKinds(*imageAsStyle(image)), std::vector<std::string>{"Ctb2"});
}

TEST_F(StyleExport, ImageMakersLeaveTheEnginesStyleAlone) {
  // A section in another meter makes the two-variation copy refit its sections.
  engine.anadInfo.fabSec.sections[0].tsN = 3;
  std::vector<std::string> before, after;
  // The XML text serves as a snapshot, so a change to anything convToXml writes shows up as a
  // difference between before and after.
  ASSERT_EQ(engine.anadInfo.fabSec.convToXml(before), kOk);
  const styleEnvPrm env = engine.styleEnv;
  // A copy, so that a change to the engine's own pairs could not change the expected value along
  // with it.
  const std::vector<tVariConvertPair> pairs = engine.getVariConvInfo().pairs;
  const s16 tempoMainA = engine.tempoMainA;

  std::vector<unsigned char> image;
  ASSERT_EQ(engine.makeStyImage(true, image), kOk);
  ASSERT_EQ(engine.makeStyImage(false, image), kOk);
  // The last argument is the size limit, set here so high that size plays no part. The result has
  // Ctab records although the engine's environment stays as it was.
  ASSERT_EQ(engine.makeStyImage_QLF1_0(true, engine.getVariConvInfo(), image, 0x7FFFFFFF), kOk)
      << engine.getStrErr();
  EXPECT_EQ(recordKinds(*imageAsStyle(image)), std::vector<std::string>{"Ctab"});

  ASSERT_EQ(engine.anadInfo.fabSec.convToXml(after), kOk);
  EXPECT_EQ(after, before);
  EXPECT_EQ(engine.styleEnv, env);
  EXPECT_EQ(engine.getVariConvInfo().pairs, pairs);
  EXPECT_EQ(engine.tempoMainA, tempoMainA);
}

TEST_F(StyleExport, TheSmallFormatGivesEverySectionTheStyleMeterInWholeBars) {
  CFabricateSec& fab = engine.anadInfo.fabSec;
  fab.sections[0].tsN = 3;
  // Copied before the conversion, so the sections are measured against the meter the style had
  // beforehand.
  const tTS styleMeter = engine.mixerMngr.initialSetup.ts;
  ASSERT_EQ(engine.setStyleEnv(styleEnvPrm{0, 0, 1, 1}), kOk);
  // Without a section left, the loop below would pass without checking anything.
  ASSERT_GT(fab.getSectionSize(), 0);
  // Ticks in one bar: with a division of 1920, 4/4 gives 1920 * 4 / 4 * 4 = 7680 and 6/8 gives
  // 1920 * 4 / 8 * 6 = 5760.
  const u64 bar =
      u64{engine.infoSmf.master.division} * 4 / styleMeter.denominator * styleMeter.numerator;
  for (const CSecInfo& s : fab.sections) {
    EXPECT_EQ(s.tsN, styleMeter.numerator) << s.name;
    EXPECT_EQ(s.tsD, styleMeter.denominator) << s.name;
    EXPECT_EQ((s.timeE - s.timeS) % bar, 0U) << s.name;
  }
}

TEST_F(StyleExport, TwoVariationImageHasAtMostSixSectionsAndItsOwnSizeText) {
  std::vector<unsigned char> image;
  ASSERT_EQ(engine.makeStyImage_QLF1_0(true, engine.getVariConvInfo(), image, 0x7FFFFFFF), kOk);
  const size_t sections = imageAsStyle(image)->getSectionList().size();
  EXPECT_GT(sections, 0U);
  // The bound is the length of the conversion's pair list, not a number written here.
  EXPECT_LE(sections, engine.getVariConvInfo().pairs.size());

  EXPECT_EQ(engine.makeStyImage_QLF1_0(true, engine.getVariConvInfo(), image, 1024),
            failStep(calvento::kImageTooLarge));
  EXPECT_TRUE(image.empty());
  // Searching backwards from position 0 can only match at the very start, so this tests for a
  // prefix. It is the opening of the kTwoVariation wording, which differs from that of a normal
  // style image.
  EXPECT_EQ(engine.getStrErr().rfind("Style file size (", 0), 0U) << engine.getStrErr();
}

TEST_F(StyleExport, ExportWritesTheImageAndKeepsTheMoreSpecificError) {
  const std::string path = std::string(::testing::TempDir()) + "styleExport.sty";
  // Removes what an earlier run may have left, so the bytes read below can only come from this
  // export.
  std::filesystem::remove(path);
  std::vector<unsigned char> image;
  ASSERT_EQ(engine.makeStyImage(true, image), kOk);
  ASSERT_EQ(engine.exportSTY(std::filesystem::path(path).wstring()), kOk) << engine.getStrErr();
  EXPECT_EQ(readFile(path), std::string(image.begin(), image.end()));

  // The image itself can be made here, so the failure comes from opening the file and carries the
  // general write text.
  EXPECT_EQ(engine.exportSTY(L"/nonexistent-folder/x.sty"), failStep(calvento::kExportOpenFile));
  EXPECT_EQ(engine.getStrErr(), "write SMF error!");

  // A refused image leaves the old file whole and says why.
  engine.stySizeLimit = 1024;
  // The outer step names the stage of the export and the inner one the cause. The text stays that
  // of the size check, and the old file is only kept if the refusal comes before the file is
  // opened for writing, since opening would empty it.
  EXPECT_EQ(engine.exportSTY(std::filesystem::path(path).wstring()),
            failStep(calvento::kExportImage, failStep(calvento::kImageTooLarge)));
  EXPECT_EQ(engine.getStrErr().rfind("File size of the created Style (", 0), 0U);
  EXPECT_EQ(readFile(path), std::string(image.begin(), image.end()));
}

// Exit status of the independent reader over a file.
int midoDump(const std::string& path) {
  std::string command = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
  command += " " SF_TEST_TOOLS_DIR "/smf_mido.py dump '";
  command += path;
  command += "' > /dev/null 2>&1";
  // The result is 0 only if the command ran and succeeded, so a missing interpreter or module also
  // counts as a refusal. The output is discarded, which leaves this status as the only sign.
  return std::system(command.c_str());
}

void writeFile(const std::string& path, const std::string& bytes) {
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

TEST_F(StyleExport, AnotherReaderAcceptsTheSequences) {
  const std::string dir = ::testing::TempDir();
  // The style file's sequence: everything before the chunk.
  std::vector<unsigned char> image;
  ASSERT_EQ(engine.makeStyImage(true, image), kOk);
  const std::string bytes(image.begin(), image.end());
  const size_t casm = bytes.find("CASM");
  // Stops here if the ID is not found, because substr would then take the whole image.
  ASSERT_NE(casm, std::string::npos);
  writeFile(dir + "styleSequence.mid", bytes.substr(0, casm));
  EXPECT_EQ(midoDump(dir + "styleSequence.mid"), 0);

  // The sequence file.
  const std::string path = dir + "styleExport.mid";
  ASSERT_EQ(engine.exportSEQ(std::filesystem::path(path).wstring()), kOk) << engine.getStrErr();
  EXPECT_EQ(midoDump(path), 0);
  // The project's own reader has to accept the same bytes as well, and find a single track.
  CSmf seq;
  const std::string written = readFile(path);
  ASSERT_EQ(seq.load(std::vector<u8>(written.begin(), written.end())), kOk);
  EXPECT_EQ(seq.getTrkList().size(), 1U);
}

TEST_F(StyleExport, PreviewAgainstReferenceSections) {
  std::vector<unsigned char> image;
  // A null pointer is an error, whereas the pointer to an empty list further down is accepted.
  EXPECT_EQ(engine.makeStyImageForAudition(nullptr, image),
            failStep(calvento::kAuditionNoReference));
  EXPECT_TRUE(image.empty());

  const std::vector<CSection*> reference;
  engine.setStyleEnv(styleEnvPrm{0, 0, 1, 1});
  ASSERT_EQ(engine.makeStyImageForAudition(&reference, image), kOk) << engine.getStrErr();
  // The preview engine reads QLF2.0 records whatever the format.
  EXPECT_EQ(recordKinds(*imageAsStyle(image)), std::vector<std::string>{"Ctb2"});
}

}  // namespace

namespace {

// A dialog auditions its working records: the image holds exactly those sections, and the
// style the engine keeps is not touched.
TEST_F(StyleExport, PreviewOfWorkingRecordsLeavesTheStyleAlone) {
  const std::vector<CSecInfo> before = engine.anadInfo.fabSec.sections;
  ASSERT_GE(before.size(), 2U);
  std::vector<CSecInfo> records = before;
  // The size check above ensures that at least one record remains after this.
  records.pop_back();

  std::vector<unsigned char> image;
  ASSERT_EQ(engine.makeStyImageWithSections(records, image), kOk) << engine.getStrErr();
  EXPECT_EQ(imageAsStyle(image)->getSectionList().size(), records.size());
  ASSERT_EQ(engine.anadInfo.fabSec.sections.size(), before.size());

  std::vector<unsigned char> same;
  ASSERT_EQ(engine.makeStyImageWithSections(before, same), kOk);
  std::vector<unsigned char> whole;
  ASSERT_EQ(engine.makeStyImage(false, whole), kOk);
  // Passing the unchanged sections must give the same bytes as makeStyImage(false), the preview
  // form. This also shows that the earlier call with a shorter list left no trace in the engine.
  EXPECT_EQ(same, whole);
}

}  // namespace
