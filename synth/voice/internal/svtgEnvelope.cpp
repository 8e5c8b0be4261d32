/*
 * Moves a pitch or cutoff envelope one page per Step through hold, three levels, sustain and
 * release. Configure supplies the rate table and page length and must come before rates are set.
 * SetupKeyOn and SetupKeyOff choose a segment; Step then moves level, or the sample timer elapsed,
 * until shift picks the next one. With timedFlat set, a segment without a level change lasts as
 * long as a full sweep at its rate; otherwise it is skipped.
 */
#include "synth/voice/internal/svtgEnvelope.h"

#include "synth/voice/internal/egMath.h"

namespace wsyn::sopw::svtg {

namespace {
constexpr int32_t kLevelLimit = 9600;  // cents
}

void SvtgEnvelope::Configure(const int32_t* decay, int32_t pageLength, bool timed,
                             int32_t sustainRate) {
  decay_ = decay;
  pageLength_ = pageLength;
  timedFlat = timed ? 1 : 0;
  sustainStep = decay_[ClampRate(sustainRate)];
}

// A full sweep takes kEgFloor / step pages, so a step of 1024 with 64-sample pages gives kEgFloor
// / 16 samples. A step of 0 counts as 1, which avoids dividing by zero.
int32_t SvtgEnvelope::lengthOf(int32_t stepValue) const {
  const int32_t sweep = pageLength_ * kEgFloor;
  return stepValue == 0 ? sweep : sweep / stepValue;
}

// Index 3 is the release and 0 to 2 are the three segments; callers must keep to that range.
void SvtgEnvelope::SetRate(int index, int32_t rate) {
  const int32_t s = decay_[ClampRate(rate)];
  if (index == 3) {
    releaseStep = s;
    releaseLength = lengthOf(s);
  } else {
    step[index] = s;
    segmentLength[index] = lengthOf(s);
  }
}

void SvtgEnvelope::SetLevel(int index, int32_t cents) {
  const int32_t units = CentsToPitch(cents, kLevelLimit);
  if (index == 3)
    releaseLevel = units;
  else
    target[index] = units;
}

void SvtgEnvelope::SetHoldTime(int32_t time, float sampleRate) {
  holdLength = TimeToSamples(time, sampleRate);
}

void SvtgEnvelope::SetupKeyOn(const KeyOn& r, float sampleRate) {
  elapsed = 0;
  // Switched off, the envelope rests at 0 in kSustain, with the sustain target cleared so that
  // Step does not move it.
  if (!r.on) {
    segment = kSustain;
    level = 0;
    target[2] = 0;
    return;
  }
  level = CentsToPitch(r.initialLevel, kLevelLimit);
  SetHoldTime(r.holdTime, sampleRate);
  for (int i = 0; i < 3; ++i) {
    SetRate(i, r.rates[i]);
    SetLevel(i, r.levels[i]);
  }
  if (r.holdTime > 0) {
    segment = kHold;
  } else if (level != target[0]) {
    segment = kToLevel1;
  } else if (!timedFlat) {
    segment = level != target[1] ? kToLevel2 : (level != target[2] ? kToLevel3 : kSustain);
  } else if (ClampRate(r.rates[0]) <= 126) {
    // Reached for rates up to 126; a flat first segment at 127 is passed over at once.
    segment = kFlat1;
  } else if (level != target[1]) {
    segment = kToLevel2;
  } else if (ClampRate(r.rates[1]) <= 126) {
    segment = kFlat2;
  } else if (level != target[2]) {
    segment = kToLevel3;
  } else {
    segment = ClampRate(r.rates[2]) <= 126 ? kFlat3 : kSustain;
  }
}

void SvtgEnvelope::SetupKeyOff(int32_t releaseRate, int32_t releaseCents) {
  SetRate(3, releaseRate);
  SetLevel(3, releaseCents);
  if (timedFlat && level == releaseLevel) {
    segment = kFlatRelease;
    elapsed = 0;
  } else {
    segment = kRelease;
  }
}

// Advances a hold or timed segment by one page; true once its length is reached.
// A page that lands exactly on the length shifts on the next page.
bool SvtgEnvelope::advanceTimed(int32_t length) {
  if (elapsed >= length) return true;
  elapsed += pageLength_;
  // With a length of 100 and pages of 64, elapsed goes to 64, then 128, is held at 100 and the
  // segment ends.
  if (elapsed > length) {
    elapsed = length;
    return true;
  }
  return false;
}

void SvtgEnvelope::shift() {
  if (!timedFlat) {
    switch (segment) {
      case kHold:
        if (level != target[0]) {
          segment = kToLevel1;
          return;
        }
        // A level equal to the next target has nothing to travel, so that segment is skipped in
        // the same call.
        [[fallthrough]];
      case kToLevel1:
        if (level != target[1]) {
          segment = kToLevel2;
          return;
        }
        [[fallthrough]];
      case kToLevel2:
        segment = level != target[2] ? kToLevel3 : kSustain;
        return;
      default:
        segment = kSustain;
        return;
    }
  }
  switch (segment) {
    case kHold:
      segment = level == target[0] ? kFlat1 : kToLevel1;
      break;
    case kToLevel1:
    case kFlat1:
      segment = level == target[1] ? kFlat2 : kToLevel2;
      break;
    case kToLevel2:
    case kFlat2:
      segment = level == target[2] ? kFlat3 : kToLevel3;
      break;
    default:
      segment = kSustain;
      return;
  }
  // The timer is shared with the hold and must restart for a flat segment.
  if (segment == kFlat1 || segment == kFlat2 || segment == kFlat3) elapsed = 0;
}

// Audio thread: no allocation.
void SvtgEnvelope::Step() {
  switch (segment) {
    case kHold:
      if (advanceTimed(holdLength)) shift();
      return;
    case kFlat1:
    case kFlat2:
    case kFlat3: {
      // Relies on the kToLevel and kFlat values alternating, so that the three flat segments give
      // 0, 1 and 2.
      const int k = (segment - kFlat1) / 2;
      if (level == target[k]) {
        if (advanceTimed(segmentLength[k])) shift();
        return;
      }
      segment = kToLevel1 + 2 * k;  // a level was changed: move toward it
      [[fallthrough]];
    }
    case kToLevel1:
    case kToLevel2:
    case kToLevel3: {
      const int k = (segment - kToLevel1) / 2;
      if (MoveToward(level, target[k], step[k])) shift();
      return;
    }
    case kSustain:
      // Follows the third level, so an edit to it during a held note glides.
      MoveToward(level, target[2], sustainStep);
      return;
    case kFlatRelease:
      if (level == releaseLevel) {
        if (advanceTimed(releaseLength)) segment = kEnded;
        return;
      }
      segment = kRelease;
      [[fallthrough]];
    case kRelease:
      if (MoveToward(level, releaseLevel, releaseStep)) segment = kEnded;
      return;
    default:
      return;
  }
}

int16_t SvtgEnvelope::ReportedSegment() const {
  static const int16_t kReported[8] = {0, 1, 1, 2, 2, 3, 3, 4};
  return segment >= 0 && segment < 8 ? kReported[segment] : 5;
}

int16_t SvtgEnvelope::LevelCents() const {
  return PitchToCents(level);
}

}  // namespace wsyn::sopw::svtg
