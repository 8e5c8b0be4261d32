/*
 * Maps song ticks to pixels for the edit view and derives the sizes that depend on the zoom.
 * update takes the song's length and bar lines from the core and sets ticksPerPixel_, setZoom
 * picks scale_, and the conversions use both. update has to run after a song change, since the
 * length is cached in maxTick_; measures and beats are looked up through the core at each call.
 */
#include "app/qml/PositionConverter.h"

#include <QDebug>
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "app/playback/PlaybackCoreIF.h"
#include "app/playback/SongTransport.h"
#include "app/qml/LabelFont.h"
#include "app/qml/internal/qmlLog.h"
#include "core/model/infoCommonDecorator.h"
#include "core/project/CInfoSmf.h"

namespace {

constexpr int kLabelPixelSize = 13;
constexpr int kLabelMargin = 16;
constexpr int kRulerLabelsPerView = 16;

template <typename T, typename Signal>
void store(PositionConverter* owner, T& field, T value, Signal changed) {
  if (field == value) return;
  field = value;
  emit(owner->*changed)();
}

int truncated(double value) {
  return static_cast<int>(std::trunc(value));
}

}  // namespace

PositionConverter::PositionConverter(PlaybackCoreIF& core, QObject* parent)
    : QObject(parent), core_(core), labelFontMetrics_(labelFont(kLabelPixelSize)) {}

void PositionConverter::setMeasureCount(int value) {
  store(this, measureCount_, value, &PositionConverter::measureCountChanged);
}

void PositionConverter::setMeasureStep(int value) {
  store(this, measureStep_, value, &PositionConverter::measureStepChanged);
}

void PositionConverter::setZoomProperty(int value) {
  store(this, zoom_, value, &PositionConverter::zoomChanged);
}

// A lower limit leaves zoom_ as it is until the next setZoom clamps to it.
void PositionConverter::setMaxZoom(int value) {
  store(this, maxZoom_, value, &PositionConverter::maxZoomChanged);
}

void PositionConverter::setPianoRollWidth(int value) {
  store(this, pianoRollWidth_, value, &PositionConverter::pianoRollWidthChanged);
}

void PositionConverter::setContentPianoRollWidth(int value) {
  store(this, contentPianoRollWidth_, value, &PositionConverter::contentPianoRollWidthChanged);
}

void PositionConverter::setMaxXPosition(int value) {
  store(this, maxXPosition_, value, &PositionConverter::maxXPositionChanged);
}

void PositionConverter::selectSection(int inSectionID) {
  qCDebug(qmlLog) << "selectSection" << inSectionID;
}

QList<int> PositionConverter::getList() {
  qCDebug(qmlLog) << "getList";
  list_.clear();
  for (int i = 0; i < 100; ++i) list_.append(i);
  return list_;
}

int PositionConverter::timeToX(int time) const {
  return truncated(static_cast<double>(time) * scale_ / ticksPerPixel_);
}

// The product is formed in 64 bits because ticks times pixels can exceed an int. Both directions
// truncate, so a round trip may land earlier: at 154 ticks per pixel and scale 1, tick 480 gives x
// 3, and x 3 gives tick 462.
int PositionConverter::xToTime(int x) const {
  const long long product = static_cast<long long>(ticksPerPixel_) * x;
  const double tick = std::trunc(static_cast<double>(product) / scale_);
  return static_cast<int>(std::clamp(tick, 0.0, static_cast<double>(maxTick_)));
}

int PositionConverter::rightEdgeTick() const {
  const double ticks = std::trunc(static_cast<double>(ticksPerPixel_) * kViewWidth / scale_);
  return static_cast<int>(std::clamp(ticks, 0.0, static_cast<double>(maxTick_)));
}

void PositionConverter::setZoom(int zoom) {
  zoom_ = std::clamp(zoom, 0, maxZoom_);
  // Zoom 3 gives scale 8; zoom 8 fits the first measure to the view width instead of giving 256.
  scale_ = zoom_ == 8 ? oneMeasureScale_ : std::ldexp(1.0, zoom_);
  updateMeasureStep();
  visibleTicks_ = rightEdgeTick();
  maxXPosition_ = timeToX(maxTick_);
  pianoRollWidth_ = truncated(scale_ * kViewWidth);
  // At zoom 3 the roll is 10016 wide and this is 8764; at zoom 0 it is the full 1252.
  contentPianoRollWidth_ = zoom_ > 0 ? pianoRollWidth_ - kViewWidth : pianoRollWidth_;
  emit zoomChanged();
  emit measureCountChanged();
  emit pianoRollWidthChanged();
  emit maxXPositionChanged();
}

