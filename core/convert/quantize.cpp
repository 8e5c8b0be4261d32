#include "core/convert/quantize.h"

#include <algorithm>
#include <span>

#include "core/convert/progress.h"
#include "core/model/CEvntAccessor.h"
#include "core/model/CEvntListDecorator.h"

namespace {

// Grid line of a note-on: past half a grid it leans on the next line, otherwise
// (exactly half-way included) on the line at or before it.
struct GridLine {
  u64 number = 0;  // lines counted from tick 0
  u64 line = 0;
  bool before = false;  // the note lies before its line
};

GridLine gridLineOf(u64 t, u64 grid) {
  const u64 q = t / grid;
  const u64 r = t % grid;
  if (r > grid / 2) return {q + 1, (q + 1) * grid, true};
  return {q, q * grid, false};
}

u64 distanceToLine(u64 t, const GridLine& gl) {
  return gl.before ? gl.line - t : t - gl.line;
}

bool isCaptured(u64 t, const GridLine& gl, const tQntPrmForWrk& prm) {
  return distanceToLine(t, gl) < (gl.before ? prm.slitBefore : prm.slitAfter);
}

bool isNoteOn(const CEvnt* evnt) {
  return evnt != nullptr && CEvntAccessor(*evnt).isNoteOn();
}

u64 eventTime(const CEvnt* evnt) {
  u64 t = 0;
  evnt->getTime(t);
  return t;
}

// Note-on ticks in list order with equal neighbours folded: the notes of a
// chord score alike, so each walk meets their tick once.
struct TickRuns {
  struct Run {
    u64 tick = 0;
    u64 count = 0;
  };
  std::vector<Run> runs;
  u64 notes = 0;

