/*
 * Drives the song mixer's model and checks its edits in three places: the lists it shows, the
 * channel records in the core's mixer editor, and the signals of its bridge. The fixture borrows
 * one analysed song shared by the whole process, so each case has to hand it back restored. A case
 * calls update() first, which fills the lists and makes the bridge available, and only then edits.
 * The last two cases use a core without a song to cover edits before that first update() and voice
 * lists that fail to load.
 */
#include "app/detail/SMFMixerModel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include "app/qml/UsageLogIF.h"
#include "core/convert/TavirelCore.h"
#include "tests/support/AnalysedRealSong.h"
#include "tests/support/CategoryLogRecorder.h"

namespace {

using DetailEdit::MixerForSmf;
using DetailEdit::SMFMixerModel;

struct RecordedEvent {
  std::string name;
  std::vector<std::string> keys;
  std::vector<std::string> values;
};

// Keeps each usage event in call order so that a case can compare names, keys and values. The
// fixture declares it before the model, which holds a pointer to it.
class RecordingLog : public UsageLogIF {
 public:
  void logUsageEvent(const std::string& name, const std::vector<std::string>& keys,
                     const std::vector<std::string>& values) override {
    events.push_back({name, keys, values});
  }
  std::string usageSectionName(int) override { return {}; }
  std::vector<RecordedEvent> events;
};

// Each case starts from the analysed song as it was right after the analysis and puts it back.
class SongMixer : public testing::Test {
 protected:
  void SetUp() override {
    core_ = testsupport::analysedRealSong();
    if (core_ == nullptr) GTEST_SKIP() << testsupport::analysedRealSongProblem();
    model_ = std::make_unique<SMFMixerModel>(*core_, &log_);
  }
  // Runs even when SetUp skipped, hence the null check. The model goes first because it was built
  // on the core that is restored next.
  void TearDown() override {
    model_.reset();
    if (core_ != nullptr) testsupport::restoreAnalysedRealSong();
  }
  mixerCh editedRecord(int ch) const {
    return core_->getMixerEditorForSmf().snapshot().mixEdit.ch[static_cast<size_t>(ch)];
  }
  // Opens the model with every value of the song mixer unset.
  void openOnUnsetMixer() {
    // The reset has to come before update(), which loads the lists from the editor.
    core_->getMixerEditorForSmf().reset();
    model_->update();
  }

