/*
 * Holds a zoom level with change notification and derives a scale from it in onZoomChanged.
 */
#include "app/qml/TrackInfoViewModel.h"

#include <QDebug>
#include <cmath>

#include "app/playback/notifyingAssign.h"
#include "app/qml/internal/qmlLog.h"

void TrackInfoViewModel::setZoom(int value) {
  notifyingAssign(this, zoom_, value, &TrackInfoViewModel::zoomChanged);
}

void TrackInfoViewModel::onZoomChanged(int zoom) {
  zoom_ = zoom;
  setZoom(zoom);
  // One level up doubles the scale: 3 gives 8.0, 4 gives 16.0.
  scale_ = std::pow(2.0, zoom);
  qCDebug(qmlLog) << "ZOOM" << zoom_ << scale_;
}
