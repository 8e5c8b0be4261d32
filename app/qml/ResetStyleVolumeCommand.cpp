#include "app/qml/ResetStyleVolumeCommand.h"

#include "app/playback/PlayerController.h"
#include "app/qml/SectionEditViews.h"

namespace {
constexpr int kAllParts = 16;
constexpr int kFirstStylePart = 8;
constexpr int kLastStylePart = 15;
}  // namespace

void ResetStyleVolumeCommand::refresh() {
  if (stylePart_ != kAllParts) {
    views().player().resetStyleVolume(0, stylePart_);
    return;
  }
  for (int part = kFirstStylePart; part <= kLastStylePart; ++part) {
    views().player().resetStyleVolume(0, part);
  }
}
