// Section play as every road reaches it: the audition image built and loaded, the engine
// started on the current section, the section chosen, the widget section buttons kept in
// step; keyboard input in "External" mode; the widget editor's small transport slots.

#include <QComboBox>
#include <QDebug>
#include <QPushButton>
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "app/device/MidiEvent.h"
#include "app/playback/CMidiAccessor.h"
#include "app/playback/Quenta4AcmpWrapper.h"
#include "app/playback/SmfPlayer.h"
#include "app/playback/SongTransport.h"
#include "app/playback/chordBridge.h"
#include "app/qml/QmlDialog.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MidiInterface.h"
#include "app/shell/coreInterface.h"
#include "app/shell/internal/shellLog.h"
#include "app/widgets/views/mainUiCtrl.h"
#include "core/convert/TavirelCore.h"
#include "core/model/cc03Section.h"
#include "ui_mainwindow.h"

namespace {

// Builds a style image from the core, loads it into the accompaniment engine and plays one section
// of it. Section buttons, the section box and section controls in external input all end in
// selectPlaySection, while startSectionPlay starts the sequencer. The engine preview and the song
// player take turns: previewLoadState_ records which was last in use, so a start after a song
// reloads the image. programmaticChange_ keeps widget updates from coming back as user choices.
// The last slots carry song positions and areas between the player and the views.
constexpr u16 kUnknownSysEx = 0x8000;
// GM and TQ System On and the instrument's own reset kinds.
constexpr u16 kResetKinds = 0x73;
// Two separate one-byte payloads: forwardExternalMidiEvent sends each element in a parameter
// change of its own.
constexpr u8 kTqPartModeData[2] = {3, 2};

// The button is a pointer to a member of the form, so the table can be constexpr before a window
// exists; it is resolved against a form with ui.*entry.button.
struct SectionButton {
  int section;
  QPushButton* Ui::MainWindow::*button;
};

// The widget editor's section buttons in section order; 11, 15, 16, 18 and 19 have none.
constexpr std::array<SectionButton, 15> kSectionButtons{{
    {0, &Ui::MainWindow::btnSecPlayMA},
    {1, &Ui::MainWindow::btnSecPlayMB},
    {2, &Ui::MainWindow::btnSecPlayMC},
    {3, &Ui::MainWindow::btnSecPlayMD},
    {4, &Ui::MainWindow::btnSecPlayFAA},
    {5, &Ui::MainWindow::btnSecPlayFBB},
    {6, &Ui::MainWindow::btnSecPlayFCC},
    {7, &Ui::MainWindow::btnSecPlayFDD},
    {8, &Ui::MainWindow::btnSecPlayIA},
    {9, &Ui::MainWindow::btnSecPlayIB},
    {10, &Ui::MainWindow::btnSecPlayIC},
    {12, &Ui::MainWindow::btnSecPlayEA},
    {13, &Ui::MainWindow::btnSecPlayEB},
    {14, &Ui::MainWindow::btnSecPlayEC},
    {17, &Ui::MainWindow::btnSecPlayFBA},
}};

// Returns null for a section without a button, and syncSectionButtons then falls back to the
// dummy.
QPushButton* sectionButtonOf(Ui::MainWindow& ui, int section) {
  for (const SectionButton& entry : kSectionButtons) {
    if (entry.section == section) return ui.*entry.button;
  }
  return nullptr;
}

}  // namespace

// With records the image is built from those sections, with null from the core's own. If the build
// or the load fails, the image is emptied and the style stays marked as not loaded; the result
// names the step that failed.
Result MainWindow::prepareSectionPlay(const std::vector<CSecInfo>* records) {
  enum Step : unsigned { kBuild = 1, kLoad = 2 };
  // Nothing may count as loaded until the engine holds the new image: "External" and the
  // chord bridge start the engine whenever style data is present.
  hooks_.setStyleLoaded(false);
  previewStyleImage.clear();
  const Result built = records != nullptr
                           ? gTavirelCore.prepareAuditionWithSections(*records, previewStyleImage)
                           : gTavirelCore.prepareAuditionForSectionPlay(nullptr, previewStyleImage);
  if (failed(built)) {
    previewStyleImage.clear();
    return failStep(kBuild, built);
  }
  // The engine is set up afresh and the reset goes out before the new image is loaded, so the load
  // does not meet state left by the previous style.
  gQuenta4AcmpWrapper.initMyKernel();
  gQuenta4AcmpWrapper.initMyItron();
  gQuenta4AcmpWrapper.initMyQuenta4();
  gMidiAccessor.sendSystemOnAndReset(0);
  const s32 loaded = gQuenta4AcmpWrapper.loadStyle(previewStyleImage.data(),
                                                   static_cast<u32>(previewStyleImage.size()), 0, 1,
                                                   static_cast<u8>(currentSection()));
  if (loaded != 0) {
    previewStyleImage.clear();
    return failStep(kLoad);
  }
  // Reached only after both steps succeeded; after a failure needsPreviewRebuild_ keeps its value,
  // so a pending rebuild is tried again at a later choice.
  hooks_.setStyleLoaded(true);
  needsPreviewRebuild_ = false;
  return kOk;
}

