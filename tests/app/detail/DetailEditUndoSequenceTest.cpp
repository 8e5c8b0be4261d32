/*
 * Drives edits through the application's own windows over a shared analysed song and reads their
 * effects back from the core. The fixture builds the three windows on one EditModelsOverSong,
 * whose undo stack receives their commands, and takes them down before it. The first test records
 * a State after each push and then compares that list with the core while it undoes and redoes.
 * The second counts a panel signal around the same kind of steps. A skipped SetUp leaves the
 * models null, which the teardown has to allow for.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QUndoStack>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/detail/AssignPartModel.h"
#include "app/detail/DetailEditWindow.h"
#include "app/detail/DetailParameter.h"
#include "app/detail/DetailParameterModel.h"
#include "app/detail/DetailParameterWindow.h"
#include "app/detail/MelodyPartModel.h"
#include "app/detail/PartChSettingModel.h"
#include "app/detail/ReanalyzeSettingWindow.h"
#include "app/detail/SMFMixerModel.h"
#include "app/qml/QmlDialog.h"
#include "app/qml/ScreenArrangement.h"
#include "app/qml/TavirelUndoCommandZlib.h"
#include "core/convert/TavirelCore.h"
#include "core/model/infoCommonDecorator.h"
#include "tests/support/AnalysedRealSong.h"
#include "tests/support/DetailParameterCells.h"
#include "tests/support/EditModelsOverSong.h"
#include "tests/support/StubDialogRoot.h"
#include "tests/support/sectionNumbers.h"

namespace {

using DetailEdit::DetailEditWindow;
using DetailEdit::ReanalyzeSettingWindow;

// Parts are numbered from 8 here, while the part chooser counts from 0, hence kBass - 8 = 2 below.
constexpr int kBass = 10;

// The detail window's OK, a section edit, a parameter OK and a re-analysis share one history on the
// real song: each push leaves the core at its command's after-state, and undo and redo walk the
// history back and forth with the core's state checked at every step.
class DetailEditUndoSequence : public testing::Test {
 protected:
  void SetUp() override {
    models_ = testsupport::editModelsOverRestoredSong();
    if (models_ == nullptr) GTEST_SKIP() << testsupport::analysedRealSongProblem();
    models_->showOpenedSong();
    setQmlDialogRoot(&root_);
    // The handler that was installed before is kept, so that TearDown can put it back for later
    // suites.
    replacedDialog_ = installQmlMessageDialog();
    window_ = std::make_unique<DetailEditWindow>(
        models_->core, nullptr, &models_->undoStack, &models_->playerController,
        &models_->screenArrangement, &models_->sectionLabelViewModel, models_.get());
    parameters_ = std::make_unique<DetailEdit::DetailParameterWindow>(
        models_->core, nullptr, &models_->sectionViewModel, &models_->sectionLabelViewModel,
        window_.get(), &models_->undoStack, &models_->playerController, &models_->screenArrangement,
        models_.get());
    reanalysis_ = std::make_unique<ReanalyzeSettingWindow>(
        models_->core, nullptr, &models_->undoStack, &models_->playerController, models_.get());
    // As the main window does after every re-analysis and its undo steps.
    QObject::connect(reanalysis_.get(), &ReanalyzeSettingWindow::signalFinishReanalyze,
                     window_.get(), &DetailEditWindow::updateAll);
  }
  void TearDown() override {
    // googletest runs TearDown even after a skip in SetUp, and then there is nothing to take down.
    if (models_ == nullptr) return;
    // The windows hold the core, the undo stack and other members of models_, and parameters_ also
    // holds window_. They therefore go in the reverse order of their construction, with models_
    // last.
    reanalysis_.reset();
    parameters_.reset();
    window_.reset();
    setMessageDialogHandler(replacedDialog_);
    setQmlDialogRoot(nullptr);
    models_->undoStack.clear();
    // Later suites of the process read the shared song as analysed.
    testsupport::restoreAnalysedRealSong();
    models_.reset();
  }

  TavirelCore& core() { return models_->core; }
  QUndoStack& stack() { return models_->undoStack; }
  std::string text() const { return models_->projectText(); }
  // index() is the position of the next command to redo, so index() - 1 is the one done last. At
  // least one command must be done, because command(-1) is null. The cast holds only while the
  // newest command is a TavirelUndoCommandZlib, whose after-state is stored compressed.
  std::string afterSnapshotOfNewest() const {
    const auto* newest =
        static_cast<const TavirelUndoCommandZlib*>(stack().command(stack().index() - 1));
    std::string inflated;
    EXPECT_EQ(infoCommonDecorator::decompress_string(newest->afterXml(), inflated), 0);
    return inflated;
  }
  bool exists(int section) const {
    unsigned long start = 0;
    unsigned long end = 0;
    return models_->core.getSecArea(section, start, end);
  }
  // Reads the core's mixer and not the window's model, so a volume that got no further than the
  // window doesn't count.
  int volumeOf(int ch) {
    return core().getMixerEditorForSmf().snapshot().mixEdit.ch[static_cast<size_t>(ch)].volume;
  }
  // A channel besides ch that carries the part in some existing section; -1 for none.
  int carrierOfPart(int ch, int part) {
    for (int section = 0; section < DetailEdit::DetailParameter::kSectionCount; ++section) {
      if (!exists(section)) continue;
      // Set anew for each section, so -1 after the call means that no other channel carries the
      // part there.
      int other = -1;
      core().isAssignedSpecPartInSec(section, ch, part, other);
      if (other >= 0) return other;
    }
    return -1;
  }
  // Const members such as afterSnapshotOfNewest need this overload.
  const QUndoStack& stack() const { return models_->undoStack; }

  std::unique_ptr<testsupport::EditModelsOverSong> models_;
  testsupport::StubDialogRoot root_;
  MessageDialogHandler replacedDialog_;
  std::unique_ptr<DetailEditWindow> window_;
  std::unique_ptr<DetailEdit::DetailParameterWindow> parameters_;
  std::unique_ptr<ReanalyzeSettingWindow> reanalysis_;
};

TEST_F(DetailEditUndoSequence, WindowOkSectionEditParameterOkAndReanalysisUndoAndRedoInOrder) {
  // The text covers the whole project; the other fields name single effects, so a failure tells
  // which edit went wrong: volume and bassCarrier the window's OK, fillBB the section edit, melody
  // the re-analysis.
  struct State {
    std::string text;
    int volume;
    int bassCarrier;
    bool fillBB;
    bool melody;
  };
  constexpr int kMixerChannel = 3;
  // A channel that does not carry the bass where another one does takes the part.
  int bassTaker = -1;
  for (int ch = 15; ch >= 0 && bassTaker < 0; --ch) {
    if (carrierOfPart(ch, kBass) >= 0) bassTaker = ch;
  }
  ASSERT_GE(bassTaker, 0);
  ASSERT_TRUE(exists(kFillBB));
  const QList<bool> melody = [&] {
    reanalysis_->update();
    return reanalysis_->melodyPartModel().validities();
  }();
  // The first channel that is not yet a melody channel, so that the re-analysis below has
  // something to change.
  const int melodyChannel = static_cast<int>(melody.indexOf(false));
  ASSERT_GE(melodyChannel, 0);

  auto state = [&] {
    return State{text(), volumeOf(kMixerChannel), carrierOfPart(bassTaker, kBass), exists(kFillBB),
                 core().isSmfTrkMelo(melodyChannel)};
  };
  // states[0] is the song before any push, so states[i] belongs to the stack after i commands.
  std::vector<State> states{state()};
  auto pushed = [&](const char* step) {
    SCOPED_TRACE(step);
    // Checked before the new state is appended: after the first OK one command must match the one
    // state recorded so far. A step that pushed nothing, or two commands, fails here.
    ASSERT_EQ(stack().count(), static_cast<int>(states.size()));
    State now = state();
    EXPECT_EQ(now.text, afterSnapshotOfNewest());
    EXPECT_NE(now.text, states.back().text);
    states.push_back(std::move(now));
  };

  // One OK holds the part choice, a voice and a volume.
  window_->open();
  ASSERT_TRUE(window_->isOpen());
  window_->partChSettingModel().setChPartList(bassTaker, kBass - 8);
  DetailEdit::SMFMixerModel& mixer = window_->smfMixerModel();
  // Picks a value that differs from the current one, so the edit is a real change: 33 becomes 34,
  // anything else becomes 33.
  const int newVolume = volumeOf(kMixerChannel) == 33 ? 34 : 33;
  mixer.updatePro(kMixerChannel, 12);
  mixer.updateVolume(kMixerChannel, newVolume);
  mixer.onTapOKButton();
  pushed("detail-edit OK");
  EXPECT_EQ(states.back().volume, newVolume);
  // With the bass moved to bassTaker, no other channel may carry it in any existing section.
  EXPECT_EQ(states.back().bassCarrier, -1);

  models_->sectionEditor.swapSection(kFillAB, kFillBB);
  pushed("Fill In AB with Fill In BB");
  // Fill In BB was asserted to exist at the start, so its absence shows that the step took effect
  // and gives undo something to bring back.
  EXPECT_FALSE(states.back().fillBB);

  // One parameter OK holds a split, a HiKey and the limits of one channel in one section.
  const std::optional<testsupport::DetailCell> cell = testsupport::firstCellWithPart(core());
  ASSERT_TRUE(cell.has_value());
  parameters_->openCell(cell->column, cell->channel);
  DetailEdit::DetailParameterModel& parameter = parameters_->model();
  // Split and HiKey are also chosen to differ from their present values; the modulo wraps the last
  // key, 11, round to 0.
  const int split = parameter.property("splitsIndex").toInt() == 52 ? 53 : 52;
  parameter.splitsUpdate(split);
  parameter.mainZone_hiKeysUpdate((parameter.property("mainZone_hiKeysIndex").toInt() + 1) % 12);
  parameter.mainZone_loLimsUpdate(36);
  parameter.mainZone_hiLimsUpdate(90);
  parameter.loZone_loLimsUpdate(12);
  parameter.loZone_hiLimsUpdate(40);
  parameters_->onTapOKButton();
  pushed("parameter OK");
  // The core keeps splits by section index, so the cell's section number is converted first.
  EXPECT_EQ(core().getAnadInfo().fabSec.getSplit(
                core().getAnadInfo().fabSec.getSectionIndex(cell->section),
                static_cast<u8>(cell->channel)),
            split);

  // The lists are copied, changed for one channel and written back whole, so the other channels
  // keep their flags.
  QList<bool> melodyFlags = reanalysis_->melodyPartModel().validities();
  QList<bool> assignFlags = reanalysis_->assignPartModel().validities();
  melodyFlags[melodyChannel] = true;
  assignFlags[melodyChannel] = false;
  reanalysis_->melodyPartModel().setValidities(melodyFlags);
  reanalysis_->assignPartModel().setValidities(assignFlags);
  reanalysis_->onTapReanalyeButton();
  pushed("re-analysis with a melody channel");
  EXPECT_TRUE(states.back().melody);

  auto expectState = [&](size_t index, const char* step) {
    SCOPED_TRACE(step);
    const State now = state();
    EXPECT_EQ(now.text, states[index].text);
    EXPECT_EQ(now.volume, states[index].volume);
    EXPECT_EQ(now.bassCarrier, states[index].bassCarrier);
    EXPECT_EQ(now.fillBB, states[index].fillBB);
    EXPECT_EQ(now.melody, states[index].melody);
    // The window's models follow the core after every step.
    EXPECT_EQ(window_->smfMixerModel().volumeList()[kMixerChannel], states[index].volume);
  };
  // Four commands give five states. Undoing from index 4 must reach states[3], and the last undo,
  // at index 1, the untouched song. The loop stops at 0, since an unsigned index can't go below
  // it.
  for (size_t index = states.size() - 1; index > 0; --index) {
    stack().undo();
    expectState(index - 1, "undo");
  }
  for (size_t index = 1; index < states.size(); ++index) {
    stack().redo();
    expectState(index, "redo");
  }
}

// Both windows' OK steps, and each undo and redo of them, announce the section panel closed,
// also when it was closed already.
TEST_F(DetailEditUndoSequence, EveryStepOfTheWindowsOksAnnouncesTheClosedSectionPanel) {
  const std::optional<testsupport::DetailCell> cell = testsupport::firstCellWithPart(core());
  ASSERT_TRUE(cell.has_value());
  // Neither OK follows an edit, yet each is expected to push a command.
  const std::vector<std::pair<const char*, std::function<void()>>> oks = {
      {"detail-edit OK",
       [&] {
         window_->open();
         window_->smfMixerModel().onTapOKButton();
       }},
      {"parameter OK", [&] {
         parameters_->openCell(cell->column, cell->channel);
         parameters_->onTapOKButton();
       }}};
  ASSERT_FALSE(models_->screenArrangement.setctionSelectPanelVisible());
  QSignalSpy panel(&models_->screenArrangement,
                   &ScreenArrangement::setctionSelectPanelVisibleChanged);
  for (const auto& [name, ok] : oks) {
    SCOPED_TRACE(name);
    // Clearing the spy lets the counts below add up from zero for each window: 1 after the OK, 2
    // after the undo, 3 after the redo.
    panel.clear();
    // Taken anew each time round, because the first window's command is still on the stack when
    // the second one's turn comes.
    const int steps = stack().count();
    ok();
    ASSERT_EQ(stack().count(), steps + 1);
    EXPECT_EQ(panel.count(), 1);
    models_->undoStack.undo();
    EXPECT_EQ(panel.count(), 2);
    models_->undoStack.redo();
    EXPECT_EQ(panel.count(), 3);
  }
}

}  // namespace
