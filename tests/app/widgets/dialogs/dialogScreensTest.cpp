// The song mixer, voice number, section settings, export selection and developer dialogs in a
// real window: each grab is kept for a person to look at and checked where a pixel tells.

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>

#include <array>
#include <string>
#include <vector>

#include "app/widgets/dialogs/dlgBulkCompareTraExport.h"
#include "app/widgets/dialogs/dlgBulkDevelopInfo.h"
#include "app/widgets/dialogs/dlgConfigSec.h"
#include "app/widgets/dialogs/dlgEditPro.h"
#include "app/widgets/dialogs/dlgInfo.h"
#include "app/widgets/dialogs/dlgMixerForSmf.h"
#include "app/widgets/dialogs/dlgSelectSectionForExportSty.h"
#include "core/convert/selectSectionForTra6Section.h"
#include "core/mixer/mixerEditorForSmf.h"
#include "core/project/CFabricateSec.h"
#include "core/project/CInfoSmf.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/QtTestHarness.h"

namespace {

// Text drawn in the edited mark's red.
bool hasRedText(const QImage& image) {
  // Stops at the first hit. Red has to be high while green and blue are both low, so pure red
  // (255, 0, 0) counts, while white and light grey fail on green.
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 180 && c.green() < 90 && c.blue() < 90) return true;
    }
  }
  return false;
}

// Text drawn dark on the light ground of an edit.
bool hasDarkText(const QImage& image) {
  // Lightness is halfway between the largest and the smallest colour component, 0 to 255, so black
  // text gives 0 and a white ground 255.
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixelColor(x, y).lightness() < 80) return true;
    }
  }
  return false;
}

// Shows the window, grabs it and saves the grab. Callers cut the result with a child's geometry(),
// which fits only for direct children of the window and at one image pixel per window unit. A
// failed save is reported, but the pixel checks still run.
QImage shownGrab(QWidget& window, const char* caseName) {
  window.show();
  const QImage grab = window.grab().toImage();
  EXPECT_TRUE(testsupport::saveScreenshot(grab, caseName));
  return grab;
}

TEST(WidgetScreensSongMixer, EditedValuesShowRed) {
  testsupport::ensureQtApplication();
  mixerEditorForSmf mixer;
  mixer.reset();
  CFabricateSec style;
  CInfoSmf song;
  song.trkInfo.resize(16);
  // Parts count from 0 here and from 1 in the widget names, so part 5 belongs to lblMeloPart6.
  song.setMelodyPart(5, true);
  dlgMixerForSmf dialog(&mixer, &style, &song);
  dialog.spinBoxVol3->setValue(33);
  dialog.btnShowPan->click();
  const QImage grab = shownGrab(dialog, "WidgetScreensSongMixer");
  EXPECT_TRUE(hasRedText(grab.copy(dialog.spinBoxVol3->geometry())));
  // The untouched neighbour is the counter-check: red there would mean the colour does not come
  // from the edit.
  EXPECT_FALSE(hasRedText(grab.copy(dialog.spinBoxVol4->geometry())));
  EXPECT_FALSE(dialog.lblMeloPart6->isHidden());
  // The part table has no headers: its first row holds the section names.
  EXPECT_FALSE(dialog.tableView->horizontalHeader()->isVisible());
}

TEST(WidgetScreensVoiceNumber, ShowsTheThreeNumbers) {
  testsupport::ensureQtApplication();
  // The dialog is given the addresses, so these variables have to outlive it; 25 is shown as
  // stored, without one added.
  unsigned char msb = 8, lsb = 0, program = 25;
  dlgEditPro dialog(&msb, &lsb, &program);
  const QImage grab = shownGrab(dialog, "WidgetScreensVoiceNumber");
  EXPECT_FALSE(grab.isNull());
  EXPECT_EQ(dialog.spinPro->text(), "25");
}

TEST(WidgetScreensSectionSettings, ShowsTheArea) {
  testsupport::ensureQtApplication();
  std::array<tSecArea, dlgConfigSec::kSections> areas{};
  areas[2] = {7680, 15360};
  const u8 section = 2;
  dlgConfigSec dialog(areas.data(), &section);
  const QImage grab = shownGrab(dialog, "WidgetScreensSectionSettings");
  EXPECT_TRUE(hasDarkText(grab.copy(dialog.groupBox->geometry())));
}

TEST(WidgetScreensExportSelection, ShowsChoicesAndFills) {
  testsupport::ensureQtApplication();
  selectSectionForTra6Section selection;
  selection.intros = {8};
  selection.mains = {0, 1};
  selection.fills = {4};
  selection.endings = {12, 13};
  // The chosen numbers come from the lists above: 8 is the only intro, 13 the second of the two
  // endings.
  selection.intro = 8;
  selection.mainA = 0;
  selection.mainB = 1;
  selection.ending = 13;
  dlgSelectSectionForExportSty dialog(&selection);
  const QImage grab = shownGrab(dialog, "WidgetScreensExportSelection");
  EXPECT_TRUE(hasDarkText(grab.copy(dialog.editFillA->geometry())));
}

TEST(WidgetScreensDeveloperDialogs, ReportAndBatchDialogs) {
  testsupport::ensureQtApplication();
  const std::vector<std::string> lines = {"bar 1: 4/4", "bar 2: 4/4", "section Main A at bar 1"};
  dlgInfo report(&lines);
  const QImage grab = shownGrab(report, "WidgetScreensDeveloperReport");
  // Cutting 4 pixels at the top and sides keeps the frame out of the search; dropping the lowest
  // 200 means the dark text has to be in the upper part.
  EXPECT_TRUE(hasDarkText(grab.copy(report.textEdit->geometry().adjusted(4, 4, -4, -200))));
  // A fixed path keeps the folder text in the grab the same from run to run.
  dlgBulkDevelopInfo develop("/tmp");
  shownGrab(develop, "WidgetScreensBulkDevelopInfo");
  // isVisible() is true only once the dialog itself is shown, so the check comes after the grab.
  EXPECT_TRUE(develop.mChkMainAsgnOrder->isVisible());
  dlgBulkCompareTraExport compare("/tmp");
  shownGrab(compare, "WidgetScreensBulkCompareTraExport");
  EXPECT_TRUE(compare.mBtnAbort->isVisible());
}

}  // namespace