void MainWindow::showPlayerError() {
  std::string text = gTavirelCore.getStrErr();
  // A failure in the engine rather than the core may leave no core text, and the dialog would
  // otherwise be blank.
  if (text.empty()) text = "some error in player";
  show();
  raise();
  activateWindow();
  showMessageDialog(AlertLevelError, QStringLiteral("Tavirel"), QString::fromStdString(text),
                    QStringLiteral("OK"), QStringLiteral("OK"));
}

void MainWindow::stopSongForSectionPlay() {
  LF_Midi_IsOutDeviceSet();
  // Marks the preview as displaced, which makes the next startSectionPlay build and load it again.
  previewLoadState_ = kSongPlayerLoaded;
  LF_Smf_Stop();
}

// Does nothing without style data or from kPlayModeExternal upwards. Otherwise the order is: stop
// the song, load if needed, set section and chord, start.
void MainWindow::startSectionPlay() {
  if (!hooks_.hasStyleData() || playMode() >= kPlayModeExternal) return;
  // Has to precede the load test: stopping the song sets kSongPlayerLoaded, so the test below sees
  // a state other than kPreviewLoaded and reloads.
  if (SmfPlayer_isRunning()) stopSongForSectionPlay();
  if (previewLoadState_ != kPreviewLoaded) {
    if (failed(prepareSectionPlay(nullptr))) {
      showPlayerError();
      return;
    }
    // Set only after a successful load, so a failed start is tried in full the next time.
    previewLoadState_ = kPreviewLoaded;
  }
  if (failed(changeEngineSection(currentSection()))) {
    showPlayerError();
    return;
  }
  // Section and chord are both in place before playStart, so playing begins with them.
  resendCurrentChord();
  engineStartValue_ = gQuenta4AcmpWrapper.playStart();
  gMidiAccessor.startSequencer(engineStartValue_);
  engineStartValue_ = 0;
  stylePlaying_ = true;
  playModeChanged_ = false;
}

// Reads the chord from the bridge and sets the same one again, so that the engine takes it up
// after a section change, then tells the views the root and type.
void MainWindow::resendCurrentChord() {
  u8 root = 0;
  u8 type = 0;
  u8 bassRoot = 0;
  u8 bassType = 127;
  LF_Chord_GetChord(&root, &type, &bassRoot, &bassType);
  LF_Chord_SetChord(root, type, bassRoot, bassType);
  emit signalsChordRoot(root);
  emit signalsChordType(type);
}

Result MainWindow::selectPlaySection(int section) {
  enum Step : unsigned { kRebuild = 1, kEngineSection = 2 };
  // Stored before the steps that can fail, so the chosen index stays even when the rebuild or the
  // engine change returns an error.
  currentSectionIndex_ = section;
  // The image is replaced only while the sequencer stands still; during play just the engine's
  // section changes and a needed rebuild waits.
  if (playMode() <= kPlayModeAuto && !gMidiAccessor.isSequencerRunning() &&
      (needsPreviewRebuild_ || gTavirelCore.shouldMakeStyleData())) {
    const Result rebuilt = prepareSectionPlay(nullptr);
    if (failed(rebuilt)) {
      showPlayerError();
      return failStep(kRebuild, rebuilt);
    }
  }
  const Result changed = changeEngineSection(section);
  if (failed(changed)) {
    showPlayerError();
    return failStep(kEngineSection, changed);
  }
  resendCurrentChord();
  // Without the guard, setCurrentIndex would run currentIndexChangedCmbSec and enter this method
  // again. The flag does not nest: setting it to false also ends a guard raised by a caller.
  programmaticChange_ = true;
  ui_->cmbSec->setCurrentIndex(section);
  programmaticChange_ = false;
  if (mainUiCtrl_ != nullptr) {
    mainUiCtrl_->selectSection(section);
    programmaticChange_ = true;
    ui_->cmbSecKeySig->setCurrentIndex(gTavirelCore.getSecKeySig(section));
    programmaticChange_ = false;
  }
  return kOk;
}

