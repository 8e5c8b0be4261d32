/*
 * Tests the section and track dialog at two levels. SecTrkDialog drives it over hand-built
 * records: edits go straight into the caller's sections, section number and settings, so the tests
 * compare those objects with the boxes, while the fixture captures questions and signals.
 * SecTrkOpener and the screenshot helper use an analysed real song; the opener hands the dialog
 * working copies and commits them after OK, so Cancel leaves the project text unchanged. The
 * song's core is shared between tests, which is why the opener restores it before and after each
 * of its own.
 */
#include "app/widgets/dialogs/dlgConfigSecTrk.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QImage>
#include <QKeyEvent>
#include <QPushButton>
#include <QSpinBox>

#include <memory>
#include <string>
#include <vector>

#include "app/widgets/dialogs/dlgChordInfo.h"
#include "tests/support/AnalysedRealSong.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtTestHarness.h"
#include "tests/support/RecordingMessageDialog.h"
#include "tests/support/projectText.h"

namespace {

// One 4/4 bar is 1920 ticks at 480 per quarter note. A 3/4 bar is 1440 and is written out where it
// is needed.
constexpr u64 kBar = 480 * 4;

// Keeps the texts in index order, so a comparison checks the order of the choices as well as their
// presence.
std::vector<std::string> items(const QComboBox* box) {
  std::vector<std::string> texts;
  for (int index = 0; index < box->count(); ++index) {
    texts.push_back(box->itemText(index).toStdString());
  }
  return texts;
}

// Twenty sections of sixteen tracks over a 4/4 song of 32 bars at 480, as the opener hands
// them over; section 0 spans bars 3 to 7.
class SecTrkDialog : public ::testing::Test {
 protected:
  // Runs before the first fixture is constructed, so the Qt application exists by the time a test
  // creates a widget.
  static void SetUpTestSuite() { testsupport::ensureQtApplication(); }

  SecTrkDialog() {
    master.division = 480;
    master.ts = {tTS{.time = 0, .numerator = 4, .denominator = 4}};
    master.songLength = 32 * kBar;
    sections.resize(dlgConfigSecTrk::kSections);
    for (CSecInfo& s : sections) s.trkInfo.resize(dlgConfigSecTrk::kTracks);
    // The end is exclusive: 7 * kBar is the first tick of bar 8, which the dialog shows as 8/1/0.
    sections[0].timeS = 2 * kBar;
    sections[0].timeE = 7 * kBar;
    sections[0].trkInfo[3].asgn.part = 10;
    sections[0].trkInfo[5].asgn.part = 11;
  }

  // Prepare the records before calling this: the constructor fills the boxes from them and may
  // already replace a conversion. The fixture's members are passed by reference or pointer, so
  // edits show up in them at once, and the dialog must be gone before the fixture is.
  std::unique_ptr<dlgConfigSecTrk> open() {
    auto dialog = std::make_unique<dlgConfigSecTrk>(core, master, sys, section, track, sections,
                                                    nullptr, &sequenceMode, chordRoot, chordType);
    QObject::connect(dialog.get(), &dlgConfigSecTrk::signalStopAudition,
                     [this] { emitted.push_back("stop"); });
    QObject::connect(dialog.get(), &dlgConfigSecTrk::signalPrepareAudition,
                     [this](const std::vector<CSecInfo>* copies) {
                       emitted.push_back("prepare");
                       // Copied while the signal runs, so later edits to sections do not alter
                       // what the test compares.
                       auditioned = *copies;
                     });
    return dialog;
  }

  // Counts tracks from 0, while the dialog shows them from 1: trk(3) is the track a question calls
  // ch4.
  CTrkInfo& trk(int number) { return sections[0].trkInfo[number]; }

