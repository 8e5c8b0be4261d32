#pragma once

#include <QList>
#include <QObject>
#include <QVariantList>

class CSmf;
class CTrk;
class PositionConverter;

// Note rectangles of the edit view's piano roll: for every zoom level and each of the first
// 16 tracks a flat list of x, y, width, height per note, computed once per song so that a
// zoom only picks another list. UI thread only.
class PianoRollViewModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(QVariantList noteCoordinateList READ noteCoordinateList WRITE setNoteCoordinateList
                 NOTIFY noteCoordinateListChanged)

 public:
  static constexpr int kTrackCount = 16;
  // Pixels of one track's lane; every note is one pixel high in it.
  static constexpr int kLaneHeight = 20;

  explicit PianoRollViewModel(PositionConverter& converter, QObject* parent = nullptr);

  QVariantList noteCoordinateList() const { return noteCoordinateList_; }
  void setNoteCoordinateList(const QVariantList& value);

  // After each load, with the working song, once the converter knows it.
  void update(const CSmf& song);

 signals:
  // Declared for the QML side; never emitted.
  void zoomChanged();
  void noteCoordinateListChanged();

 private:
  // Zoom 8 draws at the whole part of the one-measure magnification.
  QVariantList buildZoomLevel(const CSmf& song, int magnification) const;
  QList<int> buildTrackNotes(const CTrk& track, int magnification) const;

  PositionConverter& converter_;
  QVariantList noteCoordinateList_;
};
