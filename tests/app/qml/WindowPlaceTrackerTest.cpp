#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/qml/WindowPlaceTracker.h"

// Found by the place's own namespace, so the failures read as places.
static void PrintTo(const WindowPlace& place, std::ostream* out) {
  *out << place.x << "," << place.y << " w" << place.width;
}

namespace {

// What happens to a window, in order: the placement code hands it a place, it reports one
// (shown or hidden), its owner settles the reports, or settles a waiting move of the user's
// (closing, quitting, placing again).
struct Step {
  enum Kind { Hand, Shown, Hidden, Settle, SettleUsers } kind;
  WindowPlace place{};
};

struct TrackerCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<WindowPlace> stored;  // what the settles returned, in order
};

void PrintTo(const TrackerCase& one, std::ostream* out) {
  *out << one.name;
}

class WindowPlaceTrackerTest : public testing::TestWithParam<TrackerCase> {};

TEST_P(WindowPlaceTrackerTest, StoresOnlyThePlacesTheUserGave) {
  WindowPlaceTracker tracker;
  std::vector<WindowPlace> stored;
  for (const Step& step : GetParam().steps) {
    std::optional<WindowPlace> place;
    switch (step.kind) {
      case Step::Hand:
        tracker.handed(step.place);
        break;
      case Step::Shown:
      case Step::Hidden:
        tracker.reported(step.kind == Step::Shown, step.place);
        break;
      case Step::Settle:
        place = tracker.settle();
        break;
      case Step::SettleUsers:
        place = tracker.settleUsersMove();
        break;
    }
    if (place) stored.push_back(*place);
  }
  EXPECT_EQ(stored, GetParam().stored);
  EXPECT_FALSE(tracker.settling()) << "every case ends settled";
}

constexpr WindowPlace kBeside{.x = 640, .y = 30, .width = 436};
constexpr WindowPlace kFramed{.x = 641, .y = 54, .width = 436};
constexpr WindowPlace kCorner{.x = 1484, .y = 534, .width = 436};
constexpr WindowPlace kDragged{.x = 900, .y = 100, .width = 436};
constexpr WindowPlace kWider{.x = 640, .y = 30, .width = 500};

INSTANTIATE_TEST_SUITE_P(
    Roads, WindowPlaceTrackerTest,
    testing::Values(TrackerCase{.name = "TheProgramsPlaceOfAShownWindow",
                                .steps = {{Step::Hand, kBeside},
                                          {Step::Hidden, kBeside},
                                          {Step::Shown, kBeside},
                                          {Step::Settle}},
                                .stored = {}},
                    // A window manager that puts a window it maps off the asked place answers for
                    // the program, and that place becomes the program's.
                    TrackerCase{.name = "AWindowManagersAnswerIsTheProgramsPlace",
                                .steps = {{Step::Hand, kBeside},
                                          {Step::Hidden, kBeside},
                                          {Step::Shown, kBeside},
                                          {Step::Shown, kFramed},
                                          {Step::Settle},
                                          {Step::Shown, kFramed},
                                          {Step::Settle}},
                                .stored = {}},
                    // Placed anew while it shows, for the edit screen.
                    TrackerCase{.name = "AShownWindowPlacedAgain",
                                .steps = {{Step::Hand, kBeside},
                                          {Step::Shown, kBeside},
                                          {Step::Settle},
                                          {Step::Hand, kCorner},
                                          {Step::Shown, kCorner},
                                          {Step::Settle}},
                                .stored = {}},
                    // Handed where it stands, the window answers nothing; the drag after it is
                    // the user's.
                    TrackerCase{.name = "ADragAfterAPlaceWhereTheWindowStands",
                                .steps = {{Step::Hand, kBeside},
                                          {Step::Shown, kBeside},
                                          {Step::Settle},
                                          {Step::Hand, kBeside},
                                          {Step::Shown, kDragged},
                                          {Step::Settle}},
                                .stored = {kDragged}},
                    // Handed the same place again while the first answer may still come: that
                    // answer is the program's.
                    TrackerCase{.name = "HandedAgainBeforeTheAnswer",
                                .steps = {{Step::Hand, kBeside},
                                          {Step::Shown, kBeside},
                                          {Step::Hand, kBeside},
                                          {Step::Shown, kFramed},
                                          {Step::Settle}},
                                .stored = {}},
                    TrackerCase{.name = "ADragIsStoredOnceAtItsEnd",
                                .steps = {{Step::Hand, kBeside},
                                          {Step::Shown, kBeside},
                                          {Step::Settle},
                                          {Step::Shown, {.x = 700, .y = 60, .width = 436}},
                                          {Step::Shown, {.x = 800, .y = 80, .width = 436}},
                                          {Step::Shown, kDragged},
                                          {Step::Settle},
                                          {Step::Settle}},
                                .stored = {kDragged}},
                    TrackerCase{.name = "AResizeIsTheUsersToo",
                                .steps = {{Step::Hand, kBeside},
                                          {Step::Shown, kBeside},
                                          {Step::Settle},
                                          {Step::Shown, kWider},
                                          {Step::Settle}},
                                .stored = {kWider}},
                    TrackerCase{.name = "MovedBackWhereItWasStoresNothing",
                                .steps = {{Step::Hand, kBeside},
                                          {Step::Shown, kBeside},
                                          {Step::Settle},
                                          {Step::Shown, kDragged},
                                          {Step::Shown, kBeside},
                                          {Step::Settle}},
                                .stored = {}},
                    // Closed or quit while the drag settles: stored then, and not again.
                    TrackerCase{.name = "ClosingStoresAWaitingMove",
                                .steps = {{Step::Hand, kBeside},
                                          {Step::Shown, kBeside},
                                          {Step::Settle},
                                          {Step::Shown, kDragged},
                                          {Step::SettleUsers},
                                          {Step::Settle}},
                                .stored = {kDragged}},
                    // Quit while the window manager may still answer: none of it is the user's.
                    TrackerCase{.name = "ClosingLeavesTheProgramsAnswersUnstored",
                                .steps = {{Step::Hand, kBeside},
                                          {Step::Shown, kFramed},
                                          {Step::SettleUsers},
                                          {Step::Settle}},
                                .stored = {}},
                    // A hidden window only follows what it is handed, whatever it reports.
                    TrackerCase{.name = "AHiddenWindowsMovesAreNotTheUsers",
                                .steps = {{Step::Hand, kBeside},
                                          {Step::Shown, kBeside},
                                          {Step::Settle},
                                          {Step::Hidden, kCorner},
                                          {Step::Settle}},
                                .stored = {}},
                    // Shown again, the window is placed by the window manager once more.
                    TrackerCase{.name = "ShownAgainTheWindowManagerPlacesIt",
                                .steps = {{Step::Hand, kBeside},
                                          {Step::Shown, kBeside},
                                          {Step::Settle},
                                          {Step::Hidden, kBeside},
                                          {Step::Shown, kFramed},
                                          {Step::Settle}},
                                .stored = {}},
                    // The user's place, handed back at the next raise, is not stored again.
                    TrackerCase{.name = "TheUsersPlaceHandedBack",
                                .steps = {{Step::Hand, kBeside},
                                          {Step::Shown, kBeside},
                                          {Step::Settle},
                                          {Step::Shown, kDragged},
                                          {Step::Settle},
                                          {Step::Hand, kDragged},
                                          {Step::Shown, kDragged},
                                          {Step::Settle}},
                                .stored = {kDragged}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
