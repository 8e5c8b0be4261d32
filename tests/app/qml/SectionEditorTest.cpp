#include "app/qml/SectionEditor.h"

#include <gtest/gtest.h>

#include <QUndoStack>
#include <string>
#include <vector>

#include "app/qml/AssignSectionCommand.h"
#include "app/qml/QmlDialog.h"
#include "core/convert/TavirelCore.h"
#include "core/model/infoCommonDecorator.h"
#include "tests/support/AnalysedRealSong.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/EditModelsOverSong.h"
#include "tests/support/StubDialogRoot.h"

namespace {

// The shared song has 4/4 bars of 480 ticks; this area lies beyond every analysed section.
constexpr int kBar = 480;
constexpr int kAreaStart = 80 * kBar;
constexpr int kAreaEnd = 84 * kBar;
constexpr int kMainA = 0, kMainB = 1, kMainC = 2, kFillAA = 4, kFillBB = 5, kIntroA = 8,
              kFillAB = 16;

class SectionEditorTest : public testing::Test {
 protected:
  void SetUp() override {
    models_ = testsupport::editModelsOverRestoredSong();
    if (models_ == nullptr) GTEST_SKIP() << testsupport::analysedRealSongProblem();
    core_ = &models_->core;
    models_->showOpenedSong();
    setQmlDialogRoot(&root_);
    replacedDialog_ = installQmlMessageDialog();
  }
  void TearDown() override {
    if (core_ == nullptr) return;
    setMessageDialogHandler(replacedDialog_);
    setQmlDialogRoot(nullptr);
    models_.reset();
  }

  SectionEditor& editor() { return models_->sectionEditor; }
  QUndoStack& stack() { return models_->undoStack; }
  std::string text() const { return models_->projectText(); }
  using Area = std::pair<unsigned long, unsigned long>;
  Area area(int section) const {
    unsigned long start = 0, end = 0;
    if (!core_->getSecArea(section, start, end)) return {0, 0};
    return {start, end};
  }
  bool exists(int section) const {
    unsigned long start = 0, end = 0;
    return core_->getSecArea(section, start, end);
  }
  std::string afterSnapshotOfNewest() const {
    const auto* newest = static_cast<const TavirelUndoCommandZlib*>(
        models_->undoStack.command(models_->undoStack.index() - 1));
    std::string inflated;
    EXPECT_EQ(infoCommonDecorator::decompress_string(newest->afterXml(), inflated), 0);
    return inflated;
  }
  QString lastAlert() const {
    return root_.alerts().empty() ? QString() : root_.alerts().back().message;
  }

