// The engine's editing operations behind the section, part, key, meter, track
// and mixer edits of the application.

#include <algorithm>
#include <string>

#include "core/analysis/SectionBeatAccessor.h"
#include "core/convert/calvento.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/midiBytes.h"
#include "core/model/nameTables.h"
#include "core/project/tAsgnInfo.h"

namespace {

constexpr u8 kRhythm1 = 8;
constexpr u8 kRhythm2 = 9;
constexpr u8 kFirstFill = 4;
constexpr u8 kLastFill = 7;

// The index is not checked here, so callers must have passed isSectionNumber first.
const std::string& nameOf(int section) {
  return sectionName[static_cast<size_t>(section)];
}

}  // namespace

// The section has to be gone before the mixers, part assignment and conversion list are remade,
// since these calls follow the style's current content.
Result calvento::clearSectionByIdx(int section) {
  anadInfo.fabSec.clearSectionByNo(section);
  mixerMngr.remakeForStyleKeepingEdits();
  mixerMngr.updateAsgnPart();
  makeDefaultVariConvInfo();
  return kOk;
}

Result calvento::swapSectionByIdx(int a, int b, err& e) {
  e = kErrNone;
  // The swap is tried on a copy and moved into the engine only after the rule check, so a refused
  // swap leaves style and mixers as they were.
  CFabricateSec swapped = anadInfo.fabSec;
  swapped.swapSectionByNo(a, b);
  // Only version 0 refuses a swap that leaves a main and fill cross-assigned; other versions
  // accept it.
  if (styleEnv.QlfVersion == 0 && swapped.hasCrossAssignMainFill()) {
    e = kErrStyleRule;
    return failStep(kSwapCrossesMainFill);
  }
  anadInfo.fabSec = std::move(swapped);
  mixerMngr.remakeForStyleKeepingEdits();
  makeDefaultVariConvInfo();
  return kOk;
}

Result calvento::setAnadInfoSec(int index, const CSecInfo& section) {
  anadInfo.fabSec.setSection(index, section);
  return kOk;
}

// On return, other is -1 unless the part check found something to put there. The failure codes
// tell apart a bad section number, a failed search, a section not in the style and a missing
// record.
Result calvento::isAssignedSpecPartInSec(int section, int track, int part, int& other) const {
  other = -1;
  // The part check's own step for a track past the section's.
  enum PartCheckStep : unsigned { kTrackOutOfSection = 1 };
  if (!isSectionNumber(section)) return failStep(kSpecSectionNumber);
  // No part can't clash with another, so this succeeds without the section having to exist.
  if (part == kPartNone) return kOk;
  int index = -1;
  if (const Result s = anadInfo.fabSec.searchSection(nameOf(section), index)) {
    return failStep(kSpecSectionSearch, s);
  }
  if (index < 0) return failStep(kSpecNoSection);
  const CSecInfo* record = anadInfo.fabSec.getSection(index);
  if (record == nullptr) return failStep(kSpecNoRecord);
  // This must come before the cast to u8, which would turn track -1 into 255.
  if (track < 0) return failStep(kSpecPartCheck, failStep(kTrackOutOfSection));
  const Result c = infoCommonDecorator::checkSamePartAssign(*record, static_cast<u8>(track),
                                                            static_cast<u8>(part), other);
  return c ? failStep(kSpecPartCheck, c) : kOk;
}

bool calvento::getSecArea(int section, unsigned long& start, unsigned long& end) const {
  return getSecArea(anadInfo.fabSec, section, start, end);
}

// Takes the first record whose name matches. The outputs stay untouched if no record matches, but
// they are already written when an empty or reversed area makes the result false, so callers must
// test the result before using them.
bool calvento::getSecArea(const CFabricateSec& style, int section, unsigned long& start,
                          unsigned long& end) const {
  if (!isSectionNumber(section)) return false;
  for (const CSecInfo& record : style.sections) {
    if (record.name != nameOf(section)) continue;
    start = record.timeS;
    end = record.timeE;
    return start < end;
  }
  return false;
}

