/*
 * Prepares a song and its sections for extraction: it snaps and cleans tracks, gives each section
 * its chords and key, joins songs end to end, shifts single notes earlier and refuses songs that
 * are too long. The methods keep no state of their own and pass results through the section, song
 * or reference arguments. Key estimation reads the section's chords, so these must be detected or
 * copied before it runs. Failures come back as step codes, often wrapped around the code of the
 * inner call.
 */
#include "core/convert/seqExtracterUtil.h"

#include <algorithm>
#include <memory>
#include <new>

#include "core/chord/ChordDetect.h"
#include "core/chord/keySigEstimator.h"
#include "core/convert/checkerTrkInfo.h"
#include "core/model/CEvntAccessor.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/midiBytes.h"

namespace {

// All ones in a master record's note time means that the song has no such note.
constexpr u64 kNoTime = ~u64{0};

// Steps of removeZeroLengthNote, which reformEachTrk repeats on its own copy.
enum ZeroLengthStep : unsigned { kNullTrack = 1, kTrackZeroLength = 2 };

// The tick of the song's latest event: each track's list is in time order.
u64 lastTick(const CSmf& song) {
  u64 last = 0;
  for (const CTrk* trk : song.getTrkList()) {
    // Tracks without a usable last event are passed over, so a song of such tracks gives 0.
    if (trk == nullptr || trk->getEvntList().empty() || trk->getEvntList().back() == nullptr) {
      continue;
    }
    u64 t = 0;
    trk->getEvntList().back()->getTime(t);
    last = std::max(last, t);
  }
  return last;
}

bool isEndOfTrack(const CEvnt& evnt) {
  u8 status = 0;
  u8 type = 0;
  evnt.getStatus(status);
  evnt.getMetaType(type);
  return status == 0xFF && type == 0x2F;
}

// Keys are numbered 0-11 for major and 12-23 for minor, the root being the remainder by 12.
constexpr u8 kMinorMode = 1;
constexpr int kMinorKeys = 12;
constexpr int kRelativeMajorDistance = 3;

// The major root that shares the key's signature (a minor key's relative major).
int signatureRoot(int key) {
  // A minor is 21: 21 - 12 + 3 = 12, which wraps to 0, C major.
  return key < kMinorKeys ? key : (key - kMinorKeys + kRelativeMajorDistance) % 12;
}

// The estimate often reads a minor song as its relative major; when the song's
// own key signature has the estimate's sharps or flats, its mode is trusted.
// A signature that differs leaves the estimate alone.
bool takesWrittenMode(int estimate, const tKS& written) {
  if (written.mode > kMinorMode) return false;
  const int writtenKey = written.key + (written.mode == kMinorMode ? kMinorKeys : 0);
  const bool estimateMinor = estimate >= kMinorKeys;
  // An estimate of 0 and a written A minor (9 + 12 = 21) both reduce to 0 and differ in mode, so
  // the written mode wins. With equal modes the two keys would be the same and there is nothing to
  // take.
  return estimateMinor != (written.mode == kMinorMode) &&
         signatureRoot(estimate) == signatureRoot(writtenKey);
}

}  // namespace

Result seqExtracterUtil::reformEachTrk(const CInfoSmf& info, const quantize::TrkPrms& prms,
                                       const CSmf& source, CSmf& destination) const {
  enum Step : unsigned { kQuantise = 1, kZeroLengthNotes = 2 };
  // Snapping goes first because it changes ticks; the cleaning below then also catches notes it
  // left without length.
  Result r = quantize().doQuantizeEachTrk(source, info, prms, destination);
  if (failed(r)) return failStep(kQuantise, r);
  for (CTrk* trk : destination.getTrkList()) {
    // The codes nest as though removeZeroLengthNote had been called and had failed.
    if (trk == nullptr) return failStep(kZeroLengthNotes, failStep(kNullTrack));
    r = trk->removeZeroLengthNote();
    if (failed(r)) return failStep(kZeroLengthNotes, failStep(kTrackZeroLength, r));
  }
  return kOk;
}

Result seqExtracterUtil::removeZeroLengthNote(CSmf& song) const {
  for (CTrk* trk : song.getTrkList()) {
    if (trk == nullptr) return failStep(kNullTrack);
    const Result r = trk->removeZeroLengthNote();
    if (failed(r)) return failStep(kTrackZeroLength, r);
  }
  return kOk;
}

Result seqExtracterUtil::getChFilterForChordDetectAtri(u8 atri,
                                                       const std::vector<CTrkInfo>& records,
                                                       u16& mask) const {
  mask = 0;
  // Bit i stands for record i, and the mask has room for 16.
  for (size_t i = 0; i < records.size() && i < 16; ++i) {
    if (records[i].getAtri() == atri) mask = static_cast<u16>(mask | (1u << i));
  }
  return kOk;
}

