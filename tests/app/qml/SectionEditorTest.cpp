#include "app/qml/SectionEditor.h"

#include <gtest/gtest.h>

#include <QUndoStack>
#include <functional>
#include <string>
#include <vector>

#include "app/playback/SmfPlayer.h"
#include "app/playback/SongTransport.h"
#include "app/qml/AssignSectionCommand.h"
#include "app/qml/QmlDialog.h"
#include "app/qml/StyleBeatEditorViewModel.h"
#include "app/qml/TavirelUndoCommandZlib.h"
#include "core/analysis/SectionBeatAccessor.h"
#include "core/convert/TavirelCore.h"
#include "core/mixer/mixerMngr.h"
#include "core/model/infoCommonDecorator.h"
#include "core/project/CSecInfo.h"
#include "core/project/tMasterInfo.h"
#include "tests/support/AnalysedRealSong.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/EditModelsOverSong.h"
#include "tests/support/StubDialogRoot.h"
#include "tests/support/sectionNumbers.h"

namespace {

// The shared song has 4/4 bars of 480 ticks; this area lies beyond every analysed section.
constexpr int kAreaStart = 80 * testsupport::kRealSongBar;
constexpr int kAreaEnd = 84 * testsupport::kRealSongBar;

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
    texts.push_back(text());
    EXPECT_EQ(texts.back(), afterSnapshotOfNewest());
    EXPECT_TRUE(stack().text(stack().index() - 1).isEmpty());
  };

  ASSERT_FALSE(exists(kIntroA));
  editor().assignSection(kIntroA, kMainA, 0, 4 * testsupport::kRealSongBar);
  pushed("Intro A created");
  EXPECT_EQ(models_->sectionViewModel.selectedSectionId(), kIntroA);

  editor().assignSection(kMainA, kMainA, kAreaStart, kAreaEnd);
  pushed("Main A over the dragged area");
  EXPECT_EQ(area(kMainA), Area(kAreaStart, kAreaEnd));

  editor().assignSection(kFillAA, kMainA, kAreaStart, kAreaEnd);
  pushed("Fill In AA");
  EXPECT_EQ(area(kFillAA), Area(kAreaEnd - testsupport::kRealSongBar, kAreaEnd));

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
  for (const Case& c : {Case{.begin = 0,
                       .end = 3 * testsupport::kRealSongBar,
                       .expected = {0, testsupport::kRealSongBar}},
                        Case{.begin = 0,
                        .end = testsupport::kRealSongBar / 2,
                        .expected = {0, testsupport::kRealSongBar / 2}}}) {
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

// A range dragged out in the piano roll stayed drawn, and kept looping the song, after a
// section step it had nothing more to do with: band and range go with the step, and with its
// undo and redo.
TEST_F(SectionEditorTest, TheDraggedRangeGoesWithASectionsAssignmentSwapAndRemoval) {
  const struct {
    const char* name;
    std::function<void(SectionEditor&)> edit;
  } steps[] = {
      {"assignment",
       [](SectionEditor& e) { e.assignSection(kMainA, kMainA, kAreaStart, kAreaEnd); }},
      {"swap", [](SectionEditor& e) { e.swapSection(kFillAB, kFillBB); }},
      {"removal", [](SectionEditor& e) { e.removeSection(kMainC); }},
  };
  AreaSelectorViewModel& band = models_->areaSelectorViewModel;
  // As a drag leaves it: the band with its tag, and the song's range.
  const auto drag = [&] {
    band.setBegTime(kAreaStart);
    band.setEndTime(kAreaEnd);
    band.openSectionEditoLabel();
    models_->playerController.setSequencePlayArea(kAreaStart, kAreaEnd);
    ASSERT_TRUE(SmfPlayer_isLoop());
  };
  const auto gone = [&](const char* when) {
    EXPECT_EQ(band.begTime(), 0) << when;
    EXPECT_EQ(band.endTime(), 0) << when;
    EXPECT_FALSE(band.sectionEditLabelVisible()) << when;
    EXPECT_FALSE(SmfPlayer_isLoop()) << when;
    s32 begin = 0;
    LF_Smf_GetPlayArea(begin);
    EXPECT_EQ(begin, kAreaStart) << when;
  };
  root_.setAnswer("YES");
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    drag();
    const int count = stack().count();
    step.edit(editor());
    ASSERT_EQ(stack().count(), count + 1);
    gone("after the step");
    drag();
    stack().undo();
    gone("after its undo");
    drag();
    stack().redo();
    gone("after its redo");
  }
}

