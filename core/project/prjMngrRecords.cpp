// The records inside the blocks of the older binary project file: the chroma
// record, the markable-chord list, the section list with each section's
// assignment records and chords, the analysed song, and the upgrade of
// assignment records written by "T002" to "T005".

#include <algorithm>
#include <array>

#include "core/model/CCtabData.h"
#include "core/model/byteOrder.h"
#include "core/model/readBudget.h"
#include "core/project/prjMngr.h"

namespace {

// Every section record carries this chord and byte in place of fields the
// files never used; readers require their bytes and skip them.
constexpr tChord kFixedChord{0, kChordRootC, kChordTypeNone, kChordRootNone, kChordTypeNone};
constexpr u8 kFixedByte = 0;

// Chord-table kinds of the default record that limits come from.
constexpr u8 kCtabLastDefault = 13;
// What a parameter set past the default records gets.
constexpr u8 kFallbackHiKey = 7;
constexpr u8 kFallbackLoLim = 0;
constexpr u8 kFallbackHiLim = 127;

// Reads `count` 64-bit values into list; false, with list untouched, when they
// do not fit.
bool takeValues64(byteReader& in, u32 count, std::vector<u64>& list) {
  // The product is made in 64 bits: a count of 0x20000000 needs 2^32 bytes, which in 32 bits would
  // wrap to 0 and seem to fit. Once this passes, the take64 calls below cannot run out.
  if (!in.has(u64{count} * 8)) return false;
  list.clear();
  for (u32 i = 0; i < count; ++i) {
    u64 value = 0;
    in.take64(value);
    list.push_back(value);
  }
  return true;
}

// Appends count chord records to list; false, reading nothing, when they do
// not all fit in what remains of the block.
bool takeChords(const prjMngr& codec, byteReader& in, u32 count, std::vector<tChord>& list) {
  if (!in.has(u64{count} * prjMngr::kChordRecord)) return false;
  for (u32 i = 0; i < count; ++i) {
    std::span<const u8> record;
    // The size test above guarantees the 8 bytes that setChord expects its caller to have checked.
    in.takeBytes(prjMngr::kChordRecord, record);
    tChord chord;
    codec.setChord(record, chord);
    list.push_back(chord);
  }
  return true;
}

// Writes the count word as well as the values. On reading, the two are taken apart: the caller
// takes the count and takeValues64 the values, so that each can fail with its own step.
void putValues64(std::vector<u8>& out, const std::vector<u64>& list) {
  put32(out, list.size());
  for (const u64 value : list) put64(out, value);
}

// The zone parameter sets of an assignment in file order: main, low, high.
std::array<tCTabPrm*, 3> zonesInFileOrder(tAsgnInfo& asgn) {
  // This order differs from the zone numbers, where low is 0, main 1 and high 2. The writer uses
  // the const overload and the reader this one, so the two must list the zones alike or files
  // would come back with zones swapped.
  return {&asgn.prmMain, &asgn.prmLo, &asgn.prmHi};
}
std::array<const tCTabPrm*, 3> zonesInFileOrder(const tAsgnInfo& asgn) {
  return {&asgn.prmMain, &asgn.prmLo, &asgn.prmHi};
}

// The default record's limits for one parameter set; zone 0 low, 1 main, 2 high.
void takeDefaultLimits(u8 zone, tCTabPrm& prm) {
  // The fallbacks go in first, so a kind above 13 leaves with key 7 and limits 0 to 127. After the
  // renumbering in convertT004toT005 that is the case for kind 14 alone, which comes from an old
  // 15.
  prm.HiKey = kFallbackHiKey;
  prm.LoLim = kFallbackLoLim;
  prm.HiLim = kFallbackHiLim;
  if (prm.ctab > kCtabLastDefault) return;
  CCtabData defaults;
  defaults.setDefault(prm.ctab);
  defaults.getHighestKey(zone, prm.HiKey);
  defaults.getLowLimit(zone, prm.LoLim);
  defaults.getHighLimit(zone, prm.HiLim);
}

}  // namespace