Result seqExtracterUtil::getChFilterForChordDetect(const std::vector<CTrkInfo>& records,
                                                   u16& mask) const {
  u16 drums = 0;
  u16 effects = 0;
  getChFilterForChordDetectAtri(trkAtri::kDrum, records, drums);
  getChFilterForChordDetectAtri(trkAtri::kSfx, records, effects);
  // Drums on record 9 and effects on record 10 clear 0x0600, leaving 0xF9FF. Bits with no record
  // behind them stay set.
  mask = static_cast<u16>(0xFFFF & ~(drums | effects));
  return kOk;
}

Result seqExtracterUtil::detectChordInArea(const std::vector<CTrkInfo>& records, u16 division,
                                           const std::vector<tTS>& ts, bool consolidate,
                                           CSecInfo& section, const CSmf& sectionSong,
                                           const tQntData& setting) const {
  enum Step : unsigned { kImportantTimings = 2 };
  u16 mask = 0;
  getChFilterForChordDetect(section.trkInfo, mask);
  const u64 length = infoCommonDecorator::getMinimumQntLength(records, mask, division, ts, setting);
  CSmf work;
  std::vector<u64> timings;
  const Result r = infoCommonDecorator::researchImportantTimingForChordDetect(
      sectionSong, mask, length, division, ts, work, timings);
  if (failed(r)) return failStep(kImportantTimings, r);
  // Cleared after the timing search has succeeded, so a failure there leaves the section's old
  // chords in place.
  section.chords.clear();
  ChordDetect(work, timings, division, ts, consolidate, section.chords);
  return kOk;
}

// Copies the chords in [timeS, timeE) with times counted from the section start. The input must be
// in time order, as the walk stops at the first chord at or past the end.
Result seqExtracterUtil::copyChordInArea(const std::vector<tChord>& chords,
                                         CSecInfo& section) const {
  section.chords.clear();
  // Stands in for the chord in force when none comes before the section.
  tChord previous;
  previous.root = kChordRootC;
  bool firstInside = true;
  for (const tChord& chord : chords) {
    if (chord.time >= section.timeE) break;
    if (chord.time < section.timeS) {
      previous = chord;
      continue;
    }
    // The section must open with a chord: for a section starting at 1920 with chords at 960 and
    // 2400, the earlier one is entered at 0 and the later one at 480.
    if (firstInside && chord.time > section.timeS) {
      previous.time = 0;
      section.chords.push_back(previous);
    }
    firstInside = false;
    tChord inside = chord;
    inside.time -= section.timeS;
    section.chords.push_back(inside);
  }
  return kOk;
}

Result seqExtracterUtil::updateKeySigInfo(const CSmf& sectionSong, const tMasterInfo& master,
                                          CSecInfo& section) const {
  enum Step : unsigned { kEstimateKey = 1 };
  tKS inForce;
  // Tells a signature found in the song from the default values of inForce.
  bool written = false;
  for (const tKS& ks : master.ks) {
    if (ks.time > section.timeS) continue;
    inForce = ks;
    written = true;
  }
  section.keyR = inForce.key;
  section.keyMm = inForce.mode;
  section.keySigSmf = static_cast<u8>(inForce.key + (inForce.mode != 0 ? 12 : 0));

  // At division 480, 6/8 gives 1920 / 8 * 6 = 1440 ticks. A zero denominator gives length 0
  // instead of a division by zero.
  const u64 barLength = section.tsD == 0 ? 0 : u64{master.division} * 4 / section.tsD * section.tsN;
  int key = 0;
  const Result r =
      keySigEstimator().estimateKeySig(sectionSong, section.trkInfo, barLength, section.timeS,
                                       section.timeE, section.chords, master, key);
  if (failed(r)) return failStep(kEstimateKey, r);
  section.keySigEst = static_cast<u8>(key);
  section.keySigEstRule = CSecInfo::KeyEstRule::kEstimate;
  if (written && takesWrittenMode(key, inForce)) {
    section.keySigEst = static_cast<u8>(inForce.key + (inForce.mode == kMinorMode ? 12 : 0));
    section.keySigEstRule = CSecInfo::KeyEstRule::kWrittenMode;
  }

  u8 effective = section.keySigSmf;
  if (section.keySigMode == CSecInfo::kKeySigEst) effective = section.keySigEst;
  if (section.keySigMode == CSecInfo::kKeySigMan) effective = section.keySigMan;
  // Numbers above 11 are minor, so the mode set earlier from the written signature now follows the
  // key in use.
  section.keyMm = effective > 11 ? 1 : 0;
  return kOk;
}

