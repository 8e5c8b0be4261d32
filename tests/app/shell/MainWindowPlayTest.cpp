/*
 * Plays a loaded song and its section previews through the main window on fake MIDI and audio
 * systems, and checks the window's state, widgets, scene and sent bytes. Commands enter through
 * the window's slots, key events and external MIDI events; the engine's reports come back through
 * the AppHook functions, so many tests run the event loop before they read what the window shows.
 * The song player and the section sequencer live outside the window, so tests ask
 * SmfPlayer_isRunning and gMidiAccessor about them and compare the answers with the window's
 * SectionPlayInfo. Tables of rows rerun one body for section changes, refused starts and queued
 * reports.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QRadioButton>
#include <QSGRendererInterface>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTextEdit>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "app/detail/ChordPaletteWindow.h"
#include "app/device/MidiDevice.h"
#include "app/device/MidiEvent.h"
#include "app/device/SoftSynthHolder.h"
#include "app/playback/AppHookReceiver.h"
#include "app/playback/CMidiAccessor.h"
#include "app/playback/SmfPlayer.h"
#include "app/playback/SongTransport.h"
#include "app/playback/appHooks.h"
#include "app/qml/QmlDialog.h"
#include "app/shell/CalventoSettings.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MidiInterface.h"
#include "app/shell/UsageEventSender.h"
#include "app/shell/appReset.h"
#include "app/shell/coreInterface.h"
#include "app/shell/waitUntil.h"
#include "core/convert/TavirelCore.h"
#include "core/model/cc03Section.h"
#include "engine/acc/appHook.h"
#include "tests/app/shell/MainWindowHarness.h"
#include "tests/app/shell/MainWindowPlayFixture.h"
#include "tests/app/shell/SectionPlayButtons.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/PreviewTestDoubles.h"
#include "tests/support/QtTestHarness.h"
#include "tests/support/StubDialogRoot.h"
#include "tests/support/iSTGProcessor_sine.h"
#include "tests/support/sectionNumbers.h"
#include "ui_mainwindow.h"

namespace {

using playtest::MainWindowPlayTest;

// The fake audio device is not pumped, so the sound is proved by the voice count inside the
// synthesizer's processor, not by rendered samples.
TEST_F(MainWindowPlayTest, PlayStartSoundsTheSongOnTheSynthesizerAndPlayStopEndsIt) {
  selectSynthesizer();
  // dynamicCast gives a null pointer when the processor is of another type, so the assertion has
  // to come before the lambda below dereferences it.
  auto sine = SoftSynthHolder::getInstance()
                  .getSynthDevice()
                  ->getProcessor()
                  .dynamicCast<iSTGProcessor_sine>();
  ASSERT_TRUE(sine);
  // Set by hand with no section running, so the false expected after play_start shows that
  // starting the song clears the section player's flag.
  play().setIsPlaying(true);
  window_->slotForQmlTransportEvent("play_start");
  EXPECT_FALSE(play().isPlaying());
  EXPECT_TRUE(SmfPlayer_isRunning());
  EXPECT_EQ(window_->previewLoadState(), MainWindow::kSongPlayerLoaded);
  // Notes begin some time after the start call returns, so the voice count is polled up to the
  // deadline instead of being read once.
  EXPECT_TRUE(waitUntil([&] { return sine->soundingVoices() > 0; }, kDeadlineMs));

  window_->slotForQmlTransportEvent("play_stop");
  EXPECT_TRUE(waitUntil([] { return !SmfPlayer_isRunning(); }, kDeadlineMs));
}

// The song and the section preview exclude each other: a section request made during the song
// stops the song and then loads the preview, all within the one call.
TEST_F(MainWindowPlayTest, ASectionRequestStopsTheSongFirstThenPreviewsMainB) {
  window_->slotForQmlTransportEvent("play_start");
  ASSERT_TRUE(SmfPlayer_isRunning());
  // Option 1 asks for a loop, which gives kPlayModeLoop and loopMode true; option 0 would choose
  // kPlayModeAuto.
  window_->slotSectionChange(kMainB, 1);
  // Returned only after the song player reported its stop.
  EXPECT_NE(LF_Smf_GetPlayState(), 0);
  EXPECT_FALSE(SmfPlayer_isRunning());
  EXPECT_TRUE(gMidiAccessor.isSequencerRunning());
  EXPECT_TRUE(play().isPlaying());
  EXPECT_TRUE(play().loopMode());
  EXPECT_EQ(window_->playMode(), MainWindow::kPlayModeLoop);
  EXPECT_EQ(window_->currentSection(), kMainB);
  EXPECT_EQ(window_->previewLoadState(), MainWindow::kPreviewLoaded);
  EXPECT_EQ(ui().btnSecPlay->text(), "Stop");
  // The mode box is locked while a section plays and is given back when it stops.
  EXPECT_FALSE(ui().cmbSeqMode->isEnabled());
  // The engine reports the section it plays; the scene and the buttons follow.
  EXPECT_TRUE(testsupport::runEventsUntil([&] { return play().playSectionNo() == kMainB; }));
  EXPECT_TRUE(ui().btnSecPlayMB->isChecked());
  EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
}

// One row of the table: what is playing, what is then requested, and what must hold after the
// request.
struct ChangeCase {
  // GoogleTest appends this to the test's name, so it must be unique among the rows and hold just
  // letters, digits or underscores.
  const char* name;
  int playing;  // the section shown as playing
  // The option the first section was started with: 0 gives the auto mode, 1 the loop mode.
  int startOption;
  int requested;
  int option;
  bool expectPlaying;
  // The mode after the request. It is checked for rows that stop as well, where it stays the mode
  // that was playing.
  u8 expectMode;
};

class SectionChangeTable : public MainWindowPlayTest,
                           public testing::WithParamInterface<ChangeCase> {};

// A request stops playback when both its section and its mode are the ones now playing; a
// difference in either one plays the requested section in the requested mode. With section 0
// looping, a request for (0, 1) stops it, while (0, 0) keeps it playing and turns the mode to
// auto.
TEST_P(SectionChangeTable, StartsOrStopsAsTheModeAndOptionSay) {
  const ChangeCase& c = GetParam();
  startSection(c.playing, c.startOption);
  // The engine's own report of the section would need the event loop to run, so the number is set
  // by hand and the request finds a playing section to compare with.
  play().setPlaySectionNo(c.playing);
  window_->slotSectionChange(c.requested, c.option);
  EXPECT_EQ(play().isPlaying(), c.expectPlaying);
  EXPECT_EQ(gMidiAccessor.isSequencerRunning(), c.expectPlaying);
  EXPECT_EQ(window_->playMode(), c.expectMode);
  if (c.expectPlaying) {
    // The loop flag must come from the new request, not from the option the first section was
    // started with.
    EXPECT_EQ(play().loopMode(), c.option != 0);
    EXPECT_EQ(window_->currentSection(), c.requested);
  } else {
    // A value of -1 means that no section is playing.
    EXPECT_EQ(play().playSectionNo(), -1);
    EXPECT_EQ(ui().btnSecPlay->text(), "Start");
    EXPECT_TRUE(ui().cmbSeqMode->isEnabled());
  }
}

// The four rows that repeat section 0 cover both start options against both requested options; the
// two whose options agree expect a stop. The first row changes section and mode together.
INSTANTIATE_TEST_SUITE_P(Rows, SectionChangeTable,
                         testing::Values(ChangeCase{.name = "OtherSection",
                                                    .playing = 0,
                                                    .startOption = 1,
                                                    .requested = kMainB,
                                                    .option = 0,
                                                    .expectPlaying = true,
                                                    .expectMode = MainWindow::kPlayModeAuto},
                                         ChangeCase{.name = "SameLoopInLoop",
                                                    .playing = 0,
                                                    .startOption = 1,
                                                    .requested = 0,
                                                    .option = 1,
                                                    .expectPlaying = false,
                                                    .expectMode = MainWindow::kPlayModeLoop},
                                         ChangeCase{.name = "SameLoopInSingle",
                                                    .playing = 0,
                                                    .startOption = 0,
                                                    .requested = 0,
                                                    .option = 1,
                                                    .expectPlaying = true,
                                                    .expectMode = MainWindow::kPlayModeLoop},
                                         ChangeCase{.name = "SameSingleInLoop",
                                                    .playing = 0,
                                                    .startOption = 1,
                                                    .requested = 0,
                                                    .option = 0,
                                                    .expectPlaying = true,
                                                    .expectMode = MainWindow::kPlayModeAuto},
                                         ChangeCase{.name = "SameSingleInSingle",
                                                    .playing = 0,
                                                    .startOption = 0,
                                                    .requested = 0,
                                                    .option = 0,
                                                    .expectPlaying = false,
                                                    .expectMode = MainWindow::kPlayModeAuto}),
                         [](const auto& info) { return std::string(info.param.name); });

// At the end of the song there is nowhere further to go, yet the press must still count as a usage
// event.
TEST_F(MainWindowPlayTest, FastForwardAtTheLastBarMovesNothingYetIsLogged) {
  // Without this permission the event would not be expected to reach the local server.
  sender_->setSendingAllowed(true);
  s32 length = 0;
  LF_Smf_GetSongLength(length);
  // The player and the window's controller each hold a position, so both are put at the end before
  // the button is pressed.
  ASSERT_EQ(LF_Smf_SetPlayPosition(length), 0);
  window_->playerController().setCurSeqPlayTime(length);
  window_->slotForQmlTransportEvent("ff");
  EXPECT_EQ(window_->playerController().curSeqPlayTime(), length);
  // This waits for the request to reach the server; the names are then looked up while the event
  // loop runs, since the wanted event may not be the first one sent.
  EXPECT_TRUE(server_.waitForRequests(1, 5000));
  EXPECT_TRUE(
      testsupport::runEventsUntil([&] { return eventNames().contains("smf_player_fast_foward"); }));
}

// External mode disables the play button, but a section request still gets through and picks the
// mode from its option: 0 gives auto, 1 gives loop.
TEST_F(MainWindowPlayTest, InExternalModeASectionButtonChoosesAnInternalModeAndStarts) {
  chooseMode(MainWindow::kPlayModeExternal);
  EXPECT_FALSE(ui().btnSecPlay->isEnabled());
  window_->slotSectionChange(0, 0);
  EXPECT_EQ(window_->playMode(), MainWindow::kPlayModeAuto);
  EXPECT_TRUE(gMidiAccessor.isSequencerRunning());
  // Stopping gives the mode box back before external mode is chosen for the second request.
  window_->toggledBtnSecPlay(false);
  chooseMode(MainWindow::kPlayModeExternal);
  window_->slotSectionChange(0, 1);
  EXPECT_EQ(window_->playMode(), MainWindow::kPlayModeLoop);
  EXPECT_TRUE(gMidiAccessor.isSequencerRunning());
}

// Sections run from 0 to 19, so 20 is the first number refused. Pressing play after that refusal
// must undo itself: the text, the playing flag and the sequencer all end up stopped.
TEST_F(MainWindowPlayTest, ASectionAboveNineteenTurnsTheButtonBackToStart) {
  EXPECT_TRUE(failed(window_->selectPlaySection(20)));
  window_->toggledBtnSecPlay(true);
  EXPECT_EQ(ui().btnSecPlay->text(), "Start");
  EXPECT_FALSE(play().isPlaying());
  EXPECT_FALSE(gMidiAccessor.isSequencerRunning());
}

// The engine's stop notice used to come back inside the wrapper's lock on the UI thread.
TEST_F(MainWindowPlayTest, AStopOnTheUiThreadDuringSectionPlayReturns) {
  // The section must really be playing before the stop, so the test waits for the engine's report
  // of it instead of trusting the start call alone.
  startSection(kMainB, 1);
  ASSERT_TRUE(testsupport::runEventsUntil([&] { return play().playSectionNo() == kMainB; }));
  window_->toggledBtnSecPlay(false);
  EXPECT_FALSE(gMidiAccessor.isSequencerRunning());
  // Notices still queued from the engine are handled here, and the checks below must hold after
  // them too.
  QCoreApplication::processEvents();
  EXPECT_FALSE(play().isPlaying());
  EXPECT_EQ(play().playSectionNo(), -1);
}

// Grabbed on an X display.
class WidgetScreensPlay : public MainWindowPlayTest {};

TEST_F(WidgetScreensPlay, TheSectionButtonsShowThePlayingSectionCyanAndTheReservedYellow) {
  startSection(kMainB, 1);
  // This calls the hook as the engine does when it queues a section: the first argument is the
  // section now playing, the second the one to follow.
  AppHook_ReserveSection(kMainB, kFillAA);
  ASSERT_TRUE(testsupport::runEventsUntil([&] { return play().nextSectionNo() == kFillAA; }));
  for (const NamedSectionButton& entry : sectionPlayButtons(ui())) {
    const QImage image = entry.button->grab().toImage();
    EXPECT_TRUE(testsupport::saveScreenshot(image, QString("play-%1").arg(entry.name)));
    // Hues are degrees on the colour wheel, where 180 is cyan and 60 is yellow. Half the image is
    // enough for a lit button, because its text and frame take up the rest.
    const double cyan = testsupport::shareOfHue(image, 180);
    const double yellow = testsupport::shareOfHue(image, 60);
    SCOPED_TRACE(entry.name);
    if (entry.button == ui().btnSecPlayMB) {
      EXPECT_GT(cyan, 0.5);
    } else if (entry.button == ui().btnSecPlayFAA) {
      EXPECT_GT(yellow, 0.5);
    } else {
      // Buttons that are neither playing nor reserved may show at most a trace of both colours
      // together, less than one pixel in a hundred.
      EXPECT_LT(cyan + yellow, 0.01);
    }
  }
}

// The Easy page marks the playing section with a white border; the whole button blinks, so
// the border is told from the button's own middle rather than by a fixed colour.
TEST_F(WidgetScreensPlay, OnlyThePlayingSectionOfTheEasyPageShowsThePlayingMark) {
  startSection(kMainB, 1);
  AppHook_ReserveSection(kMainB, kFillAA);
  ASSERT_TRUE(testsupport::runEventsUntil([&] { return play().playSectionNo() == kMainB; }));
  // The page is chosen after the section is known to play; the event pass below lets the scene
  // take up both before the picture is taken.
  window_->screenArrangement().setEasyPageNo(3);
  QQuickWidget& view = *window_->quickWidget();
  QCoreApplication::processEvents();
  const QImage grab = view.grabFramebuffer();
  EXPECT_TRUE(testsupport::saveScreenshot(grab, "play-easy"));
  // Counts the buttons really examined, since a loop that skipped them all would otherwise pass
  // without checking anything.
  int shown = 0;
  for (int section = 0; section < 20; ++section) {
    auto* button = qobject_cast<QQuickItem*>(findQuickItemByObjectName(
        view.rootObject(), QStringLiteral("sectionButton%1").arg(section)));
    // A section with no button in the scene, or with a hidden one, has no pixels to judge.
    if (button == nullptr || !button->isVisible()) continue;
    ++shown;
    // The grabbed image is in device pixels while mapToScene answers in logical ones. At a ratio
    // of 2, an x of 1.5 is read at pixel 3.
    const qreal ratio = grab.devicePixelRatio();
    // The point lies 1.5 units in from the left edge at half height, which falls on the border
    // when one is drawn.
    const QColor edge =
        grab.pixelColor((button->mapToScene(QPointF(1.5, button->height() / 2)) * ratio).toPoint());
    const QColor middle = grab.pixelColor(
        (button->mapToScene(QPointF(button->width() / 2, button->height() / 2)) * ratio).toPoint());
    // The three channel differences are added up, giving 0 to 765. A white edge of (255, 255, 255)
    // beside a middle of (200, 230, 255) gives 55 + 25 + 0 = 80, which is over 60 and counts as
    // marked.
    const int difference = std::abs(edge.red() - middle.red()) +
                           std::abs(edge.green() - middle.green()) +
                           std::abs(edge.blue() - middle.blue());
    EXPECT_EQ(difference > 60, section == kMainB) << "section " << section;
  }
  EXPECT_GT(shown, 0);
}

// The engine reports microseconds per beat, and the scene shows 60,000,000 divided by that: 480000
// gives 125, and 333333 gives 180 once the fraction is dropped. A report of 0 has no quotient and
// shows 120.
TEST_F(MainWindowPlayTest, EngineTempoReachesTheSceneInBeatsPerMinute) {
  const struct {
    u32 micros;
    int bpm;
  } cases[] = {{0, 120}, {500000, 120}, {333333, 180}, {480000, 125}};
  // Starting from 1 means the 120 expected in the first row has to come from the hook and cannot
  // be a leftover value.
  play().setTempo(1);
  for (const auto& c : cases) {
    AppHook_SetTempo(c.micros);
    QCoreApplication::processEvents();
    EXPECT_EQ(play().tempo(), c.bpm) << c.micros;
  }
}

// The opacity is a triangle wave two beats long: 0 at the start of an even beat, 1 at the start of
// an odd one. With 480 ticks to a beat, tick 240 is halfway up and 720 halfway down, both 0.5, and
// 960 is back at 0.
TEST_F(MainWindowPlayTest, ThePlayMarkRisesOverEvenBeatsAndFallsOverOddOnes) {
  EXPECT_FLOAT_EQ(MainWindow::styleOpacityOf(240, 480), 0.5F);
  EXPECT_GT(MainWindow::styleOpacityOf(241, 480), 0.5F);
  EXPECT_FLOAT_EQ(MainWindow::styleOpacityOf(720, 480), 0.5F);
  EXPECT_LT(MainWindow::styleOpacityOf(721, 480), 0.5F);
  EXPECT_FLOAT_EQ(MainWindow::styleOpacityOf(960, 480), 0.0F);
  // A beat of no length used to divide by zero on the sequencer thread.
  EXPECT_FLOAT_EQ(MainWindow::styleOpacityOf(240, 0), 0.0F);

  // One 4/4 measure of the third bar as an engine step reports it: the total position, the
  // tick within the beat, the beat's length, the tick within the measure, the measure's length.
  constexpr u32 kBeat = 480;
  // Four beats of 480 make 1920 ticks, so the third bar begins at tick 3840.
  constexpr u32 kMeasure = 4 * kBeat;
  constexpr u32 kMeasureStart = 2 * kMeasure;
  // Ticks 480 and 960 both stand at tick 0 of their beat but expect 1.0 and 0.0, so the tick
  // within the beat is not enough to tell the opacity. Tick 600 is a quarter into the second beat
  // and expects 1 - 0.25 = 0.75.
  const struct {
    u32 tickInMeasure;
    double opacity;
  } steps[] = {{120, 0.25}, {240, 0.5},  {480, 1.0},   {600, 0.75}, {960, 0.0},
               {1200, 0.5}, {1440, 1.0}, {1560, 0.75}, {1800, 0.25}};
  for (const auto& step : steps) {
    AppHook_NotifyPlayPosition(kMeasureStart + step.tickInMeasure, step.tickInMeasure % kBeat,
                               kBeat, step.tickInMeasure, kMeasure);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(play().styleOpacity(), step.opacity) << step.tickInMeasure;
  }

  // The controller counts from the playing section and keeps still without one.
  play().setPlaySectionNo(0);
  // The time is set and then read back, so the comparison at the end does not depend on the getter
  // returning the exact number that was set.
  window_->playerController().setCurStylePlayTime(0);
  const int before = window_->playerController().curStylePlayTime();
  // Beat and measure lengths of 0 must give opacity 0, yet the total position, 15360 ticks, still
  // has to move the controller's style time.
  AppHook_NotifyPlayPosition(1920 * 8, 240, 0, 240, 0);
  QCoreApplication::processEvents();
  EXPECT_DOUBLE_EQ(play().styleOpacity(), 0.0);
  EXPECT_NE(window_->playerController().curStylePlayTime(), before);
}

// The window's answer and the hook the engine asks must agree, the hook giving 1 for on and 0 for
// off.
TEST_F(MainWindowPlayTest, OnlyStyleTracksWithTheirPartOnMaySound) {
  window_->playerController().setStylePartEnabled(9, 0);
  EXPECT_FALSE(window_->isTrackEnabled(9));
  EXPECT_TRUE(window_->isTrackEnabled(10));
  // Track 3 was not switched off here; it is refused because it is not a style track, so the part
  // switch alone does not decide.
  EXPECT_FALSE(window_->isTrackEnabled(3));
  EXPECT_EQ(AppHook_IsPartEnabled(9), 0U);
  EXPECT_EQ(AppHook_IsPartEnabled(10), 1U);
}

// The refusals are checked in the order a caller meets them: no style loaded, then a bad section
// number once a style is there, then success.
TEST_F(MainWindowPlayTest, TheEngineSectionWordAndItsRefusals) {
  EXPECT_EQ(MainWindow::sectionChangeWord(0, MainWindow::kPlayModeLoop), 0x7087FU);
  EXPECT_EQ(MainWindow::sectionChangeWord(8, MainWindow::kPlayModeAuto), 0x5007FU);
  // Both the style image and the loaded flag are emptied, so that section 0, a valid number, can
  // be refused just for want of a style.
  previewStyleImage.clear();
  window_->engineHooks().setStyleLoaded(false);
  // The result is cast to unsigned because failure codes have the top bit set and would compare as
  // negative numbers.
  EXPECT_EQ(static_cast<u32>(window_->changeEngineSection(0)), 0x80000003U);
  ASSERT_EQ(window_->prepareSectionPlay(nullptr), kOk);
  // With the style prepared the code differs from the one above, so a caller can tell a bad
  // section from a missing style.
  EXPECT_EQ(static_cast<u32>(window_->changeEngineSection(20)), 0x80000001U);
  EXPECT_EQ(window_->changeEngineSection(0), kOk);
}

// A reservation counts only while a section plays and only when its playing section is in range; a
// start notice leaves the shown section alone, and a stop notice clears it.
TEST_F(MainWindowPlayTest, ReserveAndStopNoticesThatChangeNothing) {
  play().setIsPlaying(false);
  // Both numbers are valid here, so the playing flag being off is the reason this notice is
  // dropped.
  window_->onSetStyleSectionReserve(kMainB, kFillAA);
  play().setIsPlaying(true);
  // Now the flag is on but section 20 is out of range. The two checks below cover this notice and
  // the earlier one together.
  window_->onSetStyleSectionReserve(20, kFillAA);
  EXPECT_EQ(play().playSectionNo(), -1);
  EXPECT_EQ(play().nextSectionNo(), -1);
  play().setPlaySectionNo(kMainB);
  window_->onStylePlay(1);
  EXPECT_TRUE(play().isPlaying());
  EXPECT_EQ(play().playSectionNo(), kMainB);
  window_->onStylePlay(0);
  EXPECT_FALSE(play().isPlaying());
  EXPECT_EQ(play().playSectionNo(), -1);
}

// In external mode a control change with controller number 3 selects a section by its value; a
// value that stands for no section must leave the current one alone.
TEST_F(MainWindowPlayTest, ExternalSectionControlsSelectNamedSectionsOnly) {
  chooseMode(MainWindow::kPlayModeExternal);
  // The arguments are the status byte, the two data bytes and a time; 0xB0 is a control change on
  // the first channel.
  const MidiEvent none(0xB0, 3, 0x7F, 0);
  ASSERT_EQ(convFromCc03ToSection(0x7F), -1);
  window_->handleExternalMidiInput(&none);
  // A selection queued by mistake would be handled here, before the section is checked.
  QCoreApplication::processEvents();
  EXPECT_EQ(window_->currentSection(), 0);
  const MidiEvent mainB(0xB0, 3, convFromSectionToCc03(kMainB), 0);
  window_->handleExternalMidiInput(&mainB);
  EXPECT_TRUE(testsupport::runEventsUntil([&] { return window_->currentSection() == kMainB; }));
}

// After this system message arrives from outside, the next forwarded note must be preceded by the
// part modes, sent once and not again for later notes.
TEST_F(MainWindowPlayTest, AfterATqSystemOnTheNextForwardedEventFollowsThePartModes) {
  chooseMode(MainWindow::kPlayModeExternal);
  // A system exclusive message, which opens with 0xF0 and closes with 0xF7.
  const std::vector<u8> tqOn{0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
  const MidiEvent tq(tqOn.data(), static_cast<int>(tqOn.size()), 0);
  // The output's filter passes only part modes that differ from what it last sent.
  const u8 normal = 0;
  // Sending 0 to both parts first makes the output's filter remember 0, so the modes 3 and 2
  // expected below count as changes and are let through.
  gMidiAccessor.sendTqParameterChange(0, 0, 0x08, 0x08, 0x07, &normal, 1);
  gMidiAccessor.sendTqParameterChange(0, 0, 0x08, 0x09, 0x07, &normal, 1);
  window_->handleExternalMidiInput(&tq);
  // Everything sent up to here is left out of the comparison, which starts at this index.
  const size_t before = systems_->midi->sent().size();
  // 0xFC is the MIDI stop message. It is forwarded first and must not show up among the bytes
  // sent.
  const MidiEvent stop(0xFC, 0, 0, 0);
  const MidiEvent note(0x90, 60, 100, 0);
  window_->forwardExternalMidiEvent(&stop);
  window_->forwardExternalMidiEvent(&note);
  window_->forwardExternalMidiEvent(&note);
  // Four sends are expected: two part modes and two notes.
  EXPECT_TRUE(systems_->midi->waitForSends(before + 4, std::chrono::milliseconds(kDeadlineMs)));
  std::vector<std::vector<u8>> sent;
  // One copy of the list is taken, and its size and entries are then read from that same copy.
  const auto all = systems_->midi->sent();
  for (size_t n = before; n < all.size(); ++n) sent.push_back(all[n].bytes);
  const std::vector<std::vector<u8>> expected{
      {0xF0, 0x43, 0x10, 0x4C, 0x08, 0x08, 0x07, 0x03, 0xF7},
      {0xF0, 0x43, 0x10, 0x4C, 0x08, 0x09, 0x07, 0x02, 0xF7},
      {0x90, 60, 100},
      {0x90, 60, 100}};
  EXPECT_EQ(sent, expected);
}

// The song, the engine driven by keyboard input on a thread of its own, and then the section
// preview, all at once: what the ThreadSanitizer stage runs to see the shared state guarded.
TEST_F(MainWindowPlayTest, SongPreviewAndKeyboardInputRunTogether) {
  window_->slotForQmlTransportEvent("play_start");
  ASSERT_TRUE(SmfPlayer_isRunning());
  chooseMode(MainWindow::kPlayModeExternal);
  // Sends 200 pairs of note-on and note-off over the pitches 48 to 59, so no key stays held. With
  // the flag set, one section change falls in the middle, after the pair for n = 100.
  const auto playKeys = [this](bool withSectionChange) {
    for (int n = 0; n < 200; ++n) {
      const MidiEvent on(0x90, static_cast<uint8_t>(48 + n % 12), 100, 0);
      const MidiEvent off(0x80, static_cast<uint8_t>(48 + n % 12), 0, 0);
      window_->handleExternalMidiInput(&on);
      window_->handleExternalMidiInput(&off);
      if (withSectionChange && n == 100) {
        const MidiEvent mainB(0xB0, 3, convFromSectionToCc03(kMainB), 0);
        window_->handleExternalMidiInput(&mainB);
      }
    }
  };
  // Written by the input thread and read by the UI thread while both run, hence atomic.
  std::atomic<bool> done{false};
  std::thread input([&] {
    playKeys(true);
    done = true;
  });
  // The section change reaches the window through the event loop, so this thread has to keep
  // handling events while the other plays. A failure here must not leave the test early:
  // destroying a thread that has not been joined ends the program.
  EXPECT_TRUE(testsupport::runEventsUntil(
      [&] { return done.load() && window_->currentSection() == kMainB; }));
  input.join();

  chooseMode(MainWindow::kPlayModeLoop);
  // The engine's stop notice of leaving "External" arrives before the user's next click.
  QCoreApplication::processEvents();
  // Starting a section also ends the song that has been playing since the top of the test.
  startSection(0, 1);
  EXPECT_FALSE(SmfPlayer_isRunning());
  // The first thread has been joined, so the flag can be used again for the second one.
  done = false;
  // The same keys now arrive in loop mode, where section 0 must go on playing in spite of them.
  std::thread ignored([&] {
    playKeys(false);
    done = true;
  });
  EXPECT_TRUE(
      testsupport::runEventsUntil([&] { return done.load() && play().playSectionNo() == 0; }));
  ignored.join();
  window_->toggledBtnSecPlay(false);
  EXPECT_FALSE(gMidiAccessor.isSequencerRunning());
}

// A key as the window receives it from the scene's focus road.
void pressKey(MainWindow& window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // sendEvent delivers before it returns and does not take ownership, so the event can live on the
  // stack.
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QCoreApplication::sendEvent(&window, &press);
}
// The release carries no modifiers, which also clears those the application remembers from the
// press.
void releaseKey(MainWindow& window, int key) {
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &release);
}

// The style sheets are compared as whole strings, so the tab between the two declarations matters.
constexpr const char* kOnStyle = "background-color: cyan;\tcolor: black;";
constexpr const char* kSoloStyle = "background-color: yellow;\tcolor: black;";
constexpr const char* kMutedStyle = "background-color: lightgray;\tcolor: gray;";

// Shift+click adds a channel to the solo group or takes it out, and Control+click sets the whole
// group; the button's state, its colour and the player's switch must change together.
TEST_F(MainWindowPlayTest, ChannelSoloAndAllGesturesPaintTheButtons) {
  QRadioButton* channels[] = {ui().rdoMute01, ui().rdoMute02, ui().rdoMute03,
                              ui().rdoMute04, ui().rdoMute05, ui().rdoMute06};
  // Shift+click on channel 3: it alone plays, in the solo colour.
  pressKey(*window_, Qt::Key_Shift);
  channels[2]->click();
  EXPECT_TRUE(channels[2]->isChecked());
  EXPECT_EQ(channels[2]->styleSheet(), kSoloStyle);
  EXPECT_FALSE(channels[0]->isChecked());
  EXPECT_EQ(channels[0]->styleSheet(), kMutedStyle);
  // The switches count from 0, so index 0 is channel 1, which the solo has silenced.
  EXPECT_FALSE(window_->playerSwitches().songChannelEnabled[0]);
  // Shift+click on channel 5 joins it; on channel 3 again every channel comes back.
  channels[4]->click();
  EXPECT_TRUE(channels[4]->isChecked());
  EXPECT_EQ(channels[4]->styleSheet(), kSoloStyle);
  channels[2]->click();
  for (QRadioButton* button : channels) {
    EXPECT_TRUE(button->isChecked());
    EXPECT_EQ(button->styleSheet(), kOnStyle);
  }
  // Shift must be let go before Control is pressed, or the next click would carry the wrong
  // gesture.
  releaseKey(*window_, Qt::Key_Shift);
  // Control+click sets the whole group to the clicked button's new state.
  pressKey(*window_, Qt::Key_Control);
  // Channel 2 is on at this point, so the click turns it off and the group follows it.
  channels[1]->click();
  releaseKey(*window_, Qt::Key_Control);
  for (QRadioButton* button : channels) EXPECT_FALSE(button->isChecked());
  // Index 15 is the sixteenth channel, beyond the six buttons held here, which shows that the
  // gesture reaches further than the array.
  EXPECT_FALSE(window_->playerSwitches().songChannelEnabled[15]);
}

// Part 10 is the bass and part 9 the main drum. A solo set through the controller must paint the
// widget buttons, and a click on such a button must act on that same solo.
TEST_F(MainWindowPlayTest, ScenePartButtonsAndWidgetPartButtonsShareOneSolo) {
  QPushButton* bass = ui().btnSecPlayEnableBass;
  QPushButton* mainDrum = ui().btnSecPlayEnableMainDrum;
  window_->playerController().setStylePartSolo(10, 1);
  EXPECT_TRUE(bass->isChecked());
  EXPECT_EQ(bass->styleSheet(), kSoloStyle);
  EXPECT_FALSE(mainDrum->isChecked());
  EXPECT_FALSE(window_->isTrackEnabled(9));
  EXPECT_TRUE(window_->isTrackEnabled(10));
  // A plain click that mutes the last soloed part ends the solo; that part stays muted.
  bass->click();
  EXPECT_FALSE(bass->isChecked());
  EXPECT_TRUE(mainDrum->isChecked());
  EXPECT_EQ(mainDrum->styleSheet(), kOnStyle);
  EXPECT_FALSE(window_->isTrackEnabled(10));
  EXPECT_TRUE(window_->isTrackEnabled(9));
}

// Choosing external mode prepares the style and clears the rebuild flag by itself. A tempo reset
// sets the flag again, and the next real change of mode clears it.
TEST_F(MainWindowPlayTest, ExternalStartsTheEngineAndLoopRebuildsOnceOnly) {
  chooseMode(MainWindow::kPlayModeExternal);
  EXPECT_FALSE(ui().btnSecPlay->isEnabled());
  EXPECT_TRUE(window_->engineHooks().hasStyleData());
  EXPECT_FALSE(window_->needsPreviewRebuild());
  window_->releasedRadioResetTempo();
  ASSERT_TRUE(window_->needsPreviewRebuild());
  chooseMode(MainWindow::kPlayModeLoop);
  EXPECT_TRUE(ui().btnSecPlay->isEnabled());
  EXPECT_FALSE(window_->needsPreviewRebuild());
  // Leaving external mode rebuilds the preview but leaves the sequencer stopped until the user
  // starts a section.
  EXPECT_FALSE(gMidiAccessor.isSequencerRunning());
  window_->releasedRadioResetTempo();
  // The mode is already loop, so calling the handler again is no change of mode and the flag stays
  // set.
  window_->currentIndexChangedCmbSeqMode(MainWindow::kPlayModeLoop);
  EXPECT_TRUE(window_->needsPreviewRebuild());
}

// The section-by-track dialog edits records the player threads read: it opens only after
// both have stopped.
TEST_F(MainWindowPlayTest, TheSectionByTrackDialogOpensOnlyOnceBothPlayersStopped) {
  // Gets one entry per opening, so the comparison with two true values also proves that the dialog
  // opened exactly twice.
  std::vector<bool> quietWhenOpened;
  // The runner stands in for showing the dialog: it notes whether both players are quiet at that
  // moment and answers as if the user had cancelled.
  window_->setWidgetDialogRunner([&](QDialog&) {
    quietWhenOpened.push_back(!gMidiAccessor.isSequencerRunning() && !SmfPlayer_isRunning());
    return static_cast<int>(QDialog::Rejected);
  });
  startSection(kMainB, 1);
  // The first opening interrupts a section, the second interrupts the song.
  window_->onDoubleClicked_TblSec(0, 0);
  window_->slotForQmlTransportEvent("play_start");
  ASSERT_TRUE(SmfPlayer_isRunning());
  window_->onDoubleClicked_TblSec(0, 0);
  EXPECT_EQ(quietWhenOpened, (std::vector<bool>{true, true}));
  EXPECT_EQ(window_->previewLoadState(), MainWindow::kSongPlayerLoaded);
}

TEST_F(MainWindowPlayTest, ACancelledOpenDialogStillStopsPlayback) {
  window_->slotForQmlTransportEvent("play_start");
  ASSERT_TRUE(SmfPlayer_isRunning());
  // The answerer must exist before the dialog opens, because opening a modal dialog holds up this
  // thread until it is closed.
  testsupport::ModalAnswerer cancel([](QWidget* modal) { modal->close(); });
  window_->onActionOpenSMF();
  EXPECT_EQ(cancel.answered(), 1);
  EXPECT_FALSE(SmfPlayer_isRunning());
  EXPECT_TRUE(messages().isEmpty());
}

// An empty file field gives a message and no analysis. A finished analysis makes the preview out
// of date, and the next section selection builds it again.
TEST_F(MainWindowPlayTest, AnalysingWithoutAFileSaysSoAndAnAnalysisRebuildsThePreview) {
  ui().file1Info->clear();
  window_->releasedBtnAnalyze();
  EXPECT_EQ(messages(), QStringList{"no file is specified!"});

  ui().file1Info->setPlainText(kRealSongPath);
  // Playing a section once builds the preview, so the flag is known to be clear before the
  // analysis sets it.
  startSection(0, 1);
  window_->toggledBtnSecPlay(false);
  ASSERT_FALSE(window_->needsPreviewRebuild());
  window_->releasedBtnAnalyze();
  EXPECT_TRUE(window_->needsPreviewRebuild());
  ASSERT_FALSE(failed(window_->selectPlaySection(0)));
  EXPECT_FALSE(window_->needsPreviewRebuild());
}

// Space starts and stops the song, but does nothing while a panel is open or when no song is
// loaded.
TEST_F(MainWindowPlayTest, SpaceWaitsForASongAndAClosedPanel) {
  // Status 1 stands for an open panel and 0 for none.
  window_->screenArrangement().setUiStatus(1);
  pressKey(*window_, Qt::Key_Space);
  EXPECT_FALSE(SmfPlayer_isRunning());
  window_->screenArrangement().setUiStatus(0);
  pressKey(*window_, Qt::Key_Space);
  EXPECT_TRUE(SmfPlayer_isRunning());
  EXPECT_TRUE(window_->playerController().transportInfo()->isPlaying());
  pressKey(*window_, Qt::Key_Space);
  EXPECT_TRUE(waitUntil([] { return !SmfPlayer_isRunning(); }, kDeadlineMs));

  // Cleared last because the presses above need the song; the fixture's loader opens it again when
  // the core holds no buffer.
  gTavirelCore.clear();
  pressKey(*window_, Qt::Key_Space);
  EXPECT_FALSE(SmfPlayer_isRunning());
}

// Shift+Space must leave the window as the stop button does: no section shown and the mode box
// given back.
TEST_F(MainWindowPlayTest, ShiftSpaceStopsASectionAndGivesBackThePlayMode) {
  startSection(kMainB, 1);
  ASSERT_FALSE(ui().cmbSeqMode->isEnabled());
  // Set without waiting for the engine's report, so the -1 checked below is a real change.
  play().setPlaySectionNo(kMainB);
  pressKey(*window_, Qt::Key_Space, Qt::ShiftModifier);
  // The application keeps the last key's modifiers: left held, they would turn a later case's
  // plain click into a Shift click.
  releaseKey(*window_, Qt::Key_Space);
  EXPECT_FALSE(gMidiAccessor.isSequencerRunning());
  EXPECT_FALSE(play().isPlaying());
  EXPECT_EQ(play().playSectionNo(), -1);
  EXPECT_TRUE(ui().cmbSeqMode->isEnabled());
}

// Every road to play, refused because no sound could leave: one message says which output is
// missing and where, and every player's button shows stopped again.
enum class PlayRoad { kPlayButton, kSpace, kSectionButton };
// The first value takes away the MIDI output. The other three keep the synthesizer selected but
// leave it without a working audio output, and they share one message.
enum class MissingOutput { kMidiOutput, kAudioNeverStarted, kAudioStopped, kSynthReplaced };

struct RefusalCase {
  const char* name;
  PlayRoad road;
  MissingOutput output;
};

// Takes one output away, then tries to play by one road. The order matters: the fixture has
// already chosen a working port, which would let the road succeed.
class PlayRefusalTable : public MainWindowPlayTest,
                         public testing::WithParamInterface<RefusalCase> {
 protected:
  void takeAwayOutput(MissingOutput output) {
    SoftSynthHolder& holder = SoftSynthHolder::getInstance();
    switch (output) {
      case MissingOutput::kMidiOutput:
        // An index of -1 leaves no output device chosen.
        LF_Midi_SetOutDevice(-1);
        break;
      case MissingOutput::kAudioNeverStarted:
        // The synthesizer is loaded and selected as the last output, but its audio is not started.
        ASSERT_TRUE(holder.loadSoftSynthWaveData(QByteArray("wave")));
        ASSERT_EQ(LF_Midi_SetOutDevice(LF_Midi_GetDeviceCount(1) - 1), 0);
        break;
      case MissingOutput::kAudioStopped:
        selectSynthesizer();
        // The synthesizer stays the chosen device, while the audio that would carry its sound has
        // ended.
        holder.stopSoftSynthAudio();
        break;
      case MissingOutput::kSynthReplaced:
        // The running audio output still plays the synthesizer the new one replaced.
        selectSynthesizer();
        ASSERT_TRUE(holder.loadSoftSynthWaveData(QByteArray("wave")));
        ASSERT_EQ(LF_Midi_SetOutDevice(LF_Midi_GetDeviceCount(1) - 1), 0);
        break;
    }
  }
  // Each road starts differently, but all three must run into the same check for a missing output.
  void takeRoad(PlayRoad road) {
    switch (road) {
      case PlayRoad::kPlayButton:
        // The scene's button turns itself before it asks.
        window_->playerController().transportInfo()->setIsPlaying(true);
        window_->slotForQmlTransportEvent("play_start");
        break;
      case PlayRoad::kSpace:
        pressKey(*window_, Qt::Key_Space);
        break;
      case PlayRoad::kSectionButton:
        window_->slotSectionChange(kMainB, 0);
        break;
    }
  }
};

TEST_P(PlayRefusalTable, SaysWhichOutputIsMissingAndShowsBothPlayersStopped) {
  const RefusalCase& c = GetParam();
  takeAwayOutput(c.output);
  takeRoad(c.road);
  const bool midi = c.output == MissingOutput::kMidiOutput;
  // Exactly one message may appear. The assertion also guards the two reads of the first alert
  // below.
  ASSERT_EQ(stub_.alerts().size(), 1U) << messages().join("|").toStdString();
  EXPECT_EQ(stub_.alerts()[0].title, midi ? "MIDI Device" : "Audio Device");
  EXPECT_EQ(stub_.alerts()[0].message,
            midi ? "\"MIDI Output Device\" has not been set."
                 : "\"Audio Output Device\" has not been set.\nChoose it under \"MIDI\" in the "
                   "side menu.");
  EXPECT_FALSE(SmfPlayer_isRunning());
  // On the play button's road this flag was already lit before the request, so the refusal has to
  // put it out again.
  EXPECT_FALSE(window_->playerController().transportInfo()->isPlaying());
  EXPECT_FALSE(gMidiAccessor.isSequencerRunning());
  EXPECT_FALSE(play().isPlaying());
  EXPECT_EQ(play().playSectionNo(), -1);
}

// The three roads are crossed with a missing MIDI output and with audio that was not started,
// which makes six rows. The stopped audio and the replaced synthesizer are tried by one road each.
INSTANTIATE_TEST_SUITE_P(
    Rows, PlayRefusalTable,
    testing::Values(
        RefusalCase{"ButtonWithoutMidiOutput", PlayRoad::kPlayButton, MissingOutput::kMidiOutput},
        RefusalCase{"SpaceWithoutMidiOutput", PlayRoad::kSpace, MissingOutput::kMidiOutput},
        RefusalCase{"SectionWithoutMidiOutput", PlayRoad::kSectionButton,
                    MissingOutput::kMidiOutput},
        RefusalCase{"ButtonWithoutAudio", PlayRoad::kPlayButton, MissingOutput::kAudioNeverStarted},
        RefusalCase{"SpaceWithoutAudio", PlayRoad::kSpace, MissingOutput::kAudioNeverStarted},
        RefusalCase{"SectionWithoutAudio", PlayRoad::kSectionButton,
                    MissingOutput::kAudioNeverStarted},
        RefusalCase{"SpaceAfterAudioStopped", PlayRoad::kSpace, MissingOutput::kAudioStopped},
        RefusalCase{"SectionAfterSynthReplaced", PlayRoad::kSectionButton,
                    MissingOutput::kSynthReplaced}),
    [](const auto& info) { return std::string(info.param.name); });

// Stopping through this slot marks the loaded preview as stale, so the next start must load it
// again and not go on with what was there.
TEST_F(MainWindowPlayTest, AfterTheDeviceWindowsStopTheNextSectionPlayReloadsThePreview) {
  startSection(0, 1);
  ASSERT_EQ(window_->previewLoadState(), MainWindow::kPreviewLoaded);
  window_->slotStopPlayers();
  EXPECT_FALSE(gMidiAccessor.isSequencerRunning());
  EXPECT_EQ(window_->previewLoadState(), MainWindow::kPreviewStale);
  startSection(0, 1);
  EXPECT_EQ(window_->previewLoadState(), MainWindow::kPreviewLoaded);
}

// Closing a window that plays a section must send its exit event, stop the sequencer and
// unregister the hook receiver before the window is gone.
TEST_F(MainWindowPlayTest, ClosingDuringSectionPlayStopsThePreviewAndTheHooksLetGo) {
  sender_->setSendingAllowed(true);
  startSection(kMainB, 1);
  // With a song loaded the window asks about saving first.
  stub_.setAnswer("Don't Save");
  window_->close();
  EXPECT_TRUE(testsupport::runEventsUntil([&] { return eventNames().contains("app_exit"); }));
  // Destroyed here and not in TearDown, so that the checks below run after the window's end;
  // resetting the emptied pointer again in TearDown does nothing.
  window_.reset();
  EXPECT_FALSE(gMidiAccessor.isSequencerRunning());
  // With no receiver registered, the two hook calls below have no window to report to and must
  // simply return.
  EXPECT_EQ(appHookReceiver(), nullptr);
  // Late engine reports reach nobody.
  AppHook_SetTempo(500000);
  AppHook_ReserveSection(kMainB, kFillAA);
  QCoreApplication::processEvents();
}

// Destroying the window while the song runs must end the player too, and leave the global pointer
// null and not dangling.
TEST_F(MainWindowPlayTest, ClosingDuringTheSongEndsThePlayerBeforeItGoes) {
  window_->slotForQmlTransportEvent("play_start");
  ASSERT_TRUE(SmfPlayer_isRunning());
  window_.reset();
  EXPECT_EQ(g_smfPlayer, nullptr);
}

// A move of the song while its player's reports and its end are still queued for the window.
struct QueuedReport {
  const char* name;
  // The song plays out its last bar before the click, else a range is dragged while it plays.
  bool songEnds;
};

// GoogleTest finds this overload by its argument type and prints the row's name with it; otherwise
// it would print the struct's raw bytes.
void PrintTo(const QueuedReport& row, std::ostream* out) {
  *out << row.name;
}

class MainWindowQueuedReportTest : public MainWindowPlayTest,
                                   public testing::WithParamInterface<QueuedReport> {};

// The player's reports and its end reach the window queued. One posted just before a click or a
// drag in the piano roll was handled after it: the header, the cursor and the page went back for
// a moment to where the song had stood, or after the song's end to the end for good.
TEST_P(MainWindowQueuedReportTest, AReportQueuedBeforeAMoveLeavesTheSongWhereItWasMoved) {
  const QueuedReport& row = GetParam();
  const std::vector<u64>& bars = gTavirelCore.getInfoSmf().master.barLine;
  const u64 length = gTavirelCore.getSongLength();
  // Searches from the back for the last bar line before the song's end, because a line may also
  // stand at the end itself. Starting there, the song plays out quickly.
  const auto lastBar =
      std::find_if(bars.rbegin(), bars.rend(), [&](u64 line) { return line < length; });
  ASSERT_GT(bars.size(), 171u);
  ASSERT_NE(lastBar, bars.rend());
  const int from = static_cast<int>(row.songEnds ? *lastBar : bars[168]);
  const int begin = static_cast<int>(bars[169]);
  const int end = static_cast<int>(row.songEnds ? bars[169] : bars[170]);
  ASSERT_NE(g_smfPlayer, nullptr);
  // Declared before the guard, so it is destroyed after it: the guard stops the player and takes
  // the clock away while the clock still exists.
  testsupport::CountingHostClock clock;
  g_smfPlayer->setClock(&clock);
  const auto letGoOfTheClock = qScopeGuard([] {
    LF_Smf_Stop();
    if (g_smfPlayer != nullptr) g_smfPlayer->setClock(nullptr);
  });
  PlayerController& controller = window_->playerController();
  // Equal start and end values set a position without a range.
  controller.setSequencePlayArea(from, from);
  // Lit as by the scene's play button: the end's stop, once handled, puts it out.
  controller.transportInfo()->setIsPlaying(true);
  window_->slotForQmlTransportEvent("play_start");
  ASSERT_TRUE(SmfPlayer_isRunning());
  // The producer reports as it starts, before its first wait. No event is handled until the
  // move, so that report, and the end, are still queued then.
  ASSERT_TRUE(waitUntil([&] { return clock.waitsOf(g_smfPlayer) > 0; }, kDeadlineMs));
  // In this row the player has also finished, so its end waits in the queue behind its reports.
  if (row.songEnds) {
    ASSERT_TRUE(waitUntil([] { return !SmfPlayer_isRunning(); }, kDeadlineMs));
  }

  // Collects the times shown from the move onwards; the connection is made after the start and
  // just before the move.
  std::vector<int> shown;
  // Destroyed before the list it guards, which cuts the connection so that later changes do not
  // write to a list that is gone.
  QObject context;
  QObject::connect(&controller, &PlayerController::curSeqPlayTimeChanged, &context,
                   [&] { shown.push_back(controller.curSeqPlayTime()); });
  controller.setSequencePlayArea(begin, end);
  // The wait ends when the queue has surely been worked through: the play light goes out once the
  // queued end is handled, or the time passes the new start because the player reports from there.
  EXPECT_TRUE(testsupport::runEventsUntil([&] {
    return row.songEnds ? !controller.transportInfo()->isPlaying()
                        : controller.curSeqPlayTime() > begin;
  }));
  // The check below would pass on an empty list, so at least one time must have been shown.
  ASSERT_FALSE(shown.empty());
  // A stale report would show the old place, before the range in the drag row and after it in the
  // click row. In the click row both bounds are equal, so just one value is allowed.
  EXPECT_THAT(shown, testing::Each(testing::AllOf(testing::Ge(begin), testing::Le(end))));
}

INSTANTIATE_TEST_SUITE_P(
    MainWindowPlay, MainWindowQueuedReportTest,
    testing::Values(QueuedReport{.name = "DragWhilePlaying", .songEnds = false},
                    QueuedReport{.name = "ClickAfterTheEnd", .songEnds = true}),
    [](const auto& info) { return std::string(info.param.name); });

// The palette opens and closes with section play while the preference is on; with it off, a start
// leaves the palette closed.
TEST_F(MainWindowPlayTest, TheChordPaletteFollowsSectionPlayOnlyWhenPreferred) {
  ChordPaletteWindow* palette = window_->chordPaletteWindow();
  ASSERT_NE(palette, nullptr);
  // The first half relies on the preference being on from the start.
  ASSERT_TRUE(window_->appPreference().openChordPalleteAutomatically());
  startSection(kMainB, 1);
  EXPECT_TRUE(palette->isOpen());
  window_->toggledBtnSecPlay(false);
  EXPECT_FALSE(palette->isOpen());

  // Changed while the palette is closed, so a palette found open after the next start could come
  // only from that start.
  window_->appPreference().setOpenChordPalleteAutomatically(false);
  startSection(kMainB, 1);
  EXPECT_FALSE(palette->isOpen());
}

// With no song loaded there is nothing to save, so the window closes without asking.
TEST_F(MainWindowPlayTest, ClosingWithoutASongClosesAtOnce) {
  gTavirelCore.clear();
  window_->show();
  // close returns false when the window refuses to close, so true shows that nothing held it back.
  EXPECT_TRUE(window_->close());
  EXPECT_TRUE(stub_.alerts().empty());
}

}  // namespace
