/*
 * Checks where the part panel opens, when it closes and what choosing a part does, using edit
 * models over an analysed real song. The panel takes its x from the section's label and its y from
 * the channel, and a chosen part goes through the undo stack into the section's part list.
 */
#include "app/qml/PartPanelViewModel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <memory>

#include "core/convert/TavirelCore.h"
#include "tests/support/AnalysedRealSong.h"
#include "tests/support/EditModelsOverSong.h"
#include "tests/support/sectionNumbers.h"

namespace {

constexpr int kChord2 = 12;

class PartPanelViewModelTest : public testing::Test {
 protected:
  void SetUp() override {
    models_ = testsupport::editModelsOverRestoredSong();
    // The skip leaves SetUp at once, so the null models are not used, and the test body does not
    // run.
    if (models_ == nullptr) GTEST_SKIP() << testsupport::analysedRealSongProblem();
    models_->showOpenedSong();
  }
  PartPanelViewModel& panel() { return models_->partPanelViewModel; }
  const SectionLabelViewModel::LabelRecord& label(int section) {
    return models_->sectionLabelViewModel.labelRecord(section);
  }

  std::unique_ptr<testsupport::EditModelsOverSong> models_;
};

TEST_F(PartPanelViewModelTest, OpensBesideTheLabelAndASecondOpenOfTheSameCellClosesIt) {
  QSignalSpy visibility(&panel(), &PartPanelViewModel::visibleChanged);
  // The label must leave kPanelRoom free on its right; otherwise the panel would open on the left
  // and the x check below would not apply.
  ASSERT_LT(static_cast<int>(label(kMainA).endX) + PartPanelViewModel::kPanelRoom,
            models_->positionConverter.getMaxXPos());
  panel().open(kMainA, 3);
  EXPECT_TRUE(panel().visible());
  EXPECT_EQ(panel().x(), static_cast<int>(label(kMainA).endX));
  EXPECT_EQ(panel().y(), 96);

  panel().open(kMainA, 15);  // another channel: moves, stays open, kept inside the lanes
  EXPECT_TRUE(panel().visible());
  // Channel 3 gave 96, or 32 per lane, so channel 15 would start at 480; the limit holds it at
  // 437.
  EXPECT_EQ(panel().y(), 437);
  panel().open(kMainA, 15);
  EXPECT_FALSE(panel().visible());
  // Opening, moving and closing each emit once, although the move leaves the panel visible.
  EXPECT_EQ(visibility.count(), 3);

  panel().close();  // already closed: no signal
  EXPECT_EQ(visibility.count(), 3);
}

TEST_F(PartPanelViewModelTest, ALabelNearTheSongsEndPutsThePanelLeftOfIt) {
  const int maxX = models_->positionConverter.getMaxXPos();
  const int songEnd = models_->positionConverter.xToTime(maxX);
  // Moves the section to the last 960 ticks, so that its label ends where the song does.
  ASSERT_EQ(models_->core.updateSectionByIdx(kMainA, static_cast<unsigned long>(songEnd - 960),
                                             static_cast<unsigned long>(songEnd)),
            kOk);
  models_->sectionViewModel.refresh(kMainA);
  models_->sectionLabelViewModel.update();
  ASSERT_GE(static_cast<int>(label(kMainA).endX) + PartPanelViewModel::kPanelRoom, maxX);
  panel().open(kMainA, 0);
  EXPECT_EQ(panel().x(), static_cast<int>(label(kMainA).begX) - PartPanelViewModel::kPanelRoom);
  EXPECT_EQ(panel().y(), 0);
}

TEST_F(PartPanelViewModelTest, AChosenPartIsAssignedAndAnyRebuildOfTheChannelListsCloses) {
  // Index 0 carries no part in Main A but may carry one.
  panel().open(kMainA, 0);
  panel().decidePart(kChord2);
  EXPECT_FALSE(panel().visible());
  ASSERT_EQ(models_->undoStack.count(), 1);
  EXPECT_EQ(models_->sectionLabelViewModel.sectionPartList()[kMainA].toList()[0].toInt(), kChord2);

  panel().open(kMainA, 3);
  // The undo rebuilds the channel lists and so closes the panel; the zoom change below does the
  // same without an edit.
  models_->undoStack.undo();
  EXPECT_FALSE(panel().visible());
  panel().open(kMainA, 3);
  models_->positionConverter.setZoom(1);
  EXPECT_FALSE(panel().visible());
}

}  // namespace
