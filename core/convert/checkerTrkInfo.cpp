/*
 * Decides what kind of part each track of a format 1 song or section plays, such as drum, bass,
 * pad, chord or melody. A scan of each track's events fills a record and a set of counters, and
 * judgeAtriForTrk then weighs the setup, the voice, the counters and finally the rhythm pattern. A
 * whole song builds its note distribution from its events; a section copies its bars from the
 * song's records and has its patterns judged on those records too. The song must therefore be
 * scanned before its sections, and every track scanned before judging starts.
 */
#include "core/convert/checkerTrkInfo.h"

#include <algorithm>
#include <bit>
#include <bitset>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "core/chord/groupingNoteChord.h"
#include "core/model/CEvntListDecorator.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/midiBytes.h"
#include "core/model/polyTracker.h"

namespace {

// The one failure step of checkTrkInfoEvntNoteOn; a note-off's distribution
// nests its failure the same way.
enum NoteOnStep : unsigned { kNoteDistribution = 1 };

// Also the step between bars when cells are numbered through the song: cell 4 of bar 2 is 2 * 32 +
// 4 = 68.
constexpr int kCellsPerBar = 32;
// Both zones that judgeByPattern tests end here, so higher notes count for neither rhythm nor
// density.
constexpr int kTopPatternNote = 94;

// Bank MSB 8 voices drop notes above 95 except these (LSB, program) pairs,
// whose upper keys still sound.
bool keepsUpperKeys(u8 lsb, u8 program) {
  static constexpr std::pair<u8, u8> kKept[] = {{0, 49}, {0, 50}, {0, 52}, {0, 57},
                                                {1, 49}, {1, 50}, {1, 57}, {2, 50},
                                                {2, 57}, {3, 49}, {3, 50}, {4, 49}};
  for (const auto& kept : kKept) {
    if (kept.first == lsb && kept.second == program) return true;
  }
  return false;
}

// An LSB or program of 128 or more means no voice is set, which is never a kit, even with a kit's
// MSB.
bool isKitVoice(const tProNo& pro) {
  if (pro.lsb >= 128 || pro.program >= 128) return false;
  return pro.msb == 54 || pro.msb == 62 || pro.msb == 120 || pro.msb == 127;
}

// Kinds 5, 8 and 9 sound without being struck: they add to how dense a cell is but leave the
// rhythm alone.
bool isStruckKind(u8 kind) {
  return kind == 1 || kind == 2 || kind == 3 || kind == 4 || kind == 6 || kind == 7;
}

bool isSoundingKind(u8 kind) {
  return kind >= 1 && kind <= 9;
}

using NoteSet = std::bitset<128>;

// The notes struck and the notes sounding in one rhythm cell.
struct PatternCell {
  int bar = 0;
  int cell = 0;
  // A subset of sounding, since every struck kind is a sounding kind as well.
  NoteSet struck;
  NoteSet sounding;
};

// Every cell of the first 32 of each bar in which some note sounds, in time
// order. Built once per record: the pattern tests read it for both zones, so
// the distribution map is walked once instead of once per test and zone.
std::vector<PatternCell> patternCells(const CTrkInfo& rec) {
  std::vector<PatternCell> cells;
  const int bars = rec.getDistributeBarSize();
  for (int bar = 0; bar < bars; ++bar) {
    const int count = rec.getDistributeRhythmSize(bar);
    // Only the marked slots are walked, in slot order: the first one past the bar's slot
    // count ends the bar.
    for (const CDistributeInfo::MarkedSlot& slot : rec.distribute.getMarkedSlots(bar)) {
      const int cell = slot.slot;
      if (cell >= count) break;
      const _tDistribute128* kinds = &slot.cells;
      PatternCell found{bar, cell, {}, {}};
      // Each set bit stands for a group of kGroupSize notes, and busy & (busy - 1) clears the
      // lowest one. A value of 0b0110 visits groups 1 and 2 and skips all the others.
      for (u16 busy = kinds->busyGroups(); busy != 0; busy &= busy - 1) {
        const size_t first =
            static_cast<size_t>(std::countr_zero(busy)) * _tDistribute128::kGroupSize;
        for (size_t note = first; note < first + _tDistribute128::kGroupSize; ++note) {
          const u8 kind = kinds->kind[note];
          if (isSoundingKind(kind)) found.sounding.set(note);
          if (isStruckKind(kind)) found.struck.set(note);
        }
      }
      if (found.sounding.any()) cells.push_back(found);
    }
  }
  return cells;
}

// The notes low..high, both included.
NoteSet noteRange(int low, int high) {
  NoteSet range;
  // The clamp keeps set() within the 128 bits. When low is above high the range is empty, and
  // every pattern test then answers false for that zone.
  for (int note = std::max(low, 0); note <= std::min(high, 127); ++note) {
    range.set(static_cast<size_t>(note));
  }
  return range;
}

// The rhythm of a zone: how often the struck note set changes between cells
// that strike something, and the histogram of the distances between them.
struct RhythmWalk {
  int nonEmpty = 0;
  int changes = 0;
  // Indexed by distance in cells; index 0 takes the first strike, which has no predecessor.
  std::array<int, kCellsPerBar> hist{};
  int total() const {
    int sum = 0;
    for (int h : hist) sum += h;
    return sum;
  }
  int peak() const { return *std::max_element(hist.begin(), hist.end()); }
};

// Strikes of C, E, E, C at cells 0, 4, 8 and 12 give nonEmpty 4, changes 3 (the second E repeats
// the first), hist[0] = 1 and hist[4] = 3.
RhythmWalk walkRhythm(const std::vector<PatternCell>& cells, const NoteSet& range) {
  RhythmWalk walk;
  // Empty at the start, so the first strike counts as a change.
  NoteSet previous;
  long previousCell = -1;
  for (const PatternCell& cell : cells) {
    const NoteSet struck = cell.struck & range;
    if (struck.none()) continue;
    ++walk.nonEmpty;
    if (struck != previous) ++walk.changes;
    const long number = static_cast<long>(cell.bar) * kCellsPerBar + cell.cell;
    const long distance = previousCell < 0 ? 0 : number - previousCell;
    // Distances of 32 cells or more are counted nowhere, so total() can be smaller than nonEmpty.
    if (distance >= 0 && distance < kCellsPerBar) ++walk.hist[static_cast<size_t>(distance)];
    previous = struck;
    previousCell = number;
  }
  return walk;
}

// An arpeggio keeps changing its notes at an even pace: both the share of changes and the share of
// the commonest distance must exceed their configured ratios.
bool evaArpeggio(const std::vector<PatternCell>& cells, const NoteSet& range,
                 const CalventoConfig& config) {
  const RhythmWalk walk = walkRhythm(cells, range);
  // Needs at least three striking cells, which also keeps the division below away from zero.
  if (walk.nonEmpty <= 2) return false;
  if (static_cast<double>(walk.changes) / walk.nonEmpty <= config.patternChangeRatio) return false;
  const int total = walk.total();
  // The first strike sits in hist[0], so four evenly spaced strikes reach a share of 3 / 4 rather
  // than 1.
  return total > 0 && static_cast<double>(walk.peak()) / total > config.intervalDominanceRatio;
}

// Judged on the first cell of each bar in which the zone sounds.
bool evaChord2(const std::vector<PatternCell>& cells, const NoteSet& range) {
  int counted = 0;
  int chordBars = 0;
  int lastBar = -1;
  for (const PatternCell& cell : cells) {
    if (cell.bar == lastBar) continue;
    const size_t sounding = (cell.sounding & range).count();
    if (sounding == 0) continue;
    // Set only once the zone sounds, so silent cells at the start of a bar do not use up that
    // bar's turn.
    lastBar = cell.bar;
    ++counted;
    if (sounding >= 3) ++chordBars;
  }
  // Strictly more than 0.6: three chord bars out of five are not enough, four are.
  return counted > 0 && static_cast<double>(chordBars) / counted > 0.6;
}

// Passes at once for a track with little overlap; otherwise the rhythm must look melodic and few
// cells may be crowded.
bool evaMelody(const std::vector<PatternCell>& cells, const NoteSet& range, bool fewPoly,
               const CalventoConfig& config) {
  const RhythmWalk walk = walkRhythm(cells, range);
  int withNotes = 0;
  int crowded = 0;
  for (const PatternCell& cell : cells) {
    const size_t sounding = (cell.sounding & range).count();
    if (sounding > 0) ++withNotes;
    if (sounding > 2) ++crowded;
  }
  // fewPoly describes the whole track, so a single cell sounding in the zone is enough here.
  if (withNotes > 0 && fewPoly) return true;
  const int total = walk.total();
  // Either the notes change often or no single distance dominates. The second test is the reverse
  // of the arpeggio's, so an uneven rhythm passes even when its notes repeat.
  const bool rhythmPasses =
      (walk.nonEmpty > 2 &&
       static_cast<double>(walk.changes) / walk.nonEmpty > config.patternChangeRatio) ||
      (total > 0 && static_cast<double>(walk.peak()) / total < config.intervalDominanceRatio);
  // Cells with three or more notes must stay under 30 percent: 2 of 8 pass at 0.25, 3 of 8 do not.
  return rhythmPasses && withNotes > 0 && static_cast<double>(crowded) / withNotes < 0.3;
}

}  // namespace

