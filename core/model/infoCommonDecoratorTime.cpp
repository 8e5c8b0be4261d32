/*
 * Does the tick arithmetic of a song: converts between ticks and measure, beat and tick, snaps
 * ticks to bar starts and shifts the notes of a whole song. Signature lists and bar lines must be
 * in ascending time order, since the loops stop at the first entry past the target. Bar and beat
 * lengths come from barGeometry. Snapping works either on the grid of the signature in force
 * (snapBarTime) or on a grid counted from a given anchor (snapBarLength), and clamps at 0 and at
 * the largest tick instead of wrapping round.
 */
#include <algorithm>
#include <tuple>
#include <vector>

#include "core/model/CEvntAccessor.h"
#include "core/model/CSmf.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/meterGeometry.h"
#include "core/model/meterIndex.h"
#include "core/model/saturatingAdd.h"

namespace {

constexpr u64 kTickMax = ~u64{0};

u64 mulSaturated(u64 a, u64 b) {
  u64 product = 0;
  return __builtin_mul_overflow(a, b, &product) ? kTickMax : product;
}

// a - b, or 0 when that would be negative.
u64 subtractToZero(u64 a, u64 b) {
  return a > b ? a - b : 0;
}

// Whole bars of length bar in d, rounded down and up.
u64 barsDown(u64 d, u64 bar) {
  // The bar length must not be 0, here and in the other divisions and remainders by it.
  return d / bar;
}
u64 barsUp(u64 d, u64 bar) {
  return d / bar + (d % bar != 0 ? 1 : 0);
}

// The bar-start grid of one signature around tick, from its base tick.
struct BarStarts {
  u64 down;
  u64 up;
};

// The tick must not lie before ts.time, or the unsigned difference wraps. With a signature at 960,
// bars of 1920 and tick 3000, d is 2040, so down is 2880 and up is 4800. On a bar start both equal
// the tick. Only up can pass 64 bits, as down never exceeds the tick.
BarStarts barStartsAround(u16 division, const tTS& ts, u64 tick) {
  const u64 bar = barGeometry(division, ts).bar;
  const u64 d = tick - ts.time;
  return {ts.time + barsDown(d, bar) * bar,
          addSaturated(ts.time, mulSaturated(barsUp(d, bar), bar))};
}

// acc += a × b, false past 64 bits.
bool addProduct(u64& acc, u64 a, u64 b) {
  // When only the sum overflows, the builtin still stores the wrapped value in acc, so callers
  // must drop acc after a false.
  u64 product = 0;
  return !__builtin_mul_overflow(a, b, &product) && !__builtin_add_overflow(acc, product, &acc);
}

// The snaps of a tick to the bar starts of the signature in force; none leaves it as it is.
u64 snapToBarStart(u16 division, const tTS* sig, u64 tick, bool snapDown) {
  if (sig == nullptr) return tick;
  const BarStarts starts = barStartsAround(division, *sig, tick);
  return snapDown ? starts.down : starts.up;
}

u64 snapToNearBarStart(u16 division, const tTS* sig, u64 tick) {
  if (sig == nullptr) return tick;
  const BarStarts starts = barStartsAround(division, *sig, tick);
  // A tick exactly halfway goes to the earlier bar start, because the comparison is strict.
  return starts.up - tick < tick - starts.down ? starts.up : starts.down;
}

}  // namespace

Result infoCommonDecorator::convTickToMessure(u64 tick, const std::vector<tTS>& ts, u16 division,
                                              u64& measure, u16& beat, u16& tickInBeat) {
  // The walk is fed the signatures up to the tick and then asked for the position. One that starts
  // exactly on the tick is still taken; the loop ends right after it.
  MeasureWalk walk(division);
  for (const tTS& sig : ts) {
    if (sig.time <= tick) walk.take(division, sig);
    if (sig.time >= tick) break;
  }
  const MeasurePosition at = walk.positionOf(tick);
  measure = at.measure;
  beat = at.beat;
  tickInBeat = at.tick;
  return kOk;
}

