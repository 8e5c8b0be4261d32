#pragma once

// Base of every timeline view: one tick-to-pixel formula for all of them, so views in one
// column of the scroll box line up, plus the play position and the facade they read the song
// from when they paint.

#include <QString>
#include <QWidget>

#include "core/model/types.h"

class QColor;
class QPainter;
class TavirelCore;

class SmfView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kTicksPerScaleUnit = 480;

  explicit SmfView(QWidget* parent = nullptr);

  void setFacade(TavirelCore* core) { facade_ = core; }
  TavirelCore* facade() const { return facade_; }

  void setMagnification(int magnification) { magnification_ = magnification; }
  int magnification() const { return magnification_; }
  // The scale from the song's last tick; returns the ratio before its lower bound.
  int setResolution(int ticks);
  int scale() const { return scale_; }
  int margin() const { return margin_; }

  int tickToX(u64 tick) const;
  // 64-bit: long songs at a high magnification overflow 32 bits.
  s64 xToTick(int x) const;
  // x of the analysed song's length; the x of tick 0 without a facade.
  int getContentWidth() const;

  // Stores the play position and repaints at once.
  void setCurrentTime(u64 tick);
  u64 currentTime() const { return currentTime_; }
  int getCurrentX() const { return tickToX(currentTime_); }

  // Schedules a repaint where a view has something to show.
  virtual void refresh() {}

 signals:
  void signalUpdateMessage(QString text);

 protected:
  // The frame the rows share: top, right and bottom edge; the left edge stays open.
  void drawOpenFrame(QPainter& painter) const;
  // Fills columns x1..x2 of rows y1..y2; nothing when x2 < x1, where a rectangle of negative
  // width would be flipped to the left of x1.
  static void fillSpan(QPainter& painter, int x1, int x2, int y1, int y2, const QColor& colour);

 private:
  int margin_ = 2;
  TavirelCore* facade_ = nullptr;
  int magnification_ = 1;
  int scale_ = 100;
  u64 currentTime_ = 0;
};