// searchTrackDistribution passes the length of this list as a literal 3, so a change in the number
// of notes must be made there as well.
checkerTrkInfo::checkerTrkInfo(CalventoConfig& config) : config_(config), dbcNotes_{49, 55, 57} {}

bool checkerTrkInfo::isDbcNote(u8 note) const {
  return dbcNoteIndex(note) < dbcNotes_.size();
}

// A note that is not in the list gives the list's size, which isDbcNote reads as not found.
u8 checkerTrkInfo::dbcNoteIndex(u8 note) const {
  for (size_t i = 0; i < dbcNotes_.size(); ++i) {
    if (dbcNotes_[i] == note) return static_cast<u8>(i);
  }
  return static_cast<u8>(dbcNotes_.size());
}

// Scans a whole song, which the null songRecords tells the later steps. Format 0 is a failure,
// while any other format but 1 succeeds and leaves records untouched.
Result checkerTrkInfo::checkTrkInfo(const CSmf& song, u16 format, const CSetupData& setup,
                                    const tMasterInfo& master, u64 tickOffset, u64 flags,
                                    std::vector<CTrkInfo>& records) const {
  if (format == 0) return failStep(kFormat0);
  if (format != 1) return kOk;
  const Result r = checkTrkInfoFormat1(song, setup, master, tickOffset, flags,
                                       {records, nullptr, 0, 0, nullptr});
  return failed(r) ? failStep(kFormat1Tracks, r) : kOk;
}