  TavirelCore core;
  tMasterInfo master;
  // The facade reads its own settings (the chord-table list): the dialog edits those.
  tConfigSys& sys = core.getConfig().sys;
  int section = 0;
  u8 track = 0;
  std::vector<CSecInfo> sections;
  u8 sequenceMode = 0;
  u8 chordRoot = 1;
  u8 chordType = 10;
  // Takes the questions the dialog asks, so a test can check their wording and count as well as
  // choose the reply.
  testsupport::RecordingMessageDialog messages;
  std::vector<std::string> emitted;
  std::vector<CSecInfo> auditioned;
};

// Records the dialog could not read in full: it opens nothing and writes nothing.
TEST_F(SecTrkDialog, UnusableRecordsAreRejectedUntouched) {
  trk(0).asgn.prmMain.conv = 9;  // not offered for the default table: would be replaced
  // Each row breaks one limit and keeps the others valid, so a failure points at that limit.
  const struct {
    const char* name;
    size_t sections;
    size_t tracksOfLast;
    u8 track;
    int section;
  } cases[] = {
      {.name = "nineteen sections", .sections = 19, .tracksOfLast = 16, .track = 0, .section = 0},
      {.name = "a section of fifteen tracks",
       .sections = 20,
       .tracksOfLast = 15,
       .track = 0,
       .section = 0},
      {.name = "track 16", .sections = 20, .tracksOfLast = 16, .track = 16, .section = 0},
      {.name = "section 20", .sections = 20, .tracksOfLast = 16, .track = 0, .section = 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each row, since the resizes would otherwise shorten the fixture's records
    // for the rows after it. With 20 sections and 16 tracks both resizes change nothing.
    std::vector<CSecInfo> records = sections;
    records.resize(c.sections);
    records.back().trkInfo.resize(c.tracksOfLast);
    // The dialog takes the section as a variable it can write to, so the check after exec() shows
    // that a rejected dialog leaves it alone.
    int chosen = c.section;
    dlgConfigSecTrk dialog(core, master, sys, chosen, c.track, records, nullptr, &sequenceMode,
                           chordRoot, chordType);
    // Nothing here presses a button, so exec() has to return by itself for unusable records;
    // otherwise the test would wait for input.
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(records[0].trkInfo[0].asgn.prmMain.conv, 9);
    EXPECT_EQ(chosen, c.section);
  }
}

// What setupUi alone leaves: the unusable dialog stops right after it.
TEST_F(SecTrkDialog, FormStartsEmptyWithItsControlsDisabled) {
  track = 16;
  auto dialog = open();
  EXPECT_EQ(dialog->windowTitle(), "setting and information of section and track");
  EXPECT_EQ(dialog->size(), QSize(691, 700));
  for (QComboBox* box : dialog->findChildren<QComboBox*>()) {
    EXPECT_EQ(box->count(), 0) << box->objectName().toStdString();
  }
  // The list mixes combo boxes and line edits, so it holds pointers to QWidget, the base that has
  // isEnabled().
  for (QWidget* off : std::initializer_list<QWidget*>{
           dialog->cmbHiKeyHi, dialog->cmbLoLimHi, dialog->cmbHiLimHi, dialog->cmbCtabLo,
           dialog->cmbKeySigSmf, dialog->cmbKeySigEst, dialog->editStart, dialog->editEnd,
           dialog->editBars, dialog->editMeter}) {
    EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
  }
  EXPECT_FALSE(dialog->btnPlay->isChecked());
  EXPECT_TRUE(dialog->btnPlay->isCheckable());
  EXPECT_FALSE(dialog->btnShowAll->isChecked());
  EXPECT_EQ(dialog->spinAdjustMain->minimum(), -64);
  EXPECT_EQ(dialog->spinAdjustLo->maximum(), 64);
  EXPECT_EQ(dialog->labelParC2->text(), "Chord 2");
  EXPECT_EQ(dialog->chkKeySigAffect->text(), "Auto affect to parameters");
}

TEST_F(SecTrkDialog, OpensOnTheSectionAndTrackInTheSimpleView) {
  section = 0;
  track = 5;
  auto dialog = open();
  EXPECT_EQ(dialog->cmbSec->currentText(), "Main A");
  EXPECT_EQ(dialog->cmbSec->count(), 20);
  EXPECT_EQ(dialog->cmbSec->itemText(19), "Fill In DC");
  EXPECT_EQ(dialog->cmbTrk->currentText(), "6");
  EXPECT_EQ(dialog->cmbPart->currentText(), "C1");
  // Octaves count from -2: 60 / 12 = 5 gives C3, and 127 is 10 octaves plus 7 semitones, which
  // gives G8.
  EXPECT_EQ(dialog->cmbSplit->itemText(60), "60 (C3)");
  EXPECT_EQ(dialog->cmbHiLimMain->itemText(127), "127 (G8)");
  EXPECT_EQ(dialog->cmbHiKeyLo->itemText(11), "11 (B)");
  // The panel boxes work the other way round from cmbPart: they look for the track that plays
  // their part and show its number. Bass is part 10 on trk(3) and reads 4; Pad has no track and
  // reads "-".
  EXPECT_EQ(dialog->cmbPartBass->currentText(), "4");
  EXPECT_EQ(dialog->cmbPartC1->currentText(), "6");
  EXPECT_EQ(dialog->cmbPartPad->currentText(), "-");
  EXPECT_EQ(dialog->editStart->text(), "3/1/0");
  EXPECT_EQ(dialog->editEnd->text(), "8/1/0");
  // The area runs from 3840 to 13440, and 9600 / 1920 gives 5 bars.
  EXPECT_EQ(dialog->editBars->text(), "5");
  EXPECT_EQ(dialog->editMeter->text(), "4 / 4");
  EXPECT_EQ(dialog->cmbAtri->font().pixelSize(), 11);
  EXPECT_EQ(dialog->grpHiZone->font().pixelSize(), 11);
  EXPECT_NE(dialog->cmbHiKeyHi->font().pixelSize(), 11);
  EXPECT_EQ(dialog->cmbAtri->focusPolicy(), Qt::WheelFocus);
  EXPECT_EQ(dialog->btnPlay->focusPolicy(), Qt::StrongFocus);
  // Simple view: the full view's controls hidden, the key box of the section shown.
  EXPECT_TRUE(dialog->cmbKeySigSec->isVisibleTo(dialog.get()));
  // The dialog is never shown here, so isVisible() would be false for its children whatever the
  // view. isVisibleTo() tells whether a control would appear along with the dialog.
  EXPECT_FALSE(dialog->grpQnt->isVisibleTo(dialog.get()));
  EXPECT_FALSE(dialog->cmbAtri->isEnabled());
  dialog->btnShowAll->click();
  EXPECT_FALSE(dialog->cmbKeySigSec->isVisibleTo(dialog.get()));
  EXPECT_TRUE(dialog->grpQnt->isVisibleTo(dialog.get()));
  EXPECT_TRUE(dialog->cmbAtri->isEnabled());
  // The palette shows the opener's chord.
  EXPECT_EQ(dialog->palette().getChordRoot(), 1);
  EXPECT_EQ(dialog->palette().getChordType(), 10);
}

// The choices depend on the chord table and on the style environment: table 2 offers two
// conversions, and an environment with both fields at 0 adds three more. The box index is not the
// stored number: conversion 5 sits at index 1, and index 4 stores 15.
TEST_F(SecTrkDialog, MainConversionsFollowTheChordTableAndFormat) {
  trk(0).asgn.prmMain.ctab = 2;  // "Chord"
  trk(0).asgn.prmMain.conv = 5;
  // Starts from the core's current environment, so the other fields keep their values.
  auto twoVariations = [this] {
    styleEnvPrm env = core.getStyleEnv();
    env.QlfVersion = 0;
    env.VariCount = 0;
    return env;
  };
  {
    auto dialog = open();
    EXPECT_EQ(items(dialog->cmbConvMain),
              (std::vector<std::string>{"Stable for Main", "Active for Main"}));
    EXPECT_EQ(dialog->cmbConvMain->currentText(), "Active for Main");
  }
  // Set after the first dialog is gone; the second one builds its list from the new environment
  // when it opens.
  core.setStyleEnv(twoVariations());
  ASSERT_EQ(core.getStyleEnv().QlfVersion, 0);
  auto dialog = open();
  EXPECT_EQ(items(dialog->cmbConvMain),
            (std::vector<std::string>{"Stable for Main", "Active for Main", "Stable min11",
                                      "Stable Low Root", "Stable min11 Low cut"}));
  dialog->cmbConvMain->setCurrentIndex(4);
  EXPECT_EQ(trk(0).asgn.prmMain.conv, 15);
}

// A default the rule does not offer is stored all the same; the box then shows nothing.
TEST_F(SecTrkDialog, BassWithChordConversionStoresActiveRootOnly) {
  sys[dlgConfigSecTrk::kSysDefaultConvMode] = 1;
  // Conversion 1 is not among the three choices for table 0, so opening the dialog already
  // replaces it with 7. That is not among them either, hence index -1.
  trk(0).asgn.prmMain.ctab = 0;
  trk(0).asgn.prmMain.conv = 1;
  auto dialog = open();
  EXPECT_EQ(trk(0).asgn.prmMain.conv, 7);
  EXPECT_EQ(dialog->cmbConvMain->currentIndex(), -1);
  EXPECT_EQ(items(dialog->cmbConvMain),
            (std::vector<std::string>{"Root only", "Active for Main", "Semi-active Bass"}));
}

// With the record's initial split the low box offers "no change" and nothing else. Choosing split
// 48 swaps in the list for the low table and stores its first choice, 3, before anyone touches the
// box; picking index 2 then stores 13.
TEST_F(SecTrkDialog, SplitRebuildsTheLowConversions) {
  sys[dlgConfigSecTrk::kSysDefaultConvMode] = 0;
  auto dialog = open();
  EXPECT_EQ(items(dialog->cmbConvLo), std::vector<std::string>{"no change"});
  dialog->cmbSplit->setCurrentIndex(48);
  EXPECT_EQ(trk(0).asgn.split, 48);
  EXPECT_EQ(items(dialog->cmbConvLo),
            (std::vector<std::string>{"Root only", "Active for Main", "Semi-active Bass"}));
  EXPECT_EQ(trk(0).asgn.prmLo.conv, 3);
  EXPECT_EQ(dialog->cmbConvLo->currentText(), "Root only");
  dialog->cmbConvLo->setCurrentIndex(2);
  EXPECT_EQ(trk(0).asgn.prmLo.conv, 13);
}

// Free selection lifts the filtering by table: 15 tables and 16 conversions are offered, so the
// stored table 9 and conversion 2 are shown as they are. In the next test the same table 9 has no
// entry in the list.
TEST_F(SecTrkDialog, FreeSelectionOffersEverything) {
  sys[dlgConfigSecTrk::kSysFreeConvSelection] = 1;
  trk(0).asgn.prmMain.ctab = 9;
  trk(0).asgn.prmMain.conv = 2;
  auto dialog = open();
  EXPECT_EQ(dialog->cmbCtabMain->count(), 15);
  EXPECT_EQ(dialog->cmbConvMain->count(), 16);
  EXPECT_EQ(dialog->cmbConvLo->count(), 16);
  EXPECT_EQ(dialog->cmbCtabMain->currentText(), "Chord Min11");
  EXPECT_EQ(dialog->cmbConvMain->currentText(), "snapMin");
}

TEST_F(SecTrkDialog, TableOutsideTheListShowsTheFirstAndIsKept) {
  // Falling back to the first item is for display only. The record keeps 9 until a table is
  // picked, so merely opening the dialog loses nothing.
  trk(0).asgn.prmMain.ctab = 9;
  auto dialog = open();
  EXPECT_EQ(dialog->cmbCtabMain->currentText(), "Bass");
  EXPECT_EQ(trk(0).asgn.prmMain.ctab, 9);
  dialog->cmbCtabMain->setCurrentIndex(2);
  EXPECT_EQ(trk(0).asgn.prmMain.ctab, 2);
}

// The parameter is the index of the button the message dialog answers with: 0 for YES and 1 for
// NO.
class SamePart : public SecTrkDialog, public ::testing::WithParamInterface<int> {};

// Track 4 plays the bass part; track 1 asks for it. YES moves the part, NO restores every box.
TEST_P(SamePart, QuestionNamesTheOtherTrack) {
  const int answer = GetParam();
  messages.setAnswer(answer);
  // Track 1 starts out as Pad, so the test can see its old part released on YES and kept on NO.
  trk(0).asgn.part = 13;
  auto dialog = open();
  // The index in this box is the part number, so 10 asks for the bass part that trk(3) already
  // holds.
  dialog->cmbPart->setCurrentIndex(10);
  ASSERT_EQ(messages.messages().size(), 1u);
  const auto& asked = messages.messages()[0];
  EXPECT_EQ(asked.level, 0);
  EXPECT_EQ(asked.title, "Tavirel");
  EXPECT_EQ(asked.text, "ch4 is set to same Style Part. Reset ch4 ?");
  EXPECT_EQ(asked.firstButton, "YES");
  EXPECT_EQ(asked.secondButton, "NO");
  if (answer == 0) {
    EXPECT_EQ(trk(0).asgn.part, 10);
    // Part 16 stands for no part. The reset takes the part away from ch4 and does not swap it with
    // the Pad that track 1 gave up.
    EXPECT_EQ(trk(3).asgn.part, 16);
    EXPECT_EQ(dialog->cmbPartBass->currentText(), "1");
    EXPECT_EQ(dialog->cmbPartPad->currentText(), "-");
  } else {
    EXPECT_EQ(trk(0).asgn.part, 13);
    EXPECT_EQ(trk(3).asgn.part, 10);
    // After NO the boxes must return along with the record; otherwise they would show bass while
    // the record still says Pad.
    EXPECT_EQ(dialog->cmbPart->currentText(), "PAD");
    EXPECT_EQ(dialog->cmbPartBass->currentText(), "4");
    EXPECT_EQ(dialog->cmbPartPad->currentText(), "1");
  }
}

INSTANTIATE_TEST_SUITE_P(YesAndNo, SamePart, ::testing::Values(0, 1));

TEST_F(SecTrkDialog, PanelBoxesMoveAndFreeParts) {
  auto dialog = open();
  // Index 16 is the "-" entry, after the sixteen tracks. It leaves the bass without a track and
  // gives trk(3) part 16, and no question is asked.
  dialog->cmbPartBass->setCurrentIndex(16);
  EXPECT_EQ(trk(3).asgn.part, 16);
  EXPECT_TRUE(messages.messages().empty());
  // Track 6 plays Chord 1; choosing it for Pad moves it and leaves Chord 1 without a track.
  dialog->cmbPartPad->setCurrentIndex(5);
  // The index chosen in a panel box is a track, here 5 for track 6, while the value stored in that
  // track is the part, 13 for Pad.
  EXPECT_EQ(trk(5).asgn.part, 13);
  EXPECT_EQ(dialog->cmbPartC1->currentText(), "-");
  // The current track's own box follows a panel choice.
  dialog->cmbPartP1->setCurrentIndex(0);
  EXPECT_EQ(dialog->cmbPart->currentText(), "P1");
}

// A click moves one edge by one bar of the section's meter: 4 * 480 = 1920 ticks in 4/4 and 3 *
// 480 = 1440 in 3/4. The start stops at 0, and an area under two bars is not shortened from either
// side. The end is compared with the song length before the move, so 32 * kBar stays put while 32
// * kBar - 1 still moves, to 33 * kBar - 1.
TEST_F(SecTrkDialog, AreaMovesByWholeBarsOfTheSectionsMeter) {
  const struct {
    const char* name;
    u8 numerator;
    u64 start;
    u64 end;
    // A pointer to member, because each row opens its own dialog and no button exists yet when the
    // table is built.
    QPushButton* dlgConfigSecTrk::*button;
    u64 startAfter;
    u64 endAfter;
  } cases[] = {
      {.name = "start earlier",
       .numerator = 4,
       .start = 2 * kBar,
       .end = 7 * kBar,
       .button = &dlgConfigSecTrk::btnSftPreStart,
       .startAfter = kBar,
       .endAfter = 7 * kBar},
      {.name = "start earlier at 0",
       .numerator = 4,
       .start = 0,
       .end = 7 * kBar,
       .button = &dlgConfigSecTrk::btnSftPreStart,
       .startAfter = 0,
       .endAfter = 7 * kBar},
      {.name = "start later under two bars",
       .numerator = 4,
       .start = 0,
       .end = kBar + 1,
       .button = &dlgConfigSecTrk::btnSftNextStart,
       .startAfter = 0,
       .endAfter = kBar + 1},
      {.name = "end earlier under two bars",
       .numerator = 4,
       .start = 0,
       .end = 2 * kBar - 1,
       .button = &dlgConfigSecTrk::btnSftPreEnd,
       .startAfter = 0,
       .endAfter = 2 * kBar - 1},
      {.name = "end earlier at two bars",
       .numerator = 4,
       .start = 0,
       .end = 2 * kBar,
       .button = &dlgConfigSecTrk::btnSftPreEnd,
       .startAfter = 0,
       .endAfter = kBar},
      {.name = "end later at the song's end",
       .numerator = 4,
       .start = 0,
       .end = 32 * kBar,
       .button = &dlgConfigSecTrk::btnSftNextEnd,
       .startAfter = 0,
       .endAfter = 32 * kBar},
      {.name = "end later just before it",
       .numerator = 4,
       .start = 0,
       .end = 32 * kBar - 1,
       .button = &dlgConfigSecTrk::btnSftNextEnd,
       .startAfter = 0,
       .endAfter = 33 * kBar - 1},
      {.name = "3/4 start later",
       .numerator = 3,
       .start = 0,
       .end = 3 * 1440,
       .button = &dlgConfigSecTrk::btnSftNextStart,
       .startAfter = 1440,
       .endAfter = 3 * 1440},
      // A meter of 0 beats counts as 4/4 rather than dividing by 0.
      {.name = "0/4 end earlier",
       .numerator = 0,
       .start = 0,
       .end = 3 * kBar,
       .button = &dlgConfigSecTrk::btnSftPreEnd,
       .startAfter = 0,
       .endAfter = 2 * kBar},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All three fields are set again for each row, since the dialog edits the record in place. The
    // song's own meter stays 4/4 throughout, so the 3/4 row shows that the section's numerator
    // decides the step.
    sections[0].tsN = c.numerator;
    sections[0].timeS = c.start;
    sections[0].timeE = c.end;
    auto dialog = open();
    ((*dialog).*(c.button))->click();
    EXPECT_EQ(sections[0].timeS, c.startAfter);
    EXPECT_EQ(sections[0].timeE, c.endAfter);
  }
  // The last row left the area at 0 to 2 * kBar with a numerator of 0, so the bar count has to use
  // the 4/4 fallback too: 3840 / 1920 = 2.
  EXPECT_EQ(open()->editBars->text(), "2");
}

TEST_F(SecTrkDialog, ArrowKeysStepThroughTheTracks) {
  // Attribute 6 reads "Bass" once track 2 is reached, which shows that a step loads the track's
  // record and does not just change the number in cmbTrk.
  trk(1).asgn.atri = 6;
  auto dialog = open();
  auto key = [&dialog](Qt::Key which) {
    QKeyEvent event(QEvent::ShortcutOverride, which, Qt::NoModifier);
    // The event goes straight to the dialog, so the test needs neither focus nor a visible window.
    // sendEvent() returns after the handler has run, so the boxes can be read right away.
    QApplication::sendEvent(dialog.get(), &event);
  };
  // The steps do not wrap: Left on track 1 and Right on track 16 leave the track as it is.
  key(Qt::Key_Left);
  EXPECT_EQ(dialog->cmbTrk->currentText(), "1");
  key(Qt::Key_Right);
  EXPECT_EQ(dialog->cmbTrk->currentText(), "2");
  EXPECT_EQ(dialog->cmbAtri->currentText(), "Bass");
  dialog->cmbTrk->setCurrentIndex(15);
  key(Qt::Key_Right);
  EXPECT_EQ(dialog->cmbTrk->currentText(), "16");
}

TEST_F(SecTrkDialog, PlayStartsAPreviewOfTheWorkingCopies) {
  auto dialog = open();
  // Changed in the record after the dialog opened. The preview has to take the records as they are
  // at the click, not as they were at construction.
  trk(2).asgn.atri = 9;
  dialog->btnPlay->click();
  EXPECT_EQ(emitted, std::vector<std::string>{"prepare"});
  ASSERT_EQ(auditioned.size(), 20u);
  EXPECT_EQ(auditioned[0].trkInfo[2].asgn.atri, 9);
  EXPECT_TRUE(dialog->palette().isVisible());
  // Another section stops the preview and releases the button.
  emitted.clear();
  dialog->cmbSec->setCurrentIndex(4);
  EXPECT_EQ(emitted, std::vector<std::string>{"stop"});
  EXPECT_FALSE(dialog->btnPlay->isChecked());
  // The dialog writes the chosen section through the reference it was given, so the opener knows
  // where the user ended up.
  EXPECT_EQ(section, 4);
}

TEST_F(SecTrkDialog, PlayWhileTheSongPlaysOnlyStops) {
  // Read through the pointer passed to the dialog. Mode 2 takes the path that only stops, while
  // the fixture's 0 lets a preview start.
  sequenceMode = 2;
  auto dialog = open();
  dialog->btnPlay->click();
  EXPECT_EQ(emitted, std::vector<std::string>{"stop"});
  EXPECT_FALSE(dialog->palette().isVisible());
}

TEST_F(SecTrkDialog, KeySignatureBoxesAndTheAutoSetting) {
  sys[dlgConfigSecTrk::kSysKeySigAffect] = 1;
  // The mode says which stored key signature applies, and cmbKeySigSec shows that one. Choosing in
  // that box writes the manual value and switches the mode to manual, but keeps the estimated 4,
  // so E Maj comes back once the estimate is checked again.
  sections[0].keySigMode = CSecInfo::kKeySigEst;
  sections[0].keySigEst = 4;
  auto dialog = open();
  EXPECT_TRUE(dialog->chkKeySigEst->isChecked());
  EXPECT_FALSE(dialog->chkKeySigMan->isChecked());
  EXPECT_EQ(dialog->cmbKeySigSec->currentText(), "E Maj");
  dialog->cmbKeySigSec->setCurrentIndex(14);
  EXPECT_EQ(sections[0].keySigMode, CSecInfo::kKeySigMan);
  EXPECT_EQ(sections[0].keySigMan, 14);
  EXPECT_EQ(dialog->cmbKeySigMan->currentText(), "D min");
  EXPECT_TRUE(dialog->chkKeySigMan->isChecked());
  EXPECT_FALSE(dialog->chkKeySigEst->isChecked());
  dialog->btnShowAll->click();
  dialog->chkKeySigEst->click();
  EXPECT_EQ(sections[0].keySigMode, CSecInfo::kKeySigEst);
  EXPECT_EQ(dialog->cmbKeySigSec->currentText(), "E Maj");
  // Unchecking the checked box leaves the mode.
  dialog->chkKeySigEst->click();
  EXPECT_EQ(sections[0].keySigMode, CSecInfo::kKeySigEst);
  dialog->chkKeySigAffect->click();
  EXPECT_EQ(sys[dlgConfigSecTrk::kSysKeySigAffect], 0);
  // The setting is written at the click and not on OK, so rejecting the dialog does not bring back
  // the 1.
  dialog->reject();
  EXPECT_EQ(sys[dlgConfigSecTrk::kSysKeySigAffect], 0);
}

// The chord list is edited on a copy: OK takes the edited list over, Cancel drops it.
TEST_F(SecTrkDialog, ChordListIsTakenOverOnlyOnOk) {
  const std::vector<tChord> chords = {{.time = 0, .root = 0x31, .type = 0},
                                      {.time = kBar, .root = 0x35, .type = 19}};
  for (QDialogButtonBox::StandardButton answer : {QDialogButtonBox::Cancel, QDialogButtonBox::Ok}) {
    SCOPED_TRACE(answer == QDialogButtonBox::Ok ? "OK" : "Cancel");
    // Both rounds start from two chords, whatever the round before did to the section.
    sections[0].chords = chords;
    auto dialog = open();
    // Has to be in place before the click: the chord list is modal, so click() does not return
    // until the list has been closed.
    testsupport::ModalAnswerer answerer([answer](QWidget* modal) {
      auto* list = qobject_cast<dlgChordInfo*>(modal);
      ASSERT_NE(list, nullptr);
      // These two calls remove the first chord from the list's copy. OK leaves one chord, root
      // 0x35; Cancel leaves both, and the last of them is 0x35 as well, so the size tells the two
      // apart.
      list->onDoubleClicked(0, 2);
      list->releasedBtnDo();
      list->buttonBox->button(answer)->click();
    });
    dialog->btnChordInfo->click();
    EXPECT_EQ(answerer.answered(), 1);
    ASSERT_EQ(sections[0].chords.size(), answer == QDialogButtonBox::Ok ? 1u : 2u);
    EXPECT_EQ(sections[0].chords.back().root, 0x35);
  }
}

// The main window's opener: working copies of all twenty sections (a default record for a
// section the style lacks), the dialog run, and on OK the changed sections stored back.
class SecTrkOpener : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ensureQtApplication();
    core = testsupport::analysedRealSong();
    if (core == nullptr) GTEST_SKIP() << testsupport::analysedRealSongProblem();
    // Start from the analysed state whatever an earlier suite of the process left behind.
    testsupport::restoreAnalysedRealSong();
    // Section 0 is the one the tests edit. Without it commit() would skip the change and the OK
    // test could not see one.
    ASSERT_NE(core->getAnadInfo().fabSec.getSectionByNo(0), nullptr);
  }
  // GoogleTest runs TearDown even when SetUp skipped the test, so core can still be null here.
  void TearDown() override {
    if (core != nullptr) testsupport::restoreAnalysedRealSong();
  }

