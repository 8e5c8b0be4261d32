/*
 * Builds the two choice dialogs and checks what their combo boxes offer, which entry starts
 * selected and how the dialogs close. The list tests read the widgets of a dialog that is never
 * shown. The closing test runs each dialog modally, with a ModalAnswerer pressing a button or
 * Escape from inside exec.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>

#include <string>
#include <vector>

#include "app/widgets/dialogs/dlgChangePartAssign.h"
#include "app/widgets/dialogs/dlgUpdateSec.h"
#include "tests/app/widgets/dialogs/comboItemTexts.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/ModalAnswerer.h"

namespace {

class ChoiceDialogs : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::ensureQtApplication(); }
};

TEST_F(ChoiceDialogs, SectionDialogOffersTheTwentySectionsByNumber) {
  dlgUpdateSec dialog;
  const std::vector<std::string> sections = {
      "Main A",     "Main B",     "Main C",     "Main D",     "Fill In AA",
      "Fill In BB", "Fill In CC", "Fill In DD", "Intro A",    "Intro B",
      "Intro C",    "Intro D",    "Ending A",   "Ending B",   "Ending C",
      "Ending D",   "Fill In AB", "Fill In BA", "Fill In CD", "Fill In DC"};
  EXPECT_EQ(dialogtest::comboItemTexts(*dialog.cmbSec1), sections);
  EXPECT_EQ(dialogtest::comboItemTexts(*dialog.cmbSec2), sections);
  EXPECT_EQ(dialog.cmbSec1->currentIndex(), 0);
  // The second box holds the same entries but starts with none selected, unlike the first.
  EXPECT_EQ(dialog.cmbSec2->currentIndex(), -1);
  // isHidden rather than isVisible, because no child of a dialog that is not shown is visible.
  EXPECT_TRUE(dialog.cmbSec2->isHidden());
  EXPECT_EQ(dialog.windowTitle(), "Update Section");
  EXPECT_EQ(dialog.label->text(), "Update section assign by selected area.");
  EXPECT_EQ(dialog.cmbSec1->font().pixelSize(), 9);
  EXPECT_EQ(dialog.size(), QSize(400, 106));
}

TEST_F(ChoiceDialogs, PartDialogListsPartsOrChannels) {
  dlgChangePartAssign dialog;
  EXPECT_TRUE(dialog.cmbPart2->isHidden());
  EXPECT_EQ(dialog.cmbPart2->font().pixelSize(), 9);
  dialog.initPartItems();
  EXPECT_EQ(
      dialogtest::comboItemTexts(*dialog.cmbPart1),
      (std::vector<std::string>{"-", "ch1", "ch2", "ch3", "ch4", "ch5", "ch6", "ch7", "ch8",
                                "AddDrum", "MainDrum", "Bass", "C1", "C2", "PAD", "P1", "P2"}));
  // The starting choice is not the first entry: "AddDrum" is at index 9, behind "-" and the eight
  // channels.
  EXPECT_EQ(dialog.cmbPart1->currentText(), "AddDrum");
  EXPECT_EQ(dialog.cmbPart2->count(), 0);

  // Called on the dialog already filled above, so it has to replace the 17 part entries; appending
  // the 16 channels would fail the comparison.
  dialog.initChannelItems();
  std::vector<std::string> channels;
  for (int ch = 1; ch <= 16; ++ch) channels.push_back(std::to_string(ch));
  EXPECT_EQ(dialogtest::comboItemTexts(*dialog.cmbPart1), channels);
  EXPECT_EQ(dialogtest::comboItemTexts(*dialog.cmbPart2), channels);
  EXPECT_EQ(dialog.cmbPart1->currentIndex(), 0);
  EXPECT_EQ(dialog.cmbPart2->currentIndex(), 0);
}

// The form's buttons reach the dialog's own accept and reject.
TEST_F(ChoiceDialogs, OkAcceptsAndCancelOrEscapeRejects) {
  const struct {
    const char* name;
    // NoButton marks the row that sends the Escape key instead of clicking.
    QDialogButtonBox::StandardButton button;
    int result;
  } cases[] = {{"ok", QDialogButtonBox::Ok, QDialog::Accepted},
               {"cancel", QDialogButtonBox::Cancel, QDialog::Rejected},
               {"escape", QDialogButtonBox::NoButton, QDialog::Rejected}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool sectionDialog : {true, false}) {
      // Fresh dialogs for each round, so no result carries over from the last one.
      dlgUpdateSec sections;
      dlgChangePartAssign parts;
      // The cast gives both branches a common type; the two dialog classes have none of their own.
      QDialog& dialog = sectionDialog ? static_cast<QDialog&>(sections) : parts;
      QDialogButtonBox* box = sectionDialog ? sections.buttonBox : parts.buttonBox;
      // Must exist before exec, which blocks until the dialog is closed.
      testsupport::ModalAnswerer answer([&](QWidget* modal) {
        ASSERT_EQ(modal, &dialog);
        if (c.button == QDialogButtonBox::NoButton) {
          QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
          QCoreApplication::sendEvent(&dialog, &escape);
        } else {
          box->button(c.button)->click();
        }
      });
      EXPECT_EQ(dialog.exec(), c.result);
      // Shows that the result came from this one answer.
      EXPECT_EQ(answer.answered(), 1);
    }
  }
}

}  // namespace