TEST_F(SectionEditorTest, AFailingEngineCallLeavesTheProjectAndTheStackAsTheyWere) {
  const std::string unchanged = text();
  editor().updateSectionArea(25, 0, testsupport::kRealSongBar);
  editor().assignSection(kIntroA, kMainA, kAreaEnd, kAreaStart);
  EXPECT_EQ(stack().count(), 0);
  EXPECT_EQ(text(), unchanged);
  EXPECT_TRUE(models_->events.empty());
}

// An undo step whose after-state reads as no project at all is nothing to roll back to: an edit
// the engine refuses over it leaves the project as it is, where reading it back emptied it.
TEST_F(SectionEditorTest, ARefusedEditOverAStepOfNoElementsLeavesTheProjectAsItIs) {
  const std::string unchanged = text();
  stack().push(new TavirelUndoCommandZlib(unchanged, "no element"));
  editor().updateSectionArea(25, 0, testsupport::kRealSongBar);
  EXPECT_EQ(stack().count(), 1);
  EXPECT_TRUE(text() == unchanged);
}

TEST_F(SectionEditorTest, OnlyATypeTenEditTakesTheSnapshotAndLeavesPlaybackAlone) {
  const int stops = models_->previewStops();
  EXPECT_EQ(editor().beginEdit(10, 3), 0);
  EXPECT_EQ(models_->previewStops(), stops);
  EXPECT_EQ(editor().editSnapshot(), text());
  editor().beginEdit(3, 3);
  EXPECT_EQ(models_->previewStops(), stops + 1);
}

}  // namespace

