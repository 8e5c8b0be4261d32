/*
 * Places a few sections at chosen bars of a restored real song and checks how their labels are
 * laid out, stacked and grouped for hovering, and which part lists they carry. Each test first
 * calls place(), which writes the areas into the core, shows the song, sets zoom and selection and
 * updates the labels. The tests then read the results back through the label view model.
 */
#include "app/qml/SectionLabelViewModel.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <vector>

#include "app/qml/LabelFont.h"
#include "core/convert/TavirelCore.h"
#include "tests/support/AnalysedRealSong.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/EditModelsOverSong.h"
#include "tests/support/sectionNumbers.h"

namespace {

// Bars of the shared song are 480 ticks; at zoom 5 one bar is about 66 pixels, narrower than
// a label, so labels of neighbouring one-bar sections overlap while their areas only touch.
constexpr int kZoom = 5;

using Label = SectionLabelViewModel;

class SectionLabelViewModelTest : public testing::Test {
 protected:
  void SetUp() override {
    models_ = testsupport::editModelsOverRestoredSong();
    if (models_ == nullptr) GTEST_SKIP() << testsupport::analysedRealSongProblem();
    core_ = &models_->core;
    // Clears the sections that came with the song, so the groups and overlaps in a test come only
    // from the areas it places.
    for (int section = 0; section < Label::kSectionCount; ++section) {
      core_->clearSectionByIdx(section);
    }
  }

  // Areas in bars; then the converter, the sections and the labels as after an open.
  void place(const std::vector<std::tuple<int, unsigned long, unsigned long>>& areas,
             int selected) {
    // The last bar is exclusive: {kMainA, 10, 11} covers ticks 4800 to 5280, one bar. A failed
    // ASSERT here leaves only place(), not the calling test.
    for (const auto& [section, first, last] : areas) {
      ASSERT_EQ(core_->updateSectionByIdx(section, first * testsupport::kRealSongBar,
                                          last * testsupport::kRealSongBar),
                kOk)
          << section;
    }
    models_->showOpenedSong();
    // Zoom and selection both affect the layout, so they are set before the labels are updated.
    models_->positionConverter.setZoom(kZoom);
    models_->sectionViewModel.selectSection(selected);
    labels().update();
  }
  Label& labels() { return models_->sectionLabelViewModel; }
  // Drawn labels as section numbers, in drawing order.
  std::vector<int> drawingOrder() {
    std::vector<int> order;
    for (const QVariant& entry : labels().sectionInfoList()) {
      order.push_back(entry.toList()[Label::kSectionID].toInt());
    }
    return order;
  }
  std::vector<int> hoverEntries(int field) {
    std::vector<int> values;
    for (const QVariant& entry : labels().sectionHoverList()) {
      values.push_back(entry.toList()[field].toInt());
    }
    return values;
  }

