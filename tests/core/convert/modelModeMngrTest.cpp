#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "core/convert/TRAModelMode.h"
#include "core/convert/TRBModelMode.h"
#include "core/convert/TavirelCore.h"
#include "core/convert/modelModeMngr.h"
#include "core/project/XmlNodes.h"
#include "tests/core/convert/projectForms.h"
#include "tests/core/convert/smfBytes.h"
#include "tests/core/convert/styleFixtures.h"
#include "tests/support/fixtures.h"
#include "tests/support/projectText.h"

namespace {

// Records every environment pushed; the project readers answer what the test sets.
class RecordingFacade : public modelModeFacade {
 public:
  Result setStyleEnv(const styleEnvPrm& env) override {
    pushed.push_back(env);
    return kOk;
  }
  // Fills env before returning readResult, so a failing read can still hand back an environment.
  // The caller has to go by the result. With storedEnv empty, env keeps what the caller put there.
  Result openXmlProjectOnlyStyleEnv(const std::wstring&, styleEnvPrm& env) override {
    if (storedEnv) env = *storedEnv;
    return readResult;
  }
  Result openXmlZlibProjectOnlyStyleEnv(const std::wstring& path, styleEnvPrm& env) override {
    return openXmlProjectOnlyStyleEnv(path, env);
  }
  Result parseXmlOnlyStyleEnv(const XmlNodes&, styleEnvPrm& env) override {
    if (storedEnv) env = *storedEnv;
    return readResult;
  }
  // The four loaders share loadResult, so a failure set for one stays in force for the others
  // until the test resets it.
  Result openXmlProject(const std::wstring&) override { return loadResult; }
  Result openXmlZlibProject(const std::wstring&) override { return loadResult; }
  Result openProject(const std::wstring&) override { return loadResult; }
  Result parseXmlForUndo(const XmlNodes&) override { return loadResult; }