// Finds the last signature whose position is not past the target and counts on from there. Without
// such a signature it counts in 4/4 from tick 0. The output tick is written only on success. A
// beat past the bar or a tick past the beat is not refused but simply counted on.
Result infoCommonDecorator::convMessureToTick(u64 measure, u16 beat, u16 tickInBeat,
                                              const std::vector<tTS>& ts, u16 division, u64& tick) {
  const auto key = [](const MeasurePosition& p) { return std::tie(p.measure, p.beat, p.tick); };
  const MeasurePosition target{measure, beat, tickInBeat};
  u64 start = 0;
  BarGeometry governing = barGeometry(division, 4, 4);
  MeasurePosition origin{};
  // Every signature's position is looked up: a walk of the list for each would cost its square.
  const MeterIndex meters(ts, division);
  for (const tTS& sig : ts) {
    const MeasurePosition at = meters.positionOf(sig.time);
    // A target that falls exactly on a signature needs no arithmetic.
    if (key(at) == key(target)) {
      tick = sig.time;
      return kOk;
    }
    if (key(at) > key(target)) break;
    start = sig.time;
    governing = barGeometry(division, sig);
    origin = at;
  }

  // From the bar start of the governing signature's beat, then by beats.
  const u64 beatLength = governing.beat;
  // A signature can start inside a beat; going back by origin.tick gives the start of that beat,
  // from which whole beats can be counted.
  const u64 base = start - origin.tick;
  u64 result = base;
  if (measure == origin.measure) {
    if (beat == origin.beat) {
      // Within the signature's own beat, only ticks from the signature onwards can be expressed.
      if (tickInBeat < origin.tick) return failStep(MeasureStep::kTickBeforeOrigin);
      result = start;
      if (!addProduct(result, tickInBeat - origin.tick, 1)) return failStep(MeasureStep::kOverflow);
      tick = result;
      return kOk;
    }
    if (beat < origin.beat) return failStep(MeasureStep::kBeatBeforeOrigin);
    if (!addProduct(result, beatLength, beat - origin.beat))
      return failStep(MeasureStep::kOverflow);
  } else {
    if (measure < origin.measure) return failStep(MeasureStep::kMeasureBeforeOrigin);
    if (governing.numerator < origin.beat) return failStep(MeasureStep::kOriginPastBar);
    // Rest of the signature's first bar, the whole bars between, then beats into
    // the target bar.
    u64 beats = governing.numerator - origin.beat;
    if (!addProduct(beats, governing.numerator, measure - origin.measure - 1) ||
        !addProduct(beats, beat, 1) || !addProduct(result, beatLength, beats)) {
      return failStep(MeasureStep::kOverflow);
    }
  }
  if (!addProduct(result, tickInBeat, 1)) return failStep(MeasureStep::kOverflow);
  tick = result;
  return kOk;
}

u64 infoCommonDecorator::convTimeToBar(u64 tick, const std::vector<u64>& barLines) {
  if (barLines.empty() || tick < barLines.front()) return 0;
  for (u64 k = 1; k < barLines.size(); ++k) {
    if (barLines[k] > tick) return k - 1;
  }
  return barLines.size() - 1;
}

u64 infoCommonDecorator::snapBarTime(u16 division, const std::vector<tTS>& ts, u64 tick,
                                     bool snapDown) {
  return snapToBarStart(division, signatureAt(ts, tick), tick, snapDown);
}

u64 infoCommonDecorator::snapBarTime(const MeterIndex& meters, u64 tick, bool snapDown) {
  return snapToBarStart(meters.division(), meters.signatureAt(tick), tick, snapDown);
}

u64 infoCommonDecorator::snapBarTimeNear(u16 division, const std::vector<tTS>& ts, u64 tick) {
  return snapToNearBarStart(division, signatureAt(ts, tick), tick);
}

u64 infoCommonDecorator::snapBarTimeNear(const MeterIndex& meters, u64 tick) {
  return snapToNearBarStart(meters.division(), meters.signatureAt(tick), tick);
}

