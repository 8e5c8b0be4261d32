// The song transport and section play as the user starts and stops them: the QML transport
// commands, the widget transport and section-play buttons, the section buttons of the scene,
// the Space keys and the stop the device settings ask for.

#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QStatusBar>
#include <string>

#include "app/detail/ChordPaletteWindow.h"
#include "app/device/SoftSynthHolder.h"
#include "app/playback/CMidiAccessor.h"
#include "app/playback/SmfPlayer.h"
#include "app/playback/SongTransport.h"
#include "app/qml/QmlDialog.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MidiInterface.h"
#include "app/shell/coreInterface.h"
#include "app/shell/internal/shellLog.h"
#include "app/shell/usageEvents.h"
#include "app/shell/waitUntil.h"
#include "app/widgets/views/mainUiCtrl.h"
#include "core/convert/TavirelCore.h"
#include "ui_mainwindow.h"

namespace {

// The ranges overlap in number but not in meaning: 0 to 3 are the Main sections (kMainSections is
// a count), 4 to 7 the fills, 12 to 15 the endings, and 19 is the highest section number accepted.
constexpr int kLastSection = 19;
constexpr int kMainSections = 4;
constexpr int kFirstFill = 4;
constexpr int kLastFill = 7;
constexpr int kFirstEnding = 12;
constexpr int kLastEnding = 15;
constexpr int kSongStopDeadlineMilliseconds = 5000;

// Only the yes or no of getSecArea is used; the bounds it fills in are dropped.
bool hasSectionContent(int section) {
  unsigned long start = 0;
  unsigned long end = 0;
  return gTavirelCore.getSecArea(section, start, end);
}

}  // namespace

// Main sections need content of their own, and a fill is judged by the Main section four below it:
// section 5 asks for the content of section 1. Every other number up to 19 depends on the style
// having section areas at all, except an ending asked for during play.
bool MainWindow::isSectionPlayable(int section, bool playing) const {
  if (section < 0 || section > kLastSection) return false;
  if (section < kMainSections) return hasSectionContent(section);
  if (section >= kFirstFill && section <= kLastFill) return hasSectionContent(section - kFirstFill);
  // During play an ending is accepted without looking at the style: 13 returns true at once, while
  // the same 13 asked for when stopped falls through to the check below.
  if (section >= kFirstEnding && section <= kLastEnding && playing) return true;
  return getStyleSectionAreas(gTavirelCore);
}

// Tells the user what is missing before it returns false, so callers only undo their own state and
// show nothing more. The audio check applies to the soft synth alone; another MIDI output passes
// without audio running.
bool MainWindow::outputReadyToPlay() {
  if (!LF_Midi_IsOutDeviceSet()) {
    showDeviceMessage(tr("MIDI Device"), tr("\"MIDI Output Device\" has not been set."));
    return false;
  }
  if (LF_Midi_IsOutDeviceSoftSynth() && !SoftSynthHolder::getInstance().isSoftSynthAudioRunning()) {
    showDeviceMessage(tr("Audio Device"),
                      tr("\"Audio Output Device\" has not been set.\nChoose it under \"MIDI\" "
                         "in the side menu."));
    return false;
  }
  return true;
}

void MainWindow::followSectionPlayWithChordPalette(bool playing) {
  // With the preference off, play neither shows nor hides the palette: one the user opened by hand
  // stays open when play stops.
  if (!appPreference_.openChordPalleteAutomatically() || chordPaletteWindow_ == nullptr) return;
  if (playing) {
    screenArrangement_.raiseChordPaletteWindow();
    chordPaletteWindow_->show();
  } else {
    // Put away with the keyboard, the palette gives it back to the window of the program that
    // had it before, the main one if that is gone: a window manager may give it to no window
    // then, and the scene's keys, Space among them, reach nothing.
    const QWindow* palette = separateWindow(screenArrangement_.chordPaletteWindowName());
    // Asked before hide(), because a hidden window no longer holds the focus and the answer would
    // be lost.
    const bool hadKeyboard = palette != nullptr && QGuiApplication::focusWindow() == palette;
    chordPaletteWindow_->hide();
    if (!hadKeyboard) return;
    // The main window is left to the other branch, which activates it as a widget.
    if (keyboardBeforePalette_ != nullptr && keyboardBeforePalette_->isVisible() &&
        keyboardBeforePalette_ != windowHandle()) {
      keyboardBeforePalette_->requestActivate();
    } else {
      activateWindow();
    }
  }
}

void MainWindow::followKeyboardBesideThePalette() {
  connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
    // Null arrives when no window of the program has the focus; skipping it keeps the last window
    // remembered while the user works in another program. The palette is skipped too, or it would
    // be recorded as its own predecessor.
    if (window != nullptr && window != separateWindow(screenArrangement_.chordPaletteWindowName()))
      keyboardBeforePalette_ = window;
  });
}