// --- Chroma record ---

Result prjMngr::createBufAnaCroma(std::vector<u8>& out, const tAnalyzedCroma& croma) const {
  // The writers clear their output because callers pass the same scratch buffer again and again,
  // and old bytes would otherwise be written twice.
  out.clear();
  put32(out, croma.values16.size());
  for (const u16 value : croma.values16) put16(out, value);
  put32(out, croma.groups64.size());
  // Groups nest: the outer count is followed by one counted list per group. A record with nothing
  // in it is 28 bytes: five 32-bit words for the four counts and value32, and 8 bytes for value64.
  for (const std::vector<u64>& group : croma.groups64) putValues64(out, group);
  putValues64(out, croma.valuesA64);
  put32(out, croma.value32);
  putValues64(out, croma.valuesB64);
  put64(out, croma.value64);
  return kOk;
}

// Decodes into a local record that replaces the target at the very end, so a failure halfway
// leaves the target untouched. Fields are taken in the order createBufAnaCroma writes them, and
// the step code tells which one ran short.
Result prjMngr::setAnaCroma(Block block, tAnalyzedCroma& target) const {
  byteReader in(block);
  tAnalyzedCroma croma;
  u32 count = 0;
  if (!in.takeCount(count)) return failStep(CromaStep::kValues16Count);
  if (!in.has(u64{count} * 2)) return failStep(CromaStep::kValues16);
  for (u32 i = 0; i < count; ++i) {
    u16 value = 0;
    // The result needs no check, since the block was found to hold all the values before the loop.
    in.take16(value);
    croma.values16.push_back(value);
  }

  if (!in.takeCount(count)) return failStep(CromaStep::kGroupCount);
  // The group count is not tested against the block beforehand. A group takes at least the 4 bytes
  // of its own count, so a count that is too large ends in kGroupSize as soon as the block is used
  // up.
  for (u32 i = 0; i < count; ++i) {
    u32 inner = 0;
    if (!in.takeCount(inner)) return failStep(CromaStep::kGroupSize);
    std::vector<u64> group;
    if (!takeValues64(in, inner, group)) return failStep(CromaStep::kGroupValues);
    croma.groups64.push_back(std::move(group));
  }

  if (!in.takeCount(count)) return failStep(CromaStep::kValuesACount);
  if (!takeValues64(in, count, croma.valuesA64)) return failStep(CromaStep::kValuesA);
  if (!in.take32(croma.value32)) return failStep(CromaStep::kValue32);
  if (!in.takeCount(count)) return failStep(CromaStep::kValuesBCount);
  if (!takeValues64(in, count, croma.valuesB64)) return failStep(CromaStep::kValuesB);
  if (!in.take64(croma.value64)) return failStep(CromaStep::kValue64);
  target = std::move(croma);
  return kOk;
}

// --- Markable chords ---

Result prjMngr::createBufMarkableChord(std::vector<u8>& out, const tMarkableChord& list) const {
  out.clear();
  put32(out, list.size());
  for (const tMarkableChordEntry& entry : list) {
    // An entry is two 32-bit words, so three entries make a block of 4 + 24 = 28 bytes.
    put32(out, entry.valueA);
    put32(out, entry.valueB);
  }
  return kOk;
}

Result prjMngr::setMarkableChord(Block block, tMarkableChord& list) const {
  byteReader in(block);
  u32 count = 0;
  if (!in.takeCount(count)) return failStep(MarkableChordStep::kChordCount);
  // A missing count and a count too large for the block give the same step. The check also bounds
  // the loop below before the list grows.
  if (!in.has(u64{count} * 8)) return failStep(MarkableChordStep::kChordCount);
  tMarkableChord read;
  for (u32 i = 0; i < count; ++i) {
    u32 a = 0;
    u32 b = 0;
    in.take32(a);
    in.take32(b);
    read.push_back(tMarkableChordEntry{a, b});
  }
  list = std::move(read);
  return kOk;
}