// start doubles as the tick offset, so an event at tick 480 of a section starting at 1920 is
// placed at song tick 2400. The verdicts, when given, let several sections share one pattern
// judgement per song track.
Result checkerTrkInfo::checkTrkInfoForSec(const CSmf& section, u16 format, const CSetupData& setup,
                                          const tMasterInfo& master, u64 start, u64 end, u64 flags,
                                          const std::vector<CTrkInfo>& songRecords,
                                          std::vector<CTrkInfo>& sectionRecords,
                                          songPatternVerdicts* verdicts) const {
  if (format == 0) return failStep(kFormat0);
  if (format != 1) return kOk;
  const Result r = checkTrkInfoFormat1(section, setup, master, start, flags,
                                       {sectionRecords, &songRecords, start, end, verdicts});
  return failed(r) ? failStep(kFormat1Tracks, r) : kOk;
}

Result checkerTrkInfo::checkTrkInfoFormat1(const CSmf& song, const CSetupData& setup,
                                           const tMasterInfo& master, u64 tickOffset, u64 flags,
                                           const RunTarget& target) const {
  tCheckTrkInfo work;
  std::vector<CTrkInfo>& records = target.records;
  u64 mask = 0;
  // Noted before the scan, because the scan replaces these records. Bit i stands for track i: with
  // tracks 0 and 3 undecided the mask is 0b1001.
  if (flags & kRecheckUndecided) {
    for (size_t i = 0; i < records.size() && i < kTracks; ++i) {
      if (records[i].getAtri() == trkAtri::kNone) mask |= u64{1} << i;
    }
  }
  const MeterIndex meters(master.ts, master.division);
  const BarLineIndex bars(master.barLine);
  ScanContext ctx{
      setup, master, meters, bars, tickOffset, flags, mask, target.songRecords == nullptr, {}};
  const CSmf::TrkList& tracks = song.getTrkList();
  for (size_t i = 0; i < tracks.size(); ++i) {
    if (tracks[i] == nullptr) return failStep(kTrackScan, failStep(kEventScan));
    const Result r = searchTrackDistribution(i, *tracks[i], ctx, work, records);
    if (failed(r)) return failStep(kTrackScan, r);
  }
  // A section's scan leaves the distribution out, so the bars are copied here, even when the flags
  // ask for no judging.
  if (target.songRecords != nullptr) {
    copyDistributeInfoSmfToSec(target.start, target.end, master, *target.songRecords, records);
  }
  if ((flags & (kDecideAtri | kRecheckUndecided)) == 0) return kOk;
  // The attribute is written to records, but the pattern is read from the song's record when there
  // is one.
  judgeAtriForTrk(setup, work, flags, mask, records,
                  target.songRecords != nullptr ? *target.songRecords : records, target.verdicts);
  if (flags & kKeepEnable) return kOk;
  for (CTrkInfo& rec : records) {
    // After a recheck, only records that are still undecided get their enable state set here.
    if ((flags & kRecheckUndecided) && rec.getAtri() != trkAtri::kNone) continue;
    rec.setEnable(!rec.isAtriDisable());
  }
  return kOk;
}