void PositionConverter::update() {
  const CInfoSmf* info = core_.getInfoSmf();
  const unsigned long long length = info != nullptr ? info->master.songLength : 0;
  maxTick_ = static_cast<int>(std::min<unsigned long long>(length, INT_MAX));
  // The added 1 keeps the divisor above zero for an empty song and the whole song inside the view
  // at zoom 0: 192000 ticks give 154, which puts the end at x 1246.
  ticksPerPixel_ = maxTick_ / kViewWidth + 1;
  setZoom(0);
  const std::vector<u64> noBars;
  const std::vector<u64>& bars = info != nullptr ? info->master.barLine : noBars;
  measureCount_ = static_cast<int>(bars.size());
  // A song with one bar line, or a second one at tick 0, has no measurable first measure;
  // dividing by its length would read past the list or divide by zero.
  const u64 firstMeasure = bars.size() >= 2 && bars[1] > 0 ? bars[1] : kFallbackMeasureTicks;
  // Solves the tick formula for an x of 1252 at the end of the first measure: with 154 ticks per
  // pixel and a measure of 1920 ticks the scale is about 100.4.
  oneMeasureScale_ = static_cast<double>(ticksPerPixel_) * kViewWidth / firstMeasure;
  updateMeasureStep();
  // setZoom has already sent this signal, but before the new count was stored.
  emit measureCountChanged();
}

void PositionConverter::updateMeasureStep() {
  const int measure = timeToMeasure(rightEdgeTick());
  int step = 1;
  // Rounds up to groups of 16 measures; the step is then the first power of two that reaches their
  // number: measure 101 needs 7 groups and gets step 8.
  const int groups = (measure + kRulerLabelsPerView - 1) / kRulerLabelsPerView;
  while (step < groups) step *= 2;
  measureStep_ = std::max(step, 1);
}

int PositionConverter::timeToMeasure(int inTime) const {
  u64 measure = 1;
  u16 beat = 1;
  locate(inTime, measure, beat);
  return static_cast<int>(measure);
}

QString PositionConverter::positionText(int tick) const {
  u64 measure = 1;
  u16 beat = 1;
  locate(tick, measure, beat);
  return QString::number(measure) + '.' + QString::number(beat);
}

void PositionConverter::locate(int tick, u64& measure, u16& beat) const {
  const CInfoSmf* info = core_.getInfoSmf();
  std::vector<tTS> signatures;
  u16 division = tMasterInfo::kDefaultDivision;
  if (info != nullptr) {
    info->getTimeSignatures(signatures);
    division = info->master.division;
  }
  u16 tickInBeat = 0;
  // A negative tick would turn into a huge one as u64, so it counts as 0.
  infoCommonDecorator::convTickToMessure(static_cast<u64>(std::max(tick, 0)), signatures, division,
                                         measure, beat, tickInBeat);
}

// The index counts from 0, unlike the numbers from timeToMeasure, which start at 1.
int PositionConverter::measureToX(int inMeasure) const {
  const CInfoSmf* info = core_.getInfoSmf();
  u64 tick = 0;
  if (info != nullptr && inMeasure >= 0 &&
      static_cast<size_t>(inMeasure) < info->master.barLine.size()) {
    tick = info->master.barLine[static_cast<size_t>(inMeasure)];
  }
  return timeToX(static_cast<int>(std::min<u64>(tick, INT_MAX)));
}

// Share of the roll beyond one view width: 0.875 at zoom 3, 0 at zoom 0.
double PositionConverter::scrollContentCoef() const {
  if (pianoRollWidth_ <= 0) return 0.0;
  return static_cast<double>(pianoRollWidth_ - kViewWidth) / pianoRollWidth_;
}

// As unsigned, a negative tick exceeds any maxTick_, so it also yields the song's end.
int PositionConverter::capAtMaxTick(int tick) const {
  return static_cast<unsigned>(tick) > static_cast<unsigned>(maxTick_) ? maxTick_ : tick;
}

int PositionConverter::getSnapTime(int inSrcTime, int direction, int) {
  s32 tick = inSrcTime;
  LF_Smf_SnapBarTime(tick, direction != 0);
  return capAtMaxTick(tick);
}

int PositionConverter::getSnapTimeNear(int inSrcTime) {
  s32 tick = inSrcTime;
  LF_Smf_SnapBarTimeNear(tick);
  return capAtMaxTick(tick);
}

int PositionConverter::getDragUpdateSnapTime(int inSectionID, int timeS, int inDestTime,
                                             int direction, int specBars) {
  s32 tick = inDestTime;
  LF_Smf_SnapBarLength(inSectionID, tick, timeS, inDestTime, direction != 0, specBars);
  return capAtMaxTick(tick);
}

// The direction is ignored here, whereas getDragUpdateSnapTime passes it on.
int PositionConverter::getDragUpdateSnapTimeNear(int inSectionID, int timeS, int inDestTime, int,
                                                 int specBars) {
  s32 tick = inDestTime;
  LF_Smf_SnapBarLengthNear(inSectionID, tick, timeS, inDestTime, specBars);
  return capAtMaxTick(tick);
}

int PositionConverter::sectionLabelMinWidth() const {
  return labelFontMetrics_.horizontalAdvance(QStringLiteral("Ending III")) + kLabelMargin;
}