  void add(u64 t) {
    if (runs.empty() || runs.back().tick != t) runs.push_back({t, 0});
    ++runs.back().count;
    ++notes;
  }
};

// The note-on ticks of the one track a score reads. Codes as the scores share them.
Result noteOnTicks(const CSmf& song, TickRuns& ticks) {
  if (song.getTrkList().size() != 1) return failStep(quantize::kNotOneTrack);
  const CTrk* trk = song.getTrk(0);
  if (trk == nullptr) return failStep(quantize::kNullTrack);
  ticks = TickRuns();
  for (const CEvnt* evnt : trk->getEvntList()) {
    if (isNoteOn(evnt)) ticks.add(eventTime(evnt));
  }
  return kOk;
}

// Squared distance of a note-on to its grid line, in grids.
double squaredGridDistance(u64 t, const GridLine& gl, u64 grid) {
  const double d = (static_cast<double>(t) - static_cast<double>(gl.line)) / grid;
  return d * d;
}

// The occupancy slots of a song are bounded by the read limit on its length; a
// master record that claims more is refused rather than allocated.
constexpr s64 kMaxGridSlots = s64{1} << 24;

// The grid slots between the first and last note-on, as grid-line numbers.
struct SlotRange {
  s64 first = 0;
  s64 last = 0;
};

// Fails for a grid or master record that gives no slots.
Result slotRangeOf(const tMasterInfo& master, u64 grid, SlotRange& range) {
  if (grid == 0) return failStep(quantize::kNoSlots);
  const s64 g = static_cast<s64>(grid);
  // Signed on purpose: a song without notes holds all ones here, which lands in slot 0.
  range.first = static_cast<s64>(master.firstNoteOnTime) / g;
  range.last = static_cast<s64>(master.lastNoteOnTime) / g;
  if (range.last < range.first || range.last - range.first >= kMaxGridSlots) {
    return failStep(quantize::kNoSlots);
  }
  return kOk;
}

// What the walk over the ticks gathers for one capture window of the grid.
struct WindowTally {
  const tQntPrmForWrk* prm = nullptr;
  // The occupancy stops at its first failing note and keeps that code; the
  // captures are counted only while it stands.
  Result occupancy = kOk;
  u64 captured = 0;
  std::vector<bool> slots{};
  s64 marked = 0;
  // Notes of a chord share a slot: the last one marked spares most lookups.
  s64 lastMarked = -1;
};

// One walk over the ticks serves every window of one grid (> 0): it returns
// the distance score, counts each window's captured notes and, given a range,
// marks the slots they catch. Each window's occupancy keeps the code of its
// first failing note in tick order, as a walk per window would.
double walkGrid(const TickRuns& ticks, u64 grid, const SlotRange* range,
                std::span<WindowTally> windows) {
  s64 lastSlot = 0;
  if (range != nullptr) {
    lastSlot = range->last - range->first;
    for (WindowTally& w : windows) w.slots.assign(static_cast<size_t>(lastSlot + 1), false);
  }
  bool marking = range != nullptr;
  double distance = 0;
  for (const TickRuns::Run& run : ticks.runs) {
    const u64 t = run.tick;
    const GridLine gl = gridLineOf(t, grid);
    // Added once per note: the sum keeps its order of additions.
    const double squared = squaredGridDistance(t, gl, grid);
    for (u64 n = 0; n < run.count; ++n) distance += squared;
    const s64 k = marking ? static_cast<s64>(gl.number) - range->first : 0;
    if (k < 0) {
      // A line before the range fails every window, captured or not.
      for (WindowTally& w : windows) {
        if (!failed(w.occupancy))
          w.occupancy =
              failStep(gl.before ? quantize::kLineBeforeSlotsAhead : quantize::kLineBeforeSlots);
      }
      marking = false;
    }
    for (WindowTally& w : windows) {
      if (failed(w.occupancy) || !isCaptured(t, gl, *w.prm)) continue;
      w.captured += run.count;
      if (!marking || k == w.lastMarked) continue;
      if (k > lastSlot) {
        w.occupancy =
            failStep(gl.before ? quantize::kLinePastSlotsAhead : quantize::kLinePastSlots);
        continue;
      }
      w.lastMarked = k;
      if (!w.slots[static_cast<size_t>(k)]) {
        w.slots[static_cast<size_t>(k)] = true;
        ++w.marked;
      }
    }
  }
  return distance;
}

// Walks the ticks once for every window on one grid and returns the distance
// score; each window receives its occupancy code.
double scoreWindows(const TickRuns& ticks, u64 grid, const tMasterInfo& master,
                    std::span<WindowTally> windows) {
  SlotRange range;
  const Result rangeResult = slotRangeOf(master, grid, range);
  for (WindowTally& w : windows) w.occupancy = rangeResult;
  if (grid == 0) return 0;
  // First and last note-on in one slot: nothing to mark, the grid is full.
  const bool marking = !failed(rangeResult) && range.last != range.first;
  return walkGrid(ticks, grid, marking ? &range : nullptr, windows);
}

double onGridShare(const TickRuns& ticks, const WindowTally& w) {
  if (ticks.notes == 0 || w.prm->qntBase == 0) return 0.0;
  return static_cast<double>(w.captured) / static_cast<double>(ticks.notes);
}

double occupiedShare(const WindowTally& w) {
  if (w.slots.empty()) return 1.0;
  return static_cast<double>(w.marked) / static_cast<double>(w.slots.size());
}

// A scored window's shares; a failed occupancy leaves both unset.
Result windowShares(const TickRuns& ticks, const WindowTally& w, double& occupied, double& onGrid) {
  if (failed(w.occupancy)) return failStep(quantize::kOccupancy, w.occupancy);
  occupied = occupiedShare(w);
  onGrid = onGridShare(ticks, w);
  return kOk;
}

}  // namespace

Result quantize::storedCopy(const CSmf& source, CSmf& target, unsigned storeStep) {
  if (target.copyStoredForm(source)) return kOk;
  std::vector<u8> bytes;
  Result r = source.store(bytes);
  if (failed(r)) return failStep(storeStep, r);
  r = target.load(bytes);
  return failed(r) ? failStep(storeStep + 1, r) : kOk;
}

Result quantize::mergedCopy(const CSmf& song, CSmf& copy) {
  enum Step : unsigned { kStore = 1, kMergeTracks = 3 };
  Result r = storedCopy(song, copy, kStore);
  if (failed(r)) return r;
  r = copy.mergeTrk();
  if (failed(r)) return failStep(kMergeTracks, r);
  return kOk;
}

Result quantize::getQuantizeScore(const CSmf& song, const tQntPrmForWrk& prm,
                                  const tMasterInfo& master, double& distance, double& occupied,
                                  double& onGrid) const {
  CSmf merged;
  Result r = mergedCopy(song, merged);
  if (failed(r)) return r;
  TickRuns ticks;
  r = noteOnTicks(merged, ticks);
  if (failed(r)) return failStep(kNoteOnTicks, r);
  WindowTally window{.prm = &prm};
  distance = scoreWindows(ticks, prm.qntBase, master, {&window, 1});
  return windowShares(ticks, window, occupied, onGrid);
}