// Builds a fresh record in local and settles at the end how much of it is kept. Without a flag
// that asks for judging, the events are not scanned at all.
Result checkerTrkInfo::searchTrackDistribution(size_t i, CTrk& trk, ScanContext& ctx,
                                               tCheckTrkInfo& work,
                                               std::vector<CTrkInfo>& records) const {
  // i indexes the per-track arrays in work and also serves as the channel number, so a track past
  // kTracks is refused.
  if (i >= kTracks) return failStep(kTrackPastChannels);
  const bool hasRecord = i < records.size();
  const tQntData setting = hasRecord ? records[i].getQntData() : config_.qntData;
  const u16 division = ctx.master.division;
  // Half the quantise base is the slot length used for snapping and for the distribution: a base
  // of 120 ticks gives slots of 60.
  work.qntHalfBase[i] = getQntBase(division, static_cast<u8>(setting.qntLen)) / 2;
  work.noteTotal[i] = 0;

  CTrkInfo local;
  if (!hasRecord) local.setQntData(config_.qntData);
  convertDistPrm(division, setting, ctx.prm);

  if ((ctx.flags & (kDecideAtri | kRecheckUndecided)) != 0) {
    // The MSB is in the lowest byte, then the LSB, then the program: 0x210108 unpacks to MSB 8,
    // LSB 1, program 33.
    const u32 pro = ctx.setup.getEffectiveValuePro(static_cast<u8>(i));
    local.asgn.pro = {static_cast<u8>(pro & 0xFF), static_cast<u8>((pro >> 8) & 0xFF),
                      static_cast<u8>((pro >> 16) & 0xFF)};
    // The extremes start reversed so that the first note sets both. A track without notes keeps
    // 127 and 0.
    local.agregate.minNote = 127;
    local.agregate.maxNote = 0;

    // Read in place, not copied: the chord groups keep mutable iterators, yet
    // nothing in the scan changes the list.
    CTrk::EvntList& events = trk.getEvntList();
    checkMixerEvent(static_cast<u8>(i), ctx.setup, local);
    polyTracker tracker;
    tracker.setLegartoMergin(division / 6);
    tTmpChkTrkInfo tmp;
    // Track index 9 starts on a kit bank, so a program change there with no bank select before it
    // still gives a kit voice.
    if (i == 9) tmp.bankMsb = 127;

    for (auto it = events.begin(); it != events.end(); ++it) {
      const Result r = checkTrkInfoEvnt(i, events, it, ctx, work, tmp, tracker, local);
      if (failed(r)) {
        records.push_back(std::move(local));
        return failStep(kEventScan, r);
      }
    }

    int notes = 0, poly = 0, mono = 0, meloSeq = 0;
    tracker.getCount(notes, poly, mono, meloSeq);
    const double n = notes;
    const bool isMono = notes > 0 && mono / n > 0.95;
    // A track without notes counts as having few overlaps but not as mono. With 100 notes, 2
    // overlapping ones pass and 3 do not.
    const bool fewPoly = notes == 0 || poly / n <= 0.025;
    const double meloShare = notes > 0 ? meloSeq / n : 0.0;

    tDistributeAnaParam& ap = work.anaParam[i];
    Result r = checkSumChord(events, setting, ctx.master, ap.sumChord);
    if (failed(r)) return failStep(kChordSum, r);

    // These steps work on the distribution, which only a whole song's scan has filled by now.
    if (ctx.wholeSong) {
      r = local.updateDurationInfoOnDistribute(static_cast<u64>(work.qntHalfBase[i]),
                                               ctx.master.barLine, work.durationResult[i]);
      if (failed(r)) return failStep(kDurations, r);
      r = local.updateDurationArea();
      if (failed(r)) return failStep(kDurationArea, r);
      if (isKitVoice(local.asgn.pro)) {
        std::vector<int> numerators;
        r = infoCommonDecorator::makeTSNbyBar(ctx.master, numerators);
        if (failed(r)) return failStep(kBarMeters, r);
        std::vector<std::pair<u8, int>> runs;
        // The runs found here feed both calls below, which rewrite the distribution and then
        // record the runs, so the three must stay in this order.
        r = local.checkContinuousCymbal(dbcNotes_.data(), 3, numerators, runs);
        if (failed(r)) return failStep(kCymbalRuns, r);
        r = local.replaceDbcDistribute(dbcNotes_.data(), 3, runs);
        if (failed(r)) return failStep(kCymbalDistribution, r);
        local.updateDbcInfo(runs);
      }
    }

    // work lasts for one run only; the record carries the counts beyond it.
    tAggregateInfo& ag = local.agregate;
    ag.sumUpperBass = ap.upperBass;
    ag.sumLowerBass = ap.lowerBass;
    ag.sumLongNote = ap.longNote;
    ag.sumShortNote = ap.shortNote;
    ag.sumTooShortNote = ap.tooShortNote;
    ag.sumChord = ap.sumChord;
    ag.sumVocalRange = ap.vocalRange;
    ag.sumCroma = ap.sumCroma;
    ag.mono = isMono ? 1 : 0;
    ag.fewPoly = fewPoly;
    ag.polyNoteCount = poly;
    ag.meloSeq = meloShare > 0.1;
    ag.meloSeqCount = meloSeq;
    // Every counted note went to exactly one of the two, so their sum is the track's note count.
    // Notes skipped for their voice are not in it.
    work.noteTotal[i] = ap.upperBass + ap.lowerBass;
  } else if (hasRecord) {
    // Only the mixer values are taken over below: the distribution is not copied.
    local.mixChMngr = records[i].mixChMngr;
  }

  // An undecided record is replaced whole in a recheck, before a mixer refresh is considered. An
  // existing record that meets neither condition stays as it is, and the scan then reaches the
  // judging only through work.
  if (!hasRecord) {
    records.push_back(std::move(local));
  } else if ((ctx.flags & kRecheckUndecided) && (ctx.mask & (u64{1} << i))) {
    records[i] = std::move(local);
  } else if (ctx.flags & kRefreshMixer) {
    records[i].updateMixMngr(local);
  }
  return kOk;
}

