#pragma once

// What the screen arrangement reads of the timeline converter: the song and page extents and
// where a tick or a bar line lies. The converter implements it; tests fake it. UI thread only.
class TimelineGeometryIF {
 public:
  virtual ~TimelineGeometryIF() = default;

  virtual int maxTick() const = 0;
  virtual int visibleTicks() const = 0;
  virtual int viewWidth() const = 0;
  virtual int pianoRollWidth() const = 0;
  virtual int timeToX(int time) const = 0;
  // X of the bar line with this 0-based index.
  virtual int measureToX(int inMeasure) const = 0;
};