// The common end of section play, reached from the button, a refused start, the Space keys and the
// device settings. Section -1 stands for none, so the next request for the same section counts as
// a start and not as a second press.
void MainWindow::resetSectionPlayState() {
  sectionPlayInfo_.setIsPlaying(false);
  sectionPlayInfo_.setPlaySectionNo(-1);
  ::stopStylePreviewIfRunning();
  stylePlaying_ = false;
  ui_->cmbSeqMode->setEnabled(true);
  followSectionPlayWithChordPalette(false);
}

void MainWindow::stopSectionPlayInfo() {
  resetSectionPlayState();
}

void MainWindow::moveSongPosition(unsigned tick) {
  if (mainUiCtrl_ != nullptr) {
    mainUiCtrl_->setLocation(tick);
    // Both ends are the same tick, so the area shown is empty.
    mainUiCtrl_->updateSectionArea(tick, tick);
  }
  playerController_.setCurSeqPlayTime(static_cast<int>(tick));
  // The player took the position in place of a range dragged in the piano roll: the band
  // that showed the range goes with it.
  areaSelectorViewModel_.setBegTime(0);
  areaSelectorViewModel_.setEndTime(0);
}

// Only a start needs an output; a stop goes through even when the device has gone. The check comes
// before any state changes, so a refused start leaves a running style preview alone.
void MainWindow::toggledBtnPlaySmf(bool playStop) {
  if (playStop && !outputReadyToPlay()) {
    // The scene's play button has switched itself on already.
    playerController_.transportInfo()->setIsPlaying(false);
    return;
  }
  previewLoadState_ = kSongPlayerLoaded;
  if (playStop) {
    stylePlaying_ = false;
    ui_->cmbSeqMode->setEnabled(true);
    followSectionPlayWithChordPalette(false);
    LF_Smf_Play();
  } else {
    LF_Smf_Stop();
  }
}

void MainWindow::releasedBtnBarFwrdSmfPlay() {
  s32 tick = 0;
  // The views move only when the player reports 0; otherwise the shown position stays as it was.
  if (LF_Smf_NextBar(tick) == 0) moveSongPosition(static_cast<unsigned>(tick));
}

void MainWindow::releasedBtnBarBackSmfPlay() {
  s32 tick = 0;
  LF_Smf_PrevBar(tick);
  moveSongPosition(static_cast<unsigned>(tick));
}

void MainWindow::releasedBtnRewindSmfPlay() {
  s32 tick = 0;
  LF_Smf_SeekToTop(tick);
  moveSongPosition(static_cast<unsigned>(tick));
}

void MainWindow::slotForQmlTransportEvent(QString inEventString) {
  qCDebug(shellLog) << inEventString;
  std::string event;
  if (inEventString == QLatin1String("play_start")) {
    // Only the shown state is cleared here; toggledBtnPlaySmf does the rest of the switch from
    // style to song.
    sectionPlayInfo_.setIsPlaying(false);
    toggledBtnPlaySmf(true);
    event = "smf_player_play";
  } else if (inEventString == QLatin1String("play_stop")) {
    previewLoadState_ = kSongPlayerLoaded;
    LF_Smf_Stop();
    event = "smf_player_stop";
  } else if (inEventString == QLatin1String("ff")) {
    releasedBtnBarFwrdSmfPlay();
    event = "smf_player_fast_foward";
  } else if (inEventString == QLatin1String("back")) {
    releasedBtnBarBackSmfPlay();
    event = "smf_player_back";
  } else if (inEventString == QLatin1String("rewind")) {
    releasedBtnRewindSmfPlay();
    event = "smf_player_rewind";
  } else {
    // An unknown command does nothing and leaves no usage event.
    return;
  }
  ::logUsageEvent(event, {"Method"},
                  {"slotForQmlTransportEvent with " + inEventString.toStdString()});
}

// Starts a section, switches to another, or stops the current one when it is pressed again in the
// same mode. Option 0 asks for automatic play, any other value for a loop. A song that is running
// is stopped first.
void MainWindow::slotSectionChange(int newSectionNo, int option) {
  if (!outputReadyToPlay()) {
    resetSectionPlayState();
    return;
  }
  if (SmfPlayer_isRunning()) {
    LF_Smf_Stop();
    // The song player's stop listener sets the state on its own thread; a player that never
    // reports is logged and left behind rather than hanging the interface.
    if (!waitUntil([] { return LF_Smf_GetPlayState() != 0; }, kSongStopDeadlineMilliseconds)) {
      qCDebug(shellLog) << "song player did not report its stop";
    }
  }
  if (!isSectionPlayable(newSectionNo, sectionPlayInfo_.isPlaying())) {
    show();
    raise();
    activateWindow();
    showMessageDialog(AlertLevelError, QStringLiteral("Tavirel"),
                      QStringLiteral("The current Style data cannot be played back, since it "
                                     "does not contain any Main sections."),
                      QStringLiteral("OK"), QStringLiteral("OK"));
    return;
  }
  const int current = sectionPlayInfo_.playSectionNo();
  const bool loopNow = playMode() == kPlayModeLoop;
  bool stop = false;
  // With section 2 looping, option 1 stops it, while option 0 keeps it playing and only changes
  // the mode to automatic. In automatic mode the two options trade places.
  if (newSectionNo == current) {
    if (option == 0)
      stop = !loopNow;
    else if (option == 1)
      stop = loopNow;
  }
  if (stop) {
    toggledBtnSecPlay(false);
    sectionPlayInfo_.setPlaySectionNo(-1);
    ::logUsageEvent("style_play_stop", {"Method"}, {"MainWindow call toggledBtnSecPlay"});
    return;
  }
  playMode_ = option != 0 ? kPlayModeLoop : kPlayModeAuto;
  // A section that cannot be selected starts nothing.
  if (!failed(selectPlaySection(newSectionNo))) toggledBtnSecPlay(true);
  sectionPlayInfo_.setLoopMode(option != 0);
  std::string sectionName;
  usageSectionName(sectionPlayInfo_.playSectionNo(), &sectionName);
  ::logUsageEvent("style_play_start", {"Method", "Section", "LoopMode"},
                  {"MainWindow call slotSectionChange", sectionName,
                   sectionPlayInfo_.loopMode() ? "ON" : "OFF"});
}

