/*
 * Checks the song mixer dialog against a mixer, a style and a song held by the fixture. Each test
 * prepares those objects first, opens the dialog through open(), works its controls and then
 * compares the recorded signalEdit calls with a snapshot of the mixer. Channels count from 0 in
 * the mixer and in the signals but from 1 in the control names, so channel 2 belongs to
 * spinBoxPan3. The later tests cover the part table, its cell editors, and a second thread that
 * reads the mixer during edits.
 */
#include "app/widgets/dialogs/dlgMixerForSmf.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>
#include <QTest>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/widgets/dialogs/dlgEditPro.h"
#include "app/widgets/views/WClickedLabel.h"
#include "core/mixer/mixerEditorForSmf.h"
#include "core/project/CFabricateSec.h"
#include "core/project/CInfoSmf.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtTestHarness.h"

namespace {

using ChannelEdit = std::tuple<int, int, int, int, int>;  // channel, kind, val1, var2, val3

// Style sheets are compared as whole strings, so the spacing counts. Black text stands for the
// song's value and red for an edited one.
const QString kBlack = "color: rgb(0,0,0); background-color: white";
const QString kRed = "color: rgb(255,0,0); background-color: white";

// Builds a section with just enough tracks to reach the given index: track 4 yields five tracks, 0
// to 4, and the last one gets the part.
CSecInfo sectionAssigning(const char* name, int track, u8 part) {
  CSecInfo section;
  section.name = name;
  for (int t = 0; t <= track; ++t) section.trkInfo.emplace_back();
  section.trkInfo[static_cast<size_t>(track)].asgn.part = part;
  return section;
}

class DlgMixerForSmf : public ::testing::Test {
 protected:
  // Sixteen tracks give each mixer channel a song track; a test that needs fewer shrinks the list
  // before opening.
  void SetUp() override {
    testsupport::ensureQtApplication();
    mixer.reset();
    song.trkInfo.resize(16);
  }

  // Connects after construction, so the list holds what is announced from then on. The dialog
  // works on the fixture's own objects, which is why tests can read the results straight from the
  // mixer. Values pass through u8 so that a byte above 127 would not turn negative where char is
  // signed.
  std::unique_ptr<dlgMixerForSmf> open() {
    auto dialog = std::make_unique<dlgMixerForSmf>(&mixer, &style, &song);
    QObject::connect(dialog.get(), &dlgMixerForSmf::signalEdit,
                     [this](char ch, char kind, char v1, char v2, char v3) {
                       edits.emplace_back(ch, kind, static_cast<u8>(v1), static_cast<u8>(v2),
                                          static_cast<u8>(v3));
                     });
    return dialog;
  }

  // The mixer's project text, used to compare two states; a return of 0 from convToXml is expected
  // as success.
  std::vector<std::string> mixerText() const {
    std::vector<std::string> lines;
    EXPECT_EQ(mixer.convToXml(lines), 0u);
    return lines;
  }

