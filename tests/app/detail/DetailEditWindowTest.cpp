#include "app/detail/DetailEditWindow.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/detail/DetailParameter.h"
#include "app/detail/PartChSettingModel.h"
#include "app/detail/SMFMixerModel.h"
#include "core/convert/TavirelCore.h"
#include "core/project/tAsgnInfo.h"
#include "tests/support/AnalysedRealSong.h"
#include "tests/support/EditModelsOverSong.h"
#include "tests/support/sectionNumbers.h"

namespace {

using DetailEdit::DetailEditWindow;

// The window over the shared analysed song, put back after each case.
class DetailEditWindowOverSong : public testing::Test {
 protected:
  void SetUp() override {
    models_ = testsupport::editModelsOverRestoredSong();
    if (models_ == nullptr) GTEST_SKIP() << testsupport::analysedRealSongProblem();
    window_ = std::make_unique<DetailEditWindow>(
        models_->core, nullptr, &models_->undoStack, &models_->playerController,
        &models_->screenArrangement, &models_->sectionLabelViewModel, models_.get());
  }
  void TearDown() override {
    window_.reset();
    // Later suites of the process read the shared song as analysed.
    if (models_ != nullptr) testsupport::restoreAnalysedRealSong();
    models_.reset();
  }
  bool sectionExists(int section) const {
    unsigned long start = 0;
    unsigned long end = 0;
    return models_->core.getSecArea(section, start, end);
  }
  // The channel other than ch that carries the part in the section; -1 for none.
  int carrierBesides(int section, int ch, int part) const {
    int other = -1;
    models_->core.isAssignedSpecPartInSec(section, ch, part, other);
    return other;
  }
  bool playable(int section, int ch) const {
    const int attribute = models_->core.getAtri(section, static_cast<u8>(ch));
    return attribute >= 1 && attribute <= 11;
  }

  std::unique_ptr<testsupport::EditModelsOverSong> models_;
  std::unique_ptr<DetailEditWindow> window_;
};

TEST_F(DetailEditWindowOverSong, OpeningTwiceTakesOneSnapshot) {
  window_->open();
  ASSERT_TRUE(window_->isOpen());
  const size_t events = models_->events.size();
  QSignalSpy changed(window_.get(), &DetailEditWindow::openCloseChanged);
  window_->open();
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(models_->events.size(), events);
}

TEST_F(DetailEditWindowOverSong, CancelClosesBeforeItAnnounces) {
  window_->open();
  std::vector<std::string> order;
  QObject::connect(window_.get(), &DetailEditWindow::openCloseChanged,
                   [&] { order.push_back("openClose"); });
  QObject::connect(window_.get(), &DetailEditWindow::signalCancelButton,
                   [&] { order.push_back("cancel"); });
  window_->smfMixerModel().onTapCancelButton();
  EXPECT_EQ(order, (std::vector<std::string>{"openClose", "cancel"}));
  EXPECT_FALSE(window_->isOpen());
  EXPECT_EQ(models_->undoStack.count(), 0);
}

TEST_F(DetailEditWindowOverSong, OkRecordsTheMixerEditsAsOneUndoStep) {
  const std::string first = models_->projectText();
  window_->open();
  DetailEdit::SMFMixerModel& mixer = window_->smfMixerModel();
  const int volume = mixer.volumeList()[1];
  mixer.updateVolume(1, volume == 30 ? 31 : 30);
  mixer.updateVoiceName(1, 40);
  mixer.onTapOKButton();
  ASSERT_EQ(models_->undoStack.count(), 1);
  EXPECT_FALSE(window_->isOpen());
  const std::string edited = models_->projectText();
  EXPECT_NE(edited, first);

  models_->undoStack.undo();
  EXPECT_EQ(models_->projectText(), first);
  models_->undoStack.redo();
  EXPECT_EQ(models_->projectText(), edited);
}

TEST_F(DetailEditWindowOverSong, ChosenPartMovesToTheChannelInEverySection) {
  // A channel that plays in some section, and a part another channel carries there.
  int ch = -1;
  int part = -1;
  for (int section = 0; section < DetailEdit::DetailParameter::kSectionCount && part < 0;
       ++section) {
    if (!sectionExists(section)) continue;
    for (int c = 0; c < 16 && part < 0; ++c) {
      if (!playable(section, c)) continue;
      for (int p = 8; p <= 15 && part < 0; ++p) {
        if (carrierBesides(section, c, p) >= 0) ch = c, part = p;
      }
    }
  }
  ASSERT_GE(part, 0) << "the song gives no part to move";

  window_->open();
  window_->partChSettingModel().setChPartList(ch, part - 8);
  window_->smfMixerModel().onTapOKButton();
  ASSERT_EQ(models_->undoStack.count(), 1);

  for (int section = 0; section < DetailEdit::DetailParameter::kSectionCount; ++section) {
    if (!sectionExists(section)) continue;
    EXPECT_EQ(carrierBesides(section, ch, part), -1) << "section " << section;
    if (!playable(section, ch)) continue;
    const int other = (ch + 1) % 16;
    EXPECT_EQ(carrierBesides(section, other, part), ch) << "section " << section;
  }
  // The choice is cleared for the next opening.
  EXPECT_EQ(window_->partChSettingModel().comboBoxIndexList(), QList<int>(16, 8));
}

// The window is no dialog: the main window edits on while it is open. Its Cancel takes back
// the song mixer's edits alone; it put the whole mixer back, so a style volume turned in the
// main window meanwhile was lost (an undo step left saying otherwise), and the style kept the
// song volumes of the edits it cancelled.
TEST_F(DetailEditWindowOverSong, CancelKeepsTheStyleVolumesSetInTheMainWindowMeanwhile) {
  constexpr int kBassChannel = 2;
  TavirelCore& core = models_->core;
  const int songBass = core.getStyleVolume(kPartBass);
  const int songRhythm2 = core.getStyleVolume(kPartRhythm2);
  ASSERT_NE(songBass, 60);
  ASSERT_NE(songRhythm2, 90);
  window_->open();
  window_->smfMixerModel().updateVolume(kBassChannel, 60);
  models_->giveSectionNumerator(kMainA, 3);  // builds the style mixer over the song mixer's 60
  ASSERT_EQ(core.getStyleVolume(kPartBass), 60);
  models_->sectionEditor.beginEdit(10, kPartRhythm2);
  models_->sectionEditor.editStyleVolume(kPartRhythm2, 90);

  window_->smfMixerModel().onTapCancelButton();
  EXPECT_FALSE(core.getMixerEditorForSmf().isEdited(mixerEvent::kVolume, kBassChannel));
  EXPECT_EQ(core.getStyleVolume(kPartRhythm2), 90);
  EXPECT_TRUE(core.isEditedStyleVolume(kPartRhythm2));
  EXPECT_EQ(core.getStyleVolume(kPartBass), songBass);
  EXPECT_FALSE(core.isEditedStyleVolume(kPartBass));
}

}  // namespace