// Fills in from the setup only what the record does not have, with 255 meaning not set.
void checkerTrkInfo::checkMixerEvent(u8 ch, const CSetupData& setup, CTrkInfo& rec) const {
  u8 msb = 0, lsb = 0, program = 0;
  rec.mixChMngr.getPro(msb, lsb, program);
  // One missing part replaces all three, so that a bank is never combined with a program from
  // elsewhere.
  if (msb == 255 || lsb == 255 || program == 255) {
    const u32 pro = setup.getEffectiveValuePro(ch);
    const u8 m = pro & 0xFF, l = (pro >> 8) & 0xFF, p = (pro >> 16) & 0xFF;
    if (m < 128 && l < 128 && p < 128) rec.mixChMngr.setPro(true, m, l, p);
  }
  for (u8 controller : {7, 10, 91, 93, 94}) {
    if (rec.mixChMngr.getCc(controller) != 255) continue;
    const u8 value = setup.getEffectiveValueCtrl(ch, controller);
    // A setup value of 128 or more is no controller value, and the record's entry stays unset.
    if (value < 128) rec.mixChMngr.setCc(true, controller, value);
  }
}

Result checkerTrkInfo::checkTrkInfoEvnt(size_t i, CTrk::EvntList& events,
                                        CTrk::EvntList::iterator at, const ScanContext& ctx,
                                        tCheckTrkInfo& work, tTmpChkTrkInfo& tmp,
                                        polyTracker& tracker, CTrkInfo& rec) const {
  enum Step : unsigned {
    kNullEvent = 1,
    kNoteOnCheck = 4,
    kNoteOffDistribution = 5,
    kNoteLength = 6,
    kQuantisedNoteOn = 10,
    kQuantisedNoteOff = 11,
  };
  const CEvnt* evnt = *at;
  if (evnt == nullptr) return failStep(kNullEvent);
  u64 tick = 0;
  u8 status = 0, d1 = 0, d2 = 0, d3 = 0, d4 = 0;
  evnt->getTime(tick);
  evnt->getStatus(status);
  evnt->getPost(d1, d2, d3, d4);
  // Events count from the start of their own song or section; the offset turns that into song
  // ticks, which the bar lines use.
  const u64 t = tick + ctx.offset;
  tDistributeAnaParam& ap = work.anaParam[i];
  const u64 slot = static_cast<u64>(work.qntHalfBase[i]);
  const CEvntListDecorator decorator(events);

  if (status == midi::kNoteOn || status == midi::kNoteOff) {
    const tProNo& pro = rec.asgn.pro;
    // Applies to note-ons and note-offs alike, so a skipped note never reaches the tracker or the
    // counters.
    if (pro.msb == 8 && pro.lsb <= 31 && pro.program < 128 && d1 > 95 &&
        !keepsUpperKeys(pro.lsb, pro.program)) {
      return kOk;
    }
    // A note-on with velocity 0 fails this test and goes on to the note-off path, as MIDI defines
    // it.
    if (status == midi::kNoteOn && d2 > 0) {
      u64 qt = t;
      if (ctx.wholeSong) {
        CEvntListDecorator::SnappedEnds ends;
        const Result r = decorator.getQuantizedNoteOnTime(at, ctx.prm, ctx.master.barLine, slot,
                                                          ctx.offset, qt, &ends);
        if (failed(r)) return failStep(kQuantisedNoteOn, r);
        // Kept per key so that the note-off snaps with the ends its note-on was given. A key with
        // no earlier note-on passes null instead.
        tmp.lastNoteOn[d1] = ends;
      }
      const Result r = checkTrkInfoEvntNoteOn(i, d1, t, qt, ctx, work, tracker, rec);
      if (failed(r)) return failStep(kNoteOnCheck, r);
      if (d1 >= 48 && d1 <= 89) ++ap.vocalRange;
      return kOk;
    }
    if (ctx.wholeSong) {
      u64 qt = t;
      const std::optional<CEvntListDecorator::SnappedEnds>& known = tmp.lastNoteOn[d1];
      Result r = decorator.getQuantizedNoteOffTime(at, ctx.prm, ctx.master.barLine, slot,
                                                   ctx.offset, qt, known ? &*known : nullptr);
      if (failed(r)) return failStep(kQuantisedNoteOff, r);
      r = rec.researchNoteDistribute(t, qt, ctx.master, false, d1, tracker, slot);
      // Nested as a note-on's distribution fails, so both read alike.
      if (failed(r)) return failStep(kNoteOffDistribution, failStep(kNoteDistribution, r));
    }
    // Released only now, because the distribution above is handed the tracker while the note is
    // still held.
    tracker.resetNoteNo(d1, t);
    u64 length = 0;
    const Result r = decorator.getNoteLengthByNoteOff(at, length);
    if (failed(r)) return failStep(kNoteLength, r);
    const u16 division = ctx.master.division;
    // A length equal to the limit is still short: with a division of 480 and a factor of 2, 960
    // ticks is short and 961 long. The too-short notes, under 120 ticks there, are counted among
    // the short ones as well.
    if (length > static_cast<u64>(division * config_.longNoteFactor)) {
      ++ap.longNote;
    } else {
      ++ap.shortNote;
      if (length < division / 4u) ++ap.tooShortNote;
    }
    return kOk;
  }
  if (status == midi::kControlChange) {
    checkTrkInfoEvntCtrlChng(d1, d2, tmp, rec);
  } else if (status == midi::kPitchBend) {
    checkTrkInfoEvntPb(d1, d2, tmp, rec);
  } else if (status == midi::kProgramChange) {
    checkTrkInfoEvntProChng(d1, tmp, rec);
  }
  return kOk;
}