namespace {

constexpr int kNoPart = 16, kRhythm2 = 9, kBass = 10, kAllParts = 16;

// Part, key, meter and volume edits on the real song. In Main A the analysis gave the bass to
// channel index 2 and the second rhythm part to index 9; index 0 is the only other channel
// that may carry a part there.
class SectionEditorStyleEditsTest : public SectionEditorTest {
 public:
  int partOf(int section, int channel) const {
    const QVariantList lists = models_->sectionLabelViewModel.sectionPartList();
    return lists.value(section).toList().value(channel, kNoPart).toInt();
  }
  std::string lastEventName() const {
    return models_->events.empty() ? std::string() : models_->events.back().name;
  }
  std::vector<std::string> lastEventValues() const {
    return models_->events.empty() ? std::vector<std::string>() : models_->events.back().values;
  }
  // A dial press and release.
  void turnDial(int part, int volume) {
    editor().beginEdit(10, part);
    editor().editStyleVolume(part, volume);
  }
  using SectionEditorTest::core_;
  using SectionEditorTest::editor;
  using SectionEditorTest::lastAlert;
  using SectionEditorTest::models_;
  using SectionEditorTest::root_;
};

struct EditStep {
  const char* name;
  std::function<void(SectionEditorStyleEditsTest&)> edit;
  // Commands the step adds: 0 for a merge or an edit that records nothing.
  int pushes;
  std::function<void(SectionEditorStyleEditsTest&)> check;
};

const std::vector<EditStep>& styleEditSteps() {
  using T = SectionEditorStyleEditsTest;
  static const std::vector<EditStep> steps = {
      {.name = "bass from index 2 to 0 after YES",
       .edit =
           [](T& t) {
             t.root_.setAnswer("YES");
             t.editor().assignPart(kMainA, 0, kBass);
           },
       .pushes = 1,
       .check =
           [](T& t) {
             EXPECT_EQ(t.lastAlert(),
                       "The Bass part already has Channel3 assigned. Do you want to unassign "
                       "Channel3 and assign Channel1 instead?");
             EXPECT_EQ(t.partOf(kMainA, 2), kNoPart);
             EXPECT_EQ(t.partOf(kMainA, 0), kBass);
             EXPECT_EQ(t.lastEventValues(),
                       (std::vector<std::string>{"SectionEditor::assignPart", "S0", "Bass"}));
           }},
      {.name = "NO leaves the bass at index 0",
       .edit =
           [](T& t) {
             t.root_.setAnswer("NO");
             t.editor().assignPart(kMainA, 2, kBass);
           },
       .pushes = 0,
       .check =
           [](T& t) {
             EXPECT_EQ(t.lastAlert(),
                       "The Bass part already has Channel1 assigned. Do you want to unassign "
                       "Channel1 and assign Channel3 instead?");
             EXPECT_EQ(t.partOf(kMainA, 0), kBass);
             EXPECT_EQ(t.partOf(kMainA, 2), kNoPart);
           }},
      {.name = "YES moves it back to index 2",
       .edit =
           [](T& t) {
             t.root_.setAnswer("YES");
             t.editor().assignPart(kMainA, 2, kBass);
           },
       .pushes = 1,
       .check =
           [](T& t) {
             EXPECT_EQ(t.partOf(kMainA, 0), kNoPart);
             EXPECT_EQ(t.partOf(kMainA, 2), kBass);
           }},
      {.name = "bass removed",
       .edit = [](T& t) { t.editor().removePart(kMainA, 2); },
       .pushes = 1,
       .check =
           [](T& t) {
             EXPECT_EQ(t.partOf(kMainA, 2), kNoPart);
             EXPECT_EQ(t.lastEventName(), "edit_part_remove");
           }},
      {.name = "second rhythm swapped from index 9 to 0",
       .edit = [](T& t) { t.editor().swapPart(kMainA, 9, 0); },
       .pushes = 1,
       .check =
           [](T& t) {
             EXPECT_EQ(t.partOf(kMainA, 0), kRhythm2);
             EXPECT_EQ(t.partOf(kMainA, 9), kNoPart);
             EXPECT_EQ(t.lastEventName(), "edit_part_swap");
           }},
      {.name = "a channel swapped with itself logs only",
       .edit =
           [](T& t) {
             t.models_->events.clear();
             t.editor().swapPart(kMainA, 0, 0);
           },
       .pushes = 0,
       .check = [](T& t) { EXPECT_EQ(t.lastEventName(), "edit_part_swap"); }},
      {.name = "D minor for Main B",
       .edit = [](T& t) { t.editor().editSetctionKeySignature(kMainB, 2, false); },
       .pushes = 1,
       .check =
           [](T& t) {
             EXPECT_EQ(t.core_->getSecKeySig(kMainB), 14);
             EXPECT_EQ(t.models_->sectionViewModel.selectedSectionId(), kMainB);
             EXPECT_EQ(t.models_->sectionViewModel.keySigID(), 14);
           }},
      {.name = "3/4 for the whole style",
       .edit = [](T& t) { t.editor().editAllBeat(20, 3, 4); },
       .pushes = 1,
       .check =
           [](T& t) {
             EXPECT_EQ(t.models_->sectionViewModel.timeSigNumerator(), 3);
             EXPECT_EQ(t.models_->sectionViewModel.timeSigDenominator(), 4);
             EXPECT_TRUE(t.models_->sectionViewModel.areAllBeatsEqual());
             EXPECT_EQ(t.models_->events.back().keys,
                       (std::vector<std::string>{"Method", "Beat Top", "Beat Bottom"}));
             EXPECT_EQ(
                 t.lastEventValues(),
                 (std::vector<std::string>{"SectionEditor::editSetctionTimeSignature", "3", "4"}));
           }},
      {.name = "volume of part 9",
       .edit = [](T& t) { t.turnDial(9, 90); },
       .pushes = 1,
       .check = nullptr},
      {.name = "part 9 again merges",
       .edit = [](T& t) { t.turnDial(9, 80); },
       .pushes = 0,
       .check = [](T& t) { EXPECT_EQ(t.core_->getStyleVolume(9), 80); }},
      {.name = "part 10 is a step of its own",
       .edit = [](T& t) { t.turnDial(10, 70); },
       .pushes = 1,
       .check = nullptr},
      {.name = "reset of all",
       .edit = [](T& t) { t.editor().resetStyleVolume(kAllParts); },
       .pushes = 1,
       .check = [](T& t) { EXPECT_EQ(t.lastEventName(), "edit_volume_reset"); }},
      {.name = "a dial left turned, then reset of all again: merged",
       .edit =
           [](T& t) {
             t.core_->setStyleVolume(9, 60);
             t.editor().resetStyleVolume(kAllParts);
           },
       .pushes = 0,
       .check = nullptr},
      {.name = "reset of an unedited part does nothing",
       .edit =
           [](T& t) {
             t.models_->events.clear();
             t.editor().resetStyleVolume(8);
           },
       .pushes = 0,
       .check = [](T& t) { EXPECT_TRUE(t.models_->events.empty()); }},
      {.name = "part 8 edited",
       .edit = [](T& t) { t.turnDial(8, 50); },
       .pushes = 1,
       .check = nullptr},
      {.name = "part 8 reset after its edit",
       .edit = [](T& t) { t.editor().resetStyleVolume(8); },
       .pushes = 1,
       .check = nullptr},
      {.name = "part 8 edited after its reset",
       .edit = [](T& t) { t.turnDial(8, 60); },
       .pushes = 1,
       .check = nullptr},
  };
  return steps;
}

}  // namespace

