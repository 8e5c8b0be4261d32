#include "app/qml/WindowPlaceTracker.h"

void WindowPlaceTracker::handed(const WindowPlace& place) {
  // Handed where it stands and quiet, a shown window hears of no move and answers nothing: a
  // report that followed would be the user's.
  const bool unmoved = shown_ && settling_ == Mover::None && place == current_;
  handed_ = place;
  chosen_ = place;
  if (!unmoved) settling_ = Mover::Program;
}

void WindowPlaceTracker::reported(bool shown, const WindowPlace& place) {
  current_ = place;
  const bool showing = shown && !shown_;
  shown_ = shown;
  // A hidden window only follows the program's places; one being shown is placed by the
  // window manager.
  if (!shown) return;
  if (showing) {
    settling_ = Mover::Program;
  } else if (settling_ == Mover::None && place != chosen_) {
    settling_ = Mover::User;
  }
}

std::optional<WindowPlace> WindowPlaceTracker::settle() {
  const Mover mover = settling_;
  settling_ = Mover::None;
  if (mover == Mover::None || current_ == chosen_) return std::nullopt;
  chosen_ = current_;
  if (mover == Mover::Program) return std::nullopt;
  return current_;
}

std::optional<WindowPlace> WindowPlaceTracker::settleUsersMove() {
  if (settling_ != Mover::User) return std::nullopt;
  return settle();
}
