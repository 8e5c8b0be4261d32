#include <gtest/gtest.h>

#include <QMargins>
#include <QRect>
#include <algorithm>
#include <ostream>
#include <string>

#include "app/qml/WindowPlacement.h"

namespace {

constexpr int kTitlebar = 30;
const SeparateWindowShape kPalette{
    .width = 436, .minWidth = 327, .heightPerWidth = 1.1834862f, .titlebarHeight = kTitlebar};
const SeparateWindowShape kDetailEdit{
    .width = 1180, .minWidth = 550, .heightPerWidth = 0.6101695f, .titlebarHeight = kTitlebar};

SeparateWindowShape framed(SeparateWindowShape shape, const QMargins& frame) {
  shape.frameMargins = frame;
  return shape;
}

struct PlacementCase {
  const char* name;
  MainWindowPlace main;
  SeparateWindowShape shape;
  QRect other{};   // the content of the other separate window while it shows
  QRect expected;  // the content of the separate window
};

void PrintTo(const PlacementCase& one, std::ostream* out) {
  *out << one.name;
}

class WindowPlacementTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(WindowPlacementTest, PlacesBesideTheMainWindowOnItsDisplay) {
  const PlacementCase& one = GetParam();
  const QRect placed = placeBesideMainWindow(one.main, one.shape, one.other);
  const auto text = [](const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
  };
  EXPECT_EQ(placed, one.expected) << text(placed) << " instead of " << text(one.expected);
  // Whatever the choice, the frame stays on the display and the content keeps its aspect.
  QMargins frame = one.shape.frameMargins;
  frame.setTop(std::max(frame.top(), kTitlebar));
  EXPECT_TRUE(one.main.available.contains(placed.marginsAdded(frame)));
  EXPECT_EQ(placed.height(), static_cast<int>(placed.width() * one.shape.heightPerWidth));
  EXPECT_GE(placed.width(), one.shape.minWidth);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, WindowPlacementTest,
    testing::Values(PlacementCase{.name = "RightOfTheEasyWindowTitleBarsLevel",
                                  .main = {.available = QRect(0, 0, 1920, 1050),
                                           .frame = QRect(0, 0, 640, 670),
                                           .frameMargins = {},
                                           .sectionArea = QRect(144, 172, 480, 300)},
                                  .shape = kPalette,
                                  .expected = QRect(640, 30, 436, 516)},
                    // Too narrow a room on the right and none below: over the window, clear
                    // of its sections.
                    PlacementCase{.name = "OverTheWindowWhenTheRoomIsTooNarrow",
                                  .main = {.available = QRect(0, 0, 1024, 768),
                                           .frame = QRect(0, 0, 640, 670),
                                           .frameMargins = {},
                                           .sectionArea = QRect(144, 172, 430, 340)},
                                  .shape = kPalette,
                                  .expected = QRect(588, 252, 436, 516)},
                    PlacementCase{.name = "RaisedToStayOnTheDisplay",
                                  .main = {.available = QRect(0, 0, 1920, 1050),
                                           .frame = QRect(200, 700, 640, 670),
                                           .frameMargins = {},
                                           .sectionArea = {}},
                                  .shape = kPalette,
                                  .expected = QRect(840, 534, 436, 516)},
                    PlacementCase{.name = "OnTheMainWindowsOwnDisplay",
                                  .main = {.available = QRect(1920, 0, 1920, 1050),
                                           .frame = QRect(1920, 0, 640, 670),
                                           .frameMargins = {},
                                           .sectionArea = {}},
                                  .shape = kPalette,
                                  .expected = QRect(2560, 30, 436, 516)},
                    PlacementCase{.name = "BelowWhenTheRightIsFull",
                                  .main = {.available = QRect(0, 0, 1280, 1440),
                                           .frame = QRect(0, 0, 1280, 750),
                                           .frameMargins = {},
                                           .sectionArea = {}},
                                  .shape = kPalette,
                                  .expected = QRect(0, 780, 436, 516)},
                    // The edit window fills the display: a lower corner leaves the section lane
                    // free and hides the least of the window.
                    PlacementCase{.name = "OverTheWindowClearOfTheSections",
                                  .main = {.available = QRect(0, 0, 1280, 1024),
                                           .frame = QRect(0, 0, 1280, 750),
                                           .frameMargins = {},
                                           .sectionArea = QRect(100, 150, 1100, 40)},
                                  .shape = kPalette,
                                  .expected = QRect(844, 508, 436, 516)},
                    // Section buttons down the whole right: a left corner is free.
                    PlacementCase{.name = "WhereTheSectionsAreNot",
                                  .main = {.available = QRect(0, 0, 1280, 800),
                                           .frame = QRect(0, 0, 1280, 800),
                                           .frameMargins = {},
                                           .sectionArea = QRect(600, 0, 680, 800)},
                                  .shape = kPalette,
                                  .expected = QRect(0, 284, 436, 516)},
                    // Too tall for the display at its width: narrowed to its height, clear of the
                    // sections.
                    PlacementCase{.name = "NarrowedOnALowDisplay",
                                  .main = {.available = QRect(0, 0, 1280, 450),
                                           .frame = QRect(0, 0, 1280, 450),
                                           .frameMargins = {},
                                           .sectionArea = QRect(0, 0, 640, 450)},
                                  .shape = kPalette,
                                  .expected = QRect(926, 30, 354, 418)},
                    PlacementCase{.name = "DetailEditRightOfTheEasyWindow",
                                  .main = {.available = QRect(0, 0, 1920, 1050),
                                           .frame = QRect(0, 0, 640, 670),
                                           .frameMargins = {},
                                           .sectionArea = {}},
                                  .shape = kDetailEdit,
                                  .expected = QRect(640, 30, 1180, 720)},
                    // No room on the right: just left of the window, not in a far corner.
                    PlacementCase{.name = "LeftOfAWindowAtTheRightEdge",
                                  .main = {.available = QRect(0, 0, 1920, 1050),
                                           .frame = QRect(1280, 0, 640, 670),
                                           .frameMargins = {},
                                           .sectionArea = QRect(1424, 172, 480, 300)},
                                  .shape = kPalette,
                                  .expected = QRect(844, 30, 436, 516)},
                    PlacementCase{.name = "LeftOfAWindowAtTheRightEdgeWithAFrame",
                                  .main = {.available = QRect(0, 0, 1920, 1080),
                                           .frame = QRect(1278, 0, 642, 683),
                                           .frameMargins = QMargins(1, 24, 1, 1),
                                           .sectionArea = {}},
                                  .shape = framed(kPalette, QMargins(1, 24, 1, 1)),
                                  .expected = QRect(841, 30, 436, 516)},
                    // The edit screen's size is fixed, so the manager gives it no resize
                    // handle; the detail-edit window's own frame has one, and with the main
                    // window's frame counted the frame's bottom went past the display by it.
                    PlacementCase{.name = "OverAnEditWindowOfFixedSizeWithItsOwnFrame",
                                  .main = {.available = QRect(0, 0, 1920, 1080),
                                           .frame = QRect(0, 0, 1602, 945),
                                           .frameMargins = QMargins(1, 20, 1, 1),
                                           .sectionArea = QRect(80, 150, 1500, 40)},
                                  .shape = framed(kDetailEdit, QMargins(1, 20, 1, 5)),
                                  .expected = QRect(739, 355, 1180, 720)},
                    // The edit window fills the display and the detail-edit window holds its
                    // lower right: the palette takes the lower left, over neither the section
                    // lane nor the detail-edit window's buttons.
                    PlacementCase{.name = "ClearOfTheOtherWindowOverTheEditWindow",
                                  .main = {.available = QRect(0, 0, 1920, 1050),
                                           .frame = QRect(0, 0, 1600, 925),
                                           .frameMargins = {},
                                           .sectionArea = QRect(80, 150, 1500, 40)},
                                  .shape = kPalette,
                                  .other = QRect(740, 330, 1180, 720),
                                  .expected = QRect(0, 534, 436, 516)},
                    // Right of the easy window, where the palette shows, and no room elsewhere:
                    // the detail-edit window hides the least of the palette, and none of the
                    // section buttons.
                    PlacementCase{.name = "OverTheOtherWindowOnlyWhereThereIsNoRoom",
                                  .main = {.available = QRect(0, 0, 1920, 1050),
                                           .frame = QRect(0, 0, 640, 670),
                                           .frameMargins = {},
                                           .sectionArea = QRect(144, 172, 480, 300)},
                                  .shape = kDetailEdit,
                                  .other = QRect(640, 30, 436, 516),
                                  .expected = QRect(740, 330, 1180, 720)},
                    PlacementCase{.name = "BesideTheOtherWindowWhereThereIsRoom",
                                  .main = {.available = QRect(0, 0, 2560, 1410),
                                           .frame = QRect(0, 0, 640, 670),
                                           .frameMargins = {},
                                           .sectionArea = QRect(144, 172, 480, 300)},
                                  .shape = kPalette,
                                  .other = QRect(640, 30, 1180, 720),
                                  .expected = QRect(0, 700, 436, 516)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
