#pragma once

#include <QFontMetrics>
#include <QList>
#include <QObject>
#include <QString>

#include "app/qml/TimelineGeometryIF.h"
#include "core/model/types.h"

class PlaybackCoreIF;

// Song ticks to x positions of the QML edit view and back, with the zoom state, the ruler's
// measure count and label step, and the bar snapping of the drag gestures. Every view model
// of the edit view places a tick with the same formula: tick * scale / ticksPerPixel.
// UI thread only.
class PositionConverter : public QObject, public TimelineGeometryIF {
  Q_OBJECT
  Q_PROPERTY(int measureCount READ measureCount WRITE setMeasureCount NOTIFY measureCountChanged)
  Q_PROPERTY(int measureStep READ measureStep WRITE setMeasureStep NOTIFY measureStepChanged)
  Q_PROPERTY(int zoom READ zoom WRITE setZoomProperty NOTIFY zoomChanged)
  Q_PROPERTY(int maxZoom READ maxZoom WRITE setMaxZoom NOTIFY maxZoomChanged)
  Q_PROPERTY(
      int pianoRollWidth READ pianoRollWidth WRITE setPianoRollWidth NOTIFY pianoRollWidthChanged)
  Q_PROPERTY(int contentPianoRollWidth READ contentPianoRollWidth WRITE setContentPianoRollWidth
                 NOTIFY contentPianoRollWidthChanged)
  Q_PROPERTY(int maxXPosition READ maxXPosition WRITE setMaxXPosition NOTIFY maxXPositionChanged)

 public:
  static constexpr int kViewWidth = 1252;
  // Ticks of the first measure where the song gives no usable second bar line.
  static constexpr int kFallbackMeasureTicks = 480;

  explicit PositionConverter(PlaybackCoreIF& core, QObject* parent = nullptr);

  int measureCount() const { return measureCount_; }
  int measureStep() const { return measureStep_; }
  int zoom() const { return zoom_; }
  int maxZoom() const { return maxZoom_; }
  int pianoRollWidth() const override { return pianoRollWidth_; }
  int contentPianoRollWidth() const { return contentPianoRollWidth_; }
  int maxXPosition() const { return maxXPosition_; }
  int ticksPerPixel() const { return ticksPerPixel_; }
  double scale() const { return scale_; }
  double oneMeasureScale() const { return oneMeasureScale_; }
  int maxTick() const override { return maxTick_; }
  int visibleTicks() const override { return visibleTicks_; }
  int viewWidth() const override { return kViewWidth; }

  // Writes from QML store the value only; the geometry follows setZoom and update.
  void setMeasureCount(int value);
  void setMeasureStep(int value);
  void setZoomProperty(int value);
  void setMaxZoom(int value);
  void setPianoRollWidth(int value);
  void setContentPianoRollWidth(int value);
  void setMaxXPosition(int value);

  Q_INVOKABLE void selectSection(int inSectionID);
  Q_INVOKABLE QList<int> getList();
  Q_INVOKABLE int getMaxTick() const { return maxTick_; }
  Q_INVOKABLE int getMaxXPos() const { return timeToX(maxTick_); }
  Q_INVOKABLE int timeToX(int time) const override;
  // Clamped to the song: 0 left of it, maxTick right of it.
  Q_INVOKABLE int xToTime(int x) const;
  Q_INVOKABLE void setZoom(int zoom);
  Q_INVOKABLE int timeToMeasure(int inTime) const;
  // A bar-line index outside the song's list places tick 0.
  Q_INVOKABLE int measureToX(int inMeasure) const override;
  Q_INVOKABLE double scrollContentCoef() const;
  Q_INVOKABLE int getSnapTime(int inSrcTime, int direction, int mode);
  Q_INVOKABLE int getSnapTimeNear(int inSrcTime);
  Q_INVOKABLE int getDragUpdateSnapTime(int inSectionID, int timeS, int inDestTime, int direction,
                                        int specBars);
  Q_INVOKABLE int getDragUpdateSnapTimeNear(int inSectionID, int timeS, int inDestTime,
                                            int direction, int specBars);

  // Recomputes everything for the song the core holds now, back at zoom 0.
  void update();
  // "measure.beat", both from 1.
  QString positionText(int tick) const;
  // Room a section label needs: the widest name in the label face, plus margins.
  int sectionLabelMinWidth() const;

 signals:
  void measureCountChanged();
  void measureStepChanged();
  void zoomChanged();
  void maxZoomChanged();
  void pianoRollWidthChanged();
  void contentPianoRollWidthChanged();
  void maxXPositionChanged();

 private:
  int rightEdgeTick() const;
  // Measure and beat, both from 1, of a tick in the song's meter.
  void locate(int tick, u64& measure, u16& beat) const;
  void updateMeasureStep();
  int capAtMaxTick(int tick) const;

  PlaybackCoreIF& core_;
  int ticksPerPixel_ = 100;
  int maxTick_ = 0;
  int visibleTicks_ = 0;
  int zoom_ = 0;
  int maxZoom_ = 8;
  double scale_ = 1.0;
  double oneMeasureScale_ = 1.0;
  int measureCount_ = 1;
  int measureStep_ = 1;
  int pianoRollWidth_ = kViewWidth;
  int contentPianoRollWidth_ = 0;
  int maxXPosition_ = 0;
  QFontMetrics labelFontMetrics_;
  QList<int> list_;
};
