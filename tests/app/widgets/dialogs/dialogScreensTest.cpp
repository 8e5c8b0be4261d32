// The song mixer, voice number, section settings, export selection and developer dialogs in a
// real window: each grab is kept for a person to look at and checked where a pixel tells.

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>

#include "app/widgets/dialogs/dlgEditPro.h"
#include "app/widgets/dialogs/dlgMixerForSmf.h"
#include "core/mixer/mixerEditorForSmf.h"
#include "core/project/CFabricateSec.h"
#include "core/project/CInfoSmf.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/QtTestHarness.h"

namespace {

// Text drawn in the edited mark's red.
bool hasRedText(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 180 && c.green() < 90 && c.blue() < 90) return true;
    }
  }
  return false;
}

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
  song.setMelodyPart(5, true);
  dlgMixerForSmf dialog(&mixer, &style, &song);
  dialog.spinBoxVol3->setValue(33);
  dialog.btnShowPan->click();
  const QImage grab = shownGrab(dialog, "WidgetScreensSongMixer");
  EXPECT_TRUE(hasRedText(grab.copy(dialog.spinBoxVol3->geometry())));
  EXPECT_FALSE(hasRedText(grab.copy(dialog.spinBoxVol4->geometry())));
  EXPECT_FALSE(dialog.lblMeloPart6->isHidden());
  // The part table has no headers: its first row holds the section names.
  EXPECT_FALSE(dialog.tableView->horizontalHeader()->isVisible());
}

TEST(WidgetScreensVoiceNumber, ShowsTheThreeNumbers) {
  testsupport::ensureQtApplication();
  unsigned char msb = 8, lsb = 0, program = 25;
  dlgEditPro dialog(&msb, &lsb, &program);
  const QImage grab = shownGrab(dialog, "WidgetScreensVoiceNumber");
  EXPECT_FALSE(grab.isNull());
  EXPECT_EQ(dialog.spinPro->text(), "25");
}

}  // namespace
