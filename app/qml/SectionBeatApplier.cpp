/*
 * Gives sections a time signature and reshapes their tick ranges to match. applyBeats walks the
 * requested entries and hands section numbers to applyBeat, which creates an absent section
 * through placeNewSection, writes the meter, reads the area back and passes it through
 * fitAreaToBars before storing it. The order matters: a section has to exist before it can carry a
 * meter, and the fit reads the meter that was just written.
 */
#include "app/qml/SectionBeatApplier.h"

#include <algorithm>

#include "app/playback/SongTransport.h"
#include "app/qml/SectionInfoHelper.h"
#include "core/convert/TavirelCore.h"
#include "core/mixer/mixerMngr.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/meterGeometry.h"
#include "core/project/CInfoSmf.h"

namespace {

constexpr u64 kOneBar = 1;
// As the bar count for snapBarLengthNear, 0 asks for the nearest whole number of bars instead of a
// fixed count.
constexpr u64 kNearestBars = 0;

// The entry's meter, or false for one that measures nothing.
bool meterOf(const tSectionBeat& entry, tTS& ts) {
  ts.time = 0;
  ts.numerator = static_cast<u8>(entry.numerator);
  ts.denominator = static_cast<u8>(entry.denominator);
  // Tested after the narrowing to u8, so a numerator of 256 becomes 0 and the entry is skipped
  // like a zero one.
  return ts.numerator != 0 && ts.denominator != 0;
}

}  // namespace

SectionBeatAccessor SectionBeatApplier::beats() const {
  mixerMngr& mixers = core_.getMixerMngr();
  return SectionBeatAccessor(mixers.fabSec, mixers.initialSetup);
}

u16 SectionBeatApplier::division() const {
  return core_.getInfoSmf().master.division;
}

void SectionBeatApplier::placeNewSection(int section, const tTS& ts) {
  s32 areaStart = 0;
  LF_Smf_GetPlayArea(areaStart);
  u64 start = static_cast<u64>(std::max<s32>(areaStart, 0));
  const u64 bar = barGeometry(division(), ts).bar;
  u64 end = start + bar;
  s32 songLength = 0;
  LF_Smf_GetSongLength(songLength);
  const u64 length = static_cast<u64>(std::max<s32>(songLength, 0));
  // With a bar of 1920 ticks, an area start of 1920 and a song of 3000 ticks, the end of 3840 lies
  // past the song, so the section becomes 1080 to 3000.
  if (length < end) {
    // A song shorter than one bar starts the section at 0 rather than before it.
    end = length;
    start = length > bar ? length - bar : 0;
  }
  core_.updateSectionByIdx(section, static_cast<u32>(start), static_cast<u32>(end));
}

void SectionBeatApplier::fitAreaToBars(int section, unsigned long& start,
                                       unsigned long& end) const {
  if (!SectionInfoHelper(core_).getSecArea(section)) return;
  const tTS ts = beats().getSectionModeBeat(static_cast<MAX_SECTION_T>(section));
  const u64 bar = barGeometry(division(), ts).bar;
  const bool keepsEnd =
      SectionInfoHelper::isIntro(section) || SectionInfoHelper::isLengthLimited(section);
  const u64 count = SectionInfoHelper::isLengthLimited(section) ? kOneBar : kNearestBars;
  // Snapping from the kept edge: on a tie the end-keeping sections take the longer length,
  // the start-keeping ones the shorter.
  if (keepsEnd && start < end) {
    start = infoCommonDecorator::snapBarLengthNear(division(), ts, start, end, count);
  } else if (!keepsEnd && start < end) {
    end = infoCommonDecorator::snapBarLengthNear(division(), ts, end, start, count);
  }
  // What follows handles an area that is empty or reversed, as given or after snapping: it becomes
  // one bar measured from the kept edge. With the end at 1000 and a bar of 1920 the start is 0, as
  // the unsigned subtraction would wrap.
  if (start < end) return;
  if (keepsEnd) {
    start = end > bar ? end - bar : 0;
  } else {
    end = start + bar;
  }
}

int SectionBeatApplier::applyBeat(int section, const tTS& ts) {
  SectionBeatAccessor meters = beats();
  const auto number = static_cast<MAX_SECTION_T>(section);
  const bool exists = SectionInfoHelper(core_).getSecArea(section);
  const tTS current = meters.getSectionModeBeat(number);
  if (exists && current.numerator == ts.numerator && current.denominator == ts.denominator) {
    return 0;
  }
  if (!exists) placeNewSection(section, ts);
  meters.setSectionBeat(ts, number);
  unsigned long start = 0;
  unsigned long end = 0;
  if (!core_.getSecArea(section, start, end)) return kSectionMissing;
  fitAreaToBars(section, start, end);
  core_.updateSectionByIdx(section, start, end);
  return 0;
}

int SectionBeatApplier::applyBeats(const std::vector<tSectionBeat>& entries) {
  for (const tSectionBeat& entry : entries) {
    tTS ts;
    if (!meterOf(entry, ts)) continue;
    if (entry.sectionId >= 0 && entry.sectionId < kCommonBeat) {
      if (const int r = applyBeat(entry.sectionId, ts)) return r;
    } else if (entry.sectionId == kCommonBeat) {
      beats().setInitialSetupBeat(ts);
    } else {
      // A negative number ends up here too. Entries before this one stay applied.
      return kBadSection;
    }
  }
  const SectionInfoHelper helper(core_);
  // This needs its own pass: a Main listed after its Fill exists by now with its own meter, and
  // must not be given the Fill's.
  for (const tSectionBeat& entry : entries) {
    tTS ts;
    if (!meterOf(entry, ts) || !helper.fillLacksMain(entry.sectionId)) continue;
    if (const int r = applyBeat(SectionInfoHelper::mainOfFill(entry.sectionId), ts)) return r;
  }
  return 0;
}