u8 quantize::getQuantizeBaseIndex(const CSmf& song, const tMasterInfo& master,
                                  const tQntData& setting, u8& offsetRatio) const {
  offsetRatio = 1;
  struct Score {
    double distance = 0;
    double occupied = 0;
    double onGrid = 0;
  };
  Score scores[kLengthCandidates][kOffsetCandidates];

  // The scores read only the note-on ticks of the merged song, the same for
  // all 36 candidates. A merged copy orders them by tick, so sorting the
  // song's own gives them; the copy is made only for the code of a song it refuses.
  Result mergeResult = kOk;
  TickRuns ticks;
  if (song.hasExactStoredForm()) {
    std::vector<u64> sorted;
    for (const CTrk* trk : song.getTrkList()) {
      for (const CEvnt* evnt : trk->getEvntList()) {
        if (isNoteOn(evnt)) sorted.push_back(eventTime(evnt));
      }
    }
    std::sort(sorted.begin(), sorted.end());
    for (u64 t : sorted) ticks.add(t);
  } else {
    CSmf merged;
    mergeResult = mergedCopy(song, merged);
    if (!failed(mergeResult)) {
      const Result r = noteOnTicks(merged, ticks);
      if (failed(r)) mergeResult = failStep(kNoteOnTicks, r);
    }
  }
  double maxDistance = 0;
  for (int len = 0; len < kLengthCandidates; ++len) {
    std::array<tQntPrmForWrk, kOffsetCandidates> prms;
    std::array<WindowTally, kOffsetCandidates> windows;
    for (int off = 0; off < kOffsetCandidates; ++off) {
      tQntData candidate = setting;
      candidate.qntLen = static_cast<u64>(len);
      candidate.qntOffsetRatio = static_cast<u8>(off);
      convertQntPrm(master.division, candidate, prms[off]);
      windows[off].prm = &prms[off];
    }
    // The grid depends on the length alone, so one walk scores its three offsets.
    const double distance =
        failed(mergeResult) ? 0 : scoreWindows(ticks, prms[0].qntBase, master, windows);
    for (int off = 0; off < kOffsetCandidates; ++off) {
      updateProgress();
      Score& s = scores[len][off];
      Result r = mergeResult;
      if (!failed(r)) {
        s.distance = distance;
        r = windowShares(ticks, windows[off], s.occupied, s.onGrid);
      }
      if (failed(r)) {
        // The shortest grids must score; their failure answers a code that every
        // grid table reads as a sixteenth note.
        if (len == 0) return static_cast<u8>(r * 16 + 1);
        continue;
      }
      maxDistance = std::max(maxDistance, s.distance);
    }
  }

  for (auto& row : scores) {
    for (Score& s : row) {
      s.distance = maxDistance > 0 ? (maxDistance - s.distance) / maxDistance : 1.0;
    }
  }

  // Ties go to the later candidate; (0, 0) and (0, 1) are never chosen.
  int bestLen = 0;
  int bestOff = 2;
  const Score& first = scores[0][2];
  double best = first.distance * first.occupied * first.onGrid;
  for (int len = 1; len < kLengthCandidates; ++len) {
    for (int off = 0; off < kOffsetCandidates; ++off) {
      const Score& s = scores[len][off];
      const double product = s.distance * s.occupied * s.onGrid;
      if (product >= best) {
        best = product;
        bestLen = len;
        bestOff = off;
      }
    }
  }
  offsetRatio = static_cast<u8>(bestOff);
  return static_cast<u8>(bestLen);
}

Result quantize::getScoreDistGrid(const CSmf& song, u64 grid, double& distance) const {
  TickRuns ticks;
  const Result r = noteOnTicks(song, ticks);
  if (failed(r)) return r;
  distance = grid == 0 ? 0 : walkGrid(ticks, grid, nullptr, {});
  return kOk;
}

Result quantize::getScoreGridOccupied(const CSmf& song, const tQntPrmForWrk& prm,
                                      const tMasterInfo& master, double& occupied) const {
  TickRuns ticks;
  const Result r = noteOnTicks(song, ticks);
  if (failed(r)) return r;
  WindowTally window{.prm = &prm};
  scoreWindows(ticks, prm.qntBase, master, {&window, 1});
  if (failed(window.occupancy)) return window.occupancy;
  occupied = occupiedShare(window);
  return kOk;
}

Result quantize::getScoreOnGrid(const CSmf& song, const tQntPrmForWrk& prm, double& onGrid) const {
  TickRuns ticks;
  const Result r = noteOnTicks(song, ticks);
  if (failed(r)) return r;
  WindowTally window{.prm = &prm};
  if (prm.qntBase != 0) walkGrid(ticks, prm.qntBase, nullptr, {&window, 1});
  onGrid = onGridShare(ticks, window);
  return kOk;
}

