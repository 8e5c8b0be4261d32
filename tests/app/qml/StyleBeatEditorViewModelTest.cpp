/*
 * Runs the beat editor's view model over a restored song, together with the undo stack and the
 * section view model that its edits reach. The cycle is to load the state, change a copy of the
 * numerator list, hand the copy back and apply, then load again to see what the song now holds.
 * Whether the edit reaches the whole song or one section depends on the all-sections switch at the
 * time of applying.
 */
#include "app/qml/StyleBeatEditorViewModel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <memory>

#include "core/convert/TavirelCore.h"
#include "tests/support/AnalysedRealSong.h"
#include "tests/support/EditModelsOverSong.h"
#include "tests/support/sectionNumbers.h"

namespace {

// The entry after the twenty sections, 0 to 19, holds the common meter, which is why the lists
// have 21 entries.
constexpr int kCommon = 20;

class StyleBeatEditorViewModelTest : public testing::Test {
 protected:
  void SetUp() override {
    models_ = testsupport::editModelsOverRestoredSong();
    // The skip returns from SetUp at once, so the null models are not touched, and the test body
    // does not run.
    if (models_ == nullptr) GTEST_SKIP() << testsupport::analysedRealSongProblem();
    models_->showOpenedSong();
  }
  StyleBeatEditorViewModel& model() { return models_->styleBeatEditorViewModel; }

  std::unique_ptr<testsupport::EditModelsOverSong> models_;
};

TEST_F(StyleBeatEditorViewModelTest, LoadsEverySectionsMeterAndTheCommonOne) {
  // Attached before the selection is set, so the single emission expected below covers both the
  // setter and loadState.
  QSignalSpy all(&model(), &StyleBeatEditorViewModel::isAllSectionChanged);
  model().setSelectedSectionId(kMainB);
  model().loadState();
  ASSERT_EQ(model().sectionValidity().size(), 21);
  ASSERT_EQ(model().timeSigNumerList().size(), 21);
  EXPECT_TRUE(model().sectionValidity()[kMainA]);
  EXPECT_FALSE(model().sectionValidity()[kIntroA]);
  EXPECT_TRUE(model().sectionValidity()[kCommon]);
  EXPECT_EQ(model().timeSigNumerList()[kMainA], 4);
  EXPECT_EQ(model().timeSigNumerList()[kIntroA], 0);
  EXPECT_EQ(model().timeSigDenomList()[kIntroA], 0);
  EXPECT_EQ(model().timeSigDenomList()[kCommon], 4);
  EXPECT_TRUE(model().isAllSection());
  EXPECT_EQ(all.count(), 1);
  EXPECT_EQ(model().selectedSectionId(), kMainB);
}

TEST_F(StyleBeatEditorViewModelTest, AllGivesEverySectionTheCommonMeter) {
  model().loadState();
  QList<int> numerators = model().timeSigNumerList();
  // With the switch on, only the common entry is edited. The denominator keeps its 4, so the event
  // carries 3 and 4, and Main B reads 3 after the reload.
  numerators[kCommon] = 3;
  model().setTimeSigNumerList(numerators);
  model().applyToSection();
  ASSERT_EQ(models_->undoStack.count(), 1);
  EXPECT_EQ(models_->events.back().values,
            (std::vector<std::string>{"SectionEditor::editSetctionTimeSignature", "3", "4"}));
  model().loadState();
  EXPECT_TRUE(model().isAllSection());
  EXPECT_EQ(model().timeSigNumerList()[kMainB], 3);
}

TEST_F(StyleBeatEditorViewModelTest, SectionModeChangesOnlyTheEditedSectionAndSelectsTheChosenOne) {
  model().loadState();
  model().setIsAllSection(false);
  QList<int> numerators = model().timeSigNumerList();
  numerators[kMainA] = 3;
  model().setTimeSigNumerList(numerators);
  // The selection names the section whose entry is applied, and applying also moves the section
  // view model to it.
  model().setSelectedSectionId(kMainA);
  model().applyToSection();
  ASSERT_EQ(models_->undoStack.count(), 1);
  EXPECT_EQ(models_->events.back().name, "edit_time_signature_section");
  EXPECT_EQ(models_->sectionViewModel.selectedSectionId(), kMainA);
  EXPECT_EQ(models_->sectionViewModel.timeSigNumerator(), 3);
  model().loadState();
  EXPECT_FALSE(model().isAllSection());
  EXPECT_EQ(model().timeSigNumerList()[kMainA], 3);
  EXPECT_EQ(model().timeSigNumerList()[kMainB], 4);
}

}  // namespace