Result seqExtracterUtil::appendSmf(const CSmf& source, const chConv& conv, bool convert,
                                   CSmf& destination) const {
  enum Step : unsigned {
    kNullDestinationTrack = 1,
    kNullLastEvent = 2,
    kNullTrackPair = 5,
    kNullSourceEvent = 7,
    kMultiPartConversion = 9,
    kInsertionConversion = 10,
    // Running out of memory and a refused insert share one code.
    kNoCopy = 11,
    kInsertCopy = 11,
  };
  const size_t tracks = destination.getTrkList().size();
  // Tracks are joined pairwise by index, so songs with unequal track counts are left untouched and
  // the call still returns kOk.
  if (tracks == 0 || tracks != source.getTrkList().size()) return kOk;

  u64 offset = 0;
  for (CTrk* trk : destination.getTrkList()) {
    if (trk == nullptr) return failStep(kNullDestinationTrack);
    if (trk->getEvntList().empty()) continue;
    CEvnt* last = trk->getEvntList().back();
    if (last == nullptr) return failStep(kNullLastEvent);
    u64 t = 0;
    last->getTime(t);
    // Read before the End-of-Track is deleted, so silence at the end is kept. One offset serves
    // every track: with last ticks 1900 and 1920, a source event at 10 lands on 1930 in both.
    offset = std::max(offset, t);
    // An End-of-Track must close its track, so the old one goes before later events are added.
    if (isEndOfTrack(*last)) trk->deleteEvnt(last);
  }

  // There is no rollback: a failure part-way leaves the events already appended in the
  // destination.
  for (size_t i = 0; i < tracks; ++i) {
    const CTrk* from = source.getTrk(i);
    CTrk* to = destination.getTrk(i);
    if (from == nullptr || to == nullptr) return failStep(kNullTrackPair);
    for (const CEvnt* evnt : from->getEvntList()) {
      if (evnt == nullptr) return failStep(kNullSourceEvent);
      std::unique_ptr<CEvnt> copy(new (std::nothrow) CEvnt(*evnt));
      if (!copy) return failStep(kNoCopy);
      u64 t = 0;
      copy->getTime(t);
      copy->setTime(t + offset);
      u8 status = 0;
      copy->getStatus(status);
      // When converting, a SysEx message is kept if one of the two conversions takes it; otherwise
      // the copy is dropped and freed. Other events pass through unchanged apart from their time.
      if (convert && status == midi::kSysEx) {
        bool taken = false;
        Result r = infoCommonDecorator::convPartForMultiPartPrm(conv, copy.get(), taken);
        if (failed(r)) return failStep(kMultiPartConversion, r);
        if (!taken) {
          r = infoCommonDecorator::convPartForInsEffect(conv, copy.get(), taken);
          if (failed(r)) return failStep(kInsertionConversion, r);
        }
        if (!taken) continue;
      }
      const Result r = to->insertOwned(std::move(copy));
      if (failed(r)) return failStep(kInsertCopy, r);
    }
  }
  return kOk;
}

// Moves the note earlier by distance. A note that may not move is no failure: the call returns kOk
// with moved false and tick unchanged.
Result seqExtracterUtil::moveCrash(u8 note, u64 distance, s64 lastOn, s64 lastOff, bool strict,
                                   CalventoConfig& config, bool& moved, CEvnt& event,
                                   u64& tick) const {
  enum Step : unsigned { kMoveTime = 1 };
  moved = false;
  if (!checkerTrkInfo(config).isDbcNote(note)) return kOk;
  // Stops at tick 0, since the unsigned subtraction would wrap.
  const u64 target = tick < distance ? 0 : tick - distance;
  // A negative lastOff means no note-off yet. Moving from 960 by 120 aims at 840: a note-off at
  // 900 lies in the way and blocks it, one at 800 does not.
  if (lastOff >= 0 && static_cast<u64>(lastOff) >= target && static_cast<u64>(lastOff) <= tick) {
    return kOk;
  }
  // Strict mode also wants the previous note closed, with a note-off known and not earlier than
  // the last note-on.
  if (strict && (lastOff < 0 || (lastOn >= 0 && lastOff < lastOn))) return kOk;
  const Result r = event.setTime(target);
  if (failed(r)) return failStep(kMoveTime, r);
  tick = target;
  moved = true;
  return kOk;
}

Result seqExtracterUtil::checkSumDeltaTimeLimit(const CalventoConfig& config,
                                                const tMasterInfo& master, const CSmf& song) const {
  // The missing-note tests come first, as all ones would otherwise fail the limit and give the
  // wrong code.
  if (master.lastNoteOffTime == kNoTime) return failStep(kNoNoteOff);
  if (master.lastNoteOnTime == kNoTime) return failStep(kNoNoteOn);
  const u64 limit = config.sumDeltaTimeLimit;
  // Every event counts, the End-of-Track included: the bars run to it, so a
  // silent tail past the last note costs what as many sounding bars do.
  if (master.lastNoteOnTime < limit && master.lastNoteOffTime < limit && lastTick(song) < limit) {
    return kOk;
  }
  return failStep(kBeyondLengthLimit);
}