  // Points into models_, so it is valid only while models_ lives; it stays null when SetUp skips.
  TavirelCore* core_ = nullptr;
  std::unique_ptr<testsupport::EditModelsOverSong> models_;
};

TEST_F(SectionLabelViewModelTest, OverlappingLabelsStackWithTheEarlierOnTopAndTheSelectedLast) {
  place({{kMainB, 11, 12}, {kMainA, 10, 11}, {kIntroA, 2, 6}}, kIntroA);
  // Text width depends on the installed font, so the expected minimum is measured here instead of
  // written as a fixed pixel count.
  const int minWidth =
      QFontMetrics(labelFont(13)).horizontalAdvance(QStringLiteral("Ending III")) + 16;
  EXPECT_EQ(labels().labelMinWidth(), minWidth);
  const Label::LabelRecord& mainA = labels().labelRecord(kMainA);
  const Label::LabelRecord& mainB = labels().labelRecord(kMainB);
  // One bar is narrower than the label, so the label is widened to the minimum while areaEndX
  // keeps the true end of the area, bar 11, where Main B begins.
  EXPECT_EQ(mainA.endX - mainA.begX, static_cast<unsigned>(minWidth));
  EXPECT_EQ(mainA.areaEndX, mainB.begX);
  EXPECT_EQ(mainA.yPos, 0u);
  EXPECT_EQ(mainB.yPos, 22u);
  EXPECT_GT(mainA.layer, mainB.layer);
  EXPECT_EQ(labels().labelRecord(kIntroA).layer, 100u);
  // Intro A starts earliest but is drawn last because it is selected; Main B comes before Main A
  // so that the earlier label ends up on top.
  EXPECT_EQ(drawingOrder(), (std::vector<int>{kMainB, kMainA, kIntroA}));
  // Areas that only touch draw their own backgrounds.
  const QVariantList first = labels().groupFirstFlagList();
  ASSERT_EQ(first.size(), Label::kSectionCount);
  EXPECT_TRUE(first[kMainA].toBool());
  EXPECT_TRUE(first[kMainB].toBool());
  EXPECT_FALSE(first[kMainC].toBool());
}

TEST_F(SectionLabelViewModelTest, OnlyAGroupOfThreeOrMoreOpensTheHoverStack) {
  // This gives two groups: Main A with Main B, too few to open, and Main C, Main D and Intro A,
  // which are three.
  place({{kMainA, 10, 11}, {kMainB, 11, 12}, {kMainC, 20, 21}, {kMainD, 21, 22}, {kIntroA, 22, 23}},
        kMainA);
  EXPECT_FALSE(labels().openHover(kMainA));
  EXPECT_FALSE(labels().hoverOn());
  EXPECT_TRUE(labels().sectionHoverList().isEmpty());

  // Opening from the middle label still lists the whole group in time order, and the rectangle
  // starts at the first label, Main C.
  EXPECT_TRUE(labels().openHover(kMainD));
  EXPECT_TRUE(labels().hoverOn());
  EXPECT_EQ(labels().hoverRectHeight(), 69);
  EXPECT_EQ(hoverEntries(Label::kYPosID), (std::vector<int>{0, 22, 44}));
  EXPECT_EQ(hoverEntries(Label::kSectionID), (std::vector<int>{kMainC, kMainD, kIntroA}));
  EXPECT_EQ(labels().hoverRectX(), static_cast<int>(labels().labelRecord(kMainC).begX));
  EXPECT_TRUE(labels().isHovered(kIntroA));
  labels().closeHover();
  EXPECT_FALSE(labels().hoverOn());
  EXPECT_FALSE(labels().isHovered(kIntroA));
}

TEST_F(SectionLabelViewModelTest, SectionsStartingTogetherOrderIntroMainFillBreakEnding) {
  // All start at bar 30, with lengths of 4, 2, 1, 1 and 3 bars and in mixed order, so neither
  // length nor placing order can produce the expected sequence.
  place({{kMainB, 30, 34},
         {kEndingA, 30, 32},
         {kBreak, 30, 31},
         {kFillBB, 30, 31},
         {kIntroA, 30, 33}},
        kMainB);
  ASSERT_TRUE(labels().openHover(kEndingA));
  EXPECT_EQ(hoverEntries(Label::kSectionID),
            (std::vector<int>{kIntroA, kMainB, kFillBB, kBreak, kEndingA}));
}

TEST_F(SectionLabelViewModelTest, PartListsFollowTheSectionsAndAreEmptyWithoutASong) {
  place({{kMainA, 10, 14}}, kMainA);
  // place() ends with update() alone, so the lists are refreshed here before they are read.
  labels().sortAndUpdate();
  const QVariantList parts = labels().sectionPartList();
  ASSERT_EQ(parts.size(), Label::kSectionCount);
  EXPECT_EQ(parts[kMainA].toList().size(), 16);
  EXPECT_TRUE(parts[kMainB].toList().isEmpty());

  // Declared before the view models built on it, so it is destroyed after them.
  TavirelCore empty;
  SectionViewModel sections(empty);
  PositionConverter& converter = models_->positionConverter;
  Label noSong(empty, sections, converter);
  noSong.sortAndUpdate();
  ASSERT_EQ(noSong.sectionPartList().size(), Label::kSectionCount);
  ASSERT_EQ(noSong.sectionValidTrackList().size(), Label::kSectionCount);
  for (int section = 0; section < Label::kSectionCount; ++section) {
    EXPECT_TRUE(noSong.sectionPartList()[section].toList().isEmpty());
    // Without a song the two lists differ: a section's part list is empty, but its valid-track
    // list still holds 16 zeros.
    EXPECT_EQ(noSong.sectionValidTrackList()[section].toList(), QVariantList(16, 0));
  }
}

}  // namespace
