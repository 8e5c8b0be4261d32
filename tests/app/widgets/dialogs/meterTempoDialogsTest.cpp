/*
 * Drives the meter and tempo dialogs, first alone and then in the way a main window would use
 * them. Both dialogs hold pointers to the caller's values: opening one shows a value the box can
 * hold without touching the original, and an edit writes through the pointer at once, before OK.
 * Cancel therefore undoes nothing by itself. The opener tests show the pattern that follows from
 * this: hand the dialog a copy and pass it to the core only when exec returns Accepted.
 */
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QPushButton>

#include <string>
#include <vector>

#include "app/widgets/dialogs/dlgEditMeter.h"
#include "app/widgets/dialogs/dlgEditTempo.h"
#include "tests/app/widgets/views/timelineSong.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/projectText.h"

namespace {

class MeterTempoDialogs : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::ensureQtApplication(); }
};

// One meter as stored and as displayed. The two pairs differ where a box cannot show the stored
// byte.
struct MeterCase {
  const char* name;
  unsigned char numerator;
  unsigned char denominator;
  int shownNumerator;
  QString shownDenominator;
};

class MeterShown : public MeterTempoDialogs, public ::testing::WithParamInterface<MeterCase> {};

TEST_P(MeterShown, BoxesShowWhatTheyCanAndTheValuesComeBackUntouched) {
  const MeterCase& c = GetParam();
  // The dialog takes writable pointers and the parameter is const, so it works on copies, which
  // can then be compared with the originals.
  unsigned char numerator = c.numerator;
  unsigned char denominator = c.denominator;
  dlgEditMeter dialog(&numerator, &denominator);
  EXPECT_EQ(dialog.spinNumeric->value(), c.shownNumerator);
  EXPECT_EQ(dialog.cmbDominator->currentText(), c.shownDenominator);
  EXPECT_EQ(numerator, c.numerator);
  EXPECT_EQ(denominator, c.denominator);
}

