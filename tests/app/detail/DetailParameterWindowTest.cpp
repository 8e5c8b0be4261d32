/*
 * Checks the popup's controller: opening a cell, pressing OK, closing, and undo and redo. openCell
 * shows the popup, loads the cell into the model and gives OK the state that undo returns to, so
 * it has to come before the choices. OK checks the limits, then either shows a message and leaves
 * the project unchanged, or writes the working copy to the core as one undo step and closes. Most
 * cases compare the whole project text before and after, which also catches changes outside the
 * edited cell.
 */
#include "app/detail/DetailParameterWindow.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/detail/DetailParameter.h"
#include "app/detail/DetailParameterModel.h"
#include "app/qml/DialogModel.h"
#include "core/convert/TavirelCore.h"
#include "tests/support/AnalysedRealSong.h"
#include "tests/support/DetailParameterCells.h"
#include "tests/support/EditModelsOverSong.h"

namespace {

using DetailEdit::DetailParameterModel;
using DetailEdit::DetailParameterWindow;
using testsupport::DetailCell;

// Compared character for character, line break included. This one appears when a zone's high limit
// is less than 11 above its low limit.
const char* const kIntervalMessage = "HiLim and LoLim need\none octave(11key) interval";
// Appears when the vasta voice is on and the main high limit reaches 96, which is C6.
const char* const kHiLimMessage = "HiLim need\nunder C6 key";

// The popup's controller over the shared analysed song, put back after each case.
class DetailParameterWindowOverSong : public testing::Test {
 protected:
  void SetUp() override {
    models_ = testsupport::editModelsOverRestoredSong();
    if (models_ == nullptr) GTEST_SKIP() << testsupport::analysedRealSongProblem();
    // The window gets pointers to the undo stack, the player and the view models inside models_,
    // so TearDown destroys it before them.
    window_ = std::make_unique<DetailParameterWindow>(
        models_->core, nullptr, &models_->sectionViewModel, &models_->sectionLabelViewModel,
        nullptr, &models_->undoStack, &models_->playerController, &models_->screenArrangement,
        models_.get());
    const std::optional<DetailCell> cell = testsupport::firstCellWithPart(models_->core);
    ASSERT_TRUE(cell.has_value()) << "the song gives no channel a part";
    cell_ = *cell;
  }
  void TearDown() override {
    window_.reset();
    if (models_ != nullptr) testsupport::restoreAnalysedRealSong();
    models_.reset();
  }

  DetailParameterModel& model() { return window_->model(); }
  // Both zones of the opened channel get these limits.
  void setLimits(int mainLo, int mainHi, int loLo, int loHi) {
    // The setters take limits that OK would refuse, as the checks come at OK, so the state between
    // these calls may be too narrow.
    model().mainZone_loLimsUpdate(mainLo);
    model().mainZone_hiLimsUpdate(mainHi);
    model().loZone_loLimsUpdate(loLo);
    model().loZone_hiLimsUpdate(loHi);
  }