void MainWindow::syncSectionButtons() {
  // The guard keeps the buttons' own slots quiet while the exclusive group moves.
  programmaticChange_ = true;
  // Passing through -1 makes the last setCurrentIndex a real change even if the box already showed
  // this section.
  ui_->cmbSec->setCurrentIndex(-1);
  // Checking the dummy releases the previous button, so for a section without one, such as 11, no
  // section button stays pressed.
  ui_->btnSecPlayDummy->setChecked(true);
  QPushButton* button = sectionButtonOf(*ui_, currentSection());
  (button != nullptr ? button : ui_->btnSecPlayDummy)->setChecked(true);
  ui_->cmbSec->setCurrentIndex(currentSection());
  programmaticChange_ = false;
}

// Old colours are cleared first. A section that is both playing and reserved shows cyan, since
// playing is tested first, and a value without a button, such as -1, colours nothing.
void MainWindow::highlightSectionButtons(int playing, int reserved) {
  constexpr int kUncolouredSection = 17;
  clearSectionButtonColours();
  for (const SectionButton& entry : kSectionButtons) {
    if (entry.section == kUncolouredSection) continue;
    QPushButton* button = (*ui_).*entry.button;
    if (entry.section == playing) {
      button->setStyleSheet(QStringLiteral("background: cyan"));
    } else if (entry.section == reserved) {
      button->setStyleSheet(QStringLiteral("background: yellow"));
    }
  }
}

void MainWindow::connectSectionButtons() {
  for (const SectionButton& entry : kSectionButtons) {
    const int section = entry.section;
    connect((*ui_).*entry.button, &QPushButton::toggled, this, [this, section](bool checked) {
      // A change in the group toggles two buttons, the released and the pressed one; testing
      // checked leaves one selection for each press.
      if (checked && !programmaticChange_) selectPlaySection(section);
    });
  }
  connect(ui_->cmbSec, &QComboBox::currentIndexChanged, this,
          &MainWindow::currentIndexChangedCmbSec);
}

void MainWindow::currentIndexChangedCmbSec(int idx) {
  if (programmaticChange_) return;
  currentSectionIndex_ = idx;
  if (mainUiCtrl_ != nullptr) syncSectionButtons();
  selectPlaySection(currentSection());
}

// Handles input in External mode only: it notes system-on messages, queues section changes for the
// UI thread, then passes the bytes to the engine and certain resets on to the output.
void MainWindow::handleExternalMidiInput(const MidiEvent* event) {
  if (event == nullptr || playMode() != kPlayModeExternal) return;
  bool hit = false;
  if (gMidiAccessor.isGmSystemOn(event, &hit) == kOk && hit) gmSystemOnSeen_ = true;
  if (gMidiAccessor.isTqSystemOn(event, &hit) == kOk && hit) tqSystemOnSeen_ = true;
  gMidiAccessor.isPartModeChange(event, &hit, 0);

  u8 value = 0;
  if (gMidiAccessor.getSectionControlValue(event, &value) == kOk) {
    if (playMode() != kPlayModeExternal) gmSystemOnSeen_ = false;
    const s64 section = convFromCc03ToSection(value);
    // Widgets and messages belong to the UI thread: queued, in arrival order.
    if (section != -1) {
      // The section is captured by value because the call runs later. If the core is at work then,
      // holdDuringCoreWork keeps it for the first timer tick afterwards.
      const auto select = [this, section] { selectPlaySection(static_cast<int>(section)); };
      uiCalls_.post([this, select] {
        if (!holdDuringCoreWork(select)) select();
      });
    }
  }

  std::vector<u8> bytes;
  // An event whose bytes cannot be read bypasses the engine and goes straight to the forwarding
  // step.
  if (gMidiAccessor.getEventBytes(event, &bytes) != kOk) {
    forwardExternalMidiEvent(event);
    return;
  }
  hooks_.channelActivity().addMessage(bytes);
  u16 kind = 0;
  const bool kindKnown = gMidiAccessor.getResetMessageKind(event, &kind, 0) == kOk;
  // Before a GM System On, a message of kind 0x8000 is held back from the engine, while other
  // kinds and those that could not be determined pass. Once it has been seen, everything readable
  // passes.
  if (gmSystemOnSeen_ || !kindKnown || kind != kUnknownSysEx) {
    gQuenta4AcmpWrapper.readEventData(bytes.data(), static_cast<u32>(bytes.size()));
  }
  // The mask picks the kinds to forward: 0x10 & 0x73 is 0x10, so it goes out, while 0x8000 & 0x73
  // is 0 and stays here.
  if (gmSystemOnSeen_ && kindKnown && (kind & kResetKinds) != 0) forwardExternalMidiEvent(event);
}