  mixerEditorForSmf mixer;
  CFabricateSec style;
  CInfoSmf song;
  std::vector<ChannelEdit> edits;
};

TEST_F(DlgMixerForSmf, UnsetValuesShowTheirDefaultsInBlack) {
  const auto dialog = open();
  EXPECT_EQ(dialog->windowTitle(), "Mixer");
  EXPECT_TRUE(dialog->grpPanOther->isHidden());
  EXPECT_EQ(dialog->editPro1->text(), "0-0-1");
  // Channel 10 falls back to bank 127 where channel 1 falls back to 0. The last number is the
  // program counted from one.
  EXPECT_EQ(dialog->editPro10->text(), "127-0-1");
  EXPECT_EQ(dialog->spinBoxVol4->value(), 100);
  EXPECT_EQ(dialog->vSliderVol4->value(), 100);
  EXPECT_EQ(dialog->spinBoxPan4->value(), 64);
  EXPECT_EQ(dialog->dialPan4->value(), 64);
  EXPECT_EQ(dialog->spinBoxRevSend4->value(), 40);
  EXPECT_EQ(dialog->spinBoxChoSend4->value(), 0);
  EXPECT_EQ(dialog->spinBoxDspSend4->value(), 0);
  EXPECT_EQ(dialog->editPro4->styleSheet(), kBlack);
  EXPECT_EQ(dialog->spinBoxVol4->styleSheet(), kBlack);
  // Pan boxes carry a text colour without a background, unlike the volume and voice fields.
  EXPECT_EQ(dialog->spinBoxPan4->styleSheet(), "color: rgb(0,0,0); ");
  EXPECT_TRUE(edits.empty());
  // Showing defaults must not count as editing: nothing is announced and the mixer stays unedited.
  EXPECT_FALSE(mixer.snapshot().edited);
}

// A value that changes during the song shows on a yellow ground; channels past the song's
// tracks stay white.
TEST_F(DlgMixerForSmf, ValuesTheSongChangesShowYellow) {
  // Two different values for controller 7 (80, then 100) make the volume of index 2 a changing
  // one, seen on spinBoxVol3. Its voice is not touched and so stays white.
  song.trkInfo[2].mixChMngr.reset(false);
  song.trkInfo[2].mixChMngr.setCc(false, 7, 80);
  song.trkInfo[2].mixChMngr.setCc(false, 7, 100);
  song.trkInfo[5].mixChMngr.reset(false);
  // The same for the voice: programs 3 and 9 on one track turn editPro6 yellow while the volume
  // beside it stays white.
  song.trkInfo[5].mixChMngr.setPro(false, 0, 0, 3);
  song.trkInfo[5].mixChMngr.setPro(false, 0, 0, 9);
  // Leaves tracks 0 to 7, so channel 12, index 11, has no track to ask about changes.
  song.trkInfo.resize(8);
  const auto dialog = open();
  EXPECT_EQ(dialog->spinBoxVol3->styleSheet(), "color: rgb(0,0,0); background-color: yellow");
  EXPECT_EQ(dialog->editPro3->styleSheet(), kBlack);
  EXPECT_EQ(dialog->editPro6->styleSheet(), "color: rgb(0,0,0); background-color: yellow");
  EXPECT_EQ(dialog->spinBoxVol6->styleSheet(), kBlack);
  EXPECT_EQ(dialog->spinBoxVol12->styleSheet(), kBlack);
}

TEST_F(DlgMixerForSmf, PartnerControlsFollowAndEachEditIsAnnouncedOnce) {
  const auto dialog = open();
  // Moving the dial also moves the spin box. If that second change were stored as well, the list
  // below would hold the edit twice.
  dialog->dialPan3->setValue(20);
  EXPECT_EQ(dialog->spinBoxPan3->value(), 20);
  dialog->vSliderVol5->setValue(90);
  EXPECT_EQ(dialog->spinBoxVol5->value(), 90);
  dialog->spinBoxRevSend16->setValue(70);
  dialog->spinBoxChoSend1->setValue(11);
  dialog->spinBoxDspSend2->setValue(12);
  // The second number is the kind of edit: 1 volume, 2 pan, 3 reverb send, 4 chorus send, 5 DSP
  // send. These kinds carry their value in the third number and leave the last two at 0.
  EXPECT_EQ(edits, (std::vector<ChannelEdit>{{2, 2, 20, 0, 0},
                                             {4, 1, 90, 0, 0},
                                             {15, 3, 70, 0, 0},
                                             {0, 4, 11, 0, 0},
                                             {1, 5, 12, 0, 0}}));
  const mixerEditorForSmf::State state = mixer.snapshot();
  EXPECT_TRUE(state.edited);
  EXPECT_EQ(state.mixEdit.ch[2].pan, 20);
  EXPECT_EQ(state.mixEdit.ch[4].volume, 90);
  EXPECT_TRUE(state.editedPan[2]);
  EXPECT_TRUE(state.editedVolume[4]);
  // The edited marks are kept per kind, so a pan edit on a channel must not mark its volume.
  EXPECT_FALSE(state.editedVolume[2]);
  EXPECT_EQ(dialog->spinBoxPan3->styleSheet(), "color: rgb(255,0,0); ");
  EXPECT_EQ(dialog->spinBoxVol5->styleSheet(), kRed);
}

TEST_F(DlgMixerForSmf, VoiceDialogAcceptedUnchangedStoresTheShownDefaults) {
  const auto dialog = open();
  {
    // The block ends this answerer's life before the accepting one below is set up, so the two
    // never compete for a dialog.
    testsupport::ModalAnswerer cancel(
        [](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    // Raises the label's click directly; the call returns once the voice dialog has been answered.
    dialog->editPro10->clicked(dialog->editPro10);
  }
  // Cancelling must leave no trace, neither an edited mark nor an announcement.
  EXPECT_FALSE(mixer.snapshot().editedPro[9]);
  EXPECT_TRUE(edits.empty());
  {
    testsupport::ModalAnswerer ok([](QWidget* modal) {
      auto* voice = qobject_cast<dlgEditPro*>(modal);
      ASSERT_NE(voice, nullptr);
      EXPECT_EQ(voice->spinMsb->value(), 127);
      EXPECT_EQ(voice->spinPro->value(), 1);
      voice->accept();
    });
    dialog->editPro10->clicked(dialog->editPro10);
  }
  // Accepting stores the defaults that were on show, although no box was changed: bank 127, LSB 0,
  // and program 1 as the stored 0.
  const mixerEditorForSmf::State state = mixer.snapshot();
  EXPECT_TRUE(state.editedPro[9]);
  EXPECT_EQ(state.mixEdit.ch[9].msb, 127);
  EXPECT_EQ(state.mixEdit.ch[9].lsb, 0);
  EXPECT_EQ(state.mixEdit.ch[9].pro, 0);
  // A voice edit is kind 0 and carries MSB, LSB and the program counted from zero.
  EXPECT_EQ(edits, (std::vector<ChannelEdit>{{9, 0, 127, 0, 0}}));
  EXPECT_EQ(dialog->editPro10->styleSheet(), kRed);
  // A label that is not one of the channels' does nothing.
  WClickedLabel stranger;
  dialog->clickedEditPro(&stranger);
  EXPECT_EQ(edits.size(), 1u);
}

TEST_F(DlgMixerForSmf, MuteIsKeptSilentlyAndSetsTheChangedFlag) {
  const auto dialog = open();
  dialog->btnMute7->click();
  const mixerEditorForSmf::State state = mixer.snapshot();
  // Mute lives in the channel's flag byte. It sets the overall edited mark but none of the
  // per-kind marks checked here.
  EXPECT_EQ(state.mixEdit.ch[6].flag, 1);
  EXPECT_TRUE(state.edited);
  EXPECT_FALSE(state.editedPro[6] || state.editedVolume[6] || state.editedPan[6]);
  EXPECT_TRUE(edits.empty());
}

TEST_F(DlgMixerForSmf, ResetsAnnounceWhatWasEditedWithTheSongsValues) {
  // Gives channel 3 a song volume of 90 before opening, so a reset has a value to return to that
  // differs from the default 100.
  mixer.resetCc(3, 7, 90);
  const auto dialog = open();
  dialog->btnMute4->click();
  dialog->spinBoxVol4->setValue(30);
  dialog->spinBoxPan4->setValue(10);
  dialog->spinBoxPan9->setValue(100);
  dialog->spinBoxRevSend9->setValue(1);
  // Drops the announcements of the edits above, leaving just those of the reset.
  edits.clear();
  dialog->btnReset4->click();
  // Volume goes back to the song's 90 and pan, which the song did not set, to 64. The cleared mute
  // is not announced, and neither are the kinds that were never edited.
  EXPECT_EQ(edits, (std::vector<ChannelEdit>{{3, 1, 90, 0, 0}, {3, 2, 64, 0, 0}}));
  mixerEditorForSmf::State state = mixer.snapshot();
  EXPECT_EQ(state.mixEdit.ch[3].flag, 0);
  EXPECT_FALSE(state.editedVolume[3] || state.editedPan[3]);
  // Channel 9's edits are still in place, so the overall mark must remain after resetting channel
  // 4.
  EXPECT_TRUE(state.edited);
  EXPECT_EQ(dialog->spinBoxVol4->value(), 90);
  EXPECT_EQ(dialog->spinBoxVol4->styleSheet(), kBlack);
  EXPECT_FALSE(dialog->btnMute4->isChecked());

  dialog->spinBoxChoSend2->setValue(5);
  edits.clear();
  dialog->btnReset->click();
  // The full reset goes through channels in rising order and through kinds in rising order within
  // a channel. Channel 4 is missing because its own reset already cleared its marks.
  EXPECT_EQ(edits, (std::vector<ChannelEdit>{{1, 4, 0, 0, 0}, {8, 2, 64, 0, 0}, {8, 3, 40, 0, 0}}));
  state = mixer.snapshot();
  EXPECT_FALSE(state.edited);
  EXPECT_EQ(dialog->spinBoxPan9->value(), 64);
}

// OK and Cancel only close: the edits are in the mixer's project text either way.
TEST_F(DlgMixerForSmf, CancelKeepsTheEdits) {
  // Taken before the dialog opens, so the comparison also covers anything that opening might
  // write.
  const std::vector<std::string> before = mixerText();
  const auto dialog = open();
  dialog->spinBoxVol2->setValue(77);
  dialog->reject();
  const std::vector<std::string> after = mixerText();
  EXPECT_NE(after, before);
  EXPECT_EQ(mixer.snapshot().mixEdit.ch[1].volume, 77);
}

TEST_F(DlgMixerForSmf, MelodyLabelsAndThePartTable) {
  song.setMelodyPart(2, true);
  song.setMelodyPart(4, true);
  // Sections are pushed before opening because the table is checked without any later refresh.
  // "Main A" comes twice, on tracks 4 and 1, to show that both land in the same column.
  style.pushSection(sectionAssigning("Main A", 4, 10));
  style.pushSection(sectionAssigning("Ending D", 1, 9));
  style.pushSection(sectionAssigning("Main A", 1, 12));
  style.pushSection(sectionAssigning("", 2, 12));
  const auto dialog = open();
  EXPECT_FALSE(dialog->lblMeloPart3->isHidden());
  EXPECT_TRUE(dialog->lblMeloPart5->isHidden());
  EXPECT_TRUE(dialog->lblMeloPart2->isHidden());

  const QAbstractItemModel& model = *dialog->tableView->model();
  // Row 0 and row 17 hold captions and the sixteen tracks lie between them, so track 4 is row 5
  // and track 1 is row 2.
  EXPECT_EQ(model.rowCount(), 18);
  EXPECT_EQ(model.columnCount(), 15);
  EXPECT_EQ(model.index(0, 3).data().toString(), "MA");
  EXPECT_EQ(model.index(17, 11).data().toString(), "BK");
  EXPECT_EQ(model.index(5, 3).data().toString(), "Bs");
  // The later "Main A" writes its own track; Ending D has no column.
  EXPECT_EQ(model.index(2, 3).data().toString(), "C2");
  // Integer division sets the sizes: 471 / 15 gives columns of 31, 541 / 18 gives track rows of
  // 30, and the caption row is half of that, 15.
  EXPECT_EQ(dialog->tableView->columnWidth(0), 471 / 15);
  EXPECT_EQ(dialog->tableView->rowHeight(1), (521 + 20) / 18);
  EXPECT_EQ(dialog->tableView->rowHeight(0), (521 + 20) / 18 / 2);

  std::vector<std::pair<int, int>> clicks;
  QObject::connect(dialog.get(), &dlgMixerForSmf::signalDoubleClicked,
                   [&clicks](int row, int column) { clicks.emplace_back(row, column); });
  dialog->show();
  // Asks for the editor through the view's API, so the announcement must come from opening the
  // editor and not from a mouse event.
  dialog->tableView->edit(model.index(5, 3));
  EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{5, 3}}));
}