  TavirelCore* core_ = nullptr;
  RecordingLog log_;
  std::unique_ptr<SMFMixerModel> model_;
};

TEST_F(SongMixer, UnsetValuesShowTheirDefaults) {
  openOnUnsetMixer();
  ASSERT_EQ(model_->voiceMsbList().size(), 16);
  EXPECT_EQ(model_->voiceMsbList()[2], 0);
  // Channel index 9 is the drum channel: its default MSB is 127, where an ordinary channel has 0.
  EXPECT_EQ(model_->voiceMsbList()[9], 127);
  EXPECT_EQ(model_->voiceLsbList()[2], 0);
  // Programs are shown from 1 while the record counts from 0, so the default program 0 reads as 1
  // here.
  EXPECT_EQ(model_->voiceProList()[2], 1);
  EXPECT_EQ(model_->volumeList()[2], 100);
  // The built-in list names the default voice of an ordinary channel and the drum kit.
  EXPECT_EQ(model_->allVoiceListStr()[model_->chVoiceIndexList()[2]], "Acoustic Grand Piano");
  EXPECT_EQ(model_->allVoiceListStr()[model_->chVoiceIndexList()[9]], "Standard Kit");
}

TEST_F(SongMixer, ProgramEditWritesTheByteAnnouncesAndLogs) {
  model_->update();
  MixerForSmf* bridge = model_->bridge();
  ASSERT_NE(bridge, nullptr);
  QSignalSpy edits(bridge, &MixerForSmf::signalEdit);
  const int msb = model_->voiceMsbList()[2];
  const int lsb = model_->voiceLsbList()[2];

  model_->updatePro(2, 1);
  // The shown program 1 is stored as byte 0, and the signal's last argument carries that byte too.
  // The log below keeps the shown number, "1".
  EXPECT_EQ(editedRecord(2).pro, 0);
  ASSERT_EQ(edits.count(), 1);
  EXPECT_EQ(edits[0][0].value<char>(), 2);
  // The second argument tells the kind of edit: 0 for a voice, 1 for a volume, as the reset case
  // further down expects.
  EXPECT_EQ(edits[0][1].value<char>(), 0);
  EXPECT_EQ(edits[0][2].value<char>(), static_cast<char>(msb));
  EXPECT_EQ(edits[0][3].value<char>(), static_cast<char>(lsb));
  EXPECT_EQ(edits[0][4].value<char>(), 0);
  ASSERT_EQ(log_.events.size(), 1u);
  EXPECT_EQ(log_.events[0].name, "detail_edit_update_pro");
  EXPECT_EQ(log_.events[0].keys, (std::vector<std::string>{"Method", "TrkNo", "MSB", "LSB", "PC"}));
  EXPECT_EQ(log_.events[0].values[1], "2");
  EXPECT_EQ(log_.events[0].values[4], "1");
}

TEST_F(SongMixer, SpinBoxBelowTheMinimumLeavesTheMinimumAndMarksTheVoice) {
  model_->update();
  QSignalSpy edits(model_->bridge(), &MixerForSmf::signalEdit);
  model_->updateMsb(3, -1);
  model_->updateMsb(3, 0);
  // Both calls announce an edit, the one with -1 included, and the value ends at 0.
  EXPECT_EQ(edits.count(), 2);
  EXPECT_EQ(editedRecord(3).msb, 0);
  EXPECT_EQ(model_->voiceMsbList()[3], 0);
  EXPECT_TRUE(model_->isVoiceEditedList()[3]);
}

TEST_F(SongMixer, VoiceIndexOutsideTheListAppliesTheFirstProgram) {
  model_->update();
  model_->updateVoiceName(4, 33);
  // Index 33 of the list is program byte 33, shown as 34.
  EXPECT_EQ(model_->voiceProList()[4], 34);
  EXPECT_EQ(model_->chVoiceIndexList()[4], 33);
  model_->updateVoiceName(4, -1);
  // Index -1 is no voice of the list; the channel falls back to 0/0 and shown program 1, which the
  // record holds as byte 0.
  EXPECT_EQ(model_->voiceMsbList()[4], 0);
  EXPECT_EQ(model_->voiceLsbList()[4], 0);
  EXPECT_EQ(model_->voiceProList()[4], 1);
  const mixerCh rec = editedRecord(4);
  EXPECT_EQ(rec.msb, 0);
  EXPECT_EQ(rec.lsb, 0);
  EXPECT_EQ(rec.pro, 0);
}

TEST_F(SongMixer, ResettingAVolumeEditAnnouncesOnlyTheVolume) {
  model_->update();
  const int songVolume = model_->volumeList()[5];
  // Picks 30, or 31 if the song already has 30, so that the new volume differs from the song's and
  // counts as an edit.
  model_->updateVolume(5, songVolume == 30 ? 31 : 30);
  EXPECT_TRUE(model_->isVolumeEditedList()[5]);
  // The spy starts after the edit above, so the single signal it sees is the one from the reset.
  QSignalSpy edits(model_->bridge(), &MixerForSmf::signalEdit);
  model_->updateReset(5);
  ASSERT_EQ(edits.count(), 1);
  EXPECT_EQ(edits[0][1].value<char>(), 1);
  EXPECT_EQ(edits[0][2].value<char>(), static_cast<char>(songVolume));
  EXPECT_EQ(model_->volumeList()[5], songVolume);
  EXPECT_FALSE(model_->isVolumeEditedList()[5]);
}

TEST_F(SongMixer, CancelPutsTheBackupBack) {
  model_->update();
  const int songVolume = model_->volumeList()[6];
  model_->updateVolume(6, songVolume == 30 ? 31 : 30);
  QSignalSpy cancelled(model_.get(), &SMFMixerModel::signalOnTapCancelButton);
  model_->onTapCancelButton();
  EXPECT_EQ(cancelled.count(), 1);
  // Cancel restores the core's record itself; the lists are checked only after another update().
  EXPECT_EQ(editedRecord(6).volume, songVolume);
  model_->update();
  EXPECT_EQ(model_->volumeList()[6], songVolume);
  EXPECT_FALSE(model_->isVolumeEditedList()[6]);
}

// A voice-list text in the folder that names a category and no voice.
QString listWithoutVoices(const QTemporaryDir& folder) {
  const QString path = folder.filePath("none.txt");
  // The local file closes, and so flushes, when the function returns; callers can read it at once.
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[g1]Keys\n");
  return path;
}

TEST(SMFMixerModel, EditsBeforeTheFirstOpeningAndBadVoiceListsChangeNothing) {
  TavirelCore core;
  SMFMixerModel model(core, nullptr);
  const QStringList names = model.allVoiceListStr();
  ASSERT_FALSE(names.isEmpty());
  model.updatePro(0, 5);
  model.updateVolume(0, 5);
  model.resetAllCh();
  // Without an update() there are no channel values to edit, so the lists stay empty, although the
  // voice names are there from construction.
  EXPECT_TRUE(model.voiceProList().isEmpty());

  QTemporaryDir folder;
  const QString noVoices = listWithoutVoices(folder);
  QSignalSpy indexes(&model, &SMFMixerModel::chVoiceIndexListChanged);
  EXPECT_EQ(model.loadVoiceList(noVoices), 1);
  EXPECT_EQ(model.loadVoiceList(folder.filePath("missing.txt")), 1);
  // Both failed loads return 1 and leave the earlier names in place.
  EXPECT_EQ(model.allVoiceListStr(), names);
  // Fewer than sixteen channel values: the index list stays as it is.
  model.setVoiceMsbList(QList<int>(15, 0));
  model.rebuildVoiceIndexList();
  EXPECT_EQ(indexes.count(), 0);
}

// Only a list that cannot be opened leaves the detail area's "error" line.
TEST(SMFMixerModel, AVoiceListThatCannotBeOpenedIsLogged) {
  TavirelCore core;
  SMFMixerModel model(core, nullptr);
  QTemporaryDir folder;
  const QString noVoices = listWithoutVoices(folder);
  testsupport::CategoryLogRecorder log("tavirel.detail");
  EXPECT_EQ(model.loadVoiceList(noVoices), 1);
  EXPECT_TRUE(log.lines().isEmpty());
  EXPECT_EQ(model.loadVoiceList(folder.filePath("missing.txt")), 1);
  // The path of a folder cannot be opened as a file, so it gives the second "error" line; the
  // readable list without voices gave none.
  EXPECT_EQ(model.loadVoiceList(folder.path()), 1);
  EXPECT_EQ(log.lines(), (QStringList{"error", "error"}));
}

}  // namespace