// --- Chords and assignment records ---

Result prjMngr::createBufChord(std::vector<u8>& out, const tChord& chord) const {
  out.clear();
  // Four bytes of time and four single bytes make the 8 of kChordRecord, the size takeChords steps
  // by; a field added here would have to change both.
  put32(out, chord.time);
  put8(out, chord.root);
  put8(out, chord.type);
  put8(out, chord.bassRoot);
  put8(out, chord.bassType);
  return kOk;
}

Result prjMngr::setChord(Block record, tChord& chord) const {
  byteReader in(record);
  u32 time = 0;
  // The take calls are not checked: on a record shorter than 8 bytes the fields it lacks would
  // keep their earlier values and the result would still be kOk.
  in.take32(time);
  chord.time = time;
  in.take8(chord.root);
  in.take8(chord.type);
  in.take8(chord.bassRoot);
  in.take8(chord.bassType);
  return kOk;
}

size_t prjMngr::asgnRecordSize(u8 layoutFlags) {
  // The common fields take 22 bytes: five for program, attribute and part, three kinds, three
  // modes, the split, and ten for quantising. The nine limit bytes make 31, and three adjust bytes
  // 34. Layout 6 ("T003" and "T004") gives 31, layout 4 ("T005") and layout 0 give 34.
  if (layoutFlags == kLayoutT002) return kAsgnRecordT002;
  if (layoutFlags & kLayoutNoConvAdjust) return kAsgnRecordT003;
  return kAsgnRecord;
}

Result prjMngr::createBufTrackInfo(std::vector<u8>& out, const CTrkInfo& trk) const {
  out.clear();
  const tAsgnInfo& asgn = trk.asgn;
  const auto zones = zonesInFileOrder(asgn);
  put8(out, asgn.pro.msb);
  put8(out, asgn.pro.lsb);
  put8(out, asgn.pro.program);
  put8(out, asgn.atri);
  put8(out, asgn.part);
  // From here the record goes property by property, not zone by zone: the three kinds sit at bytes
  // 5 to 7, the modes at 8 to 10, the adjusts at 11 to 13, the split at 14, and the limits at 15
  // to 23.
  for (const tCTabPrm* zone : zones) put8(out, zone->ctab);
  for (const tCTabPrm* zone : zones) put8(out, zone->conv);
  // The adjust is signed and stored as its two's complement byte, so -1 becomes 255; the reader
  // casts it back to s8.
  for (const tCTabPrm* zone : zones) put8(out, static_cast<u8>(zone->convAdjust));
  put8(out, asgn.split);
  for (const tCTabPrm* zone : zones) put8(out, zone->HiKey);
  for (const tCTabPrm* zone : zones) put8(out, zone->LoLim);
  for (const tCTabPrm* zone : zones) put8(out, zone->HiLim);
  // The switch takes a whole 32-bit word, written as 0 or 1. The reader takes a nonzero word as
  // on.
  put32(out, asgn.qnt.qntEnable ? 1 : 0);
  put32(out, asgn.qnt.qntLen);
  put8(out, asgn.qnt.qntSlitRatio);
  put8(out, asgn.qnt.qntOffsetRatio);
  return kOk;
}

