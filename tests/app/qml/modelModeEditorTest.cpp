#include "app/qml/modelModeEditor.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QUndoStack>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/convert/TRAModelMode.h"
#include "core/convert/TRBModelMode.h"
#include "core/convert/TavirelCore.h"
#include "core/convert/modelModeMngr.h"
#include "core/convert/variConverterInfoLst.h"
#include "core/mixer/mixerMngr.h"
#include "core/project/tAsgnInfo.h"
#include "tests/support/AnalysedRealSong.h"
#include "tests/support/EditModelsOverSong.h"

namespace {

// The model-mode editor over the shared analysed song, with a mode manager of its own over
// the same engine (TRB, the analysis's four variations, in force).
class ModelModeEditorTest : public testing::Test {
 protected:
  void SetUp() override {
    models_ = testsupport::editModelsOverRestoredSong();
    if (models_ == nullptr) GTEST_SKIP() << testsupport::analysedRealSongProblem();
    models_->showOpenedSong();
    modes_ = std::make_unique<modelModeMngr>(&models_->core, std::vector<ModelMode*>{&tra_, &trb_});
    editor_ = std::make_unique<modelModeEditor>(models_->sectionEditor.views(), *modes_,
                                                models_->undoStack);
  }
  void TearDown() override {
    editor_.reset();
    models_.reset();
  }

  std::string text() const { return models_->projectText(); }
  using Area = std::pair<unsigned long, unsigned long>;
  Area area(int section) const {
    unsigned long start = 0, end = 0;
    if (!models_->core.getSecArea(section, start, end)) return {0, 0};
    return {start, end};
  }
  QUndoStack& stack() { return models_->undoStack; }

  // Intro II, Main B and its fill, Main A, Ending II: not the engine's default choice.
  static variConverterInfoLst userChoice() {
    variConverterInfoLst list;
    list.pairs = {{9, 9}, {0, 1}, {4, 5}, {1, 0}, {5, 4}, {13, 13}};
    return list;
  }

  TRAModelMode tra_;
  TRBModelMode trb_;
  std::unique_ptr<testsupport::EditModelsOverSong> models_;
  std::unique_ptr<modelModeMngr> modes_;
  std::unique_ptr<modelModeEditor> editor_;
};

TEST_F(ModelModeEditorTest, FoldingToTwoMainsIsOneStepThatUndoAndRedoRestoreWhole) {
  QSignalSpy announced(editor_.get(), &modelModeEditor::signalModlModeChanged);
  const std::string fourMains = text();
  const Area mainA = area(0);
  const Area mainB = area(1);
  ASSERT_NE(mainA, Area(0, 0));
  ASSERT_NE(mainB, Area(0, 0));
  editor_->changeModelMode(kModelModeTra, userChoice());

  ASSERT_EQ(stack().count(), 1);
  EXPECT_TRUE(modes_->isTra());
  EXPECT_EQ(models_->core.getStyleEnv().VariCount, 0);
  // Folded by the list passed: the two Mains changed places.
  EXPECT_EQ(area(0), mainB);
  EXPECT_EQ(area(1), mainA);
  const std::string twoMains = text();
  EXPECT_NE(twoMains, fourMains);
  // The push ran the redo, which names the mode it found in the after-state.
  ASSERT_EQ(announced.count(), 1);
  EXPECT_EQ(announced.takeFirst().at(0).toInt(), kModelModeTra);

  stack().undo();
  EXPECT_EQ(text(), fourMains);
  EXPECT_TRUE(modes_->isTrb());
  ASSERT_EQ(announced.count(), 1);
  EXPECT_EQ(announced.takeFirst().at(0).toInt(), kModelModeTrb);

  stack().redo();
  EXPECT_EQ(text(), twoMains);
  EXPECT_TRUE(modes_->isTra());
  EXPECT_EQ(announced.takeFirst().at(0).toInt(), kModelModeTra);
  // Undo and redo stop the preview like every edit.
  EXPECT_GE(models_->previewStops(), 3);
}

TEST_F(ModelModeEditorTest, TheCurrentModeAgainIsStillAStepThatNamesThatMode) {
  QSignalSpy announced(editor_.get(), &modelModeEditor::signalModlModeChanged);
  const std::string before = text();
  editor_->changeModelMode(kModelModeTrb);
  ASSERT_EQ(stack().count(), 1);
  EXPECT_EQ(text(), before);
  stack().undo();
  stack().redo();
  ASSERT_EQ(announced.count(), 3);
  for (const QList<QVariant>& arguments : announced) EXPECT_EQ(arguments.at(0).toInt(), 1);
}

TEST_F(ModelModeEditorTest, AModeOutsideTheListChangesOnlyAListPassedWithIt) {
  const variConverterInfoLst engineList = models_->core.getVariConvInfo();
  ASSERT_NE(engineList.pairs, userChoice().pairs);

  editor_->changeModelMode(2);
  EXPECT_EQ(models_->core.getVariConvInfo().pairs, engineList.pairs);
  editor_->changeModelMode(-1, userChoice());
  EXPECT_EQ(models_->core.getVariConvInfo().pairs, userChoice().pairs);
  EXPECT_EQ(stack().count(), 0);
  EXPECT_TRUE(modes_->isTrb());
}

// With a section at a meter of its own, the switch to two Mains refits every section to the
// style's meter, which builds the style mixer again on the way: a volume the user set used to
// go with it, and the undo steps kept the song's.
TEST_F(ModelModeEditorTest, AVolumeTheUserSetOutlastsTheSwitchBothWaysAndItsUndoAndRedo) {
  TavirelCore& core = models_->core;
  // One song volume in every section, so the share the switch keeps is the whole edit.
  const u8 songBass = core.getStyleVolume(kPartBass);
  ASSERT_NE(songBass, 90);
  for (u8 section = 0; section < 20; ++section) {
    const u8 volume = core.getMixerMngr().getVolume(section, kPartBass);
    ASSERT_TRUE(volume == 0 || volume == songBass) << int(section);
  }
  models_->sectionEditor.beginEdit(10, kPartBass);
  models_->sectionEditor.editStyleVolume(kPartBass, 90);
  models_->giveSectionNumerator(0, 3);  // Main A at 3/4
  ASSERT_EQ(stack().count(), 2);
  auto kept = [&](const char* step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(core.getStyleVolume(kPartBass), 90);
    EXPECT_TRUE(core.isEditedStyleVolume(kPartBass));
  };

  editor_->changeModelMode(kModelModeTra);
  ASSERT_TRUE(modes_->isTra());
  kept("two Mains");
  editor_->changeModelMode(kModelModeTrb);
  ASSERT_TRUE(modes_->isTrb());
  kept("four Mains again");
  ASSERT_EQ(stack().count(), 4);
  stack().undo();
  kept("undo to two Mains");
  stack().undo();
  kept("undo to four Mains");
  stack().redo();
  kept("redo to two Mains");
  stack().redo();
  kept("redo to four Mains again");
}

}  // namespace
