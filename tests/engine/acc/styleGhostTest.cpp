#include <gtest/gtest.h>

#include <string>

#include "engine/acc/internal/styleGhost.h"
#include "engine/acc/internal/styleWork.h"
#include "engine/acc/styleLoad.h"
#include "tests/engine/acc/engineFixture.h"
#include "tests/engine/acc/styleImageBuilder.h"

namespace {

using namespace styletest;
namespace hdr = fw::hdr;

class StyleGhostTest : public enginetest::EngineTest {};

struct PathCase {
  const char* name;
  const char* path;
  u32 result;
};

class StyleGhostPathTest : public StyleGhostTest, public ::testing::WithParamInterface<PathCase> {
 protected:
  void SetUp() override {
    StyleGhostTest::SetUp();
    beginLoad();
  }
};

// Guards the path forms a ghost reference accepts and the ones it refuses.
TEST_P(StyleGhostPathTest, PathCheck) {
  const std::string path = GetParam().path;
  EXPECT_EQ(fw::acc_LGhostPathCheck(static_cast<u32>(path.size()),
                                    reinterpret_cast<const u8*>(path.data())),
            GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, StyleGhostPathTest,
    ::testing::Values(
        PathCase{.name = "WholeStyleLowerCase", .path = "I:/styles/Pop.sty", .result = 0xFFFFFF00},
        PathCase{.name = "SectionSequence",
                 .path = "I:/s/Pop.STY/Main A/MTrk.gst",
                 .result = 0xFFFF0001},
        PathCase{
            .name = "SectionCtab", .path = "Pop.STY\\Fill In AB\\CASM.GST", .result = 0xFFFF1002},
        PathCase{.name = "TrackSequence", .path = "Pop.STY/Main A/tr09.GST", .result = 0xFF090003},
        PathCase{.name = "TrackCtab", .path = "Pop.STY/Ending D/ct15.GST", .result = 0xFF0F0F04},
        PathCase{.name = "Track16", .path = "Pop.STY/Main A/ct16.GST", .result = 0xFFFFFFFF},
        PathCase{.name = "LowerCaseItem", .path = "Pop.STY/Main A/Mtrk.GST", .result = 0xFFFFFFFF},
        PathCase{.name = "NoItemExtension", .path = "Pop.STY/Main A/MTrk", .result = 0xFFFFFFFF},
        PathCase{.name = "NoStyleExtension", .path = "Pop/Main A/MTrk.GST", .result = 0xFFFFFFFF},
        PathCase{.name = "NoSeparator", .path = "Pop.STY.bak", .result = 0xFFFFFFFF},
        PathCase{.name = "UnknownSection", .path = "Pop.STY/Verse/MTrk.GST", .result = 0xFFFFFFFF},
        PathCase{.name = "Empty", .path = "", .result = 0xFFFFFFFF}),
    [](const auto& info) { return std::string(info.param.name); });

Bytes ghst(std::string_view path) {
  return chunk("Ghst", text(path));
}

Bytes mainB() {
  return setupTrack().marker(0, "Main B").end(1920).chunkBytes();
}

// Guards that an image whose sections still take data from a ghost source is refused
// instead of loading and waiting forever; the reference itself is recorded.
TEST_F(StyleGhostTest, SectionGhostFailsTheLoad) {
  EXPECT_EQ(load(cat({mthd(), mainB(), ghst("Pop.STY/Main A/MTrk.GST")})), -2);
  EXPECT_EQ(fw::styleLoad.bLoadErrFlg, fw::kLoadMalformed);
  EXPECT_EQ(sectSeq(0) & 0x80000000u, 0x80000000u);
  EXPECT_EQ(hdrL(hdr::lAliasFlg), 1u);
  EXPECT_EQ(hdrL(hdr::lSectFlg), 3u);
  const u32 copy = sectSeq(0) & 0x7FFFFFFFu;
  EXPECT_EQ(dataAt(copy, 8), cat({text("Ghst"), be32(23)}));
}

// A style that opens with a whole-style ghost has no MThd of its own; without a
// header and setup block made for it, it would play as no style at all.
TEST_F(StyleGhostTest, WholeStyleGhostFirstMakesHeaderAndSetup) {
  EXPECT_EQ(load(ghst("I:/styles/Pop.sty")), -2);
  EXPECT_EQ(hdrL(hdr::lMagic), fw::kStyleMagic);
  EXPECT_EQ(fw::styleLoad.hStyleDivision, 1920);
  EXPECT_EQ(fw::styleLoad.hStyleFormat, 0);
  EXPECT_EQ(fw::styleLoad.lISetupAddress, fw::kStyleDataTop);
  EXPECT_EQ(hdrL(hdr::lGhostOfs), 3240u + 1344u);
  EXPECT_EQ(hdrL(hdr::lAliasFlg), 0xFFFFFu);
}

// Guards a track ghost: the section exists through its tracks.
TEST_F(StyleGhostTest, TrackGhostMarksSectionByTracks) {
  EXPECT_EQ(load(cat({mthd(), mainB(), ghst("Pop.STY/Main C/tr09.GST")})), -2);
  EXPECT_EQ(sectSeq(2), 0xFFFFFFFFu);
  EXPECT_EQ(trkSeq(2, 9) & 0x80F00000u, 0x80900000u);
}

// Guards that a CTAB ghost for a section with neither sequence nor ghost changes
// nothing, not even the data.
TEST_F(StyleGhostTest, CtabGhostWithoutSectionChangesNothing) {
  ASSERT_EQ(load(cat({mthd(), mainB()})), 0);
  const u32 size = hdrL(hdr::lDataSize);
  ASSERT_EQ(load(cat({mthd(), mainB(), ghst("Pop.STY/Main C/CASM.GST"),
                      ghst("Pop.STY/Main D/ct03.GST")})),
            0);
  EXPECT_EQ(hdrL(hdr::lDataSize), size);
  EXPECT_EQ(sectCtab(2), 0u);
}

// Guards the alias bookkeeping: when an Rsec container supplies the ghosted section
// its bit is cleared and the style loads.
TEST_F(StyleGhostTest, RsecSupplyingTheGhostedSectionLoads) {
  const Bytes rsec =
      chunk("Rsec", cat({chunk("Sdec", text("Main A")),
                         Track().marker(0, "Main A").event(0, {0xC0, 1}).end(1920).chunkBytes()}));
  ASSERT_EQ(load(cat({mthd(), mainB(), ghst("Pop.STY/Main A/MTrk.GST"), rsec})), 0);
  EXPECT_EQ(hdrL(hdr::lAliasFlg), 0u);
  EXPECT_EQ(sequenceAt(sectSeq(0)), (Bytes{0x00, 0xC0, 0x01, 0xBC, 0x00, 0xFF, 0x2F, 0x00}));
}

// Guards a path longer than the work buffer: it names nothing and loading goes on.
TEST_F(StyleGhostTest, OverlongPathNamesNothing) {
  std::string path(1100, 'd');
  path += "/Pop.STY/Main A/MTrk.GST";
  EXPECT_EQ(load(cat({mthd(), mainB(), ghst(path)})), 0);
  EXPECT_EQ(hdrL(hdr::lAliasFlg), 0u);
}

}  // namespace