// One reader serves the three layouts: it takes the fields in file order, passes over those the
// layout lacks, and afterwards brings older values up to date as the upgrade flags ask. The flags
// have to belong to the same version, because the upgrades cannot tell from the values whether
// they are needed.
Result prjMngr::setTrkInfoSmf(Block record, u8 layoutFlags, u8 upgradeFlags, CTrkInfo& trk) const {
  const size_t size = asgnRecordSize(layoutFlags);
  const bool hasConvAdjust = size == kAsgnRecord;
  const bool hasLimits = size != kAsgnRecordT002;
  // Cuts a longer record down to the layout's size, as setInfoSmf lets one through. The min is
  // needed because first must not be asked for more bytes than the span has.
  byteReader in(record.first(std::min(size, record.size())));
  tAsgnInfo& asgn = trk.asgn;
  const auto zones = zonesInFileOrder(asgn);
  in.take8(asgn.pro.msb);
  in.take8(asgn.pro.lsb);
  in.take8(asgn.pro.program);
  in.take8(asgn.atri);
  in.take8(asgn.part);
  for (tCTabPrm* zone : zones) in.take8(zone->ctab);
  for (tCTabPrm* zone : zones) in.take8(zone->conv);
  for (tCTabPrm* zone : zones) {
    // Layouts without adjust bytes get an adjust of 0 in the three zones, whatever trk held
    // before.
    u8 adjust = 0;
    if (hasConvAdjust) in.take8(adjust);
    zone->convAdjust = static_cast<s8>(adjust);
  }
  in.take8(asgn.split);
  // A 22-byte record goes straight from the split to the quantise fields; its limits are filled in
  // at the end by convertT002toT003.
  if (hasLimits) {
    for (tCTabPrm* zone : zones) in.take8(zone->HiKey);
    for (tCTabPrm* zone : zones) in.take8(zone->LoLim);
    for (tCTabPrm* zone : zones) in.take8(zone->HiLim);
  }
  u32 enable = 0;
  u32 length = 0;
  in.take32(enable);
  in.take32(length);
  asgn.qnt.qntEnable = enable != 0;
  asgn.qnt.qntLen = length;
  in.take8(asgn.qnt.qntSlitRatio);
  in.take8(asgn.qnt.qntOffsetRatio);

  // The limits come from the renumbered kinds, so the kinds go first.
  if (upgradeFlags & kUpgradeCtab) convertT004toT005(asgn);
  if (upgradeFlags & kUpgradeConv) convertT003toT004(asgn);
  // By now an old kind 0 has become 6, so the limits looked up are those of kind 6.
  if (layoutFlags == kLayoutT002) convertT002toT003(asgn);
  return kOk;
}

// Passes the zone number along with the parameter set, because the default limits are looked up by
// zone as well as by kind.
void prjMngr::convertT002toT003(tAsgnInfo& asgn) {
  takeDefaultLimits(CFabricateSec::kZoneLo, asgn.prmLo);
  takeDefaultLimits(CFabricateSec::kZoneMain, asgn.prmMain);
  takeDefaultLimits(CFabricateSec::kZoneHi, asgn.prmHi);
}

void prjMngr::convertT003toT004(tAsgnInfo& asgn) {
  for (tCTabPrm* zone : zonesInFileOrder(asgn)) convertT003toT004_sub(zone->conv);
}

void prjMngr::convertT003toT004_sub(u8& conv) {
  // 9 becomes 1 and 12 becomes 4; 8 and 13 stay as they are. A second pass would change nothing,
  // as the results lie outside the range.
  if (conv >= 9 && conv <= 12) conv = static_cast<u8>(conv - 8);
}

// 0 becomes 6, 1 to 15 move down by one, and higher kinds become 13. So 1 gives 0, 7 gives 6, 15
// gives 14 and 16 gives 13. Run it once per record: a second pass would turn an old 1, now 0, into
// 6.
void prjMngr::convertT004toT005(tAsgnInfo& asgn) {
  for (tCTabPrm* zone : zonesInFileOrder(asgn)) {
    if (zone->ctab == 0) {
      zone->ctab = 6;
    } else if (zone->ctab <= 15) {
      zone->ctab = static_cast<u8>(zone->ctab - 1);
    } else {
      zone->ctab = 13;
    }
  }
}

// The two versions differ in the chord list of a section, not in the assignment record, so there
// is nothing to convert.
void prjMngr::convertT005toT006(tAsgnInfo& /*asgn*/) {}

// --- Section list ---