  // Fills up to the twenty records the dialog insists on, with sixteen tracks in the ones it makes
  // up. Held sections are copied, so an edit reaches the core through commit() and not before.
  std::vector<CSecInfo> workingCopies() const {
    std::vector<CSecInfo> records(dlgConfigSecTrk::kSections);
    for (int number = 0; number < dlgConfigSecTrk::kSections; ++number) {
      const CSecInfo* held = core->getAnadInfo().fabSec.getSectionByNo(number);
      if (held != nullptr) {
        records[number] = *held;
      } else {
        records[number].trkInfo.resize(dlgConfigSecTrk::kTracks);
      }
    }
    return records;
  }

  // Two records count as equal when their XML text matches. A field that convToXml does not write
  // would therefore not count as a change.
  static std::string sectionText(const CSecInfo& record) {
    std::vector<std::string> lines;
    record.convToXml(0, lines);
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
  }

  // Stores back the records whose text differs from the held section. The section number is first
  // turned into the style's own index, which setAnadInfoSec expects; a negative index means the
  // style lacks the section, and its made-up record is dropped.
  void commit(const std::vector<CSecInfo>& records) {
    const CFabricateSec& style = core->getAnadInfo().fabSec;
    for (int number = 0; number < dlgConfigSecTrk::kSections; ++number) {
      const int index = style.getSectionIndex(number);
      if (index < 0 || sectionText(*style.getSection(index)) == sectionText(records[number])) {
        continue;
      }
      // A failed ASSERT leaves this helper but not the test that called it.
      ASSERT_EQ(core->setAnadInfoSec(index, records[number]), kOk);
    }
  }