  std::unique_ptr<testsupport::EditModelsOverSong> models_;
  std::unique_ptr<DetailParameterWindow> window_;
  DetailCell cell_{};
};

struct LimitCase {
  const char* name;
  int mainLo, mainHi, loLo, loHi;
  bool vasta;
  const char* message;  // null: OK goes through
};

class LimitRules : public DetailParameterWindowOverSong,
                   public testing::WithParamInterface<LimitCase> {};

// A refusal keeps the popup open, adds no undo step and leaves the project text alone, so the user
// can correct the limits. An accepted OK closes the popup and stores the values as exactly one
// step.
TEST_P(LimitRules, RefuseWithTheirMessageOrRecordOneStep) {
  const LimitCase& c = GetParam();
  const std::string before = models_->projectText();
  window_->openCell(cell_.column, cell_.channel);
  // The split is cleared so that the low zone's limits are shown to be checked even when no split
  // is set.
  model().splitsUpdate(0);
  setLimits(c.mainLo, c.mainHi, c.loLo, c.loHi);
  model().hiZone_vastaVoicesUpdate(c.vasta);
  window_->onTapOKButton();

  if (c.message != nullptr) {
    EXPECT_TRUE(window_->dialog().visible());
    EXPECT_EQ(window_->dialog().message(), c.message);
    EXPECT_TRUE(window_->isOpen());
    EXPECT_EQ(models_->undoStack.count(), 0);
    EXPECT_EQ(models_->projectText(), before);
  } else {
    EXPECT_FALSE(window_->dialog().visible());
    EXPECT_FALSE(window_->isOpen());
    EXPECT_EQ(models_->undoStack.count(), 1);
    // Read from the core and not from the model, since only this shows that OK wrote the values.
    const tAsgnInfo& stored = models_->core.getAnadInfo()
                                  .fabSec.getSectionByNo(cell_.section)
                                  ->trkInfo[static_cast<size_t>(cell_.channel)]
                                  .asgn;
    EXPECT_EQ(stored.prmMain.HiLim, c.mainHi);
    EXPECT_EQ(stored.prmLo.LoLim, c.loLo);
    EXPECT_EQ(stored.prmHi.ctab, c.vasta ? 1 : 0);
  }
}

// The interval rule needs a difference of 11: 70 - 60 = 10 is refused and 71 - 60 = 11 passes, and
// the low zone behaves alike with 58 and 59 over 48. With vasta on, 96 is refused and 95 passes;
// with it off, 96 passes. The last case breaks both rules, with 96 - 90 = 6 and a high limit of
// 96, and the interval message wins.
INSTANTIATE_TEST_SUITE_P(Limits, LimitRules,
                         testing::Values(LimitCase{.name = "MainTenApart",
                                                   .mainLo = 60,
                                                   .mainHi = 70,
                                                   .loLo = 0,
                                                   .loHi = 127,
                                                   .vasta = false,
                                                   .message = kIntervalMessage},
                                         LimitCase{.name = "MainElevenApart",
                                                   .mainLo = 60,
                                                   .mainHi = 71,
                                                   .loLo = 0,
                                                   .loHi = 127,
                                                   .vasta = false,
                                                   .message = nullptr},
                                         LimitCase{.name = "LowZoneWithoutSplitTenApart",
                                                   .mainLo = 0,
                                                   .mainHi = 95,
                                                   .loLo = 48,
                                                   .loHi = 58,
                                                   .vasta = false,
                                                   .message = kIntervalMessage},
                                         LimitCase{.name = "LowZoneElevenApart",
                                                   .mainLo = 0,
                                                   .mainHi = 95,
                                                   .loLo = 48,
                                                   .loHi = 59,
                                                   .vasta = false,
                                                   .message = nullptr},
                                         LimitCase{.name = "VastaOnHiLimC6",
                                                   .mainLo = 0,
                                                   .mainHi = 96,
                                                   .loLo = 0,
                                                   .loHi = 127,
                                                   .vasta = true,
                                                   .message = kHiLimMessage},
                                         LimitCase{.name = "VastaOnHiLimBelowC6",
                                                   .mainLo = 0,
                                                   .mainHi = 95,
                                                   .loLo = 0,
                                                   .loHi = 127,
                                                   .vasta = true,
                                                   .message = nullptr},
                                         LimitCase{.name = "VastaOffHiLimC6",
                                                   .mainLo = 0,
                                                   .mainHi = 96,
                                                   .loLo = 0,
                                                   .loHi = 127,
                                                   .vasta = false,
                                                   .message = nullptr},
                                         LimitCase{.name = "BothFailShowsTheInterval",
                                                   .mainLo = 90,
                                                   .mainHi = 96,
                                                   .loLo = 0,
                                                   .loHi = 127,
                                                   .vasta = true,
                                                   .message = kIntervalMessage}),
                         [](const testing::TestParamInfo<LimitCase>& info) {
                           return info.param.name;
                         });

TEST_F(DetailParameterWindowOverSong, OkWithoutChangeIsOneStepThatUndoesAndRedoes) {
  const std::string first = models_->projectText();
  // Made before the opening, so the count of 2 is one signal for opening and one for closing.
  QSignalSpy openClose(window_.get(), &DetailParameterWindow::openCloseChanged);
  window_->openCell(cell_.column, cell_.channel);
  EXPECT_TRUE(window_->isOpen());
  window_->onTapOKButton();
  ASSERT_EQ(models_->undoStack.count(), 1);
  EXPECT_FALSE(window_->isOpen());
  EXPECT_EQ(openClose.count(), 2);
  EXPECT_EQ(models_->events.back().name, "detail_parameter_on_tap_ok");
  // Kept as its own text and not expected to equal the first: opening may replace a rule that the
  // table does not admit, and OK would store that.
  const std::string after = models_->projectText();

  models_->undoStack.undo();
  EXPECT_EQ(models_->projectText(), first);
  models_->undoStack.redo();
  EXPECT_EQ(models_->projectText(), after);
}

TEST_F(DetailParameterWindowOverSong, TwoOksUndoToTheFirstProjectAndRedoToTheLast) {
  const std::string first = models_->projectText();
  window_->openCell(cell_.column, cell_.channel);
  model().splitsUpdate(55);
  model().mainZone_hiKeysUpdate(3);
  // Both zones pass the checks at 50 and 40 apart, and 90 stays below C6 whatever the song's vasta
  // setting is, so this OK goes through.
  setLimits(40, 90, 20, 60);
  window_->onTapOKButton();
  ASSERT_EQ(models_->undoStack.count(), 1);
  const std::string middle = models_->projectText();
  EXPECT_NE(middle, first);

  window_->openCell(cell_.column, cell_.channel);
  EXPECT_EQ(model().property("splitsIndex").toInt(), 55);
  model().loZone_hiKeysUpdate(2);
  window_->onTapOKButton();
  ASSERT_EQ(models_->undoStack.count(), 2);
  const std::string last = models_->projectText();
  EXPECT_NE(last, middle);

  // Shown and counted before the undo, so the checks below can tell that the undo itself hid the
  // panel and stopped the preview.
  models_->screenArrangement.setSetctionSelectPanelVisible(true);
  const int stops = models_->previewStops();
  models_->undoStack.undo();
  EXPECT_EQ(models_->projectText(), middle);
  EXPECT_FALSE(models_->screenArrangement.setctionSelectPanelVisible());
  EXPECT_GT(models_->previewStops(), stops);
  EXPECT_EQ(models_->sectionViewModel.selectedSectionId(), cell_.section);
  models_->undoStack.undo();
  EXPECT_EQ(models_->projectText(), first);
  models_->undoStack.redo();
  models_->undoStack.redo();
  EXPECT_EQ(models_->projectText(), last);
}

// The values would pass OK: the zones are 50 and 30 apart, and 80 is below C6 while vasta is on.
// The unchanged text therefore comes from closing, which drops the working copy.
TEST_F(DetailParameterWindowOverSong, ClosingWithoutOkLeavesTheCoreAlone) {
  const std::string first = models_->projectText();
  window_->openCell(cell_.column, cell_.channel);
  model().splitsUpdate(50);
  setLimits(30, 80, 10, 40);
  model().hiZone_vastaVoicesUpdate(true);
  window_->close();
  EXPECT_FALSE(window_->isOpen());
  EXPECT_EQ(models_->undoStack.count(), 0);
  EXPECT_EQ(models_->projectText(), first);

  // The next opening starts from the core again.
  window_->openCell(cell_.column, cell_.channel);
  const tAsgnInfo& stored = models_->core.getAnadInfo()
                                .fabSec.getSectionByNo(cell_.section)
                                ->trkInfo[static_cast<size_t>(cell_.channel)]
                                .asgn;
  EXPECT_EQ(model().property("splitsIndex").toInt(), stored.split);
  EXPECT_EQ(model().property("mainZone_loLimsIndex").toInt(), stored.prmMain.LoLim);
}

// Here open shows the popup without loading a cell, so the model has no parameter object to store.
// OK reports this and leaves the popup open.
TEST_F(DetailParameterWindowOverSong, OkWithoutAnOpenedCellIsAnInternalError) {
  window_->open();
  window_->onTapOKButton();
  EXPECT_EQ(window_->dialog().message(), "internal error");
  EXPECT_TRUE(window_->isOpen());
  EXPECT_EQ(models_->undoStack.count(), 0);
}

// Loading the cell straight through the model skips openCell, which is what prepares the state to
// undo to. Without that state OK refuses to write, even though a cell is loaded.
TEST_F(DetailParameterWindowOverSong, OkWithoutASnapshotToUndoToWritesNothing) {
  const std::string first = models_->projectText();
  window_->open();
  model().update(cell_.column, cell_.channel);
  // Moves to the next key and wraps 11 to 0, so the working copy differs from the core and an
  // unwanted write would show in the text.
  model().mainZone_hiKeysUpdate((model().property("mainZone_hiKeysIndex").toInt() + 1) % 12);
  window_->onTapOKButton();
  EXPECT_EQ(window_->dialog().message(), "internal error");
  EXPECT_EQ(models_->undoStack.count(), 0);
  EXPECT_EQ(models_->projectText(), first);
}

// The two openings give 1 signal, as the second finds the popup already open, and the two closings
// give 1 each, so 3 in all. Listeners must accept a close signal for a popup that is already
// closed.
TEST_F(DetailParameterWindowOverSong, OpeningTwiceAnnouncesOnceAndClosingAlwaysAnnounces) {
  QSignalSpy openClose(window_.get(), &DetailParameterWindow::openCloseChanged);
  window_->open();
  window_->open();
  EXPECT_EQ(openClose.count(), 1);
  window_->close();
  window_->close();
  EXPECT_EQ(openClose.count(), 3);
}

}  // namespace