void MainWindow::toggledBtnSecPlay(bool b) {
  // While the program itself changes the controls, calls are ignored, stops included;
  // stopPlayersForShutdown clears the flag first for that reason.
  if (programmaticChange_) return;
  sectionPlayInfo_.setIsPlaying(b);
  if (!b) {
    ui_->btnSecPlay->setText(QStringLiteral("Start"));
    resetSectionPlayState();
    return;
  }
  if (currentSection() > kLastSection) {
    // The nested call takes the stop branch above, which puts back the state set to playing a few
    // lines earlier.
    toggledBtnSecPlay(false);
    ui_->btnSecPlay->setText(QStringLiteral("Start"));
    return;
  }
  ui_->btnSecPlay->setText(QStringLiteral("Stop"));
  // A running sequencer is not started again, so a section change during play ends here, with the
  // new section already selected by slotSectionChange. In external mode the state and button show
  // play, but nothing is started from here.
  if (gMidiAccessor.isSequencerRunning() || playMode() == kPlayModeExternal) return;
  // Style data is built only when the core says it is due, and has to be there before
  // startSectionPlay.
  if (gTavirelCore.shouldMakeStyleData() && failed(prepareSectionPlay(nullptr))) {
    show();
    raise();
    activateWindow();
    showMessageDialog(AlertLevelError, QStringLiteral("Tavirel"),
                      QString::fromStdString(gTavirelCore.getStrErr()), QStringLiteral("OK"),
                      QStringLiteral("OK"));
    return;
  }
  startSectionPlay();
  // The mode stays locked during play; resetSectionPlayState and a song start unlock it.
  ui_->cmbSeqMode->setEnabled(false);
  followSectionPlayWithChordPalette(true);
}

void MainWindow::toggleSongPlay() {
  // Read once, before anything changes, so the shown state and the command agree on the direction.
  const bool running = SmfPlayer_isRunning();
  // The preview itself stops when the song starts.
  sectionPlayInfo_.setIsPlaying(false);
  // Turned first, as the scene's play button turns itself: a refused start turns it back.
  playerController_.transportInfo()->setIsPlaying(!running);
  toggledBtnPlaySmf(!running);
}

void MainWindow::toggleSectionPlay() {
  if (!sectionPlayInfo_.isPlaying()) {
    // Passes the current loop setting on, so the keyboard start keeps the mode last used.
    slotSectionChange(sectionViewModel_.selectedSectionId(), sectionPlayInfo_.loopMode() ? 1 : 0);
    return;
  }
  resetSectionPlayState();
}

void MainWindow::slotStopPlayers() {
  LF_Smf_Stop();
  resetSectionPlayState();
  previewLoadState_ = kPreviewStale;
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  // Keys do nothing while a panel or task owns the interface or no project is loaded.
  if (screenArrangement_.uiStatus() != 0 || !gTavirelCore.hasBufferForSaveProjectFile()) return;
  switch (event->key()) {
    case Qt::Key_Space:
      // Shift is read from the event itself, not from shiftPressed_.
      if ((event->modifiers() & Qt::ShiftModifier) != 0) {
        toggleSectionPlay();
      } else {
        toggleSongPlay();
      }
      break;
    case Qt::Key_Control:
      controlPressed_ = true;
      break;
    case Qt::Key_Shift:
      shiftPressed_ = true;
      break;
    default:
      break;
  }
}

// Not held back by the checks of keyPressEvent: a key pressed before a panel opened must still
// clear its flag, or it would count as held from then on.
void MainWindow::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Control) controlPressed_ = false;
  if (event->key() == Qt::Key_Shift) shiftPressed_ = false;
}

void MainWindow::updateMessage(QString str) {
  // With messages turned off the text is dropped, not kept for later.
  if (gStatusMessagesEnabled) statusBar()->showMessage(str);
}