TEST_F(SectionEditorStyleEditsTest, EveryEditIsOneStepThatUndoAndRedoRestoreByteForByte) {
  ASSERT_EQ(partOf(kMainA, 2), kBass);
  ASSERT_EQ(partOf(kMainA, 9), kRhythm2);
  std::vector<std::string> texts{text()};
  for (const EditStep& step : styleEditSteps()) {
    SCOPED_TRACE(step.name);
    const int count = stack().count();
    step.edit(*this);
    ASSERT_EQ(stack().count(), count + step.pushes);
    if (step.check) step.check(*this);
    std::string now = text();
    if (step.pushes == 0 && now == texts.back()) continue;
    EXPECT_EQ(now, afterSnapshotOfNewest());
    if (step.pushes == 0) texts.back() = std::move(now);  // merged into the newest step
    if (step.pushes == 1) texts.push_back(std::move(now));
  }
  for (int step = static_cast<int>(texts.size()) - 2; step >= 0; --step) {
    stack().undo();
    EXPECT_EQ(text(), texts[static_cast<size_t>(step)]) << "undo to " << step;
  }
  for (size_t step = 1; step < texts.size(); ++step) {
    stack().redo();
    EXPECT_EQ(text(), texts[step]) << "redo to " << step;
  }
}

TEST_F(SectionEditorStyleEditsTest, RefusedPartEditsSayWhyAndLeaveEveryChannelAsItWas) {
  styleEnvPrm smallFills = core_->getStyleEnv();
  smallFills.FillAcmp = 1;
  ASSERT_EQ(core_->setStyleEnv(smallFills), kOk);
  models_->sectionLabelViewModel.sortAndUpdate();
  ASSERT_EQ(partOf(kFillAA, 9), kRhythm2);
  ASSERT_EQ(partOf(kMainA, 2), kBass);
  const std::string unchanged = text();
  const QString styleRule =
      "This Part cannot be assigned. \nFor this selected format mode, Rhythm Parts of Fill "
      "Sections and non-Rhythm Parts of Main Sections cannot be assigned to the same Channel.";

  // The bass would join Fill In AA's rhythm on index 9: refused after the YES already took it
  // from index 2, which gets it back.
  root_.setAnswer("YES");
  editor().assignPart(kMainA, 9, kBass);
  EXPECT_EQ(lastAlert(), styleRule);
  editor().swapPart(kMainA, 2, 9);
  EXPECT_EQ(root_.alerts().size(), 3u);
  EXPECT_EQ(lastAlert(), styleRule);
  editor().assignPart(25, 0, 8);
  EXPECT_EQ(lastAlert(), "error in changePartAssign( sec=25, trk=0, part=8 )");

  EXPECT_EQ(text(), unchanged);
  EXPECT_EQ(partOf(kMainA, 2), kBass);
  EXPECT_EQ(stack().count(), 0);
  EXPECT_TRUE(models_->events.empty());
}