Result prjMngr::createBufFabriSec(std::vector<u8>& out, const CFabricateSec& fabSec) const {
  enum Step : unsigned { kSectionRecord = 1, kChord = 2 };
  out.clear();
  const int sectionCount = fabSec.getSectionSize();
  // A section takes 35 bytes besides its name, tracks and chords. With a 4-byte name, two tracks
  // and three chords it is 35 + 4 + 68 + 24 = 131 bytes.
  put32(out, static_cast<u32>(sectionCount));
  std::vector<u8> record;
  for (int s = 0; s < sectionCount; ++s) {
    put32(out, fabSec.getTimeS(s));
    put32(out, fabSec.getTimeE(s));
    const std::string name = fabSec.getName(s);
    // The length counts bytes, and no terminating zero follows the name.
    put32(out, name.size());
    out.insert(out.end(), name.begin(), name.end());
    put8(out, fabSec.getKeyR(s));
    put8(out, fabSec.getKeyMm(s));
    if (const Result r = createBufChord(record, kFixedChord)) return failStep(kSectionRecord, r);
    out.insert(out.end(), record.begin(), record.end());
    put8(out, kFixedByte);
    put8(out, fabSec.getKeySigMode(s));
    put8(out, fabSec.getKeySigSmf(s));
    put8(out, fabSec.getKeySigEst(s));
    put8(out, fabSec.getKeySigMan(s));
    const int trkCount = fabSec.getTrkSize(s);
    put32(out, static_cast<u32>(trkCount));
    for (int t = 0; t < trkCount; ++t) {
      if (const Result r = createBufTrackInfo(record, *fabSec.getTrk(s, t))) {
        return failStep(kSectionRecord, r);
      }
      out.insert(out.end(), record.begin(), record.end());
    }
    // The chord list is written even when empty, as the newest layout expects a count here.
    // Leaving it out would make the reader take the next section's start time for the count.
    const int chordCount = fabSec.getChordSize(s);
    put32(out, static_cast<u32>(chordCount));
    for (int c = 0; c < chordCount; ++c) {
      if (const Result r = createBufChord(record, *fabSec.getChord(s, c))) {
        return failStep(kChord, r);
      }
      out.insert(out.end(), record.begin(), record.end());
    }
  }
  return kOk;
}

Result prjMngr::setFabriSec(Block block, u8 layoutFlags, u8 upgradeFlags,
                            CFabricateSec& target) const {
  byteReader in(block);
  u32 sectionCount = 0;
  if (!in.takeCount(sectionCount)) return failStep(SectionsStep::kSectionCount);
  // The XML reader's bounds: a style has at most so many sections, and a section
  // one track record per MIDI channel.
  if (sectionCount > static_cast<u32>(CFabricateSec::kMaxSectionsOnRead)) {
    return failStep(SectionsStep::kTooManySections);
  }
  // Sections collect in a local list that replaces the target after the last one has been read, so
  // a failure in a later section does not leave a shortened list behind.
  CFabricateSec fabSec;
  const size_t recordSize = asgnRecordSize(layoutFlags);
  const bool withChords = (layoutFlags & kLayoutNoChords) == 0;

  for (u32 s = 0; s < sectionCount; ++s) {
    // Drawn before the section is built, so the budget stops a list of many tiny sections from
    // growing far beyond the size of its block.
    if (!ReadBudget::draw(sizeof(CSecInfo))) return failStep(SectionsStep::kTooManySections);
    CSecInfo section;
    u32 word = 0;
    if (!in.take32(word)) return failStep(SectionsStep::kStartTime);
    section.timeS = word;
    if (!in.take32(word)) return failStep(SectionsStep::kEndTime);
    section.timeE = word;
    u32 nameLength = 0;
    if (!in.take32(nameLength)) return failStep(SectionsStep::kNameLength);
    // The XML form's bound, so that a project opened here saves into either form.
    if (nameLength > tMasterInfo::kMaxTextBytes) return failStep(SectionsStep::kNameTooLong);
    std::span<const u8> name;
    if (!in.takeBytes(nameLength, name)) return failStep(SectionsStep::kName);
    // name is a view into the block, so the characters are copied out here.
    section.name.assign(name.begin(), name.end());
    // The order of the operands is the order in the file, and the chain stops at the first one
    // that runs short. The two skips pass over the fixed chord and byte that createBufFabriSec
    // writes.
    const bool fixedFields = in.take8(section.keyR) && in.take8(section.keyMm) &&
                             in.skip(kChordRecord) && in.skip(1) && in.take8(section.keySigMode) &&
                             in.take8(section.keySigSmf) && in.take8(section.keySigEst) &&
                             in.take8(section.keySigMan);
    if (!fixedFields) return failStep(SectionsStep::kKeyFields);
    u32 trkCount = 0;
    // Taken with take32, not takeCount: a count with the top bit set is refused by the limit below
    // instead of being read as no tracks.
    if (!in.take32(trkCount)) return failStep(SectionsStep::kTrackCount);
    if (trkCount > static_cast<u32>(CSecInfo::kMaxTracks) ||
        !ReadBudget::drawItems(trkCount, sizeof(CTrkInfo))) {
      return failStep(SectionsStep::kTooManyTracks);
    }
    for (u32 t = 0; t < trkCount; ++t) {
      std::span<const u8> record;
      // Taking the full layout size here meets the condition setTrkInfoSmf puts on its caller. A
      // wrong size would also shift everything that follows in the block.
      if (!in.takeBytes(recordSize, record)) return failStep(SectionsStep::kTrackRecord);
      CTrkInfo trk;
      setTrkInfoSmf(record, layoutFlags, upgradeFlags, trk);
      section.trkInfo.push_back(std::move(trk));
    }
    // Without a chord list in the layout no count is stored either, and section.chords stays
    // empty.
    if (withChords) {
      u32 chordCount = 0;
      if (!in.takeCount(chordCount)) return failStep(SectionsStep::kChordCount);
      // A count promising more chords than the block holds reads nothing past it.
      if (!takeChords(*this, in, chordCount, section.chords))
        return failStep(SectionsStep::kChords);
    }
    fabSec.pushSection(std::move(section));
  }
  target = std::move(fabSec);
  return kOk;
}

