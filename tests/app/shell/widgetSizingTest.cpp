/*
 * Checks that scaleWidgetGeometry scales a child's size by a percentage with its corner held, and
 * that setWidgetPixelFont sets the font's pixel size; both must accept a null widget.
 */
#include "app/shell/widgetSizing.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <string>

#include "tests/support/DeviceTestEnvironment.h"

namespace {

struct ScaleCase {
  const char* name;
  QRect before;
  int percent;
  QRect after;
};

class ScaleWidgetGeometry : public testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleWidgetGeometry, GrowsFromTheTopLeftCornerOnTheParent) {
  testsupport::ensureQtApplication();
  QWidget parent;
  auto* widget = new QWidget(&parent);
  widget->setGeometry(GetParam().before);
  scaleWidgetGeometry(widget, GetParam().percent);
  EXPECT_EQ(widget->geometry(), GetParam().after);
}

// Sizes lose their fraction: 37 * 130 / 100 is 48.1 and gives 48, 99 * 50 / 100 is 49.5 and gives
// 49. A negative corner moves to 0, and the size is still scaled in full, 40 to 52.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScaleWidgetGeometry,
    testing::Values(ScaleCase{"grows", QRect(10, 20, 100, 30), 130, QRect(10, 20, 130, 39)},
                    ScaleCase{"roundsDown", QRect(0, 0, 37, 21), 130, QRect(0, 0, 48, 27)},
                    ScaleCase{"outsideMovesOn", QRect(-5, -8, 40, 10), 130, QRect(0, 0, 52, 13)},
                    ScaleCase{"shrinks", QRect(3, 4, 99, 99), 50, QRect(3, 4, 49, 49)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WidgetSizing, FontTakesThePixelSizeAndNullIsIgnored) {
  testsupport::ensureQtApplication();
  QWidget widget;
  setWidgetPixelFont(&widget, 11);
  EXPECT_EQ(widget.font().pixelSize(), 11);
  // Nothing to compare here: returning without a crash is the pass.
  setWidgetPixelFont(nullptr, 11);
  scaleWidgetGeometry(nullptr, 130);
}

}  // namespace