// A section assigned while the sections' meters differ takes the meter of the section it was
// chosen from and fits its area to whole bars of it.
TEST_F(SectionEditorStyleEditsTest, AnAssignmentAmongMixedMetersTakesTheCurrentSectionsMeter) {
  editor().editSectionBeat({{.numerator = 3, .denominator = 4, .sectionId = kMainA}}, kMainA);
  ASSERT_EQ(stack().count(), 1);
  EXPECT_EQ(lastEventName(), "edit_time_signature_section");
  EXPECT_FALSE(models_->sectionViewModel.areAllBeatsEqual());
  const std::string mixed = text();

  // Ten 4/4 beats: an Intro keeps its end and gets three 3/4 bars.
  editor().assignSection(kIntroA, kMainA, kAreaStart, kAreaStart + 1200);
  ASSERT_EQ(stack().count(), 2);
  EXPECT_EQ(area(kIntroA), Area(kAreaStart + 120, kAreaStart + 1200));
  mixerMngr& mixers = core_->getMixerMngr();
  const tTS ts =
      SectionBeatAccessor(mixers.fabSec, mixers.initialSetup).getSectionModeBeat(kIntroA);
  EXPECT_EQ(ts.numerator, 3);
  EXPECT_EQ(ts.denominator, 4);
  stack().undo();
  EXPECT_EQ(text(), mixed);
  EXPECT_FALSE(exists(kIntroA));
}

// The beat editor's OK re-extracts every section it refits. A key the user set used to give
// way to the song's: shown, stored in the undo steps and flipped by undo and redo.
TEST_F(SectionEditorStyleEditsTest, AKeyTheUserSetOutlastsMeterEditsAndTheirUndoAndRedo) {
  const int estimate = core_->getSecKeySig(kMainA);
  const int key = estimate == 7 ? 2 : 7;  // G major, or D major over an estimated G
  editor().editSetctionKeySignature(kMainA, key, true);
  StyleBeatEditorViewModel& beats = models_->styleBeatEditorViewModel;
  // As the key view shows it once Main A's label is clicked.
  auto keyShown = [&](const char* step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(core_->getSecKeySig(kMainA), key);
    models_->sectionViewModel.selectSection(kMainA);
    EXPECT_EQ(models_->sectionViewModel.keySigID(), key);
  };

  beats.loadState();
  ASSERT_TRUE(beats.isAllSection());
  beats.applyToSection();  // OK with the meter unchanged
  ASSERT_EQ(stack().count(), 2);
  keyShown("all sections, meter unchanged");

  models_->giveSectionNumerator(kMainA, 3);
  ASSERT_EQ(stack().count(), 3);
  keyShown("3/4 for Main A alone");

  stack().undo();
  keyShown("first undo");
  stack().undo();
  keyShown("second undo");
  stack().undo();
  EXPECT_EQ(core_->getSecKeySig(kMainA), estimate);
  for (const char* step : {"first redo", "second redo", "third redo"}) {
    stack().redo();
    keyShown(step);
  }
}

// Every section and part edit builds the style mixer again from the sections. The volumes the
// user set used to give way to the song's at each: the dials read the song's again, and undo
// and redo flipped between the two.
// A dial step whose state the engine refuses to write (a section name past the project's total,
// put in by a road other than the editor's) goes back to the state the step began from: the press's
// snapshot on a stack's first step, the newest step's state on a later one.
TEST_F(SectionEditorStyleEditsTest, ADialStepWhoseStateCannotBeWrittenGoesBackToItsStart) {
  for (const bool first : {true, false}) {
    SCOPED_TRACE(first ? "first step" : "a later step");
    if (!first) turnDial(kRhythm2, 40);
    const int count = stack().count();
    editor().beginEdit(10, kBass);
    const std::string started = text();
    const int bass = core_->getStyleVolume(kBass);
    const int mainB = core_->getAnadInfo().fabSec.getSectionIndex(kMainB);
    ASSERT_GE(mainB, 0);
    CSecInfo renamed = *core_->getAnadInfo().fabSec.getSection(mainB);
    renamed.name.assign(tMasterInfo::kMaxTextBytes + 1, 'x');
    ASSERT_EQ(core_->setAnadInfoSec(mainB, renamed), kOk);

    editor().editStyleVolume(kBass, bass == 70 ? 71 : 70);
    EXPECT_EQ(stack().count(), count);
    EXPECT_EQ(core_->getStyleVolume(kBass), bass);
    EXPECT_TRUE(text() == started);
  }
}

