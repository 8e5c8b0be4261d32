#include <gtest/gtest.h>

#include <QCheckBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <algorithm>
#include <optional>
#include <vector>

#include "app/detail/DetailEditWindow.h"
#include "app/playback/CMidiAccessor.h"
#include "app/playback/SmfPlayer.h"
#include "app/playback/SongTransport.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MidiInterface.h"
#include "app/shell/appReset.h"
#include "app/shell/waitUntil.h"
#include "app/widgets/dialogs/dlgChConv.h"
#include "app/widgets/dialogs/dlgConfigSys.h"
#include "app/widgets/dialogs/dlgMixer.h"
#include "app/widgets/views/SectionAssignView.h"
#include "core/convert/TavirelCore.h"
#include "core/mixer/chConv.h"
#include "core/model/infoCommonDecorator.h"
#include "tests/app/shell/FileActionsHarness.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/sectionNumbers.h"
#include "ui_mainwindow.h"

namespace {

using Message = std::vector<u8>;

constexpr u8 kPhrase2 = 15;

// The window over the analysed real song with its MIDI output a recording port: what the
// preview and the song player send arrives there, from their own threads.
class MainWindowMixerEditsTest : public FileActionsHarness {
 protected:
  void SetUp() override {
    FileActionsHarness::SetUp();
    if (HasFatalFailure()) return;
    systems_ = &testsupport::fakeDeviceSystems();
    app_ResetModules();
    systems_->midi->addDestination("Module");
    if (!loadRealSong()) GTEST_SKIP() << testsupport::analysedRealSongProblem();
    startQuietly();
    LF_Smf_SetSongLength(static_cast<s32>(gTavirelCore.getSongLength()));
    ASSERT_EQ(LF_Midi_SetOutDevice(0), 0);
  }
  void TearDown() override {
    QTest::keyRelease(window_.get(), Qt::Key_Shift);
    window_.reset();
    FileActionsHarness::TearDown();
    app_ResetModules();
  }

  std::vector<Message> sentFrom(size_t from) const {
    std::vector<Message> messages;
    const auto all = systems_->midi->sent();
    for (size_t n = from; n < all.size(); ++n) messages.push_back(all[n].bytes);
    return messages;
  }
  size_t sentCount() const { return systems_->midi->sent().size(); }
  // The index (counted from `from`) of the first send equal to message, once it arrived.
  std::optional<size_t> waitForMessage(size_t from, const Message& message) const {
    std::optional<size_t> found;
    waitUntil(
        [&] {
          const std::vector<Message> sent = sentFrom(from);
          const auto it = std::find(sent.begin(), sent.end(), message);
          if (it != sent.end()) found = static_cast<size_t>(it - sent.begin());
          return found.has_value();
        },
        kDeadlineMs);
    return found;
  }

  static const CFabricateSec& style() { return gTavirelCore.getAnadInfo().fabSec; }
  // Gives Phrase 2 of Main A the first song channel that plays notes and feeds no part; the
  // channel, or 255 when the song has none.
  static u8 givePhrase2AChannel() {
    for (u8 ch = 0; ch < 16; ++ch) {
      const u8 attribute = gTavirelCore.getAtri(kMainA, ch);
      if (style().getPartFromCh(kMainA, ch) != chConv::kNoPart || attribute < 1 || attribute > 11) {
        continue;
      }
      calvento::err error;
      EXPECT_EQ(gTavirelCore.stylePartChanged(kMainA, ch, kPhrase2, true, error), kOk);
      return style().getChFromPart(kMainA, kPhrase2);
    }
    return 255;
  }
  void startPreview(int section) {
    window_->slotSectionChange(section, 1);
    ASSERT_TRUE(gMidiAccessor.isSequencerRunning());
  }
  // Qt keeps the modifier of a key press for the whole process: a Shift never released would
  // turn the plain clicks of later cases into Shift clicks.
  void pressShift() { QTest::keyPress(window_.get(), Qt::Key_Shift, Qt::ShiftModifier); }
  void releaseShift() { QTest::keyRelease(window_.get(), Qt::Key_Shift, Qt::NoModifier); }

