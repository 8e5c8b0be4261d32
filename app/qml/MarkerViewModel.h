#pragma once

#include <QFontMetrics>
#include <QList>
#include <QObject>
#include <QStringList>

#include "core/model/types.h"

class PositionConverter;
class PlaybackCoreIF;

// The marker lane of the edit view: one tag per song marker, time signature, tempo or chord,
// with its x, its width in the tag face, and flags that hide tags standing at one x and mark
// tags the next one overlaps. UI thread only.
class MarkerViewModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(QStringList markerTextList READ markerTextList WRITE setMarkerTextList NOTIFY
                 markerTextListChanged)
  Q_PROPERTY(QList<int> markerPositionList READ markerPositionList WRITE setMarkerPositionList
                 NOTIFY markerPositionListChanged)
  Q_PROPERTY(QList<int> markerLengthList READ markerLengthList WRITE setMarkerLengthList NOTIFY
                 markerLengthListChanged)
  Q_PROPERTY(QList<bool> markerCoveredList READ markerCoveredList WRITE setMarkerCoveredList NOTIFY
                 markerCoveredListChanged)
  Q_PROPERTY(QList<bool> markerVisibleList READ markerVisibleList WRITE setMarkerVisibleList NOTIFY
                 markerVisibleListChanged)
  Q_PROPERTY(QList<bool> markerSameVisibleList READ markerSameVisibleList WRITE
                 setMarkerSameVisibleList NOTIFY markerSameVisibleListChanged)

 public:
  enum DisplayType { kNone = 0, kMarkers = 1, kTimeSignatures = 2, kTempos = 3, kChords = 4 };
  // Room around a tag's text.
  static constexpr int kTagPadding = 25;

  MarkerViewModel(PlaybackCoreIF& core, PositionConverter& converter, QObject* parent = nullptr);

  QStringList markerTextList() const { return markerTextList_; }
  QList<int> markerPositionList() const { return markerPositionList_; }
  QList<int> markerLengthList() const { return markerLengthList_; }
  QList<bool> markerCoveredList() const { return markerCoveredList_; }
  QList<bool> markerVisibleList() const { return markerVisibleList_; }
  QList<bool> markerSameVisibleList() const { return markerSameVisibleList_; }

  void setMarkerTextList(const QStringList& value);
  void setMarkerPositionList(const QList<int>& value);
  void setMarkerLengthList(const QList<int>& value);
  void setMarkerCoveredList(const QList<bool>& value);
  void setMarkerVisibleList(const QList<bool>& value);
  void setMarkerSameVisibleList(const QList<bool>& value);

  int markerDisplayType() const { return markerDisplayType_; }
  // Takes effect at the next update.
  void setMarkerDisplayType(int type) { markerDisplayType_ = type; }
  void update();

  // Root, type suffix and a bass that differs from the root.
  static QString chordText(u8 root, u8 type, u8 bass);
  // Beats per minute, rounded; 0 for a stored 0.
  static int tempoBpm(u64 microsecondsPerQuarter);

 signals:
  void markerTextListChanged();
  void markerPositionListChanged();
  void markerLengthListChanged();
  void markerCoveredListChanged();
  void markerVisibleListChanged();
  void markerSameVisibleListChanged();
  // After every list of an update has changed: the lane takes them together, since one list
  // new beside the others old would make it build for places and flags that never were.
  void markersChanged();

 private:
  void append(u64 tick, const QString& text);
  void updateFlags();

  PlaybackCoreIF& core_;
  PositionConverter& converter_;
  QFontMetrics labelFontMetrics_;
  int markerDisplayType_ = kNone;
  QStringList markerTextList_;
  QList<int> markerPositionList_;
  QList<int> markerLengthList_;
  QList<bool> markerCoveredList_;
  QList<bool> markerVisibleList_;
  QList<bool> markerSameVisibleList_;
};
