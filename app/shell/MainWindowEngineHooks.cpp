// The window's side of the engine: the values the hooks report, computed on the engine's
// thread and shown queued on the UI thread; the engine's section change; and the audition of
// a settings dialog's working records.

#include <QDebug>
#include <QPushButton>

#include "app/playback/CMidiAccessor.h"
#include "app/playback/Quenta4AcmpWrapper.h"
#include "app/shell/MainWindow.h"
#include "app/shell/coreInterface.h"
#include "app/shell/internal/shellLog.h"
#include "app/widgets/views/mainUiCtrl.h"
#include "core/convert/TavirelCore.h"
#include "core/model/result.h"
#include "ui_mainwindow.h"

namespace {

constexpr int kLastSection = 19;
constexpr int kSectionCount = 20;
constexpr u32 kSectionChangeBase = 0x5007F;
// Set for every play mode but "Internal(Auto)".
constexpr u32 kSectionChangeLoop = 0x20000;

}  // namespace

u32 MainWindow::sectionChangeWord(int section, u8 playMode) {
  const u32 code = Quenta4AcmpWrapper::sectionCodeOfIndex(static_cast<u8>(section));
  u32 word = code << 8 | kSectionChangeBase;
  if (playMode != kPlayModeAuto) word |= kSectionChangeLoop;
  return word;
}

float MainWindow::styleOpacityOf(u32 tickInMeasure, u32 beatLength) {
  // A beat of no length would divide by zero on the sequencer thread.
  if (beatLength == 0) return 0.0F;
  // The beat's number within the measure decides whether the mark rises or falls.
  const u32 beat = tickInMeasure / beatLength;
  const auto fraction =
      static_cast<float>(static_cast<double>(tickInMeasure % beatLength) / beatLength);
  return beat % 2 == 1 ? 1.0F - fraction : fraction;
}

Result MainWindow::changeEngineSection(int section) {
  enum Step : unsigned { kNoSuchSection = 1, kNotInStyle = 2, kNoStyleData = 3 };
  if (!hooks_.hasStyleData()) return failStep(kNoStyleData);
  if (section < 0 || section > kLastSection) return failStep(kNoSuchSection);
  if (gQuenta4AcmpWrapper.getSectionTicks(static_cast<u32>(section)) == 0) {
    return failStep(kNotInStyle);
  }
  gQuenta4AcmpWrapper.changeSection(sectionChangeWord(section, playMode()), 0);
  return kOk;
}

bool MainWindow::isTrackEnabled(u8 track) const {
  constexpr u8 kFirstStyleTrack = 8;
  if (track < kFirstStyleTrack) return false;
  return (partEnableMask_.load() >> (track & 7) & 1) != 0;
}

void MainWindow::onEngineTempo(u16 bpm) {
  const int tempo = static_cast<s16>(bpm);
  uiCalls_.post([this, tempo] { sectionPlayInfo_.setTempo(tempo); });
}

void MainWindow::onEnginePlayPosition(u32 position, u32 tickInMeasure, u32 beatLength) {
  const float opacity = styleOpacityOf(tickInMeasure, beatLength);
  const auto section = static_cast<u8>(currentSection());
  // The song location comes from the core on the UI thread: an engine step never waits for
  // the core's lock, which an open holds for its whole run.
  uiCalls_.post([this, opacity, section, position] {
    // A later step shows the position once the core's work is over.
    if (insideCoreWork()) return;
    const unsigned long location = gTavirelCore.getModifiedLocation(section, position);
    sectionPlayInfo_.setStyleOpacity(static_cast<double>(opacity));
    playerController_.setCurStylePlayTime(static_cast<int>(location));
    screenArrangement_.scrollToTick(playerController_.curStylePlayTime());
  });
}

void MainWindow::onSetStyleSectionReserve(uchar current, uchar next) {
  if (holdDuringCoreWork([this, current, next] { onSetStyleSectionReserve(current, next); })) {
    return;
  }
  if (!sectionPlayInfo_.isPlaying() || current >= kSectionCount) return;
  qCDebug(shellLog) << "onSetStyleSectionReserve" << current << next;
  currentSectionIndex_ = current;
  syncSectionButtons();
  highlightSectionButtons(current, next);
  if (mainUiCtrl_ != nullptr) {
    mainUiCtrl_->refreshAll(false);
    mainUiCtrl_->selectSection(current);
    programmaticChange_ = true;
    ui_->cmbSecKeySig->setCurrentIndex(gTavirelCore.getSecKeySig(current));
    programmaticChange_ = false;
  }
  if (current != sectionPlayInfo_.playSectionNo()) {
    sectionPlayInfo_.setPlaySectionNo(current);
    sectionViewModel_.selectSection(current);
  }
  sectionPlayInfo_.setNextSectionNo(next);
}

void MainWindow::onStylePlay(uchar state) {
  if (holdDuringCoreWork([this, state] { onStylePlay(state); })) return;
  if (state != 0) return;
  if (sectionPlayInfo_.isPlaying()) {
    sectionPlayInfo_.setIsPlaying(false);
    ::stopStylePreviewIfRunning();
  }
  sectionPlayInfo_.setPlaySectionNo(-1);
}

void MainWindow::clearSectionButtonColours() {
  for (QPushButton* button :
       {ui_->btnSecPlayMA, ui_->btnSecPlayMB, ui_->btnSecPlayMC, ui_->btnSecPlayMD,
        ui_->btnSecPlayFAA, ui_->btnSecPlayFBB, ui_->btnSecPlayFCC, ui_->btnSecPlayFDD,
        ui_->btnSecPlayFBA, ui_->btnSecPlayIA, ui_->btnSecPlayIB, ui_->btnSecPlayIC,
        ui_->btnSecPlayEA, ui_->btnSecPlayEB, ui_->btnSecPlayEC}) {
    button->setStyleSheet(QStringLiteral("background-color: none"));
  }
}

void MainWindow::OnPrepareAuditionForSectionPlay(const std::vector<CSecInfo>* records) {
  if (records == nullptr) return;
  if (records->empty()) {
    showPlayerError();
    return;
  }
  // The engine is initialised afresh below; a running preview would be stepped through it.
  ::stopStylePreviewIfRunning();
  const int current = currentSection();
  if (failed(prepareSectionPlay(records))) {
    showPlayerError();
    return;
  }
  currentSectionIndex_ = current;
  // The records are loaded: section play must not replace them by the whole style, and the
  // next play after the dialog must not keep them.
  previewLoadState_ = kPreviewLoaded;
  needsPreviewRebuild_ = true;
  startSectionPlay();
  syncSectionButtons();
  highlightSectionButtons(current, current);
}

void MainWindow::OnStopSectionPlay() {
  if (gMidiAccessor.isSequencerRunning()) {
    gQuenta4AcmpWrapper.playStop(0);
    gMidiAccessor.stopSequencer();
  }
}
