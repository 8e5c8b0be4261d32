// The estimator's label accessors and the whole search schedule on letter-coded
// songs (see letterSong.h).

#include "core/analysis/estimateSectionCandidate.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/core/analysis/letterSong.h"

namespace {

using letterSong::Bars;
using letterSong::kFill;
using letterSong::kMain;
using letterSong::kRhythmFill;
using letterSong::Song;

std::vector<Bars> schedule(Song& s) {
  estimateSectionCandidate e = s.estimator();
  EXPECT_EQ(e.fabricateCandidate(s.labelChannels, s.marks, s.groups, s.candidates, s.log), 0);
  EXPECT_TRUE(s.log.empty());
  return s.found();
}

TEST(EstimatorLabels, OutsideTheListAndWithoutSuperLabel) {
  Song s("AB");
  s.setSuper("C.");
  const estimateSectionCandidate e = s.estimator();
  EXPECT_EQ(e.getChExistLabel(2), 0xFFFFFFFFu);
  EXPECT_EQ(e.getChExistLabel(-1), 0xFFFFFFFFu);
  EXPECT_EQ(estimateSectionCandidate::getLabel(2, true, s.labels), 0u);
  EXPECT_EQ(estimateSectionCandidate::getLabel(-1, false, s.labels), 0u);
  // The super label wins where it is set and asked for.
  EXPECT_EQ(e.getChExistLabel(0), 3u);
  EXPECT_EQ(estimateSectionCandidate::getLabel(0, true, s.labels), 3u);
  EXPECT_EQ(estimateSectionCandidate::getLabel(0, false, s.labels), 1u);
  EXPECT_EQ(estimateSectionCandidate::getLabel(1, true, s.labels), 2u);
  EXPECT_EQ(e.getChExistLabel(1), 2u);
}

TEST(EstimatorLabels, ChExistLabelKeepsTheLow32Bits) {
  Song s("A");
  s.labels[0].superLabel = (u64{7} << 32) | 5;
  EXPECT_EQ(s.estimator().getChExistLabel(0), 5u);
}

TEST(Estimator, KeepsTheStyleEnvironmentAndEmptyChromaLists) {
  Song s("AAAAB");
  std::vector<_tLabelRhythmGrp> chorus, repeat;
  std::vector<double> excitement;
  s.chroma = {&chorus, &repeat, &excitement};
  s.env.VariCount = 1;
  const estimateSectionCandidate e = s.estimator();
  EXPECT_EQ(e.getStyleEnv().VariCount, 1);
  EXPECT_TRUE(e.getChromaPrm().chorusRhythmGrp->empty());
  EXPECT_TRUE(e.getChromaPrm().repeatRhythmGrp->empty());
  EXPECT_TRUE(e.getChromaPrm().excitement->empty());
}

TEST(Schedule, ARegionFoundTwiceKeepsTheEarlierStep) {
  // Step 9 offers the group's first four bars; step 20 finds bars 1-4, which
  // steps 21-23 find again; step 34 pairs the lone first bar with bar 1.
  Song s("BAAAAC");
  EXPECT_EQ(schedule(s), (std::vector<Bars>{
                             {0, 4, kMain, 9},
                             {1, 5, kMain, 20},
                             {1, 2, kMain, 34},
                             {0, 1, kFill, 34},
                         }));
}

TEST(Schedule, GroupStartsAreOfferedEvenTwice) {
  Song s("AAAAB");
  s.groups.push_back(s.groups.front());
  EXPECT_EQ(schedule(s), (std::vector<Bars>{{0, 4, kMain, 9}, {0, 4, kMain, 9}}));
}

TEST(Schedule, OneBarSongGivesNothing) {
  Song s("A");
  EXPECT_TRUE(schedule(s).empty());
  Song empty("");
  EXPECT_TRUE(schedule(empty).empty());
}

TEST(Schedule, KeepsWhatTheListHeld) {
  Song s("AAAAbAAAAC");
  _tSecCandi intro;
  intro.timeS = 0;
  intro.timeE = 2 * letterSong::kBarTicks;
  intro.kind = _tSecCandi::kKindInst;
  s.candidates.push_back(intro);
  const std::vector<Bars> found = schedule(s);
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found.front(), (Bars{0, 2, _tSecCandi::kKindInst, 0}));
  // Steps append in step order, a Fill right after its Main.
  for (size_t i = 2; i < found.size(); ++i) {
    EXPECT_LE(std::get<3>(found[i - 1]), std::get<3>(found[i])) << "candidate " << i;
  }
  EXPECT_EQ(found.back(), (Bars{4, 5, kRhythmFill, 36}));
}

TEST(Schedule, AccentAndOddMeterStepsComeFirst) {
  // An accent on bar 0 and an odd bar before bar 6: the accent steps and the
  // odd-meter steps claim their Mains before the plain steps.
  Song s("AAAAAXBBBBC");
  s.bars.setDbcBar(0);
  s.bars.setIrregularMeterBar(5);
  s.groups = {letterSong::group(0, 4), letterSong::group(5, 10)};
  const std::vector<Bars> found = schedule(s);
  EXPECT_EQ(found, (std::vector<Bars>{
                       {0, 4, kMain, 3},
                       {0, 4, kMain, 9} /* group starts skip the duplicate test */,
                       {5, 9, kMain, 9},
                       {6, 10, kMain, 12},
                       {6, 7, kMain, 34},
                       {5, 6, kFill, 34},
                       {4, 5, kMain, 35},
                       {5, 6, kFill, 35} /* no duplicate test against the Fill of step 34 */,
                   }));
}

}  // namespace
