#pragma once

#include <optional>

// How long a window's reports must pause before its move or resize counts as settled: longer
// than a window manager takes to answer a request, short beside a user's look at the result.
inline constexpr int kWindowSettleMilliseconds = 500;

// Where a separate window stands and how wide it is, in screen coordinates.
struct WindowPlace {
  int x = 0;
  int y = 0;
  int width = 0;
  bool operator==(const WindowPlace&) const = default;
};

// Tells a place the user gave a separate window from the places the program handed it. The
// window reports every place it takes; its owner settles the reports once they pause.
//
// A place is the user's when the window moved or resized with no request of the placement code
// behind it: a report that differs from the program's place once the program's reports have
// settled. Under a window manager the window also reports the manager's answers to a request,
// and where it is put when it is shown, which need not be exactly what was asked: every report
// until those pause belongs to the program, and where they leave the window becomes the
// program's place. A test therefore marks a place as the user's as a user does: by moving the
// shown window from outside the placement code once it has settled.
class WindowPlaceTracker {
 public:
  // The placement code asks the window to stand at `place`.
  void handed(const WindowPlace& place);
  // The window reports where it stands, and whether it shows.
  void reported(bool shown, const WindowPlace& place);
  // Whether reports are yet to settle: the owner calls settle() once they pause.
  bool settling() const { return settling_ != Mover::None; }
  // The reports paused. Returns the place to store when the user gave it since the last one
  // stored; after the program's reports, where they left the window becomes its place.
  std::optional<WindowPlace> settle();
  // As settle(), but only for the user's reports: the window closes, the application quits, or
  // the program is about to place the window again, and the program's answers may still come.
  std::optional<WindowPlace> settleUsersMove();
  bool shown() const { return shown_; }
  // Whether the window last said it stands at the place the program last handed it.
  bool standsWhereHanded() const { return current_ == handed_; }

 private:
  enum class Mover { None, Program, User };

  Mover settling_ = Mover::None;
  bool shown_ = false;
  WindowPlace handed_;   // the place the program last asked for
  WindowPlace chosen_;   // where the program's placing left the window
  WindowPlace current_;  // where the window last said it stands
};