  TavirelCore* core_ = nullptr;
  std::unique_ptr<testsupport::EditModelsOverSong> models_;
  testsupport::StubDialogRoot root_;
  MessageDialogHandler replacedDialog_;
};

// The editor's rules, each push, and the whole chain of undo and redo, on the real song.
TEST_F(SectionEditorTest, EditsFollowTheStyleRulesAndUndoAndRedoRestoreEveryTextByteForByte) {
  std::vector<std::string> texts{text()};
  auto pushed = [&](const char* step) {
    SCOPED_TRACE(step);
    ASSERT_EQ(stack().count(), static_cast<int>(texts.size()));
    EXPECT_EQ(text(), afterSnapshotOfNewest());
    EXPECT_TRUE(stack().text(stack().index() - 1).isEmpty());
    texts.push_back(text());
  };

  ASSERT_FALSE(exists(kIntroA));
  editor().assignSection(kIntroA, kMainA, 0, 4 * kBar);
  pushed("Intro A created");
  EXPECT_EQ(models_->sectionViewModel.selectedSectionId(), kIntroA);

  editor().assignSection(kMainA, kMainA, kAreaStart, kAreaEnd);
  pushed("Main A over the dragged area");
  EXPECT_EQ(area(kMainA), Area(kAreaStart, kAreaEnd));

  editor().assignSection(kFillAA, kMainA, kAreaStart, kAreaEnd);
  pushed("Fill In AA");
  EXPECT_EQ(area(kFillAA), Area(kAreaEnd - kBar, kAreaEnd));

  ASSERT_TRUE(exists(kFillBB));
  editor().swapSection(kFillAB, kFillBB);
  pushed("Fill In AB with Fill In BB");
  EXPECT_TRUE(exists(kFillAB));
  EXPECT_FALSE(exists(kFillBB));

  editor().removeSection(kMainB);  // its Fill went away with the swap: no question
  pushed("Main B removed");
  EXPECT_TRUE(root_.alerts().empty());

  const int before = stack().count();
  editor().assignSection(kFillBB, kMainA, kAreaStart, kAreaEnd);
  EXPECT_EQ(lastAlert(), "FillB cannot be assigned. Assign MainB first.");
  editor().swapSection(kMainA, kFillAA);
  EXPECT_EQ(lastAlert(),
            "It is not possible to interchange between Fill/Break (having a length limit) and "
            "Main/Intro/Ending (not having that limit).");
  root_.setAnswer("NO");
  editor().removeSection(kMainA);
  EXPECT_EQ(lastAlert(),
            "Deleting MainA will also delete FillA at the same time. Are you sure you want to "
            "continue?");
  EXPECT_TRUE(exists(kMainA));
  EXPECT_TRUE(exists(kFillAA));
  EXPECT_EQ(stack().count(), before);
  EXPECT_EQ(text(), texts.back());

  root_.setAnswer("YES");
  editor().removeSection(kMainA);
  pushed("Main A and its Fill removed");
  EXPECT_FALSE(exists(kMainA));
  EXPECT_FALSE(exists(kFillAA));

  const size_t events = models_->events.size();
  editor().swapSection(kMainC, kMainC);
  EXPECT_EQ(stack().count(), static_cast<int>(texts.size()) - 1);
  ASSERT_EQ(models_->events.size(), events + 1);
  EXPECT_EQ(models_->events.back().name, "edit_section_swap");

  // Undo all, checking each state on the way, then redo all.
  for (int step = static_cast<int>(texts.size()) - 2; step >= 0; --step) {
    const int stops = models_->previewStops();
    stack().undo();
    EXPECT_GT(models_->previewStops(), stops) << "undo " << step;
    EXPECT_EQ(text(), texts[static_cast<size_t>(step)]) << "undo to " << step;
    if (step == 3) {
      EXPECT_EQ(models_->sectionViewModel.selectedSectionId(), kFillBB);
    }
    if (step == 0) {
      EXPECT_EQ(models_->sectionViewModel.selectedSectionId(),
                core_->findValidSectionByMaxSectionOrder());
    }
  }
  for (size_t step = 1; step < texts.size(); ++step) {
    stack().redo();
    EXPECT_EQ(text(), texts[step]) << "redo to " << step;
    if (step == 4) {
      EXPECT_EQ(models_->sectionViewModel.selectedSectionId(), kFillAB);
    }
  }
}

TEST_F(SectionEditorTest, AFillAssignedFromTheSongStartStartsThereAndEndsWithinOneBar) {
  struct Case {
    int begin, end;
    Area expected;
  };
  for (const Case& c : {Case{.begin = 0, .end = 3 * kBar, .expected = {0, kBar}},
                        Case{.begin = 0, .end = kBar / 2, .expected = {0, kBar / 2}}}) {
    editor().assignSection(kFillAA, kMainA, c.begin, c.end);
    EXPECT_EQ(area(kFillAA), c.expected) << c.end;
  }
}

// The stack restores whole snapshots: what was changed around it is dropped by the next undo.
TEST_F(SectionEditorTest, AChangeMadeAroundTheStackIsGoneAfterTheNextUndo) {
  const auto mainC = area(kMainC);
  editor().assignSection(kMainA, kMainA, kAreaStart, kAreaEnd);
  ASSERT_EQ(stack().count(), 1);
  ASSERT_EQ(core_->updateSectionByIdx(kMainC, kAreaStart, kAreaEnd), kOk);
  stack().undo();
  EXPECT_EQ(area(kMainC), mainC);
  stack().redo();
  EXPECT_EQ(area(kMainC), mainC);
}

TEST_F(SectionEditorTest, AFailingEngineCallLeavesTheProjectAndTheStackAsTheyWere) {
  const std::string unchanged = text();
  editor().updateSectionArea(25, 0, kBar);
  editor().assignSection(kIntroA, kMainA, kAreaEnd, kAreaStart);
  EXPECT_EQ(stack().count(), 0);
  EXPECT_EQ(text(), unchanged);
  EXPECT_TRUE(models_->events.empty());
}

TEST_F(SectionEditorTest, OnlyATypeTenEditTakesTheSnapshotAndLeavesPlaybackAlone) {
  const int stops = models_->previewStops();
  EXPECT_EQ(editor().beginEdit(10, 3), 0);
  EXPECT_EQ(models_->previewStops(), stops);
  EXPECT_EQ(editor().editSnapshot().sourceText, text());
  editor().beginEdit(3, 3);
  EXPECT_EQ(models_->previewStops(), stops + 1);
}

}  // namespace