// Only a part label opens an editor and announces itself; an empty cell of a track row, where
// no section assigns the track, takes a double click as nothing.
TEST_F(DlgMixerForSmf, OnlyPartLabelsTakeADoubleClick) {
  style.pushSection(sectionAssigning("Main A", 4, 10));
  const auto dialog = open();
  std::vector<std::pair<int, int>> clicks;
  QObject::connect(dialog.get(), &dlgMixerForSmf::signalDoubleClicked,
                   [&clicks](int row, int column) { clicks.emplace_back(row, column); });
  dialog->show();
  // The cell rectangles used below depend on the laid-out window, so the clicks wait until it is
  // exposed.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  QTableView& view = *dialog->tableView;
  // A user's double click as the window system delivers it: press, release, double click,
  // release.
  const auto doubleClick = [&view](int row, int column) {
    // visualRect gives viewport coordinates, which is why the events go to the viewport and not to
    // the view itself.
    const QRect cell = view.visualRect(view.model()->index(row, column));
    const QPointF at = cell.center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
      // On a release no button is held any more, so the held buttons are empty while the button
      // that caused the event is still the left one.
      QMouseEvent event(type, at, view.viewport()->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                        Qt::NoModifier);
      // sendEvent delivers before it returns, so the editor count can be read straight after the
      // last release.
      QApplication::sendEvent(view.viewport(), &event);
    }
  };
  // The cell editor is a text field on the table's viewport.
  const auto editors = [&view] { return view.viewport()->findChildren<QLineEdit*>().size(); };
  // Tracks 0, 15 and 5, none of which the section assigns. Row 6 lies directly below the one part
  // label, at row 5.
  for (const auto& [row, column] : {std::pair{1, 3}, std::pair{16, 0}, std::pair{6, 3}}) {
    doubleClick(row, column);
    EXPECT_EQ(editors(), 0) << row << " " << column;
  }
  EXPECT_TRUE(clicks.empty());
  // The same gesture on the label must open exactly one editor, which shows that the clicks above
  // did reach the table.
  doubleClick(5, 3);
  EXPECT_EQ(editors(), 1);
  EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{5, 3}}));
}

