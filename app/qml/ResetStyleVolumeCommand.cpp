/*
 * Refreshing a style volume reset passes it on to the player, part by part.
 */
#include "app/qml/ResetStyleVolumeCommand.h"

#include "app/playback/PlayerController.h"
#include "app/qml/SectionEditViews.h"
#include "core/project/tAsgnInfo.h"

namespace {
constexpr int kAllParts = 16;
}  // namespace

void ResetStyleVolumeCommand::refresh() {
  // Part 9 is reset alone; 16 falls through to the loop.
  if (stylePart_ != kAllParts) {
    views().player().resetStyleVolume(0, stylePart_);
    return;
  }
  for (int part = kFirstStylePart; part <= kLastStylePart; ++part) {
    views().player().resetStyleVolume(0, part);
  }
}