  testsupport::FakeDeviceSystems* systems_ = nullptr;
};

TEST_F(MainWindowMixerEditsTest, StylePartEditsReachThePreviewOnTheirOwnChannelOnly) {
  ASSERT_LT(givePhrase2AChannel(), 16);
  const int section = kMainA;
  startPreview(section);

  const size_t from = sentCount();
  // Part 8 would be channel 16: nothing goes out, not even on channel 0.
  window_->slotEditFromStyleMixerToStylePlay(8, 1, 37, 0, 0);
  window_->slotEditFromStyleMixerToStylePlay(7, 1, 37, 0, 0);
  const std::optional<size_t> volume = waitForMessage(from, {0xBF, 7, 37});
  ASSERT_TRUE(volume.has_value());
  const std::vector<Message> before = sentFrom(from);
  EXPECT_EQ(
      std::count(before.begin(), before.begin() + static_cast<long>(*volume), Message{0xB0, 7, 37}),
      0);

  // A voice is bank MSB, bank LSB and program, in this order, on the part's channel.
  const size_t voiceFrom = sentCount();
  window_->slotEditFromStyleMixerToStylePlay(7, 0, 5, 6, 9);
  ASSERT_TRUE(waitForMessage(voiceFrom, {0xCF, 9}).has_value());
  std::vector<Message> voice;
  for (const Message& m : sentFrom(voiceFrom)) {
    if (m == Message{0xBF, 0, 5} || m == Message{0xBF, 32, 6} || m == Message{0xCF, 9}) {
      voice.push_back(m);
    }
  }
  ASSERT_GE(voice.size(), 3u);
  EXPECT_EQ(std::vector<Message>(voice.end() - 3, voice.end()),
            (std::vector<Message>{{0xBF, 0, 5}, {0xBF, 32, 6}, {0xCF, 9}}));
}

TEST_F(MainWindowMixerEditsTest, ASongChannelWithoutAPartReachesTheSongButNotThePreview) {
  const u8 fed = givePhrase2AChannel();
  ASSERT_LT(fed, 16);
  const int section = kMainA;
  char unassigned = -1;
  for (u8 ch = 0; ch < 16 && unassigned < 0; ++ch) {
    if (style().getPartFromCh(static_cast<u8>(section), ch) == chConv::kNoPart) {
      unassigned = static_cast<char>(ch);
    }
  }
  ASSERT_GE(unassigned, 0);
  startPreview(section);
  DetailEdit::DetailEditWindow* detail = window_->detailEditWindow();

  const size_t from = sentCount();
  emit detail->signalEdit(unassigned, 1, 37, 0, 0);
  // The edit of the channel that feeds Phrase 2 follows it through the same queue.
  emit detail->signalEdit(static_cast<char>(fed), 1, 38, 0, 0);
  const std::optional<size_t> marker = waitForMessage(from, {0xBF, 7, 38});
  ASSERT_TRUE(marker.has_value());
  for (const Message& m : sentFrom(from)) {
    EXPECT_FALSE(m.size() == 3 && (m[0] & 0xF0) == 0xB0 && m[1] == 7 && m[2] == 37);
  }

  window_->toggledBtnSecPlay(false);
  window_->slotForQmlTransportEvent("play_start");
  ASSERT_TRUE(SmfPlayer_isRunning());
  const size_t songFrom = sentCount();
  emit detail->signalEdit(unassigned, 1, 37, 0, 0);
  EXPECT_TRUE(waitForMessage(songFrom, {static_cast<u8>(0xB0 | unassigned), 7, 37}).has_value());
}

TEST_F(MainWindowMixerEditsTest, CancellingASongMixerEditPutsTheSongsOwnVolumeBack) {
  const size_t from = sentCount();
  window_->slotForQmlTransportEvent("play_start");
  ASSERT_TRUE(SmfPlayer_isRunning());
  // The song's own volume of the first channel that sets one.
  std::optional<Message> own;
  waitUntil(
      [&] {
        for (const Message& m : sentFrom(from)) {
          if (m.size() == 3 && (m[0] & 0xF0) == 0xB0 && m[1] == 7) own = m;
          if (own) return true;
        }
        return false;
      },
      kDeadlineMs);
  ASSERT_TRUE(own.has_value());
  const u8 channel = (*own)[0] & 0x0F;
  const u8 edited = (*own)[2] == 20 ? 21 : 20;
  DetailEdit::DetailEditWindow* detail = window_->detailEditWindow();

  const size_t editFrom = sentCount();
  emit detail->signalEdit(static_cast<char>(channel), 1, static_cast<char>(edited), 0, 0);
  ASSERT_TRUE(waitForMessage(editFrom, {(*own)[0], 7, edited}).has_value());
  const size_t cancelFrom = sentCount();
  emit detail->signalCancelButton();
  EXPECT_TRUE(waitForMessage(cancelFrom, *own).has_value());
}

TEST_F(MainWindowMixerEditsTest, CancellingTheStyleMixerResendsWhatTheSectionDefinesOnly) {
  const u8 fed = givePhrase2AChannel();
  ASSERT_LT(fed, 16);
  const int section = kMainA;
  u8 ownVolume = 255;
  style().getSectionCc(static_cast<u8>(section), fed, 7, ownVolume);
  // Controllers the section leaves unset on one of its part channels: nothing of them may go.
  std::vector<Message> unset;
  for (u8 ch = 0; ch < 16; ++ch) {
    const u8 part = style().getPartFromCh(static_cast<u8>(section), ch);
    if (part >= chConv::kNoPart) continue;
    for (const u8 controller : {7, 10, 91, 93, 94}) {
      u8 value = 255;
      style().getSectionCc(static_cast<u8>(section), ch, controller, value);
      if (value > 127) unset.push_back({static_cast<u8>(0xB0 | part), controller, 127});
    }
  }
  const size_t started = sentCount();
  startPreview(section);
  // The preview's own set-up, which may carry any value, goes before its first note.
  ASSERT_TRUE(waitUntil(
      [&] {
        for (const Message& m : sentFrom(started)) {
          if (m.size() == 3 && (m[0] & 0xF0) == 0x90 && m[2] > 0) return true;
        }
        return false;
      },
      kDeadlineMs));
  const mixerMngr before = gTavirelCore.backupMixerMngr();

  const size_t from = sentCount();
  const u8 edited = ownVolume == 30 ? 31 : 30;
  testsupport::ModalAnswerer answer([edited](QWidget* modal) {
    auto* mixer = qobject_cast<dlgMixer*>(modal);
    if (mixer == nullptr) return;
    mixer->findChild<QSpinBox*>("spinBoxVol8")->setValue(edited);
    mixer->reject();
  });
  pressShift();
  window_->ui().btnMixer->click();
  releaseShift();
  ASSERT_EQ(answer.answered(), 1);
  EXPECT_TRUE(window_->needsPreviewRebuild());
  EXPECT_EQ(gTavirelCore.getMixerMngr().styleMixer.editedVolume, before.styleMixer.editedVolume);

  // A pan edit after the dialog marks the end of what its cancel sent through the queue.
  window_->slotEditFromStyleMixerToStylePlay(7, 2, 33, 0, 0);
  const std::optional<size_t> marker = waitForMessage(from, {0xBF, 10, 33});
  ASSERT_TRUE(marker.has_value());
  const std::optional<size_t> edit = waitForMessage(from, {0xBF, 7, edited});
  ASSERT_TRUE(edit.has_value());
  ASSERT_LT(*edit, *marker);
  const std::vector<Message> sent = sentFrom(from);
  const std::vector<Message> resent(sent.begin() + static_cast<long>(*edit) + 1,
                                    sent.begin() + static_cast<long>(*marker));
  if (ownVolume <= 127) {
    EXPECT_GE(std::count(resent.begin(), resent.end(), Message{0xBF, 7, ownVolume}), 1);
  }
  // Only what the cancel resent counts: the engine's own set-up, which the cancel asks for
  // again and which may carry any value, follows at a later step of the preview, which a
  // loaded machine had reached before the marker arrived.
  for (const Message& m : resent) {
    EXPECT_EQ(std::count(unset.begin(), unset.end(), m), 0)
        << "status " << int(m[0]) << " controller " << int(m[1]);
  }
}

TEST_F(MainWindowMixerEditsTest, APlainMixerClickOpensTheSongMixerAndPanicGoesToTheDevice) {
  startPreview(0);
  window_->toggledBtnSecPlay(false);
  ASSERT_FALSE(window_->needsPreviewRebuild());
  window_->ui().btnMixer->click();
  EXPECT_TRUE(window_->detailEditWindow()->isOpen());
  EXPECT_TRUE(window_->needsPreviewRebuild());

  // The preview's set-up filter would hold back controllers 120 and 121; panic passes it by.
  startPreview(0);
  const size_t from = sentCount();
  window_->ui().btnPanic->click();
  ASSERT_TRUE(systems_->midi->waitForSends(from + 32, std::chrono::milliseconds(kDeadlineMs)));
  const std::vector<Message> sent = sentFrom(from);
  for (u8 ch = 0; ch < 16; ++ch) {
    EXPECT_EQ(std::count(sent.begin(), sent.end(), Message{static_cast<u8>(0xB0 | ch), 120, 0}), 1);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), Message{static_cast<u8>(0xB0 | ch), 123, 0}), 1);
  }
}

