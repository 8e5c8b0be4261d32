#include <gtest/gtest.h>

#include <QImage>

#include "tests/support/DeviceTestEnvironment.h"

namespace {

// The zoom buttons are rendered from SVG while the application builds; a broken render or
// resource list leaves the scroll box with empty buttons and no error anywhere.
TEST(WidgetImages, ZoomButtonsAreInTheResources) {
  testsupport::ensureQtApplication();
  for (const char* path :
       {":/newPrefix/img/btn_zoom_in_off.png", ":/newPrefix/img/btn_zoom_in_on.png",
        ":/newPrefix/img/btn_zoom_out_off.png", ":/newPrefix/img/btn_zoom_out_on.png"}) {
    const QImage image(path);
    ASSERT_FALSE(image.isNull()) << path;
    EXPECT_EQ(image.size(), QSize(32, 32)) << path;
    // The lens's rim is drawn: the drawing did not come out empty.
    EXPECT_GT(image.pixelColor(13, 4).alpha(), 0) << path;
  }
}

}  // namespace