u8 calvento::getAtri(int section, u8 part) const {
  if (!isSectionNumber(section)) return 0;
  int index = -1;
  // The search result is not needed: index stays at -1 unless a section is found, and that yields
  // 0 just as a bad section number does.
  anadInfo.fabSec.searchSection(nameOf(section), index);
  return index < 0 ? 0 : anadInfo.fabSec.getAtri(index, part);
}

// Moves one edge of a section to fit its meter and keeps the other fixed. Intros, fills and breaks
// keep their end, so what follows them stays in place; other sections keep their start. Only the
// moved edge is written, and a section without a usable area succeeds with both outputs unchanged.
Result calvento::updateSectionLengthBasedOnBeat(CFabricateSec& style, int section, int& start,
                                                int& end) const {
  enum Step : unsigned { kNoSection = 1 };
  const CSecInfo* record = style.getSectionByNo(section);
  if (record == nullptr) return failStep(kNoSection);
  const bool fillOrBreak = record->isFill() || record->isBreak();
  const bool anchoredAtEnd = fillOrBreak || record->isIntro();
  const u64 barCount = fillOrBreak ? 1 : 0;
  unsigned long s = 0, e = 0;
  if (!getSecArea(style, section, s, e)) return kOk;
  tTS ts;
  // If the style has no readable meter for the section, the default tTS is used.
  if (style.getTS(section, ts) != 0) ts = tTS{};
  const u16 division = infoSmf.master.division;
  // For a fill from 3840 to 5760 the anchor is 5760 and the moving edge 3840, so the result goes
  // to start. A main section with the same area has these reversed and gets a new end.
  const u64 anchor = anchoredAtEnd ? e : s;
  const u64 moving = anchoredAtEnd ? s : e;
  u64 position = infoCommonDecorator::snapBarLengthNear(division, ts, moving, anchor, barCount);
  // Snapping can land on the anchor or beyond it: with a start of 1920, a snapped end of 1920
  // leaves nothing. The snap is then repeated with a bar count of 1.
  const bool empty = anchoredAtEnd ? position >= e : s >= position;
  if (empty) position = infoCommonDecorator::snapBarLengthNear(division, ts, moving, anchor, 1);
  if (anchoredAtEnd) {
    start = static_cast<int>(position);
  } else {
    end = static_cast<int>(position);
  }
  return kOk;
}

// Mind the argument order: this method takes anchor before position, while snapBarLengthNear wants
// position before anchor.
Result calvento::GetSnapBarLengthNear(CFabricateSec& style, unsigned int section, unsigned int* out,
                                      unsigned int anchor, unsigned int position,
                                      unsigned int barCount) const {
  tTS ts;
  if (style.getTS(static_cast<int>(section), ts) != 0) ts = tTS{};
  *out = static_cast<unsigned int>(infoCommonDecorator::snapBarLengthNear(
      infoSmf.master.division, ts, position, anchor, barCount));
  return kOk;
}

// The grid must be in ascending order, because the walk stops at the first point above the tick.
// With points 1920 and 3840, tick 2000 goes to 1920, and tick 2880, exactly halfway, goes to 3840.
// An empty grid returns the tick unchanged.
unsigned long calvento::snap(unsigned long tick, std::vector<unsigned long>& grid) const {
  if (grid.empty()) return tick;
  // Ties go to the later point; the song's last tick closes the grid.
  auto nearer = [tick](unsigned long low, unsigned long high) {
    return tick - low < high - tick ? low : high;
  };
  // Before the first point, tick 0 counts as a grid point too: with a first point of 1920, tick
  // 900 goes to 0 and tick 960 to 1920.
  if (tick < grid.front()) return nearer(0, grid.front());
  for (size_t i = 1; i < grid.size(); ++i) {
    if (tick < grid[i]) return nearer(grid[i - 1], grid[i]);
  }
  const unsigned long length = infoSmf.master.songLength;
  // An empty song has length 0, and subtracting 1 from that would wrap around to a huge tick.
  const unsigned long last = length > 0 ? length - 1 : 0;
  const unsigned long toGrid = tick - grid.back();
  // The values are unsigned, so the smaller is taken from the larger. With a last grid point of
  // 3840 and a song length of 7681, tick 5000 is 1160 from the grid and 2680 from the end, and
  // goes to 3840.
  const unsigned long toEnd = last > tick ? last - tick : tick - last;
  return toGrid < toEnd ? grid.back() : last;
}

