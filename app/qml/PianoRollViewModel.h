#pragma once

#include <QList>
#include <QObject>
#include <QVariantList>
#include <vector>

#include "core/model/types.h"

class CSmf;
class CTrk;
class PositionConverter;

// Note rectangles of the edit view's piano roll: for every zoom level and each of the first
// 16 tracks a flat list of x, y, width, height per note, computed once per song so that a
// zoom only picks another list. The view paints one page at a time from pageNotes, which
// never hands out more than the page can show. UI thread only.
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

  // The notes of one track at one zoom level that reach into the pixels fromX .. toX - 1, as
  // x, y, width, height per rectangle. Notes of one row that touch or overlap come as one
  // rectangle, so the answer is bounded by the width asked for, not by the song.
  Q_INVOKABLE QList<int> pageNotes(int zoom, int track, int fromX, int toX) const;

 signals:
  // Declared for the QML side; never emitted.
  void zoomChanged();
  void noteCoordinateListChanged();

 private:
  struct Note {
    u64 on;
    u64 off;
    u8 pitch;
  };
  struct Rect {
    int x, y, width, height;
  };
  // One track's notes in the order they end, their indexes in the order they start, and the
  // latest end among the notes started so far, which lets a page skip what ends before it.
  struct TrackNotes {
    std::vector<Note> notes;
    std::vector<int> byStart;
    std::vector<u64> reach;
  };

  static TrackNotes collectNotes(const CTrk& track);
  int xAt(u64 tick, double magnification) const;
  Rect noteRect(const Note& note, double magnification) const;

  PositionConverter& converter_;
  QVariantList noteCoordinateList_;
  int ticksPerPixel_ = 1;
  std::vector<double> magnifications_;
  std::vector<TrackNotes> tracks_;
};