// The song player reads the mixer on its own thread for every event it plays while the user
// edits; under ThreadSanitizer a field written outside the mixer's lock shows here.
TEST_F(DlgMixerForSmf, PlayerThreadReadsWhileTheDialogEdits) {
  const auto dialog = open();
  std::atomic<bool> stop = false;
  std::atomic<int> reads = 0;
  std::thread player([&] {
    while (!stop) {
      int action = 0, value = 0;
      // Asks about controller 7, the volume, while cycling through the sixteen channels, so the
      // reads overlap with the volume, mute and reset writes below.
      mixer.checkEventForExtract(static_cast<u8>(reads % 16), 0xB0, 7, false, action, value);
      mixer.snapshot();
      ++reads;
    }
  });
  // One deadline bounds both loops. If the reader stalls, the test fails on the read count instead
  // of waiting forever.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (int k = 0; k < 200 && std::chrono::steady_clock::now() < deadline; ++k) {
    // Keeps the value within 0 to 127: k = 127 gives 127 and k = 128 starts again at 0.
    dialog->spinBoxVol1->setValue(k % 128);
    dialog->btnMute2->click();
    // Mixes full resets in with the edits, at k = 0, 50, 100 and 150.
    if (k % 50 == 0) dialog->btnReset->click();
  }
  while (reads < 100 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  // Must come before join(), since the reader's loop ends on this flag alone.
  stop = true;
  player.join();
  EXPECT_GE(reads, 100);
}

}  // namespace