// --- Analysed song ---

Result prjMngr::createBufMaster(std::vector<u8>& out, const tMasterInfo& master) const {
  out.clear();
  // Four times and the division take 18 bytes, then come two counted lists with 4 bytes per bar
  // line and 8 per chord. Ten bar lines and four chords give 18 + 4 + 40 + 4 + 32 = 98 bytes.
  put32(out, master.songLength);
  put32(out, master.firstNoteOnTime);
  put32(out, master.lastNoteOnTime);
  put32(out, master.lastNoteOffTime);
  put16(out, master.division);
  put32(out, master.barLine.size());
  for (const u64 tick : master.barLine) put32(out, tick);
  put32(out, master.chord.size());
  std::vector<u8> record;
  for (const tChord& chord : master.chord) {
    createBufChord(record, chord);
    out.insert(out.end(), record.begin(), record.end());
  }
  return kOk;
}

Result prjMngr::setMaster(Block record, tMasterInfo& master) const {
  byteReader in(record);
  u32 times[4] = {};
  u16 division = 0;
  for (u32& time : times) {
    if (!in.take32(time)) return failStep(MasterStep::kTimes);
  }
  if (!in.take16(division)) return failStep(MasterStep::kTimes);
  master.songLength = times[0];
  master.firstNoteOnTime = times[1];
  master.lastNoteOnTime = times[2];
  master.lastNoteOffTime = times[3];
  master.division = division;

  u32 count = 0;
  // takeCount has to come first, since has works on the count it fills in.
  if (!in.takeCount(count) || !in.has(u64{count} * 4)) return failStep(MasterStep::kBarLines);
  for (u32 i = 0; i < count; ++i) {
    u32 tick = 0;
    in.take32(tick);
    master.barLine.push_back(tick);
  }
  if (!in.takeCount(count) || !takeChords(*this, in, count, master.chord))
    return failStep(MasterStep::kChords);
  return kOk;
}