  std::string projectText() const { return testsupport::projectText(*core); }

  // Edits the split of track 1 of Main A and answers with the button.
  void open(QDialogButtonBox::StandardButton answer) {
    std::vector<CSecInfo> records = workingCopies();
    int section = 0;
    const u8 track = 0;
    const u8 mode = 0;
    const u8 root = 1;
    const u8 type = 0;
    dlgConfigSecTrk dialog(*core, core->getInfoSmf().master, core->getConfig().sys, section, track,
                           records, nullptr, &mode, root, type);
    // Picks a split other than the stored one whatever the song holds, so that OK has something to
    // commit: 60 becomes 62, and any other value becomes 60.
    const int split = records[0].trkInfo[0].asgn.split == 60 ? 62 : 60;
    testsupport::ModalAnswerer answerer([answer, split](QWidget* modal) {
      auto* shown = qobject_cast<dlgConfigSecTrk*>(modal);
      ASSERT_NE(shown, nullptr);
      shown->cmbSplit->setCurrentIndex(split);
      shown->buttonBox->button(answer)->click();
    });
    // The dialog works on the copies, so this condition is what keeps a cancelled edit out of the
    // core.
    if (dialog.exec() == QDialog::Accepted) commit(records);
    EXPECT_EQ(answerer.answered(), 1);
  }