unsigned long calvento::getModifiedLocation(unsigned char section, unsigned long tick) const {
  if (section >= kSectionCount) return 0;
  const u64 offset = locationOffset[section];
  // The offsets come from the latest sequence build. With an offset of 480, tick 1920 becomes
  // 1440, and tick 100 gives 0 instead of wrapping below zero.
  return tick < offset ? 0 : tick - offset;
}

bool calvento::isSectionMarkerExist() const {
  return infoSmf.isSectionMarkerExist(styleEnv.VariCount);
}

// A refused meter leaves the sections alone and puts its value in strErr. 6/8 is accepted, 3/32 is
// not.
Result calvento::setStyleTS(tTS ts) {
  strErr.clear();
  const bool writable =
      ts.numerator >= 1 && ts.numerator <= 32 &&
      (ts.denominator == 2 || ts.denominator == 4 || ts.denominator == 8 || ts.denominator == 16);
  if (!writable) {
    strErr = "invalid style time signature! ( " + std::to_string(ts.numerator) + "/" +
             std::to_string(ts.denominator) + " )";
    return failStep(kUnwritableMeter);
  }
  SectionBeatAccessor(anadInfo.fabSec, mixerMngr.initialSetup).setAllBeats(ts);
  return kOk;
}

u8 calvento::getSecKeySig(int section) const {
  return anadInfo.fabSec.getSecKeySig(section);
}

u8 calvento::getCtab(int section, u8 part, u8 zone) const {
  return anadInfo.fabSec.getCtab(section, part, zone);
}

Result calvento::setCtab(int section, u8 part, u8 zone, u8 value) {
  anadInfo.fabSec.setCtab(section, part, zone, value);
  return kOk;
}

u8 calvento::getConv(int section, u8 part, u8 zone) const {
  return anadInfo.fabSec.getConv(section, part, zone);
}

Result calvento::setConv(int section, u8 part, u8 zone, u8 value) {
  anadInfo.fabSec.setConv(section, part, zone, value);
  return kOk;
}

// --- Track settings ---

void calvento::setSmfInfoAtri(int track, int atri) {
  // An index outside the name table is ignored and the track keeps its current value, as in the
  // index setters below.
  if (atri < 0 || atri >= static_cast<int>(atriName.size())) return;
  infoSmf.setAtri(track, static_cast<u8>(atri));
}

void calvento::clearAtri(unsigned char track) {
  infoSmf.setAtri(track, 0);
}

void calvento::setSmfInfoQntEnable(int track, bool on) {
  // The track's settings are stored as one record, so it is read, changed in one field and written
  // back; writing a fresh record would reset the others.
  tQntData qnt = infoSmf.getQntData(track);
  qnt.qntEnable = on;
  infoSmf.setQntData(track, qnt);
}

void calvento::setSmfInfoQntLenIndex(int track, int index) {
  if (index < 0 || index >= static_cast<int>(qntLenName.size())) return;
  tQntData qnt = infoSmf.getQntData(track);
  qnt.qntLen = static_cast<u64>(index);
  infoSmf.setQntData(track, qnt);
}

void calvento::setSmfInfoQntSlitRatioIndex(int track, int index) {
  if (index < 0 || index >= static_cast<int>(qntSlitRatioName.size())) return;
  tQntData qnt = infoSmf.getQntData(track);
  qnt.qntSlitRatio = static_cast<u8>(index);
  infoSmf.setQntData(track, qnt);
}

void calvento::setSmfInfoQntOffsetRatioIndex(int track, int index) {
  if (index < 0 || index >= static_cast<int>(qntOffsetRatioName.size())) return;
  tQntData qnt = infoSmf.getQntData(track);
  qnt.qntOffsetRatio = static_cast<u8>(index);
  infoSmf.setQntData(track, qnt);
}