  // Oldest first. A refused change is recognised by the size staying the same, a rollback by one
  // more entry.
  std::vector<styleEnvPrm> pushed;
  std::optional<styleEnvPrm> storedEnv;
  Result readResult = kOk;
  Result loadResult = kOk;
};

using stylefixtures::kTraEnv;
using stylefixtures::kTrbEnv;

// The order of the list sets the indices: 0 is TRA, 1 is TRB. mngr holds pointers to the members
// above it, so it is declared last and destroyed first.
class ModelModes : public ::testing::Test {
 protected:
  TRAModelMode tra;
  TRBModelMode trb;
  RecordingFacade facade;
  modelModeMngr mngr{&facade, {&tra, &trb}};
};

// An environment of bytes {0, 0, 1, 1} packs to 0x01010000: the last byte lands in the top eight
// bits. The mode classes return this packed form, so a changed byte order would alter what each
// mode stands for.
TEST(StyleEnvPrm, PackedFormPutsByteZeroLowest) {
  EXPECT_EQ(kTraEnv.pack(), 0x01010000U);
  EXPECT_EQ(styleEnvPrm{}.pack(), 0x00000101U);
  EXPECT_EQ(styleEnvPrm::unpack(0x01000100U), (styleEnvPrm{0, 1, 0, 1}));
  EXPECT_EQ(styleEnvPrm::unpack(TRAModelMode().getStyleEnvPrm()), kTraEnv);
  EXPECT_EQ(styleEnvPrm::unpack(TRBModelMode().getStyleEnvPrm()), kTrbEnv);
}

TEST_F(ModelModes, ChangePushesTheModesEnvironmentAndRefusesBadIndices) {
  // A new manager is already in TRB but has pushed nothing: the single entry counted further down
  // comes from the change to TRA.
  EXPECT_TRUE(mngr.isTrb());
  EXPECT_EQ(mngr.getStyleSizeLimit(), -1);
  EXPECT_TRUE(mngr.isChange4varTo2vari(kModelModeTra));

  ASSERT_EQ(mngr.changeModelMode(kModelModeTra), kOk);
  EXPECT_TRUE(mngr.isTra());
  EXPECT_EQ(mngr.getCurrentModeName(), "TRA");
  EXPECT_EQ(mngr.getStyleSizeLimit(), 50);
  EXPECT_FALSE(mngr.isMutableStyleSizeLimit());
  EXPECT_FALSE(mngr.isChange4varTo2vari(kModelModeTra));
  EXPECT_FALSE(mngr.isChange4varTo2vari(kModelModeTrb));
  ASSERT_EQ(facade.pushed.size(), 1U);
  EXPECT_EQ(facade.pushed[0], kTraEnv);

  // One past the end and one below the start. Both are refused before anything is pushed, so mode
  // and environment stay paired.
  for (const int bad : {2, -1}) {
    EXPECT_EQ(mngr.changeModelMode(bad), 0x80000001U) << bad;
  }
  EXPECT_TRUE(mngr.isTra());
  EXPECT_EQ(facade.pushed.size(), 1U);

  // An empty slot within range has its own code, 2 instead of 1. The queries by mode answer -1 or
  // false for it, and false for index 7, which lies outside the list.
  mngr.modes[kModelModeTrb] = nullptr;
  EXPECT_EQ(mngr.changeModelMode(kModelModeTrb), 0x80000002U);
  EXPECT_EQ(mngr.getStyleSizeLimitByMode(kModelModeTrb), -1);
  EXPECT_FALSE(mngr.isQlfVersion(kModelModeTrb, 1));
  EXPECT_TRUE(mngr.isQlfVersion(kModelModeTra, 0));
  EXPECT_TRUE(mngr.isIndivTS(kModelModeTra, 1));
  EXPECT_FALSE(mngr.isVariMode(7, 0));
}

struct NearestCase {
  const char* name;
  styleEnvPrm env;
  int expect;
};

class NearestMode : public ModelModes, public ::testing::WithParamInterface<NearestCase> {};

// {1, 0, 1, 1} differs from TRA's {0, 0, 1, 1} in byte zero alone, yet TRB is expected. {0, 1, 0,
// 0} shares only byte zero with TRA, and TRA is expected. Counting equal bytes would get both
// wrong.
TEST_P(NearestMode, FormatVersionDecidesFirst) {
  int mode = 99;
  ASSERT_EQ(mngr.searchStyleEnvToNearestModelMode(GetParam().env, mode), kOk);
  EXPECT_EQ(mode, GetParam().expect);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, NearestMode,
    ::testing::Values(
        NearestCase{.name = "Qlf2SmallFillsOneMeter", .env = {1, 0, 1, 1}, .expect = 1},
        NearestCase{.name = "Qlf1FourVariations", .env = {0, 1, 0, 0}, .expect = 0},
        NearestCase{.name = "Tra", .env = kTraEnv, .expect = 0},
        NearestCase{.name = "Trb", .env = kTrbEnv, .expect = 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModelModes, NearestModeWithOneOrNoModeAndByLaterBytes) {
  // Neither -1 nor a valid answer here, so the -1 read below must have been written by the failing
  // search.
  int mode = 5;
  modelModeMngr empty(&facade, {});
  EXPECT_EQ(empty.searchStyleEnvToNearestModelMode(kTrbEnv, mode), 0x80000001U);
  EXPECT_EQ(mode, -1);

  modelModeMngr single(&facade, {&tra});
  // With a single mode there is nothing to compare: index 0 is the answer even for the other
  // mode's environment.
  ASSERT_EQ(single.searchStyleEnvToNearestModelMode(kTrbEnv, mode), kOk);
  EXPECT_EQ(mode, 0);

  // Two modes of one format: the fill mode decides before the variation count.
  struct SmallFillQlf2 : ModelMode {
    // Byte 2, the fill mode, is 1 here. The wanted {1, 0, 1, 1} agrees with it there and is given
    // index 1, although bytes 1 and 3 differ.
    u32 getStyleEnvPrm() const override { return styleEnvPrm{1, 1, 1, 0}.pack(); }
  } smallFill;
  modelModeMngr sameFormat(&facade, {&trb, &smallFill});
  ASSERT_EQ(sameFormat.searchStyleEnvToNearestModelMode(styleEnvPrm{1, 0, 1, 1}, mode), kOk);
  EXPECT_EQ(mode, 1);
  // A format neither mode has decides nothing; the fill mode still does.
  ASSERT_EQ(sameFormat.searchStyleEnvToNearestModelMode(styleEnvPrm{0, 0, 0, 1}, mode), kOk);
  // The wanted byte 2 is now 0, which rules out smallFill and leaves index 0.
  EXPECT_EQ(mode, 0);
}

TEST_F(ModelModes, ProjectOpenChoosesTheStoredModeAndFallsBackOnAFailedLoad) {
  // Not equal to any mode's environment, only nearest to TRA. The push checked below is therefore
  // TRA's own environment, not the stored one.
  facade.storedEnv = styleEnvPrm{0, 1, 0, 0};
  int mode = -1;
  ASSERT_EQ(mngr.openXmlZlibProject(L"p.tvz", mode), kOk);
  EXPECT_EQ(mode, kModelModeTra);
  EXPECT_TRUE(mngr.isTra());
  ASSERT_EQ(facade.pushed.size(), 1U);
  EXPECT_EQ(facade.pushed.back(), kTraEnv);

  // A load that fails after TRB was chosen puts TRA and its environment back.
  facade.storedEnv = kTrbEnv;
  facade.loadResult = 0x80000003;
  // Each level shifts the inner code up four bits and puts its own step in the lowest digit. The
  // low digits here read 32: load error 3 within step 2.
  EXPECT_EQ(mngr.openXmlProject(L"p.xml", mode), (Result{0x80000003} << 4) | 0x80000002U);
  EXPECT_TRUE(mngr.isTra());
  ASSERT_EQ(facade.pushed.size(), 3U);
  EXPECT_EQ(facade.pushed[1], kTrbEnv);
  EXPECT_EQ(facade.pushed[2], kTraEnv);

  // An unreadable environment changes nothing.
  facade.readResult = 0x80000001;
  // The low digits read 111, ending in step 1, the environment read. loadResult still fails too,
  // so a final 2 would mean the load had been reached.
  EXPECT_EQ(mngr.openXmlProject(L"p.xml", mode),
            (((Result{0x80000001} << 4) | 0x80000001U) << 4) | 0x80000001U);
  EXPECT_EQ(facade.pushed.size(), 3U);

  // The binary projects keep the mode.
  facade.readResult = kOk;
  // No valid index, so finding it unchanged shows that openProject does not write the argument.
  // The load still fails with the code set earlier.
  mode = 42;
  EXPECT_EQ(mngr.openProject(L"old.prj", mode), (Result{0x80000003} << 4) | 0x80000002U);
  EXPECT_EQ(mode, 42);
}

std::string projectTextOf(const TavirelCore& core) {
  return testsupport::projectText(core);
}

struct RefusedSongCase {
  const char* name;
  // The refused project's song from the loaded project's.
  std::function<smfbytes::Bytes(smfbytes::Track)> song;
  const char* reason;
};

class ModelModeProjectOpen : public testing::TestWithParam<RefusedSongCase> {};

// The switch to a project's mode converted the loaded style before the project was known to
// read: a four-variation style lost Main C and D to a two-variation project that failed. A
// song past the size is refused already while the environment is read.
TEST_P(ModelModeProjectOpen, AFailedOpenKeepsTheLoadedDocumentAndMode) {
  using fixtures::widen;
  // Sixteen bars of 1920 ticks make 30720, which the four sections of 7680 below fill exactly,
  // four bars each.
  smfbytes::Track trk;
  for (int bar = 0; bar < 16; ++bar) trk.note(bar * 1920, bar * 1920 + 400, 60);
  calvento maker;
  ASSERT_EQ(maker.openSmf(widen(smfbytes::writeTemp("modes.mid", smfbytes::build(0, 480, {trk})))),
            kOk);
  u64 start = 0;
  for (const char* name : {"Main A", "Main B", "Main C", "Main D"}) {
    maker.anadInfo.fabSec.pushSection(stylefixtures::section(name, start, start + 7680));
    start += 7680;
  }
  maker.makeDefaultVariConvInfo();
  // maker writes both projects, so the good one has to be saved before its song and environment
  // are replaced. TRB is stored here so that opening the file keeps all four Main sections.
  maker.styleEnv = kTrbEnv;
  const std::string loaded = smfbytes::processTempFolder() + "loaded.tvpl";
  ASSERT_EQ(maker.saveXmlZlibProject(widen(loaded)), kOk);
  const smfbytes::Bytes refusedSong = GetParam().song(trk);
  maker.smfBuf.assign(refusedSong.begin(), refusedSong.end());
  // The refused project asks for TRA, so opening it calls for a mode change. With the same mode in
  // both files the test could not show a conversion done too early.
  maker.styleEnv = kTraEnv;
  // As a damaged file gives it: a save refuses to write a song its open refuses.
  const std::string refused = projectforms::writeUnchecked(
      maker, projectforms::kProjectForms[0], smfbytes::processTempFolder() + "refused.tvpl");

  TavirelCore core;
  TRAModelMode tra;
  TRBModelMode trb;
  modelModeMngr modes{&core, {&tra, &trb}};
  int mode = -1;
  ASSERT_EQ(modes.openXmlZlibProject(widen(loaded), mode), kOk) << core.getStrErr();
  ASSERT_TRUE(modes.isTrb());
  // Taken after the good open, as the text the failed open must leave unchanged.
  const std::string before = projectTextOf(core);

  EXPECT_TRUE(failed(modes.openXmlZlibProject(widen(refused), mode)));
  EXPECT_EQ(core.getStrErr(),
            std::string("refused.tvpl: its song is refused: ") + GetParam().reason);
  EXPECT_TRUE(modes.isTrb());
  // Four sections still present means that no conversion to two variations took place.
  EXPECT_EQ(core.getAnadInfo().fabSec.getSectionSize(), 4);
  EXPECT_TRUE(projectTextOf(core) == before);
}

INSTANTIATE_TEST_SUITE_P(
    Songs, ModelModeProjectOpen,
    testing::Values(RefusedSongCase{.name = "TempoZero",
                                    .song =
                                        [](smfbytes::Track trk) {
                                          // trk is the lambda's own copy, so the zero tempo does
                                          // not reach the caller's track.
                                          trk.tempo(0, 0);
                                          return smfbytes::build(0, 480, {trk});
                                        },
                                    .reason = "SMF read error! ( invalid tempo )"},
                    RefusedSongCase{.name = "PastTheSize",
                                    .song =
                                        [](smfbytes::Track trk) {
                                          // One byte more than the largest accepted size.
                                          return smfbytes::paddedTo(smfbytes::build(0, 480, {trk}),
                                                                    calvento::kMaxSmfSize + 1);
                                        },
                                    .reason = "read SMF error! (invalid file size)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModelModes, UndoOfAModeChangeLeavesAModeItCannotApply) {
  XmlNodes nodes;
  facade.storedEnv = kTraEnv;
  int mode = -1;
  ASSERT_EQ(mngr.parseXmlOnlyStyleEnv(nodes, mode), kOk);
  EXPECT_TRUE(mngr.isTra());

  // Both modes gone: the search still answers index 0, which cannot be applied.
  mngr.modes = {nullptr, nullptr};
  facade.storedEnv = kTrbEnv;
  ASSERT_EQ(mngr.parseXmlOnlyStyleEnv(nodes, mode), kOk);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(mngr.currentMode, kModelModeTra);
  // currentMode would be 0 whether or not the answer had been applied. The unchanged count is what
  // shows that nothing was pushed.
  EXPECT_EQ(facade.pushed.size(), 1U);
  EXPECT_EQ(mngr.getCurrentModeName(), "");
}

}  // namespace
