/*
 * Exercises the section dialog for a style export against a record that holds the sections on
 * offer and the current choice. The fixture fills the record, and the tests open a dialog on its
 * address, drive the combo boxes and read the fields back. The fill texts follow the main boxes
 * while the dialog is open, but the record changes on accept and stays as it was on reject.
 */
#include "app/widgets/dialogs/dlgSelectSectionForExportSty.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/convert/selectSectionForTra6Section.h"
#include "tests/support/DeviceTestEnvironment.h"

namespace {

std::vector<std::string> itemsOf(const QComboBox* box) {
  std::vector<std::string> out;
  for (int k = 0; k < box->count(); ++k) out.push_back(box->itemText(k).toStdString());
  return out;
}

class DlgSelectSectionForExportSty : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ensureQtApplication();
    selection.intros = {8, 10};
    selection.mains = {0, 1, 3};
    selection.fills = {4, 7};
    selection.endings = {12};
    selection.intro = 10;
    selection.mainA = 1;
    selection.mainB = 3;
    // 14 is not in endings, which offers 12 alone, so the ending box has to open on the dash.
    selection.ending = 14;
  }
  selectSectionForTra6Section selection;
};

TEST_F(DlgSelectSectionForExportSty, OpensOnTheChoiceOrDashAndShowsTheFills) {
  dlgSelectSectionForExportSty dialog(&selection);
  EXPECT_EQ(dialog.windowTitle(), "Update Section");
  EXPECT_EQ(dialog.lblIntro->text(), "Introl");
  EXPECT_EQ(dialog.cmbIntro->font().pixelSize(), 12);
  EXPECT_EQ(itemsOf(dialog.cmbIntro), (std::vector<std::string>{"Intro A", "Intro C", "-"}));
  EXPECT_EQ(itemsOf(dialog.cmbMainB),
            (std::vector<std::string>{"Main A", "Main B", "Main D", "-"}));
  EXPECT_EQ(dialog.cmbIntro->currentText(), "Intro C");
  EXPECT_EQ(dialog.cmbMainA->currentText(), "Main B");
  EXPECT_EQ(dialog.cmbEnding->currentText(), "-");
  // Main B's fill is not offered; Main D's is.
  EXPECT_EQ(dialog.editFillA->text(), "-");
  // Main D is section 3 and its fill 7 is on offer; Main A (0) finds its fill 4 the same way.
  EXPECT_EQ(dialog.editFillB->text(), "Fill In DD");
  dialog.cmbMainA->setCurrentText("Main A");
  EXPECT_EQ(dialog.editFillA->text(), "Fill In AA");
  dialog.cmbMainA->setCurrentText("-");
  EXPECT_EQ(dialog.editFillA->text(), "-");

  selection.mainA = selectSectionForTra6Section::kNone;
  dlgSelectSectionForExportSty none(&selection);
  EXPECT_EQ(none.cmbMainA->currentText(), "-");
}

TEST_F(DlgSelectSectionForExportSty, OkStoresTheChoiceAndDashAsNone) {
  dlgSelectSectionForExportSty dialog(&selection);
  dialog.cmbIntro->setCurrentText("-");
  dialog.cmbMainA->setCurrentText("Main D");
  // Both main boxes may name the same section.
  dialog.cmbMainB->setCurrentText("Main D");
  dialog.cmbEnding->setCurrentText("Ending A");
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The dash row comes back as -1, not as its row number.
  EXPECT_EQ(selection.intro, -1);
  EXPECT_EQ(selection.mainA, 3);
  EXPECT_EQ(selection.mainB, 3);
  EXPECT_EQ(selection.ending, 12);
}

TEST_F(DlgSelectSectionForExportSty, CancelLeavesTheRecord) {
  dlgSelectSectionForExportSty dialog(&selection);
  dialog.cmbIntro->setCurrentText("Intro A");
  dialog.cmbEnding->setCurrentText("Ending A");
  dialog.reject();
  EXPECT_EQ(selection.intro, 10);
  EXPECT_EQ(selection.mainA, 1);
  EXPECT_EQ(selection.ending, 14);
}

}  // namespace
