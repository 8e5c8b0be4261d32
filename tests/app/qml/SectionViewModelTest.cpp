/*
 * Checks the section view model and the section helper against a real core object. A test usually
 * writes a small MIDI file whose markers name the sections, opens it in the core, and then calls
 * the model, which was built before the file was opened and so has to read the core at each call.
 * Signals are logged only from the moment recordSignals runs, so its place in a test decides which
 * emissions count. The parameterised cases put the same kind of songs to the rule that decides
 * whether a section may be changed to.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/qml/SectionInfoHelper.h"
#include "app/qml/SectionViewModel.h"
#include "core/convert/TavirelCore.h"
#include "tests/core/convert/smfBytes.h"
#include "tests/support/DeviceTestEnvironment.h"

namespace {

constexpr u64 kSongBar = 1920;  // the four-bar song's bar: 4/4 at 480

// A style read from a four-bar song whose markers name its sections.
class SectionViewModelTest : public testing::Test {
 protected:
  void SetUp() override { testsupport::ensureQtApplication(); }

  // Each pair is a start tick and a marker name. The meter's 2 is a power of two, so 4 and 2 mean
  // 4/4. Sixteen beats of 480 ticks give notes up to tick 7300, and the track ends at 4 * 1920 =
  // 7680, so a section marked on the last bar would still have a full bar of its own.
  void openStyle(const std::vector<std::pair<u64, std::string>>& sections) {
    smfbytes::Track track;
    track.timeSignature(0, 4, 2);
    for (const auto& [tick, name] : sections) track.text(tick, 0x06, name);
    for (u64 beat = 0; beat < 16; ++beat) track.note(beat * 480, beat * 480 + 100, 36, 9);
    track.endTick = 4 * kSongBar;
    const std::string path = smfbytes::writeTemp("sections.sty", smfbytes::build(0, 480, {track}));
    ASSERT_EQ(core_.openSty(std::wstring(path.begin(), path.end())), kOk) << core_.getStrErr();
  }

  // Names of the signals in the order the model emitted them.
  void recordSignals() {
    // The nested lambdas capture this pointer and the literal's address by value, because the
    // slots outlive this call. The connections have no context object, so they last as long as
    // model_ does.
    std::vector<std::string>* log = &signals_;
    auto record = [log](const char* name) { return [log, name] { log->push_back(name); }; };
    QObject::connect(&model_, &SectionViewModel::timeSigNumeratorChanged, record("numerator"));
    QObject::connect(&model_, &SectionViewModel::timeSigDenominatorChanged, record("denominator"));
    QObject::connect(&model_, &SectionViewModel::areAllBeatsEqualChanged, record("allEqual"));
    QObject::connect(&model_, &SectionViewModel::selectedSectionIdChanged, record("selected"));
    QObject::connect(&model_, &SectionViewModel::keySigIDChanged, record("key"));
    QObject::connect(&model_, &SectionViewModel::sectionValidityChanged, record("validity"));
  }

  // Has to stay above model_: members are built in declaration order and destroyed in reverse, so
  // the core exists before the model is given it and outlasts the model.
  TavirelCore core_;
  SectionViewModel model_{core_};
  std::vector<std::string> signals_;
};

// Intro B has index 9 and Ending A has 12. Both -1, which is no section, and 0, the absent Main A,
// fall forward to 9, the lowest index present, while 12 exists and is taken as asked.
TEST_F(SectionViewModelTest, AMissingSectionSelectsTheFirstExistingOne) {
  openStyle({{0, "Intro B"}, {kSongBar, "Ending A"}});
  recordSignals();
  model_.selectSection(-1);
  EXPECT_EQ(model_.selectedSectionId(), 9);
  model_.selectSection(0);
  EXPECT_EQ(model_.selectedSectionId(), 9);
  model_.selectSection(12);
  EXPECT_EQ(model_.selectedSectionId(), 12);
  EXPECT_EQ(model_.timeSigNumerator(), 4);
  EXPECT_EQ(model_.timeSigDenominator(), 4);
}

TEST_F(SectionViewModelTest, WithoutSectionsNothingIsSelectedAndEverySignalStillGoes) {
  recordSignals();
  model_.selectSection(-1);
  EXPECT_EQ(model_.selectedSectionId(), -1);
  // Comparing the whole log fixes the order as well as the set: the meter goes out before the
  // selection, the key comes last, and no validity signal may appear.
  EXPECT_EQ(signals_,
            (std::vector<std::string>{"numerator", "denominator", "allEqual", "selected", "key"}));
}

TEST_F(SectionViewModelTest, RemovingTheSelectedSectionMovesTheSelection) {
  openStyle({{0, "Main A"}, {kSongBar, "Main B"}});
  model_.refresh(1);
  ASSERT_EQ(model_.selectedSectionId(), 1);
  // Clearing goes straight to the core, so the model learns of it only at the next refresh. That
  // refresh still asks for 1, and the selection drops to 0, the one section left.
  ASSERT_EQ(core_.clearSectionByIdx(1), kOk);
  model_.refresh(1);
  EXPECT_EQ(model_.selectedSectionId(), 0);
  EXPECT_EQ(model_.sectionValidity().mid(0, 3), (QList<bool>{true, false, false}));
  EXPECT_TRUE(model_.sections()[0].valid);
  EXPECT_EQ(model_.sections()[0].startTick, 0u);
  EXPECT_EQ(model_.sections()[0].endTick, kSongBar);
  // The gone section keeps its last area.
  EXPECT_FALSE(model_.sections()[1].valid);
  EXPECT_EQ(model_.sections()[1].startTick, kSongBar);
}

TEST_F(SectionViewModelTest, TheListReportsEverySectionEvenWhenNothingChanged) {
  openStyle({{0, "Main A"}});
  // This first call brings the list up to date before logging starts, so the second finds nothing
  // new. It must still emit 20 validity signals, although the song holds only Main A.
  model_.updateSectionList();
  recordSignals();
  model_.updateSectionList();
  EXPECT_EQ(std::count(signals_.begin(), signals_.end(), "validity"), 20);
}

TEST_F(SectionViewModelTest, UpdateReadsTheMainATempoAndTheSectionKey) {
  openStyle({{0, "Main A"}});
  core_.setTempoMainA(96);
  ASSERT_EQ(core_.setSecKeySig(0, 14), kOk);
  model_.update(0);
  EXPECT_EQ(model_.tempo(), 96);
  EXPECT_EQ(model_.keySigID(), 14);
}

// One question to sectionChangeTarget: the song's markers, the section index asked for, the flag
// for endings and the expected answer. An empty list of markers means that no style is opened at
// all.
struct TargetCase {
  const char* name;
  std::vector<std::pair<u64, std::string>> sections;
  int section;
  bool endingAlwaysAllowed;
  bool expect;
};

class SectionChangeTargetTest : public SectionViewModelTest,
                                public testing::WithParamInterface<TargetCase> {};

TEST_P(SectionChangeTargetTest, FollowsTheSectionKind) {
  if (!GetParam().sections.empty()) openStyle(GetParam().sections);
  EXPECT_EQ(SectionInfoHelper(core_).sectionChangeTarget(GetParam().section,
                                                         GetParam().endingAlwaysAllowed),
            GetParam().expect);
}

const std::vector<std::pair<u64, std::string>> kMainBAndIntro = {{0, "Intro A"},
                                                                 {kSongBar, "Main B"}};

// Indices run from 0 to 19, so 20 is out of range even with the flag set. A fill depends on the
// main four below it: 5 - 4 = 1 is Main B and passes, 4 - 4 = 0 is the absent Main A and fails.
// Intro 10 and break 17 are not in the song, yet pass because some main exists; intro 8 is in its
// song and fails for want of one.
INSTANTIATE_TEST_SUITE_P(
    Sections, SectionChangeTargetTest,
    testing::Values(TargetCase{"endingWithoutMainWhenAllowed", {}, 12, true, true},
                    TargetCase{"endingWithoutMain", {}, 12, false, false},
                    TargetCase{"beyondTheSections", kMainBAndIntro, 20, true, false},
                    TargetCase{"presentMain", kMainBAndIntro, 1, false, true},
                    TargetCase{"absentMain", kMainBAndIntro, 0, false, false},
                    TargetCase{"fillOfPresentMain", kMainBAndIntro, 5, false, true},
                    TargetCase{"fillOfAbsentMain", kMainBAndIntro, 4, false, false},
                    TargetCase{"introWithAMain", kMainBAndIntro, 10, false, true},
                    TargetCase{"breakWithAMain", kMainBAndIntro, 17, false, true},
                    TargetCase{"introWithoutMain", {{0, "Intro A"}}, 8, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SectionViewModelTest, HelperAnswersPresenceQuestions) {
  openStyle({{0, "Main B"}, {kSongBar, "Fill In BB"}, {2 * kSongBar, "Fill In CC"}});
  const SectionInfoHelper helper(core_);
  EXPECT_TRUE(helper.hasAnyMain());
  // A main's fill sits four above it, so 1 looks at 5 and 2 at 6. The answer for 2 is true
  // although Main C itself is absent, which is the very state fillLacksMain(6) reports. Index 6 is
  // a fill and not a main, so mainHasFill refuses it.
  EXPECT_TRUE(helper.mainHasFill(1));
  EXPECT_TRUE(helper.mainHasFill(2));
  EXPECT_FALSE(helper.mainHasFill(0));
  EXPECT_FALSE(helper.mainHasFill(6));
  EXPECT_TRUE(helper.fillLacksMain(6));
  EXPECT_FALSE(helper.fillLacksMain(5));
  EXPECT_FALSE(helper.getSecArea(-1));
  EXPECT_EQ(SectionInfoHelper::mainOfFill(6), 2);
  // Index 8 is the first one past the fills 4 to 7, so it has no main and gives -1.
  EXPECT_EQ(SectionInfoHelper::mainOfFill(8), -1);
  EXPECT_TRUE(SectionInfoHelper::isLengthLimited(17));
  EXPECT_FALSE(SectionInfoHelper::isLengthLimited(3));
}

}  // namespace