Result prjMngr::createBufInfoSmf(std::vector<u8>& out) const {
  enum Step : unsigned { kTooManyTracks = 1, kTrackRecord = 3, kMasterRecord = 5 };
  out.clear();
  const size_t trkCount = infoSmf.trkInfo.size();
  // The track count is stored in a single byte.
  if (trkCount > 255) return failStep(kTooManyTracks);
  // The records are encoded before the table of offsets, which needs their sizes.
  std::vector<std::vector<u8>> records(trkCount);
  for (size_t t = 0; t < trkCount; ++t) {
    if (const Result r = createBufTrackInfo(records[t], infoSmf.trkInfo[t])) {
      return failStep(kTrackRecord, r);
    }
  }
  std::vector<u8> masterRecord;
  if (const Result r = createBufMaster(masterRecord, infoSmf.master)) {
    return failStep(kMasterRecord, r);
  }

  put8(out, static_cast<u8>(trkCount));
  // Offsets count from the start of the block, past the count byte, 8 bytes per track and 8 for
  // the master entry. With two 34-byte tracks the first starts at 25, the second at 59 and the
  // master record at 93.
  u64 offset = 1 + 8 * trkCount + 8;
  for (const std::vector<u8>& record : records) {
    put32(out, offset);
    put32(out, record.size());
    offset += record.size();
  }
  put32(out, offset);
  put32(out, masterRecord.size());
  for (const std::vector<u8>& record : records) out.insert(out.end(), record.begin(), record.end());
  out.insert(out.end(), masterRecord.begin(), masterRecord.end());
  return kOk;
}

Result prjMngr::setInfoSmf(Block block, u8 layoutFlags, u8 upgradeFlags) {
  byteReader in(block);
  u8 trkCount = 0;
  if (!in.take8(trkCount)) return failStep(InfoSmfStep::kTrackCount);
  infoSmf.trkInfo.clear();
  std::vector<u32> offsets(trkCount);
  std::vector<u32> lengths(trkCount);
  for (u8 t = 0; t < trkCount; ++t) {
    if (!in.take32(offsets[t])) return failStep(InfoSmfStep::kTrackOffset);
    if (!in.take32(lengths[t])) return failStep(InfoSmfStep::kTrackLength);
  }
  u32 masterOffset = 0;
  u32 masterLength = 0;
  if (!in.take32(masterOffset)) return failStep(InfoSmfStep::kMasterOffset);
  if (!in.take32(masterLength)) return failStep(InfoSmfStep::kMasterLength);

  const size_t recordSize = asgnRecordSize(layoutFlags);
  // The same sum as in createBufInfoSmf, 25 for two tracks. It then grows by the stored length of
  // each record, not by the layout's size.
  u64 expected = 9 + u64{8} * trkCount;
  for (u8 t = 0; t < trkCount; ++t) {
    if (offsets[t] != expected) return failStep(InfoSmfStep::kTrackNotInPlace);
    // The subtraction cannot wrap: the offset equals the expected one, which lies within the block
    // because the table and the records before it did.
    if (lengths[t] > block.size() - offsets[t]) return failStep(InfoSmfStep::kTrackPastBlock);
    // The record must hold its whole layout, which the record reader relies on.
    if (lengths[t] < recordSize) return failStep(InfoSmfStep::kTrackTooShort);
    CTrkInfo trk;
    setTrkInfoSmf(block.subspan(offsets[t], lengths[t]), layoutFlags, upgradeFlags, trk);
    infoSmf.trkInfo.push_back(std::move(trk));
    expected += lengths[t];
  }
  // The offset is tested first so that the subtraction cannot wrap. Unlike a track, the master
  // record need not follow directly on the one before; it just has to lie inside the block.
  if (masterOffset > block.size() || masterLength > block.size() - masterOffset) {
    return failStep(InfoSmfStep::kMasterPastBlock);
  }
  if (const Result r = setMaster(block.subspan(masterOffset, masterLength), infoSmf.master)) {
    return failStep(InfoSmfStep::kMaster, r);
  }
  return kOk;
}