void calvento::getConfigTrk(int track, tConfigTrk& out) const {
  out.atri = infoSmf.getAtri(track);
  out.qnt = infoSmf.getQntData(track);
}

// --- Volumes ---

u8 calvento::getSectionSetupVolume(u8 section, u8 part) const {
  // Setup values are kept by channel, and a part's channel can differ from section to section, so
  // it is looked up in the given one.
  const u8 ch = anadInfo.fabSec.getChFromPart(section, part);
  return anadInfo.fabSec.getSectionSetupCc(section, ch, midi::kControlVolume);
}

// Tells whether a part's volume differs within the style. The first section with volume values
// supplies the reference for later ones: constant 100 followed by constant 90 gives true, and 100
// throughout gives false.
bool calvento::hasMultiValueOfStyleVolume(u8 part) const {
  bool haveReference = false;
  u8 reference = 0;
  for (u8 section = 0; section < kSectionCount; ++section) {
    const u8 ch = anadInfo.fabSec.getChFromPart(section, part);
    // The part may have no channel in this section, or one beyond the song's tracks; neither takes
    // part in the comparison.
    if (ch == kNoChannel || ch >= infoSmf.getTrkSize()) continue;
    const CTrkInfo* track = anadInfo.fabSec.getTrkByNo(section, ch);
    if (track == nullptr) continue;
    u8 highest = 255, lowest = 255;
    track->mixChMngr.getCcMaxMin(midi::kControlVolume, highest, lowest);
    // Both values still at 255, which lies outside the MIDI data range of 0 to 127, mean that the
    // track has no volume events.
    if (highest == 255 && lowest == 255) continue;
    if (!haveReference) {
      if (highest != lowest) return true;
      reference = highest;
      haveReference = true;
    } else if (highest != reference) {
      return true;
    }
  }
  return false;
}

void calvento::getSmfPro(u8 ch, u8& msb, u8& lsb, u8& program) const {
  // These are fixed defaults, not values read from the song. Channel 9, counted from zero, is the
  // usual MIDI drum channel and gets bank 127.
  msb = ch == 9 ? 127 : 0;
  lsb = 0;
  program = 0;
}

// --- Mixers ---

void calvento::procForOpenStyleMixer() {
  // The edit values are copied first, so the mixer is not handed a reference to its own member
  // while it is being opened.
  mixerData data = mixerMngr.styleMixer.mixEdit;
  mixerMngr.styleMixer.procForOpenMixer(data);
}

void calvento::updateMixerMngr(const tMixerForSmf& values) {
  mixerMngr.smfMixer.procForAcceptMixer(values);
  mixerMngr.remakeForStyleKeepingEdits();
}

// Unlike updateMixerMngr, this leaves the style mixer as it is, so the new song values don't reach
// it until the next remake.
void calvento::setMixerEditForSmf(const tMixerForSmf& values) {
  mixerMngr.smfMixer.procForAcceptMixer(values);
}

tMixerForSmf calvento::getMixerOrgForSmf() const {
  return mixerMngr.smfMixer.snapshot().mixOrg;
}

tMixerForSmf calvento::getMixerEditForSmf() const {
  return mixerMngr.smfMixer.snapshot().mixEdit;
}

bool calvento::checkEventForExtractForStyle(u8 section, u8 part, u8 status, u8 data, bool keep,
                                            int& action, int& value) const {
  const bool rhythm = part == kRhythm1 || part == kRhythm2;
  // With FillAcmp at 1, the non-rhythm parts of a fill follow the main section four places before
  // it: section 5 is checked as section 1. Parts 8 and 9 keep the fill's own number.
  if (styleEnv.FillAcmp == 1 && !rhythm && section >= kFirstFill && section <= kLastFill) {
    section = static_cast<u8>(section - kFirstFill);
  }
  return mixerMngr.checkEventForExtractForStyle(section, part, status, data, keep, action, value);
}