// Updates the record and the track's counters for one struck note. t is the played time and qt the
// snapped one; only the distribution uses qt.
Result checkerTrkInfo::checkTrkInfoEvntNoteOn(size_t i, u8 note, u64 t, u64 qt,
                                              const ScanContext& ctx, tCheckTrkInfo& work,
                                              polyTracker& tracker, CTrkInfo& rec) const {
  tAggregateInfo& ag = rec.agregate;
  tDistributeAnaParam& ap = work.anaParam[i];
  // From here on, program and controller changes no longer count as coming before the first note.
  ag.existNote = 1;
  if (ctx.wholeSong) {
    const Result r = rec.researchNoteDistribute(t, qt, ctx.master, true, note, tracker,
                                                static_cast<u64>(work.qntHalfBase[i]));
    if (failed(r)) return failStep(kNoteDistribution, r);
  }
  // Comes after the distribution, which is handed the tracker as it was before this note.
  tracker.setNoteNo(note, t);
  ag.minNote = std::min(ag.minNote, note);
  ag.maxNote = std::max(ag.maxNote, note);
  // The split note itself belongs to the bass side.
  if (note <= config_.bassSplitNote) {
    ++ap.lowerBass;
  } else {
    ++ap.upperBass;
  }
  checkChromatic(note, ap);

  if (isKitVoice(rec.asgn.pro) && isDbcNote(note)) {
    ag.hasCrashNote = 1;
    const u64 line = infoCommonDecorator::snapBarTimeNear(ctx.meters, t);
    // Only a cymbal on the bar line or up to slitAfter ticks behind it is noted. With a line at
    // 1920 and a slit of 30, ticks 1920 to 1950 count and 1919 does not.
    if (line <= t && t <= line + ctx.prm.slitAfter) {
      const u64 bar = ctx.bars.barAt(line);
      ag.dbc.emplace_back(note, static_cast<s32>(bar));
    }
  }
  return kOk;
}

void checkerTrkInfo::checkTrkInfoEvntCtrlChng(u8 controller, u8 value, tTmpChkTrkInfo& tmp,
                                              CTrkInfo& rec) const {
  switch (controller) {
    case 0:
      tmp.bankMsb = value;
      break;
    case 32:
      tmp.bankLsb = value;
      break;
    case 101:
      tmp.rpnMsb = value;
      break;
    case 100:
      tmp.rpnLsb = value;
      break;
    case 98:
    case 99:
      // Choosing a non-registered parameter deselects the registered one (127/127 is the null
      // number), so that a following data entry is not taken for the bend range.
      tmp.rpnMsb = 127;
      tmp.rpnLsb = 127;
      break;
    case 6:
      // Registered parameter 0/0 is the pitch bend range, and its coarse data entry is in
      // semitones.
      if (tmp.rpnMsb == 0 && tmp.rpnLsb == 0) tmp.pbSens = value;
      break;
    case 7:
    case 10:
    case 91:
    case 93:
    case 94:
      // The first argument tells whether the value comes before the track's first note.
      rec.mixChMngr.setCc(rec.agregate.existNote == 0, controller, value);
      break;
    default:
      break;
  }
}

