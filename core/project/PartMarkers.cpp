#include "core/project/PartMarkers.h"

bool PartMarkers::isExist() const {
  for (const PartMarker& marker : markers_) {
    if (marker.type != 0) return true;
  }
  return false;
}