Result quantize::copyInto(const CSmf& source, CSmf& target) {
  enum Step : unsigned { kSetHead = 1, kStore = 4 };
  const Result r = target.setHead(source.getHead());
  if (failed(r)) return failStep(kSetHead, r);
  return storedCopy(source, target, kStore);
}

Result quantize::doQuantize(const CSmf& source, CSmf& target, const tMasterInfo& master,
                            const tQntData& setting) const {
  enum Step : unsigned { kMergeTracks = 6, kSnap = 7, kSeparateTracks = 8 };
  Result r = copyInto(source, target);
  if (failed(r)) return r;
  r = target.mergeTrk();
  if (failed(r)) return failStep(kMergeTracks, r);
  r = snapQntBase(target, master, setting);
  if (failed(r)) return failStep(kSnap, r);
  r = target.separateTrk();
  if (failed(r)) return failStep(kSeparateTracks, r);
  return kOk;
}

Result quantize::snapQntBase(CSmf& song, const tMasterInfo& master, const tQntData& setting) const {
  enum Step : unsigned { kNotMerged = 1, kNoTrack = 2, kSnapTrack = 3 };
  if (song.getTrkList().size() != 1) return failStep(kNotMerged);
  CTrk* trk = song.getTrk(0);
  if (trk == nullptr) return failStep(kNoTrack);
  tQntPrmForWrk prm;
  convertQntPrm(master.division, setting, prm);
  if (prm.qntEnable == 0) return kOk;
  const Result r = snapQntBaseTrk(*trk, master, prm);
  return failed(r) ? failStep(kSnapTrack, r) : kOk;
}

Result quantize::doQuantizeEachTrk(const CSmf& source, const CInfoSmf& info, const TrkPrms& prms,
                                   CSmf& target) const {
  enum Step : unsigned { kSnapTracks = 6 };
  Result r = copyInto(source, target);
  if (failed(r)) return r;
  r = snapQntBaseEachTrk(info, prms, target);
  return failed(r) ? failStep(kSnapTracks, r) : kOk;
}

Result quantize::snapQntBaseEachTrk(const CInfoSmf& info, const TrkPrms& prms, CSmf& song) const {
  enum Step : unsigned { kTrackCount = 1, kNoTrack = 2, kSnapTrack = 3 };
  if (song.getTrkList().size() != prms.size()) return failStep(kTrackCount);
  for (size_t i = 0; i < prms.size(); ++i) {
    CTrk* trk = song.getTrk(i);
    if (trk == nullptr) return failStep(kNoTrack);
    if (prms[i].qntEnable == 0) continue;
    const Result r = snapQntBaseTrk(*trk, info.master, prms[i]);
    if (failed(r)) return failStep(kSnapTrack, r);
  }
  return kOk;
}

Result quantize::snapQntBaseTrk(CTrk& trk, const tMasterInfo& master,
                                const tQntPrmForWrk& prm) const {
  enum Step : unsigned { kNullEvent = 1, kNullLaterEvent = 4, kSnapBar = 7 };
  const std::vector<u64>& bars = master.barLine;
  const size_t n = bars.size();
  if (n == 0 || trk.getEvntList().empty() || prm.qntBase == 0) return kOk;

  // Snapping moves times, never list nodes, so the walk reads the track's own list.
  CTrk::EvntList& list = trk.getEvntList();
  Positions pos;
  pos.reserve(list.size());
  for (auto it = list.begin(); it != list.end(); ++it) pos.push_back(it);

  size_t bar = 0;
  size_t i = 0;
  while (i < pos.size()) {
    const CEvnt* evnt = *pos[i];
    if (evnt == nullptr) return failStep(kNullEvent);
    if (!isNoteOn(evnt)) {
      ++i;
      continue;
    }
    const u64 t = eventTime(evnt);
    size_t b = std::max(bar, n - 1);
    for (size_t j = bar; j + 1 < n; ++j) {
      if (bars[j + 1] >= t + prm.slitBefore) {
        b = j;
        break;
      }
    }
    // The group runs on while note-ons stay clear of the next bar line's window.
    size_t last = i;
    if (b + 1 < n) {
      for (size_t k = i + 1; k < pos.size(); ++k) {
        const CEvnt* next = *pos[k];
        if (next == nullptr) return failStep(kNullLaterEvent);
        if (!isNoteOn(next)) continue;
        if (eventTime(next) + prm.slitAfter > bars[b + 1]) break;
        last = k;
      }
    }
    const Result r = snapQntBaseInBar(list, pos, i, last, prm);
    if (failed(r)) return failStep(kSnapBar, r);
    bar = b + 1;
    if (bar >= n) break;
    i = last + 1;
  }
  return kOk;
}