void checkerTrkInfo::checkTrkInfoEvntPb(u8 lsb, u8 msb, const tTmpChkTrkInfo& tmp,
                                        CTrkInfo& rec) const {
  // The bend in semitones is its distance from the centre times the sensitivity;
  // a centred bend never counts, whatever the sensitivity.
  const int value = msb * 128 + lsb;
  // With a sensitivity of 2, a value of 12288 bends exactly 1.0 and does not count, while a full
  // bend down to 0 gives 2.0 and does.
  const double semitones = std::abs(value - 8192) / 8192.0 * tmp.pbSens;
  if (semitones > 1.0) rec.agregate.hasPbMoreHalfTone = 1;
}

void checkerTrkInfo::checkTrkInfoEvntProChng(u8 program, const tTmpChkTrkInfo& tmp,
                                             CTrkInfo& rec) const {
  // A bank select takes effect only here, at the program change. The voice in asgn.pro, which the
  // kit tests and the judging read, is fixed at the first note; later changes go to the mixer
  // values alone.
  const bool beforeFirstNote = rec.agregate.existNote == 0;
  if (beforeFirstNote) rec.asgn.pro = {tmp.bankMsb, tmp.bankLsb, program};
  rec.mixChMngr.setPro(beforeFirstNote, tmp.bankMsb, tmp.bankLsb, program);
}

// Counts notes in runs of semitone steps in one direction. chromaRun counts steps, not notes: 60,
// 61, 62, 63, 64 makes four steps and adds 4 at once, and a following 65 adds 1 more.
void checkerTrkInfo::checkChromatic(u8 note, tDistributeAnaParam& ap) const {
  const int k = note;
  const int last = ap.lastNote;
  if (ap.chromaRun > 0) {
    const bool goesOn =
        (ap.chromaDown == 0 && k == last + 1) || (ap.chromaDown == 1 && k == last - 1);
    if (goesOn) {
      ++ap.chromaRun;
      if (ap.chromaRun == 4) {
        ap.sumCroma += 4;
      } else if (ap.chromaRun > 4) {
        ap.sumCroma += 1;
      }
    } else {
      // The note that breaks a run does not start another. After 60, 61, 62 the step back to 61
      // only clears the run, and a further 60 begins one downwards. A repeated note breaks a run
      // too.
      ap.chromaRun = 0;
    }
  } else if (k == last + 1) {
    ap.chromaDown = 0;
    ap.chromaRun = 1;
  } else if (k == last - 1) {
    ap.chromaDown = 1;
    ap.chromaRun = 1;
  }
  ap.lastNote = note;
}

Result checkerTrkInfo::checkSumChord(CTrk::EvntList& events, const tQntData& setting,
                                     const tMasterInfo& master, s64& sum) const {
  enum Step : unsigned { kChordCount = 2 };
  tQntPrmForWrk window;
  window.qntEnable = setting.qntEnable ? 1 : 0;
  window.qntBase = getQntBase(master.division, static_cast<u8>(setting.qntLen));
  // The window is nearly twice the quantise slit: a rate of 0.5 on a base of 100 ticks gives about
  // 95 on either side.
  window.slitBefore = static_cast<u64>(getQntSlitRate(setting.qntSlitRatio) * 1.9 * window.qntBase);
  window.slitAfter = window.slitBefore;
  const Result r = groupingNoteChord().countNotesInChordsOfThreeOrMore(events, window, sum);
  if (failed(r)) return failStep(kChordCount, r);
  return kOk;
}

void checkerTrkInfo::judgeAtriForTrk(const CSetupData& setup, const tCheckTrkInfo& work, u64 flags,
                                     u64 mask, std::vector<CTrkInfo>& records,
                                     const std::vector<CTrkInfo>& evaluated,
                                     songPatternVerdicts* verdicts) const {
  // Records are paired by index, and the limit keeps i inside both lists and the per-track arrays
  // of work.
  const size_t count = std::min({records.size(), evaluated.size(), size_t{kTracks}});
  for (size_t i = 0; i < count; ++i) {
    if ((flags & kRecheckUndecided) && !(mask & (u64{1} << i))) continue;
    CTrkInfo& rec = records[i];
    const u8 ch = static_cast<u8>(i);
    // Starts from the attribute already held. A track whose volume is zero keeps it, and a held
    // drum or effect attribute keeps the statistics out below.
    u8 atri = rec.getAtri();
    // The parts named in the setup come first, whatever the voice or the notes say.
    if (setup.isCantiloPart(ch)) {
      atri = trkAtri::kCantilo;
    } else if (setup.isScorePart(ch)) {
      atri = trkAtri::kScore;
    } else if (rec.getExistNote() && rec.hasNonZeroVolume()) {
      const tProNo& pro = rec.asgn.pro;
      if (pro.lsb < 128 && pro.program < 128) {
        if (isKitVoice(pro)) atri = trkAtri::kDrum;
        if (pro.msb == 126) atri = trkAtri::kSfx;
      }
      // Unsigned on purpose: an unset program (128 or more) counts as a sound effect.
      if (config_.sys[CalventoConfig::kSysProgramSfx] != 0 && pro.program >= 95) {
        atri = trkAtri::kSfx;
      }
      // Comes after the effect test on purpose: 117 is also at least 95, so with both switches on
      // the drum wins.
      if (config_.sys[CalventoConfig::kSysProgramDrum] != 0 && pro.program == 117) {
        atri = trkAtri::kDrum;
      } else if (atri != trkAtri::kDrum && atri != trkAtri::kSfx) {
        atri = judgeByStatistics(work.anaParam[i], work.noteTotal[i], evaluated[i],
                                 verdicts != nullptr ? &verdicts->atri[i] : nullptr);
      }
    }
    // Overrides everything above, the setup's parts included: a track without notes has no
    // attribute.
    if (!rec.getExistNote()) atri = trkAtri::kNone;
    rec.setAtri(atri);
  }
}