  TavirelCore* core = nullptr;
};

TEST_F(SecTrkOpener, CancelLeavesTheProjectAsItWas) {
  const std::string before = projectText();
  open(QDialogButtonBox::Cancel);
  EXPECT_EQ(projectText(), before);
}

TEST_F(SecTrkOpener, OkChangesOnlyTheEditedSection) {
  const std::vector<CSecInfo> before = workingCopies();
  const std::string textBefore = projectText();
  open(QDialogButtonBox::Ok);
  const std::vector<CSecInfo> after = workingCopies();
  for (int number = 0; number < dlgConfigSecTrk::kSections; ++number) {
    SCOPED_TRACE(number);
    // Compares the match with number != 0: section 0 must differ and the other nineteen must stay
    // the same.
    EXPECT_EQ(sectionText(before[number]) == sectionText(after[number]), number != 0);
  }
  EXPECT_NE(after[0].trkInfo[0].asgn.split, before[0].trkInfo[0].asgn.split);
  EXPECT_NE(projectText(), textBefore);
}

// Main A of the real song with chord root 1 while a preview plays: the palette lights key 1
// and the checked Play button is cyan.
void checkRealSongGrab(const char* caseName) {
  testsupport::ensureQtApplication();
  TavirelCore* core = testsupport::analysedRealSong();
  // The skip returns from this helper only. The tests that call it have nothing after the call, so
  // they end as well.
  if (core == nullptr) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  std::vector<CSecInfo> records(dlgConfigSecTrk::kSections);
  for (int number = 0; number < dlgConfigSecTrk::kSections; ++number) {
    const CSecInfo* held = core->getAnadInfo().fabSec.getSectionByNo(number);
    records[number] = held != nullptr ? *held : CSecInfo();
    // Applies to held and default records alike, so the dialog finds its sixteen tracks in all of
    // them.
    records[number].trkInfo.resize(dlgConfigSecTrk::kTracks);
  }
  int section = 0;
  const u8 track = 0;
  const u8 mode = 0;
  const u8 root = 1;
  const u8 type = 0;
  // A copy, so settings written by the dialog stay out of the shared core, which this helper does
  // not restore.
  tConfigSys sys = core->getConfig().sys;
  dlgConfigSecTrk dialog(*core, core->getInfoSmf().master, sys, section, track, records, nullptr,
                         &mode, root, type);
  int prepared = 0;
  QObject::connect(&dialog, &dlgConfigSecTrk::signalPrepareAudition,
                   [&prepared](const std::vector<CSecInfo>*) { ++prepared; });
  dialog.show();
  dialog.btnPlay->click();
  // Lets pending show and layout events run before the geometry is read and the two windows are
  // grabbed.
  QApplication::processEvents();
  EXPECT_EQ(prepared, 1);
  ASSERT_TRUE(dialog.palette().isVisible());
  const QImage form = dialog.grab().toImage();
  const QImage palette = dialog.palette().grab().toImage();
  EXPECT_TRUE(testsupport::saveScreenshot(form, QString(caseName) + "Dialog"));
  EXPECT_TRUE(testsupport::saveScreenshot(palette, QString(caseName) + "Palette"));
  // geometry() is relative to the button's parent, so it fits the grabbed form as long as the
  // button sits directly in the dialog.
  const QRect play = dialog.btnPlay->geometry();
  // The style's gradient shades the cyan a little.
  const QColor face = form.pixelColor(play.left() + 6, play.center().y());
  // Cyan means little red with strong, equal green and blue. The bounds leave room for the
  // shading, where an exact colour would not.
  EXPECT_LT(face.red(), 100);
  EXPECT_GT(face.green(), 200);
  EXPECT_GT(face.blue(), 200);
  EXPECT_EQ(face.green(), face.blue());
  // The offset is counted inside the keyboard widget; adding pos() turns it into a point of the
  // grabbed palette.
  const QPoint keyOne = dialog.palette().mKeyBoardWidget->pos() + QPoint(38, 15);
  EXPECT_EQ(palette.pixelColor(keyOne), QColor(0xFF, 0x8C, 0x00));
  dialog.palette().hide();
}

// The name given here is the prefix of the saved pictures, SecTrkGrabDialog and SecTrkGrabPalette,
// so the two tests do not overwrite each other's.
TEST(SecTrkGrab, RealSongMainAWhilePlaying) {
  checkRealSongGrab("SecTrkGrab");
}

TEST(WidgetScreensSecTrk, RealSongMainAWhilePlaying) {
  checkRealSongGrab("WidgetScreensSecTrk");
}

}  // namespace