TEST_F(SectionEditorStyleEditsTest, VolumesTheUserSetOutlastEveryEditAndItsUndoAndRedo) {
  const int songBass = core_->getStyleVolume(kBass);
  const int songRhythm2 = core_->getStyleVolume(kRhythm2);
  ASSERT_NE(songBass, 90);
  ASSERT_NE(songRhythm2, 0);
  turnDial(kBass, 90);
  turnDial(kRhythm2, 0);
  ASSERT_EQ(stack().count(), 2);
  auto volumesShown = [&](const std::string& step, int bass, int rhythm2) {
    SCOPED_TRACE(step);
    EXPECT_EQ(core_->getStyleVolume(kBass), bass);
    EXPECT_EQ(core_->isEditedStyleVolume(kBass), bass != songBass);
    EXPECT_EQ(core_->getStyleVolume(kRhythm2), rhythm2);
    EXPECT_EQ(core_->isEditedStyleVolume(kRhythm2), rhythm2 != songRhythm2);
    // As the dials show them.
    const QVariantList dials = models_->playerController.styleVolumeList();
    EXPECT_EQ(dials.value(kBass).toInt(), bass);
    EXPECT_EQ(dials.value(kRhythm2).toInt(), rhythm2);
  };

  StyleBeatEditorViewModel& beats = models_->styleBeatEditorViewModel;
  const unsigned long bar = testsupport::kRealSongBar;
  const std::vector<std::pair<const char*, std::function<void()>>> edits = {
      {"all sections, meter unchanged",
       [&] {
         beats.loadState();
         ASSERT_TRUE(beats.isAllSection());
         beats.applyToSection();
       }},
      {"3/4 for Main A alone", [&] { models_->giveSectionNumerator(kMainA, 3); }},
      {"Main B's end dragged a bar on",
       [&] {
         const Area b = area(kMainB);
         editor().updateSectionArea(kMainB, static_cast<int>(b.first),
                                    static_cast<int>(b.second + bar));
       }},
      {"Intro A drawn and assigned",
       [&] {
         ASSERT_FALSE(exists(kIntroA));
         editor().assignSection(kIntroA, kMainA, 0, static_cast<int>(4 * bar));
       }},
      {"the Bass of Main A removed", [&] { editor().removePart(kMainA, 2); }},
      {"Main A's second rhythm swapped", [&] { editor().swapPart(kMainA, 9, 0); }},
      {"Main A and Main B swapped", [&] { editor().swapSection(kMainA, kMainB); }},
      {"Main C and its Fill removed",
       [&] {
         root_.setAnswer("YES");
         editor().removeSection(kMainC);
       }},
  };
  for (const auto& [step, edit] : edits) {
    const int count = stack().count();
    edit();
    if (HasFatalFailure()) return;
    ASSERT_EQ(stack().count(), count + 1) << step;
    volumesShown(step, 90, 0);
  }
  for (int step = stack().count(); step > 2; --step) {
    stack().undo();
    volumesShown("undo to step " + std::to_string(step - 1), 90, 0);
  }
  stack().undo();
  stack().undo();
  volumesShown("undo past both dials", songBass, songRhythm2);
  while (stack().canRedo()) {
    stack().redo();
    if (stack().index() >= 2)
      volumesShown("redo to step " + std::to_string(stack().index()), 90, 0);
  }

  // Ctrl-click on the Bass dial: the song's volume again, and it stays the song's.
  editor().resetStyleVolume(kBass);
  const int songBassNow = core_->getStyleVolume(kBass);
  EXPECT_FALSE(core_->isEditedStyleVolume(kBass));
  editor().swapSection(kMainA, kMainB);
  EXPECT_EQ(core_->getStyleVolume(kBass), songBassNow);
  EXPECT_FALSE(core_->isEditedStyleVolume(kBass));
  EXPECT_EQ(core_->getStyleVolume(kRhythm2), 0);
}

// A volume typed or turned without the dial's press before it still records the state it
// changed from, so its undo gives the old volume back.
TEST_F(SectionEditorStyleEditsTest, AVolumeEditWithoutAPressBeforeItUndoesToTheVolumeBeforeIt) {
  const int before = core_->getStyleVolume(9);
  ASSERT_NE(before, 90);
  editor().editStyleVolume(9, 90);
  ASSERT_EQ(stack().count(), 1);
  EXPECT_EQ(core_->getStyleVolume(9), 90);
  stack().undo();
  EXPECT_EQ(core_->getStyleVolume(9), before);
  EXPECT_TRUE(models_->events.empty());
}