// A click on the timeline's section row at x: the area it selects.
std::pair<int, int> clickTimeline(SectionAssignView& row, int x, int dragTo) {
  std::pair<int, int> area{-1, -1};
  const auto connection =
      QObject::connect(&row, &SectionAssignView::signalsChangeArea, [&](int start, int end) {
        area = {start, end};
      });
  const QPointF press(x, 5);
  const QPointF release(dragTo, 5);
  QMouseEvent down(QEvent::MouseButtonPress, press, press, Qt::LeftButton, Qt::LeftButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(&row, &down);
  if (dragTo != x) {
    QMouseEvent move(QEvent::MouseMove, release, release, Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&row, &move);
  }
  QMouseEvent up(QEvent::MouseButtonRelease, release, release, Qt::LeftButton, Qt::NoButton,
                 Qt::NoModifier);
  QCoreApplication::sendEvent(&row, &up);
  QObject::disconnect(connection);
  return area;
}

bool isBarLine(int tick) {
  const tMasterInfo& master = gTavirelCore.getInfoSmf().master;
  return infoCommonDecorator::snapBarTime(master.division, master.ts, static_cast<u64>(tick),
                                          true) == static_cast<u64>(tick);
}

TEST_F(MainWindowMixerEditsTest, TheSystemSettingsDecideWhichEdgeOfATimelineAreaSnaps) {
  SectionAssignView* row = nullptr;
  for (auto* view : window_->findChildren<SectionAssignView*>()) {
    if (QString(view->metaObject()->className()) == "SectionAssignView") row = view;
  }
  ASSERT_NE(row, nullptr);
  const auto acceptWith = [this](const char* box, bool ticked) {
    testsupport::ModalAnswerer answer([&](QWidget* modal) {
      auto* settings = qobject_cast<dlgConfigSys*>(modal);
      if (settings == nullptr) return;
      settings->findChild<QCheckBox*>(box)->click();
      settings->chkVariableMeter->setChecked(ticked);
      settings->chkAutoScroll->setChecked(ticked);
      settings->accept();
    });
    window_->ui().btnCfgSys->click();
    EXPECT_EQ(answer.answered(), 1);
  };

  acceptWith("chkSnapBarLineEnd", true);
  EXPECT_EQ(gTavirelCore.getConfig().sys[9], 0);
  EXPECT_EQ(gTavirelCore.getConfig().sys[10], 1);
  EXPECT_TRUE(window_->ui().chkVariableMeter->isChecked());
  EXPECT_TRUE(window_->ui().btnAutoScroll->isChecked());
  const auto endSnapped = clickTimeline(*row, 37, 37);

  acceptWith("chkSnapBarLineStart", false);
  EXPECT_EQ(gTavirelCore.getConfig().sys[9], 1);
  EXPECT_EQ(gTavirelCore.getConfig().sys[10], 0);
  EXPECT_FALSE(window_->ui().chkVariableMeter->isChecked());
  EXPECT_FALSE(window_->ui().btnAutoScroll->isChecked());
  const auto startSnapped = clickTimeline(*row, 37, 37);
  // One click, two snaps: the bar line after the point, then the one before it.
  EXPECT_TRUE(isBarLine(endSnapped.first));
  EXPECT_TRUE(isBarLine(startSnapped.first));
  EXPECT_LT(startSnapped.first, endSnapped.first);
  const auto dragged = clickTimeline(*row, 37, 90);
  EXPECT_EQ(dragged.first, startSnapped.first) << "the drag's start snaps back to the bar line";

  // A rejected dialog changes nothing, though the click wrote the partner box's byte into
  // the record the dialog was given at once.
  const tConfigSys kept = gTavirelCore.getConfig().sys;
  testsupport::ModalAnswerer reject([](QWidget* modal) {
    auto* settings = qobject_cast<dlgConfigSys*>(modal);
    if (settings == nullptr) return;
    settings->chkSnapBarLineEnd->click();
    settings->chkAutoScroll->setChecked(true);
    settings->reject();
  });
  window_->ui().btnCfgSys->click();
  EXPECT_EQ(reject.answered(), 1);
  EXPECT_EQ(gTavirelCore.getConfig().sys.entry, kept.entry);
  EXPECT_FALSE(window_->ui().btnAutoScroll->isChecked());
}

TEST_F(MainWindowMixerEditsTest, ChannelConversionChangesTheEngineOnlyOnOk) {
  const bool enabled = gTavirelCore.getMixerMngr().chPartConv.isEnable(0);
  const auto answerWith = [this](bool accept) {
    testsupport::ModalAnswerer answer([accept](QWidget* modal) {
      auto* conversion = qobject_cast<dlgChConv*>(modal);
      if (conversion == nullptr) return;
      conversion->clickedChkCh1(!conversion->chkCh1->isChecked());
      if (accept) {
        conversion->accept();
      } else {
        conversion->reject();
      }
    });
    window_->ui().btnChConv->click();
    EXPECT_EQ(answer.answered(), 1);
  };
  answerWith(false);
  EXPECT_EQ(gTavirelCore.getMixerMngr().chPartConv.isEnable(0), enabled);
  answerWith(true);
  EXPECT_NE(gTavirelCore.getMixerMngr().chPartConv.isEnable(0), enabled);
}

}  // namespace
