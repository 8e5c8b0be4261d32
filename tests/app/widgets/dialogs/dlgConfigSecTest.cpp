/*
 * Checks the section dialog against twenty area records whose ticks encode the section number. It
 * opens on the number passed by pointer, shows that section's start and end, and leaves the
 * records as they were even after typing and accepting.
 */
#include "app/widgets/dialogs/dlgConfigSec.h"

#include <gtest/gtest.h>

#include <array>

#include "tests/support/DeviceTestEnvironment.h"

namespace {

using Areas = std::array<tSecArea, dlgConfigSec::kSections>;

// Section k spans 1000k to 1000k + 960, so a displayed number names its record: section 13 starts
// at 13000 and section 4 ends at 4960.
Areas areas() {
  Areas out;
  for (int k = 0; k < dlgConfigSec::kSections; ++k) {
    out[static_cast<size_t>(k)] = {static_cast<u64>(1000 * k), static_cast<u64>(1000 * k + 960)};
  }
  return out;
}

class DlgConfigSec : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::ensureQtApplication(); }
  Areas records = areas();
};

TEST_F(DlgConfigSec, OpensOnTheGivenSectionWithItsArea) {
  const u8 first = 0;
  dlgConfigSec dialog(records.data(), &first);
  EXPECT_EQ(dialog.windowTitle(), "configuration for section");
  EXPECT_EQ(dialog.cmbSec->count(), 20);
  EXPECT_EQ(dialog.cmbSec->itemText(19), "Fill In DC");
  EXPECT_EQ(dialog.cmbSec->font().pixelSize(), 11);
  EXPECT_EQ(dialog.cmbKeySig->count(), 0);
  EXPECT_EQ(dialog.cmbSec->currentText(), "Main A");
  EXPECT_EQ(dialog.editStart->text(), "0");
  EXPECT_EQ(dialog.editEnd->text(), "960");

  const u8 ending = 13;
  dlgConfigSec other(records.data(), &ending);
  EXPECT_EQ(other.cmbSec->currentText(), "Ending B");
  EXPECT_EQ(other.editStart->text(), "13000");
  other.cmbSec->setCurrentIndex(4);
  EXPECT_EQ(other.editEnd->text(), "4960");
}

TEST_F(DlgConfigSec, TypedAreasAndNumbersPastTheSectionsChangeNothing) {
  const Areas before = records;
  // Valid numbers are 0 to 19. With 20 no item is selected and the start edit stays empty until a
  // section is chosen.
  const u8 past = 20;
  dlgConfigSec dialog(records.data(), &past);
  EXPECT_EQ(dialog.cmbSec->currentIndex(), -1);
  EXPECT_TRUE(dialog.editStart->text().isEmpty());
  dialog.cmbSec->setCurrentIndex(2);
  dialog.editStart->setText("5");
  dialog.editEnd->setText("7");
  dialog.accept();
  for (size_t k = 0; k < records.size(); ++k) {
    EXPECT_EQ(records[k].start, before[k].start);
    EXPECT_EQ(records[k].end, before[k].end);
  }
}

}  // namespace