// Tries the plain counts first and walks the pattern only when none of them decides, so the order
// of the tests is also their priority.
u8 checkerTrkInfo::judgeByStatistics(const tDistributeAnaParam& ap, s64 n,
                                     const CTrkInfo& evaluated, std::optional<u8>* verdict) const {
  const double notes = static_cast<double>(n);
  if (ap.lowerBass > config_.bassRatio * notes) return trkAtri::kBass;
  // Lengths are counted at note-offs, so the share is taken of the long and short notes rather
  // than of n, which counts note-ons.
  if (ap.longNote > config_.padRatio * static_cast<double>(ap.longNote + ap.shortNote)) {
    return trkAtri::kPad;
  }
  if (ap.sumChord > config_.chordRatio * notes) return trkAtri::kChord;
  // The verdict reads only the evaluated record, so sections may share it.
  std::optional<u8> found;
  // Refers to the shared slot when there is one, so the result is stored for the next section. A
  // kNone is stored too and is not worked out again.
  std::optional<u8>& pattern = verdict != nullptr ? *verdict : found;
  if (!pattern) pattern = judgeByPattern(evaluated);
  if (*pattern != trkAtri::kNone) return *pattern;
  // Reached only after the stricter places above have failed, so it matters only while
  // meloChordRatio is below chordRatio.
  if (ap.sumChord > config_.meloChordRatio * notes) return trkAtri::kMeloChord;
  return trkAtri::kOther;
}

// Each test is tried on the zone from the split note up and then on the whole range, so a bass
// line under the pattern need not hide it.
u8 checkerTrkInfo::judgeByPattern(const CTrkInfo& evaluated) const {
  u8 split = 0, top = 0;
  evaluated.getSplSph(split, top);
  const std::vector<PatternCell> cells = patternCells(evaluated);
  const NoteSet upper = noteRange(split, kTopPatternNote);
  const NoteSet whole = noteRange(0, kTopPatternNote);
  // Tried before the chord test, because an arpeggio whose notes ring on can also have three notes
  // sounding at once.
  if (evaArpeggio(cells, upper, config_) || evaArpeggio(cells, whole, config_)) {
    return trkAtri::kArpeggio;
  }
  if (evaChord2(cells, upper) || evaChord2(cells, whole)) return trkAtri::kChord;
  const bool fewPoly = evaluated.agregate.fewPoly;
  if (evaMelody(cells, upper, fewPoly, config_) || evaMelody(cells, whole, fewPoly, config_)) {
    return trkAtri::kMelody;
  }
  return trkAtri::kNone;
}

Result checkerTrkInfo::copyDistributeInfoSmfToSec(u64 start, u64 end, const tMasterInfo& master,
                                                  const std::vector<CTrkInfo>& songRecords,
                                                  std::vector<CTrkInfo>& sectionRecords) const {
  u64 startMeasure = 0, endMeasure = 0;
  u16 startBeat = 0, endBeat = 0, startTick = 0, endTick = 0;
  infoCommonDecorator::convTickToMessure(start, master.ts, master.division, startMeasure, startBeat,
                                         startTick);
  infoCommonDecorator::convTickToMessure(end, master.ts, master.division, endMeasure, endBeat,
                                         endTick);
  // Measures count from 1 and distribution bars from 0. In 4/4 with a division of 480, a section
  // from 3840 to 7680 starts in measure 3 and ends on the line of measure 5, so bars 2 to 3 are
  // copied.
  const u64 first = startMeasure > 0 ? startMeasure - 1 : 0;
  // A section ending on a bar line does not take the bar that starts there.
  const bool onBarLine = endBeat == 1 && endTick == 0 && endMeasure > 1;
  const u64 lastMeasure = onBarLine ? endMeasure - 1 : endMeasure;
  const u64 last = lastMeasure > 0 ? lastMeasure - 1 : 0;
  // Section records without a song record at the same index keep the distribution they have.
  const size_t count = std::min(songRecords.size(), sectionRecords.size());
  for (size_t i = 0; i < count; ++i) songRecords[i].copyDistribute(first, last, sectionRecords[i]);
  return kOk;
}
