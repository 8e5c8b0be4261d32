// The amplitude envelope of a voice: attack and fast releases move linearly in
// amplitude, the other segments linearly in EG counts.
#include <cmath>
#include <limits>

#include "synth/voice/internal/egMath.h"
#include "synth/voice/internal/svtgCh.h"
#include "synth/voice/vtgChnl.h"

namespace wsyn::sopw::svtg {

namespace {

// Gain at the floor count, shared as the end point by the full-sweep slope and the linear release.
const float kSilenceGain = ConvertEgCntToLinear(kEgFloor);
// Gain per count of a full linear sweep from full level to the floor.
const float kFullSlope = (kSilenceGain - 1.0f) / static_cast<float>(kEgFloor);

// Re-scales a per-page step so that a linear segment of this slope moves the gain
// as fast as a full sweep at the same rate would.
int32_t rescaledStep(int32_t step, float slope) {
  if (slope == 0.0f || !std::isfinite(slope)) return step;
  // On a line half as steep each count changes the gain half as much, so the step doubles, for
  // example from 100 to 200.
  const float scaled = static_cast<float>(step) * kFullSlope / slope;
  // Written as a negation so that NaN, for which comparisons are false, ends up here too.
  if (!(scaled >= 1.0f)) return 1;  // never stall a segment
  // As a float the limit rounds up to 2^31, so this test stops the values that the cast could not
  // hold.
  if (scaled >= static_cast<float>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(scaled);
}

using Aeg = CSvtgCh::Aeg;

// The two decays move alike: flat while their start and end levels are equal (the
// attack position then times the segment), else in EG counts toward their end level.
struct DecaySegment {
  uint8_t Aeg::*flat;
  int32_t Aeg::*startLevel;
  int32_t Aeg::*endLevel;
  int32_t Aeg::*step;
};
constexpr DecaySegment kDecay1Segment{.flat = &Aeg::flatDecay1,
                                      .startLevel = &Aeg::attackLevel,
                                      .endLevel = &Aeg::decay1Level,
                                      .step = &Aeg::decay1Step};
constexpr DecaySegment kDecay2Segment{.flat = &Aeg::flatDecay2,
                                      .startLevel = &Aeg::decay1Level,
                                      .endLevel = &Aeg::decay2Level,
                                      .step = &Aeg::decay2Step};

// On entering a decay: one without a level change runs flat from the top.
void enterDecay(Aeg& e, const DecaySegment& s) {
  if (e.*s.startLevel != e.*s.endLevel) return;
  e.*s.flat = 1;
  // The attack is over by now, so its position is free to act as a timer: at a step of 1024 it
  // runs from 0x80000 to 0 in 512 pages.
  e.attackPos = 0x80000;
}

// One page of a decay; answers whether it reached its end.
bool moveDecay(Aeg& e, const DecaySegment& s) {
  // If either level is edited while the timer runs, the flag is dropped below and the segment goes
  // on in counts from the present level.
  if (e.*s.flat && e.*s.startLevel == e.*s.endLevel) return MoveToward(e.attackPos, 0, e.*s.step);
  e.*s.flat = 0;
  const bool done = MoveToward(e.level, e.*s.endLevel, e.*s.step);
  e.gain = ConvertEgCntToLinear(e.level);
  return done;
}

}  // namespace

// Several phases share a number, so comparing reported values lets segmentPages run on when only
// the internal phase changes. A phase outside 0 to 11 reports 5.
int CSvtgCh::reportedSegment(int32_t phase) {
  static const int kReported[12] = {0, 0, 1, 1, 5, 2, 5, 4, 3, 5, 5, 6};
  return phase >= 0 && phase < 12 ? kReported[phase] : 5;
}

// Counts rise as the gain falls, so the comparisons find how far the sound has decayed. With decay
// levels of 0x20000 and 0x40000, a level of 0x30000 gives kDamperDecay2 and 0x50000 gives
// kReleaseCounts.
int32_t CSvtgCh::damperChoice() const {
  if (!aeg.pianoDamper) return kReleaseCounts;
  if (aeg.level <= aeg.decay1Level) return kDamperDecay1;
  return aeg.level > aeg.decay2Level ? kReleaseCounts : kDamperDecay2;
}

// For a voice past its first decay: it cannot answer kDamperDecay1, even if decay1Level has been
// edited since.
int32_t CSvtgCh::releasedDamperChoice() const {
  if (!aeg.pianoDamper) return kReleaseCounts;
  return aeg.level > aeg.decay2Level ? kReleaseCounts : kDamperDecay2;
}

// Reads the record without checking bound, so one must be attached first. SetupKeyOnSend depends
// on the pageStartGain set here.
void CSvtgCh::SetupKeyOnAEG() {
  aeg.phase = kAttack;
  aeg.attackStep = common->attack[ClampRate(record->aegAttackRate)];
  aeg.attackRateChanged = 1;
  aeg.decay1Step = common->decay[ClampRate(record->aegDecay1Rate, 1)];
  aeg.decay2Step = common->decay[ClampRate(record->aegDecay2Rate, 1)];
  // A step of 0 marks the third decay as absent, and the voice then stays in kSustain.
  aeg.decay3Step =
      record->aegDecay3Rate <= 0 ? 0 : common->decay[ClampRate(record->aegDecay3Rate, 1)];
  aeg.decay1Level = LevelToEgCnt(record->aegDecay1Level);
  aeg.decay2Level = LevelToEgCnt(record->aegDecay2Level);
  aeg.keyOffMode = 0;
  aeg.pianoDamper = 0;
  aeg.flatDecay1 = aeg.flatDecay2 = 0;
  aeg.level = LevelToEgCnt(record->aegInitialLevel);
  aeg.attackLevel = LevelToEgCnt(record->aegAttackLevel);
  aeg.gain = aeg.pageStartGain = ConvertEgCntToLinear(aeg.level);
  // Without a level change the attack still takes time: attackPos counts down to 0 while the gain
  // stays put.
  if (aeg.level == aeg.attackLevel) {
    aeg.flatAttack = 1;
    aeg.attackPos = 0x80000;
    aeg.attackTarget = 0;
  } else {
    aeg.flatAttack = 0;
    aeg.attackPos = aeg.level;
    aeg.attackTarget = aeg.attackLevel;
  }
  aeg.lineStartGain = ConvertEgCntToLinear(aeg.attackPos);
  aeg.lineEndGain = ConvertEgCntToLinear(aeg.attackTarget);
  aeg.segmentPages = 0;
}

// A fast release builds on the rate stored earlier, not on the record. Setting 0x60 lifts a stored
// 10 to 106, past the 95 above which the release turns linear; a record rate above 95 has the same
// effect.
void CSvtgCh::readReleaseRate(bool fast) {
  const int32_t rate = fast ? (aeg.releaseRate | 0x60) : record->aegReleaseRate;
  aeg.releaseRate = static_cast<int16_t>(rate);
  const int32_t r = rate >= 128 ? 127 : (rate <= 0 ? 1 : rate);
  aeg.releaseStep = common->release[r];
  aeg.fastRelease = aeg.releaseRescale = r > 95 ? 1 : 0;
}

// Mode 0 leaves the attack at once, a non-zero mode lets it finish, and mode 2 also lets the first
// decay finish. A fast release overrides this.
void CSvtgCh::SetupKeyOffAEG(bool fast) {
  const int before = reportedSegment(aeg.phase);
  if (bound) {
    aeg.pianoDamper = record->aegPianoDamperMode == 1 ? 1 : 0;
    const int32_t mode = record->aegKeyOffMode;
    aeg.keyOffMode = (mode >= 0 && mode <= 2) ? mode : 0;
    readReleaseRate(fast);
  }
  if (aeg.fastRelease) {
    aeg.phase = kReleaseLinear;
  } else {
    switch (aeg.phase) {
      case kAttack:
        if (aeg.keyOffMode != 0) {
          aeg.phase = kAttackAfterOff;
        } else {
          aeg.phase = damperChoice();
          // Only attackPos and the gain move during an attack, so the count is rebuilt from the
          // gain for the phases that move in counts.
          aeg.level = ConvertLinearToEGCnt(aeg.pageStartGain);
        }
        break;
      case kDecay1:
        aeg.phase = aeg.keyOffMode == 2 ? kDecay1AfterOff : damperChoice();
        break;
      case kDecay2:
        aeg.phase = releasedDamperChoice();
        break;
      case kSustain:
      case kDecay3:
        aeg.phase = kReleaseCounts;
        break;
      default:
        break;
    }
  }
  if (reportedSegment(aeg.phase) != before) aeg.segmentPages = 0;
}

void CSvtgCh::UpdateAegReleaseRate() {
  if (bound) readReleaseRate(false);
}

// Audio thread: no allocation. Answers whether the envelope has finished.
bool CSvtgCh::SetupParameterAEG() {
  Aeg& e = aeg;
  const int before = reportedSegment(e.phase);
  switch (e.phase) {
    case kAttackAfterOff:
      if (e.keyOffMode == 0) {
        e.phase = damperChoice();
        e.level = ConvertLinearToEGCnt(e.gain);
      }
      break;
    case kDecay1AfterOff:
      if (e.keyOffMode != 2) e.phase = releasedDamperChoice();
      break;
    case kDamperDecay1:
      e.phase = e.pianoDamper ? damperChoice() : kReleaseCounts;
      break;
    case kDamperDecay2:
      e.phase = releasedDamperChoice();
      break;
    case kSustain:
      if (e.decay3Step != 0) e.phase = kDecay3;
      break;
    default:
      break;
  }
  const int segment = reportedSegment(e.phase);
  // Counts this page too. When a segment ends inside a page, the reset near the end makes the next
  // page number 1.
  e.segmentPages = segment == before ? e.segmentPages + 1 : 1;
  // The last page's end becomes this page's start, so the per-sample ramps join without a jump.
  e.pageStartGain = e.gain;

  switch (e.phase) {
    case kAttack:
    case kAttackAfterOff: {
      if (e.attackRateChanged) {
        // Starts again from the gain reached so far, so a rate change in mid-attack alters the
        // speed without a jump.
        e.attackPos = ConvertLinearToEGCnt(e.lineStartGain);
        if (e.attackTarget != e.attackPos) {
          e.slope =
              (e.lineEndGain - e.lineStartGain) / static_cast<float>(e.attackTarget - e.attackPos);
          // If the line runs from gain 0 at count 1000 to gain 1 at count 0, the slope is -0.001
          // and the intercept 1, so count 500 gives 0.5.
          e.intercept = e.lineStartGain - static_cast<float>(e.attackPos) * e.slope;
          e.attackStep = rescaledStep(e.attackStep, e.slope);
        }
        // attackStep was rescaled in place, so repeating this without reloading the raw step would
        // compound the scaling.
        e.attackRateChanged = 0;
      }
      if (!MoveToward(e.attackPos, e.attackTarget, e.attackStep)) {
        e.lineStartGain = static_cast<float>(e.attackPos) * e.slope + e.intercept;
        if (!e.flatAttack) e.gain = e.lineStartGain;
        break;
      }
      if (!e.flatAttack) {
        e.level = e.attackLevel;
        e.gain = ConvertEgCntToLinear(e.attackLevel);
      }
      if (e.phase == kAttack)
        e.phase = kDecay1;
      else
        e.phase = e.keyOffMode == 2 ? kDecay1AfterOff : damperChoice();
      enterDecay(e, kDecay1Segment);
      break;
    }
    case kDecay1:
    case kDecay1AfterOff:
    case kDamperDecay1: {
      const bool done = moveDecay(e, kDecay1Segment);
      int32_t next = -1;
      if (e.phase == kDamperDecay1) {
        // Leaves early if the level is already quieter than decay1Level, rather than letting a
        // released voice grow louder on the way to it.
        if (e.level > e.decay1Level || done)
          next = e.level > e.decay2Level ? kReleaseCounts : kDamperDecay2;
      } else if (done) {
        next = e.phase == kDecay1 ? kDecay2 : releasedDamperChoice();
      }
      if (next >= 0) {
        enterDecay(e, kDecay2Segment);
        e.phase = next;
      }
      break;
    }
    case kDecay2:
    case kDamperDecay2: {
      const bool done = moveDecay(e, kDecay2Segment);
      if (e.phase == kDamperDecay2) {
        if (done || e.decay2Level < e.level) e.phase = kReleaseCounts;
      } else if (done) {
        e.phase = e.decay3Step != 0 ? kDecay3 : kSustain;
      }
      break;
    }
    case kSustain:
      // Normally at rest; it moves when UpdateAegDecay2Level shifts the target of a held note.
      MoveToward(e.level, e.decay2Level, e.sustainStep);
      e.gain = ConvertEgCntToLinear(e.level);
      break;
    case kDecay3:
      if (MoveToward(e.level, kEgFloor, e.decay3Step)) {
        e.gain = 0.0f;
        e.phase = kFinished;
      } else {
        e.gain = ConvertEgCntToLinear(e.level);
      }
      break;
    case kReleaseCounts:
    case kReleaseLinear: {
      // Also taken when UpdateAegReleaseRate selects a fast rate during a release in counts, which
      // then turns linear from the present gain.
      if (e.releaseRescale) {
        e.phase = kReleaseLinear;
        e.level = ConvertLinearToEGCnt(e.pageStartGain);
        e.releaseRescale = 0;
        if (e.level >= kEgFloor) {  // already at the floor: nothing left to fade
          e.gain = 0.0f;
          e.phase = kFinished;
          break;
        }
        e.slope = (kSilenceGain - e.pageStartGain) / static_cast<float>(kEgFloor - e.level);
        e.intercept = e.pageStartGain - static_cast<float>(e.level) * e.slope;
        e.releaseStep = rescaledStep(e.releaseStep, e.slope);
      }
      if (MoveToward(e.level, kEgFloor, e.releaseStep)) {
        e.gain = 0.0f;
        e.phase = kFinished;
      } else if (e.phase == kReleaseLinear) {
        e.gain = static_cast<float>(e.level) * e.slope + e.intercept;
      } else {
        e.gain = ConvertEgCntToLinear(e.level);
      }
      break;
    }
    default:
      break;
  }
  if (reportedSegment(e.phase) != segment) e.segmentPages = 0;
  // With a window of 4096 samples and pages of 64, the peak restarts on every 64th page.
  e.windowElapsed += pageLength;
  if (e.windowElapsed >= e.windowLength) {
    e.windowElapsed = 0;
    e.runningPeak = 0.0f;
  }
  return e.phase == kFinished;
}

// Call after SetupParameterAEG, which sets both ends of the ramp: 0.2 to 0.84 over 64 samples
// gives 0.01 per sample. The batch gets the address of runningPeak, so the voice must stay in
// place while it is in use.
void CSvtgCh::SearchPeakLevel(int lane) {
  CSvtgCmn::Batch& b = common->batch;
  b.ampStart[lane] = aeg.pageStartGain;
  b.ampInc[lane] = (aeg.gain - aeg.pageStartGain) * invPageLength;
  b.initialPeak[lane] = aeg.runningPeak;
  b.peakDestination[lane] = &aeg.runningPeak;
}

void CSvtgCh::UpdateAegPianoDamperMode() {
  if (bound) aeg.pianoDamper = record->aegPianoDamperMode == 1 ? 1 : 0;
}

void CSvtgCh::UpdateAegKeyOffMode() {
  if (!bound) return;
  const int32_t mode = record->aegKeyOffMode;
  aeg.keyOffMode = (mode >= 0 && mode <= 2) ? mode : 0;
}

void CSvtgCh::UpdateAegAttackRate() {
  if (!bound) return;
  aeg.attackStep = common->attack[ClampRate(record->aegAttackRate)];
  aeg.attackRateChanged = 1;
}

void CSvtgCh::UpdateAegDecay1Rate() {
  if (bound) aeg.decay1Step = common->decay[ClampRate(record->aegDecay1Rate, 1)];
}

void CSvtgCh::UpdateAegDecay2Rate() {
  if (bound) aeg.decay2Step = common->decay[ClampRate(record->aegDecay2Rate, 1)];
}

void CSvtgCh::UpdateAegDecay3Rate() {
  if (!bound) return;
  const int16_t rate = record->aegDecay3Rate;
  aeg.decay3Step = rate <= 0 ? 0 : common->decay[ClampRate(rate, 1)];
}

void CSvtgCh::UpdateAegDecay1Level() {
  if (bound) aeg.decay1Level = LevelToEgCnt(record->aegDecay1Level);
}

void CSvtgCh::UpdateAegDecay2Level() {
  if (bound) aeg.decay2Level = LevelToEgCnt(record->aegDecay2Level);
}

int CSvtgCh::GetAegSegment() const {
  switch (state) {
    case kIdle:
      return 6;
    case kDelay:
      return 0;
    case kHeldFinished:
      return 3;
    case kReleasedFinished:
      return 5;
    default:
      return reportedSegment(aeg.phase);
  }
}

// Works in hundredths of a second: 750 pages of 64 samples at 48000 Hz give 100. Finished voices
// and overlong times answer the cap.
uint32_t CSvtgCh::GetAegSegmentElapsedTime() const {
  constexpr uint32_t kLongest = 4000000000u;
  if (state == kIdle) return 0;
  if (state == kHeldFinished || state == kReleasedFinished) return kLongest;
  const double t = static_cast<double>(aeg.segmentPages) * pageLength * 100.0 / *sampleRate;
  return t >= kLongest ? kLongest : static_cast<uint32_t>(t);
}

int CSvtgCh::GetAegLevel() const {
  if (state == kIdle || state == kHeldFinished || state == kReleasedFinished) return 255;
  if (state == kDelay) return 0;
  // In these phases level does not match the gain, so the reading comes from the gain.
  if (aeg.phase == kAttack || aeg.phase == kAttackAfterOff || aeg.phase == kReleaseLinear)
    return ConvertLinearToEGCnt(aeg.pageStartGain) >> 12;
  // Dropping 12 bits gives 0 for loud up to 255 for quiet; 0x80000 reads 128.
  const int32_t level = aeg.level >> 12;
  return level > 255 ? 255 : level;
}

int CSvtgCh::GetWaveAegLevel() const {
  if (state == kIdle || state == kHeldFinished || state == kReleasedFinished) return 255;
  if (state == kDelay) return 0;
  return ConvertLinearToEGCnt(aeg.runningPeak) >> 12;
}

int CSvtgCh::GetWaveAegLevelDetectTime() const {
  return static_cast<int>(static_cast<float>(aeg.windowLength) / *sampleRate * 100.0f);
}

}  // namespace wsyn::sopw::svtg