// Counts bars from the anchor; ts supplies only the bar length, not its start. With a count the
// target merely sets the direction, and without one the result is the bar step that reaches or
// passes the target.
u64 infoCommonDecorator::snapBarLength(u16 division, const tTS& ts, u64 target, u64 anchor,
                                       bool inclusiveUp, u64 count) {
  const u64 bar = barGeometry(division, ts).bar;
  const bool upwards = inclusiveUp ? target >= anchor : target > anchor;
  if (count > 0) {
    const u64 span = mulSaturated(count, bar);
    return upwards ? addSaturated(anchor, span) : subtractToZero(anchor, span);
  }
  if (upwards) {
    const u64 d = target - anchor;
    // Above the anchor the target itself is a result only with inclusiveUp.
    const u64 bars = inclusiveUp ? barsUp(d, bar) : barsDown(d, bar) + 1;
    return addSaturated(anchor, mulSaturated(bars, bar));
  }
  const u64 d = anchor - target;
  // Below the anchor the roles swap: target 1920 with anchor 3840 goes on to 0 with inclusiveUp
  // and stays at 1920 without it.
  const u64 bars = inclusiveUp ? barsDown(d, bar) + 1 : barsUp(d, bar);
  return subtractToZero(anchor, mulSaturated(bars, bar));
}

u64 infoCommonDecorator::snapBarLengthNear(u16 division, const tTS& ts, u64 target, u64 anchor,
                                           u64 count) {
  const u64 bar = barGeometry(division, ts).bar;
  if (count > 0) {
    const u64 span = mulSaturated(count, bar);
    return target >= anchor ? addSaturated(anchor, span) : subtractToZero(anchor, span);
  }
  u64 low = 0;
  u64 high = 0;
  if (target >= anchor) {
    const u64 d = target - anchor;
    low = anchor + barsDown(d, bar) * bar;
    high = addSaturated(anchor, mulSaturated(barsUp(d, bar), bar));
  } else {
    const u64 d = anchor - target;
    high = anchor - barsDown(d, bar) * bar;
    low = subtractToZero(anchor, mulSaturated(barsUp(d, bar), bar));
  }
  // Ties go to the lower step. Near the start of the song low is clamped to 0, which then counts
  // as a step: bars of 1920, anchor 1000 and target 300 give high 1000 and low 0, and 0 wins.
  return high - target < target - low ? high : low;
}

// Tells how many ticks are missing to fill the last bar: a length of 2400 in bars of 1920 leaves
// 480 over, so 1440 are missing. Whole bars give 0, and start and end may come in either order.
u64 infoCommonDecorator::getLackOfBarLengthUnit(u16 division, u8 numerator, u8 denominator,
                                                u64 start, u64 end) {
  const u64 unit = barGeometry(division, numerator, denominator).bar;
  const u64 d = end >= start ? end - start : start - end;
  const u64 rest = d % unit;
  return rest != 0 ? unit - rest : 0;
}

Result infoCommonDecorator::timeOffset(s64 offset, CSmf& song) {
  const bool forwards = offset >= 0;
  // Negating as unsigned also works for the lowest s64 value, whose positive counterpart does not
  // fit in s64.
  const u64 magnitude = forwards ? static_cast<u64>(offset) : u64{0} - static_cast<u64>(offset);
  // Each track shifts from its first sounding note-on on.
  const auto firstNoteOn = [](CTrk::EvntList& list) {
    return std::find_if(list.begin(), list.end(), [](const CEvnt* evnt) {
      return evnt != nullptr && CEvntAccessor(*evnt).isNoteOn();
    });
  };
  // Every tick is checked before any moves, so a refused offset changes nothing.
  for (CTrk* trk : song.getTrkList()) {
    if (trk == nullptr) return failStep(TimeOffsetStep::kNoTrack);
    CTrk::EvntList& list = trk->getEvntList();
    for (auto it = firstNoteOn(list); it != list.end(); ++it) {
      u64 time = 0;
      // An empty slot after the first note-on refuses the offset, which is why the second pass can
      // use tracks and events without testing them for null.
      if (*it == nullptr || failed((*it)->getTime(time)))
        return failStep(TimeOffsetStep::kEventTime);
      // Written as comparisons against the limit, so the test itself cannot overflow.
      const bool fits = forwards ? time <= kTickMax - magnitude : time >= magnitude;
      if (!fits) return failStep(TimeOffsetStep::kOutOfRange);
    }
  }
  for (CTrk* trk : song.getTrkList()) {
    CTrk::EvntList& list = trk->getEvntList();
    for (auto it = firstNoteOn(list); it != list.end(); ++it) {
      u64 time = 0;
      (*it)->getTime(time);
      const u64 moved = forwards ? time + magnitude : time - magnitude;
      if (Result r = (*it)->setTime(moved); failed(r)) return failStep(TimeOffsetStep::kSetTime, r);
    }
  }
  return kOk;
}