Result quantize::snapQntBaseInBar(const CTrk::EvntList& list, const Positions& pos, size_t first,
                                  size_t lastNoteOn, const tQntPrmForWrk& prm) const {
  enum Step : unsigned { kSnapGrid = 2 };
  size_t i = first;
  while (i <= lastNoteOn && i < pos.size()) {
    if (!isNoteOn(*pos[i])) {
      ++i;
      continue;
    }
    size_t next = i + 1;
    const Result r = snapQntBaseForGrid(list, pos, i, prm, next);
    if (failed(r)) return failStep(kSnapGrid, r);
    i = next;
  }
  return kOk;
}

Result quantize::snapQntBaseForGrid(const CTrk::EvntList& list, const Positions& pos, size_t at,
                                    const tQntPrmForWrk& prm, size_t& next) const {
  enum Step : unsigned {
    kNullNoteOn = 1,
    kPairBeforeLine = 2,
    kPairAfterLine = 3,
    kNullAreaEvent = 5,
    kSnapArea = 6,
  };
  next = at + 1;
  const CEvnt* evnt = *pos[at];
  if (evnt == nullptr) return failStep(kNullNoteOn);
  const u64 t = eventTime(evnt);
  const GridLine gl = gridLineOf(t, prm.qntBase);
  if (!isCaptured(t, gl, prm)) return kOk;

  // An area holding a whole note (on and off) is not moved, so the note keeps its length.
  CEvntListDecorator decorator(list);
  bool pairInside = false;
  u64 areaLimit = gl.line;
  if (gl.before) {
    const Result r = decorator.checkNoteOnOffPairInSlit(pos[at], gl.line, pairInside);
    if (failed(r)) return failStep(kPairBeforeLine, r);
  } else {
    areaLimit = gl.line + prm.slitAfter;
    const Result r = decorator.checkNoteOnOffPairInSlitFwd(pos[at], gl.line, areaLimit, pairInside);
    if (failed(r)) return failStep(kPairAfterLine, r);
  }
  size_t areaLast = at;
  for (size_t k = at; k < pos.size(); ++k) {
    const CEvnt* e = *pos[k];
    if (e == nullptr) return failStep(kNullAreaEvent);
    if (eventTime(e) >= areaLimit) break;
    if (isNoteOn(e)) areaLast = k;
  }
  if (pairInside) {
    next = areaLast + 1;
    return kOk;
  }
  // The area's later note-ons now sit on the line and are met again, staying there.
  const Result r = doSnapQuntArea(pos, at, areaLast + 1, gl.line);
  return failed(r) ? failStep(kSnapArea, r) : kOk;
}

Result quantize::doSnapQuntArea(const Positions& pos, size_t first, size_t after, u64 line) const {
  enum Step : unsigned {
    kNullHead = 1,
    kNullTail = 2,
    kNullAreaEvent = 3,
    kNullEventBeforeArea = 5,
  };
  if (first >= after || after > pos.size()) return kOk;
  CEvnt* head = *pos[first];
  CEvnt* tail = *pos[after - 1];
  if (head == nullptr) return failStep(kNullHead);
  if (tail == nullptr) return failStep(kNullTail);
  const u64 tFirst = eventTime(head);
  const u64 tLast = eventTime(tail);

  if (tFirst <= line && tLast < line) {
    // Before the line: what lies between the area and the line moves with it.
    for (size_t k = first; k < pos.size(); ++k) {
      CEvnt* e = *pos[k];
      if (e == nullptr) return failStep(kNullAreaEvent);
      if (eventTime(e) >= line) break;
      e->setTime(line);
    }
    return kOk;
  }
  if (tFirst > line) {
    for (size_t k = first; k < after; ++k) {
      CEvnt* e = *pos[k];
      if (e == nullptr) return failStep(kNullAreaEvent);
      if (eventTime(e) >= line) e->setTime(line);
    }
    // Events just before the area that lie at or after the line come back too;
    // the track's first event never moves.
    for (size_t k = first; k-- > 1;) {
      CEvnt* e = *pos[k];
      if (e == nullptr) return failStep(kNullEventBeforeArea);
      if (eventTime(e) < line) break;
      e->setTime(line);
    }
    return kOk;
  }
  for (size_t k = first; k < after; ++k) {
    CEvnt* e = *pos[k];
    if (e == nullptr) return failStep(kNullAreaEvent);
    e->setTime(line);
  }
  return kOk;
}