// The last three cases hold bytes the boxes cannot show. Denominator 64 is not in the list and
// shows as 4, numerator 0 shows as the minimum 1, and 200 shows as 4 rather than as the maximum
// 128. The test name is taken from the name field, so it has to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Meters, MeterShown,
                         ::testing::Values(MeterCase{.name = "ThreeFour",
                                                     .numerator = 3,
                                                     .denominator = 4,
                                                     .shownNumerator = 3,
                                                     .shownDenominator = "4"},
                                           MeterCase{.name = "SixEight",
                                                     .numerator = 6,
                                                     .denominator = 8,
                                                     .shownNumerator = 6,
                                                     .shownDenominator = "8"},
                                           MeterCase{.name = "WholeNote",
                                                     .numerator = 2,
                                                     .denominator = 1,
                                                     .shownNumerator = 2,
                                                     .shownDenominator = "1"},
                                           MeterCase{.name = "DenominatorPastTheList",
                                                     .numerator = 4,
                                                     .denominator = 64,
                                                     .shownNumerator = 4,
                                                     .shownDenominator = "4"},
                                           MeterCase{.name = "NumeratorZero",
                                                     .numerator = 0,
                                                     .denominator = 32,
                                                     .shownNumerator = 1,
                                                     .shownDenominator = "32"},
                                           MeterCase{.name = "NumeratorPastRange",
                                                     .numerator = 200,
                                                     .denominator = 16,
                                                     .shownNumerator = 4,
                                                     .shownDenominator = "16"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeterTempoDialogs, MeterFormAndPickedValues) {
  // Neither start value can be shown, so the later 6 and 8 can only come from the edits.
  unsigned char numerator = 0;
  unsigned char denominator = 64;
  dlgEditMeter dialog(&numerator, &denominator);
  EXPECT_EQ(dialog.windowTitle(), "Edit Meter");
  EXPECT_EQ(dialog.size(), QSize(400, 106));
  EXPECT_EQ(dialog.spinNumeric->font().pixelSize(), 9);
  EXPECT_EQ(dialog.cmbDominator->font().pixelSize(), 9);
  EXPECT_EQ(dialog.spinNumeric->maximum(), 128);
  std::vector<std::string> items;
  for (int i = 0; i < dialog.cmbDominator->count(); ++i) {
    items.push_back(dialog.cmbDominator->itemText(i).toStdString());
  }
  EXPECT_EQ(items, (std::vector<std::string>{"1", "2", "4", "8", "16", "32"}));

  // Row 3 is the fourth item, 8, as the denominator is 2 to the power of the row.
  dialog.cmbDominator->setCurrentIndex(3);
  dialog.spinNumeric->setValue(6);
  // No accept has run: the edits reach the caller's bytes directly.
  EXPECT_EQ(numerator, 6);
  EXPECT_EQ(denominator, 8);
  dialog.currentIndexChangedDominator(6);  // past the list: kept
  // Qt reports -1 when a combo box loses its current item; that must not become a denominator
  // either.
  dialog.currentIndexChangedDominator(-1);
  EXPECT_EQ(denominator, 8);
}

TEST_F(MeterTempoDialogs, TempoShownClampedAndKeptUntilEdited) {
  // 600 lies above the box's range and shows as 500, yet the variable keeps 600 until the user
  // really edits, here to 96.
  short tempo = 600;
  {
    dlgEditTempo dialog(&tempo);
    EXPECT_EQ(dialog.windowTitle(), "Edit Tempo");
    EXPECT_EQ(dialog.size(), QSize(290, 106));
    EXPECT_EQ(dialog.spinTempo->font().pixelSize(), 9);
    EXPECT_EQ(dialog.spinTempo->value(), 500);
    EXPECT_EQ(tempo, 600);
    dialog.spinTempo->setValue(96);
    EXPECT_EQ(tempo, 96);
  }
  // The lower end behaves alike: 2 shows as 5 and stays 2.
  short slow = 2;
  dlgEditTempo dialog(&slow);
  EXPECT_EQ(dialog.spinTempo->value(), 5);
  EXPECT_EQ(slow, 2);
}

// What the main window's openers do: edit a copy, apply it only after OK, record no undo step.
class MeterTempoOpeners : public MeterTempoDialogs {
 protected:
  // The application has to exist before the song and the dialogs. A failed assertion here makes
  // GoogleTest skip the test body, so no test runs on a song that did not open.
  void SetUp() override {
    MeterTempoDialogs::SetUp();
    ASSERT_TRUE(timelinetest::openTimelineSong(core, "openers.mid",
                                               {.numerator = 3,
                                                .exponent = 2,
                                                .markers = {{0, "Main A"}, {4 * 3 * 960, "Main B"}},
                                                .chords = {}}))
        << core.getStrErr();
    // Taken once the song is loaded, so later differences come from the opener alone.
    before = projectText();
  }

  std::string projectText() { return testsupport::projectText(core); }

  // Plays a whole visit to the meter dialog: edit both boxes, press the given button, apply on OK.
  // The boxes are set before exec, so Cancel is also tested with edits already written to the
  // local copy.
  void openMeter(int pickedItem, int numerator, QDialogButtonBox::StandardButton button) {
    tTS ts = core.getStyleTS();
    dlgEditMeter dialog(&ts.numerator, &ts.denominator);
    dialog.cmbDominator->setCurrentIndex(pickedItem);
    dialog.spinNumeric->setValue(numerator);
    // exec blocks in its own event loop, so whatever presses the button has to be in place before
    // the call.
    testsupport::ModalAnswerer answerer([button](QWidget* modal) {
      modal->findChild<QDialogButtonBox*>("buttonBox")->button(button)->click();
    });
    if (dialog.exec() == QDialog::Accepted) {
      // A failed assertion leaves this helper but not the test that called it.
      ASSERT_EQ(core.setStyleTS(ts), kOk);
    }
  }

  void openTempo(int tempo, QDialogButtonBox::StandardButton button) {
    // The core returns the tempo by value; the dialog edits this local variable, and the core
    // learns of it through setEditedTempo.
    short edited = core.getEditedTempo();
    dlgEditTempo dialog(&edited);
    dialog.spinTempo->setValue(tempo);
    testsupport::ModalAnswerer answerer([button](QWidget* modal) {
      modal->findChild<QDialogButtonBox*>("buttonBox")->button(button)->click();
    });
    // The fixed-tempo flag is passed back as it is, so that an edit of the tempo does not switch
    // it.
    if (dialog.exec() == QDialog::Accepted) core.setEditedTempo(edited, core.isFixTempo());
  }

  TavirelCore core;
  std::string before;
};

TEST_F(MeterTempoOpeners, CancelLeavesTheProjectAsItWas) {
  // Row 3 and numerator 6 would make 6/8; both openers have changed their copies by the time
  // Cancel is pressed.
  openMeter(3, 6, QDialogButtonBox::Cancel);
  openTempo(90, QDialogButtonBox::Cancel);
  EXPECT_EQ(projectText(), before);
  EXPECT_EQ(core.getStyleTS().numerator, 3);
}

TEST_F(MeterTempoOpeners, MeterOkSetsTheStyleMeter) {
  openMeter(3, 6, QDialogButtonBox::Ok);
  const tTS ts = core.getStyleTS();
  EXPECT_EQ(ts.numerator, 6);
  EXPECT_EQ(ts.denominator, 8);
  EXPECT_NE(projectText(), before);
}

TEST_F(MeterTempoOpeners, TempoOkChangesOnlyTheEditedTempo) {
  // The initial tempo is a separate value and is read first, to show that the edited tempo moves
  // without it.
  const s16 initial = core.getInitialTempo();
  openTempo(90, QDialogButtonBox::Ok);
  EXPECT_EQ(core.getEditedTempo(), 90);
  EXPECT_EQ(core.getInitialTempo(), initial);
  const std::string after = projectText();
  EXPECT_NE(after, before);
  // The changed text also has to name the element that carries the edited tempo.
  EXPECT_NE(after.find("editTempo"), std::string::npos);
}

}  // namespace
