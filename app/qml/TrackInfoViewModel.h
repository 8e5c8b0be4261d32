#pragma once

#include <QObject>

// Zoom state of the track list beside the piano roll. The main window keeps one, not yet
// shown by any view. UI thread only.
class TrackInfoViewModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(int zoom READ zoom WRITE setZoom NOTIFY zoomChanged)

 public:
  using QObject::QObject;

  int zoom() const { return zoom_; }
  void setZoom(int value);
  double scale() const { return scale_; }

 public slots:
  // Stores the level without a change signal and keeps its magnification.
  void onZoomChanged(int zoom);

 signals:
  void zoomChanged();

 private:
  int zoom_ = 3;
  double scale_ = 8.0;
};