void MainWindow::forwardExternalMidiEvent(const MidiEvent* event) {
  if (event == nullptr || gMidiAccessor.isStopMessage(event, nullptr)) return;
  bool tqSystemOn = false;
  gMidiAccessor.isTqSystemOn(event, &tqSystemOn);
  // exchange reads and clears the flag in one step, so the two parameter changes go out once,
  // ahead of the first forwarded event after a TQ System On. The left test comes first so that the
  // System On itself does not use up the flag.
  if (!tqSystemOn && tqSystemOnSeen_.exchange(false)) {
    gMidiAccessor.sendTqParameterChange(0, 0, 0x08, 0x08, 0x07, &kTqPartModeData[0], 1);
    gMidiAccessor.sendTqParameterChange(0, 0, 0x08, 0x09, 0x07, &kTqPartModeData[1], 1);
  }
  gMidiAccessor.sendEvent(0, event);
}

void MainWindow::slotPlay(bool playStop, int timeS, int timeE) {
  emit signalOnPlay(playStop, timeS, timeE);
}

void MainWindow::onStop(int status) {
  constexpr int kStoppedForRestart = 2;
  constexpr int kReachedEnd = 1;
  qCDebug(shellLog) << "MainWindow::onStop" << status;
  // A stop for a restart leaves the playing mark and the cursor alone, so the views do not flicker
  // to stopped in between.
  if (status == kStoppedForRestart) return;
  playerController_.transportInfo()->setIsPlaying(false);
  emit signalsChangeIndicate_SecCandi(-1, 4, false);
  // The end comes queued too: a move since leaves the song where it was moved.
  if (status == kReachedEnd && LF_Smf_IsCurrentPlay(shownPlay_)) {
    s32 length = 0;
    LF_Smf_GetSongLength(length);
    playerController_.setCurSeqPlayTime(length);
  }
}

void MainWindow::onLocation(uint play, ulong time) {
  // Reports arrive queued: one from before a move would throw the cursor and the page back to
  // where the song stood before.
  if (LF_Smf_GetPlayState() != 0 || !LF_Smf_IsCurrentPlay(play)) return;
  // Remembers the play of the last accepted report; onStop compares it to tell whether an end
  // still belongs to the current play.
  shownPlay_ = play;
  if (mainUiCtrl_ != nullptr) mainUiCtrl_->setLocation(time);
  screenArrangement_.scrollToTick(static_cast<int>(time));
  playerController_.setCurSeqPlayTime(static_cast<int>(time));
}

// The ends may come in either order: 960 and 480 give the area 480 to 960. Equal ends mean a
// click, and 480 twice just moves the play position to 480.
void MainWindow::onChangeArea(int timeS, int timeE) {
  if (mainUiCtrl_ == nullptr) return;
  const int begin = std::min(timeS, timeE);
  const int end = std::max(timeS, timeE);
  mainUiCtrl_->refreshAll(false);
  mainUiCtrl_->updateSectionArea(static_cast<u64>(begin), static_cast<u64>(end));
  playerController_.setSeqPlayBegTime(begin);
  playerController_.setSeqPlayEndTime(end);
  if (begin == end) {
    LF_Smf_SetPlayPosition(begin);
  } else {
    LF_Smf_SetPlayArea(begin, end);
  }
}

// Works as a switch: with the song running the click stops it, otherwise it starts the candidate's
// area. Only proc 0 is handled, and a running style preview is stopped in both cases.
void MainWindow::onButtonClicked_SecCandi(u64 timeS, u64 timeE, int proc, int row) {
  if (proc != 0) return;
  const int begin = static_cast<int>(std::min(timeS, timeE));
  const int end = static_cast<int>(std::max(timeS, timeE));
  if (gMidiAccessor.isSequencerRunning()) toggledBtnSecPlay(false);
  if (SmfPlayer_isRunning()) {
    stopSongForSectionPlay();
    if (mainUiCtrl_ != nullptr && timeS != timeE) emit signalOnPlay(false, begin, end);
    emit signalsChangeIndicate_SecCandi(row, 4, false);
    return;
  }
  // The song player takes over from the preview, so the next section play must load its image
  // again.
  previewLoadState_ = kSongPlayerLoaded;
  if (mainUiCtrl_ != nullptr && timeS != timeE) {
    emit signalOnPlay(true, begin, end);
    mainUiCtrl_->updateSectionArea(static_cast<u64>(begin), static_cast<u64>(end));
  }
  emit signalsChangeIndicate_SecCandi(-1, 3, false);
  emit signalsChangeIndicate_SecCandi(row, 4, true);
  emit signalsChangeIndicate_SecCandi(row, 3, true);
}
