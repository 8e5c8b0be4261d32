#include "core/convert/quantize.h"

#include <algorithm>

#include "core/convert/progress.h"
#include "core/model/CEvntAccessor.h"
#include "core/model/CEvntListDecorator.h"

namespace {

// Grid line of a note-on: past half a grid it leans on the next line, otherwise
// (exactly half-way included) on the line at or before it.
struct GridLine {
  u64 line = 0;
  bool before = false;  // the note lies before its line
};

GridLine gridLineOf(u64 t, u64 grid) {
  const u64 r = t % grid;
  if (r > grid / 2) return {(t / grid + 1) * grid, true};
  return {(t / grid) * grid, false};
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

u64 timeOf(const CEvnt* evnt) {
  u64 t = 0;
  evnt->getTime(t);
  return t;
}

// The note-on ticks of the one track a score reads, in list order. Codes as
// the scores share them.
Result noteOnTicks(const CSmf& song, std::vector<u64>& ticks) {
  if (song.getTrkList().size() != 1) return failStep(1);
  const CTrk* trk = song.getTrk(0);
  if (trk == nullptr) return failStep(2);
  ticks.clear();
  for (const CEvnt* evnt : trk->getEvntList()) {
    if (isNoteOn(evnt)) ticks.push_back(timeOf(evnt));
  }
  return kOk;
}

double distanceScore(const std::vector<u64>& ticks, u64 grid) {
  double sum = 0;
  if (grid == 0) return sum;
  for (u64 t : ticks) {
    const GridLine gl = gridLineOf(t, grid);
    const double d = (static_cast<double>(t) - static_cast<double>(gl.line)) / grid;
    sum += d * d;
  }
  return sum;
}

double onGridScore(const std::vector<u64>& ticks, const tQntPrmForWrk& prm) {
  if (ticks.empty() || prm.qntBase == 0) return 0.0;
  u64 captured = 0;
  for (u64 t : ticks) {
    if (isCaptured(t, gridLineOf(t, prm.qntBase), prm)) ++captured;
  }
  return static_cast<double>(captured) / static_cast<double>(ticks.size());
}

// The occupancy slots of a song are bounded by the read limit on its length; a
// master record that claims more is refused rather than allocated.
constexpr s64 kMaxGridSlots = s64{1} << 24;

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
  Result r = storedCopy(song, copy, 1);
  if (failed(r)) return r;
  r = copy.mergeTrk();
  if (failed(r)) return failStep(3, r);
  return kOk;
}

Result quantize::getQuantizeScore(const CSmf& song, const tQntPrmForWrk& prm,
                                  const tMasterInfo& master, double& distance, double& occupied,
                                  double& onGrid) const {
  CSmf merged;
  Result r = mergedCopy(song, merged);
  if (failed(r)) return r;
  std::vector<u64> ticks;
  r = noteOnTicks(merged, ticks);
  if (failed(r)) return failStep(4, r);
  return scoreTicks(ticks, prm, master, distance, occupied, onGrid);
}

Result quantize::scoreTicks(const std::vector<u64>& ticks, const tQntPrmForWrk& prm,
                            const tMasterInfo& master, double& distance, double& occupied,
                            double& onGrid) {
  distance = distanceScore(ticks, prm.qntBase);
  return windowScores(ticks, prm, master, occupied, onGrid);
}

Result quantize::windowScores(const std::vector<u64>& ticks, const tQntPrmForWrk& prm,
                              const tMasterInfo& master, double& occupied, double& onGrid) {
  const Result r = occupiedScore(ticks, prm, master, occupied);
  if (failed(r)) return failStep(5, r);
  onGrid = onGridScore(ticks, prm);
  return kOk;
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
  std::vector<u64> ticks;
  if (song.hasExactStoredForm()) {
    for (const CTrk* trk : song.getTrkList()) {
      for (const CEvnt* evnt : trk->getEvntList()) {
        if (isNoteOn(evnt)) ticks.push_back(timeOf(evnt));
      }
    }
    std::sort(ticks.begin(), ticks.end());
  } else {
    CSmf merged;
    mergeResult = mergedCopy(song, merged);
    if (!failed(mergeResult)) {
      const Result r = noteOnTicks(merged, ticks);
      if (failed(r)) mergeResult = failStep(4, r);
    }
  }
  double maxDistance = 0;
  for (int len = 0; len < kLengthCandidates; ++len) {
    for (int off = 0; off < kOffsetCandidates; ++off) {
      updateProgress();
      tQntData candidate = setting;
      candidate.qntLen = static_cast<u64>(len);
      candidate.qntOffsetRatio = static_cast<u8>(off);
      tQntPrmForWrk prm;
      convertQntPrm(master.division, candidate, prm);
      Score& s = scores[len][off];
      Result r = mergeResult;
      if (!failed(r)) {
        // The grid depends on the length alone, so its distance does too.
        s.distance = off == 0 ? distanceScore(ticks, prm.qntBase) : scores[len][0].distance;
        r = windowScores(ticks, prm, master, s.occupied, s.onGrid);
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
  std::vector<u64> ticks;
  const Result r = noteOnTicks(song, ticks);
  if (failed(r)) return r;
  distance = distanceScore(ticks, grid);
  return kOk;
}

Result quantize::getScoreGridOccupied(const CSmf& song, const tQntPrmForWrk& prm,
                                      const tMasterInfo& master, double& occupied) const {
  std::vector<u64> ticks;
  const Result r = noteOnTicks(song, ticks);
  if (failed(r)) return r;
  return occupiedScore(ticks, prm, master, occupied);
}

Result quantize::occupiedScore(const std::vector<u64>& ticks, const tQntPrmForWrk& prm,
                               const tMasterInfo& master, double& occupied) {
  if (prm.qntBase == 0) return failStep(3);
  const s64 grid = prm.qntBase;
  // Signed on purpose: a song without notes holds all ones here, which lands in slot 0.
  const s64 first = static_cast<s64>(master.firstNoteOnTime) / grid;
  const s64 last = static_cast<s64>(master.lastNoteOnTime) / grid;
  if (last < first || last - first >= kMaxGridSlots) return failStep(3);
  if (last == first) {
    occupied = 1.0;
    return kOk;
  }
  std::vector<bool> slots(static_cast<size_t>(last - first + 1), false);
  for (u64 t : ticks) {
    const GridLine gl = gridLineOf(t, prm.qntBase);
    const s64 k = static_cast<s64>(gl.line / prm.qntBase) - first;
    if (k < 0) return failStep(gl.before ? 6 : 8);
    if (!isCaptured(t, gl, prm)) continue;
    if (k > last - first) return failStep(gl.before ? 7 : 9);
    slots[static_cast<size_t>(k)] = true;
  }
  const auto marked = std::count(slots.begin(), slots.end(), true);
  occupied = static_cast<double>(marked) / static_cast<double>(slots.size());
  return kOk;
}

Result quantize::getScoreOnGrid(const CSmf& song, const tQntPrmForWrk& prm, double& onGrid) const {
  std::vector<u64> ticks;
  const Result r = noteOnTicks(song, ticks);
  if (failed(r)) return r;
  onGrid = onGridScore(ticks, prm);
  return kOk;
}

Result quantize::copyInto(const CSmf& source, CSmf& target) {
  const Result r = target.setHead(source.getHead());
  if (failed(r)) return failStep(1, r);
  return storedCopy(source, target, 4);
}

Result quantize::doQuantize(const CSmf& source, CSmf& target, const tMasterInfo& master,
                            const tQntData& setting) const {
  Result r = copyInto(source, target);
  if (failed(r)) return r;
  r = target.mergeTrk();
  if (failed(r)) return failStep(6, r);
  r = snapQntBase(target, master, setting);
  if (failed(r)) return failStep(7, r);
  r = target.separateTrk();
  if (failed(r)) return failStep(8, r);
  return kOk;
}

Result quantize::snapQntBase(CSmf& song, const tMasterInfo& master, const tQntData& setting) const {
  if (song.getTrkList().size() != 1) return failStep(1);
  CTrk* trk = song.getTrk(0);
  if (trk == nullptr) return failStep(2);
  tQntPrmForWrk prm;
  convertQntPrm(master.division, setting, prm);
  if (prm.qntEnable == 0) return kOk;
  const Result r = snapQntBaseTrk(*trk, master, prm);
  return failed(r) ? failStep(3, r) : kOk;
}

Result quantize::doQuantizeEachTrk(const CSmf& source, const CInfoSmf& info, const TrkPrms& prms,
                                   CSmf& target) const {
  Result r = copyInto(source, target);
  if (failed(r)) return r;
  r = snapQntBaseEachTrk(info, prms, target);
  return failed(r) ? failStep(6, r) : kOk;
}

Result quantize::snapQntBaseEachTrk(const CInfoSmf& info, const TrkPrms& prms, CSmf& song) const {
  if (song.getTrkList().size() != prms.size()) return failStep(1);
  for (size_t i = 0; i < prms.size(); ++i) {
    CTrk* trk = song.getTrk(i);
    if (trk == nullptr) return failStep(2);
    if (prms[i].qntEnable == 0) continue;
    const Result r = snapQntBaseTrk(*trk, info.master, prms[i]);
    if (failed(r)) return failStep(3, r);
  }
  return kOk;
}

Result quantize::snapQntBaseTrk(CTrk& trk, const tMasterInfo& master,
                                const tQntPrmForWrk& prm) const {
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
    if (evnt == nullptr) return failStep(1);
    if (!isNoteOn(evnt)) {
      ++i;
      continue;
    }
    const u64 t = timeOf(evnt);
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
        if (next == nullptr) return failStep(4);
        if (!isNoteOn(next)) continue;
        if (timeOf(next) + prm.slitAfter > bars[b + 1]) break;
        last = k;
      }
    }
    const Result r = snapQntBaseInBar(list, pos, i, last, prm);
    if (failed(r)) return failStep(7, r);
    bar = b + 1;
    if (bar >= n) break;
    i = last + 1;
  }
  return kOk;
}

Result quantize::snapQntBaseInBar(const CTrk::EvntList& list, const Positions& pos, size_t first,
                                  size_t lastNoteOn, const tQntPrmForWrk& prm) const {
  size_t i = first;
  while (i <= lastNoteOn && i < pos.size()) {
    if (!isNoteOn(*pos[i])) {
      ++i;
      continue;
    }
    size_t next = i + 1;
    const Result r = snapQntBaseForGrid(list, pos, i, prm, next);
    if (failed(r)) return failStep(2, r);
    i = next;
  }
  return kOk;
}

Result quantize::snapQntBaseForGrid(const CTrk::EvntList& list, const Positions& pos, size_t at,
                                    const tQntPrmForWrk& prm, size_t& next) const {
  next = at + 1;
  const CEvnt* evnt = *pos[at];
  if (evnt == nullptr) return failStep(1);
  const u64 t = timeOf(evnt);
  const GridLine gl = gridLineOf(t, prm.qntBase);
  if (!isCaptured(t, gl, prm)) return kOk;

  // An area holding a whole note (on and off) is not moved, so the note keeps its length.
  CEvntListDecorator decorator(list);
  bool pairInside = false;
  u64 areaLimit = gl.line;
  if (gl.before) {
    const Result r = decorator.checkNoteOnOffPairInSlit(pos[at], gl.line, pairInside);
    if (failed(r)) return failStep(2, r);
  } else {
    areaLimit = gl.line + prm.slitAfter;
    const Result r = decorator.checkNoteOnOffPairInSlitFwd(pos[at], gl.line, areaLimit, pairInside);
    if (failed(r)) return failStep(3, r);
  }
  size_t areaLast = at;
  for (size_t k = at; k < pos.size(); ++k) {
    const CEvnt* e = *pos[k];
    if (e == nullptr) return failStep(5);
    if (timeOf(e) >= areaLimit) break;
    if (isNoteOn(e)) areaLast = k;
  }
  if (pairInside) {
    next = areaLast + 1;
    return kOk;
  }
  // The area's later note-ons now sit on the line and are met again, staying there.
  const Result r = doSnapQuntArea(pos, at, areaLast + 1, gl.line);
  return failed(r) ? failStep(6, r) : kOk;
}

Result quantize::doSnapQuntArea(const Positions& pos, size_t first, size_t after, u64 line) const {
  if (first >= after || after > pos.size()) return kOk;
  CEvnt* head = *pos[first];
  CEvnt* tail = *pos[after - 1];
  if (head == nullptr) return failStep(1);
  if (tail == nullptr) return failStep(2);
  const u64 tFirst = timeOf(head);
  const u64 tLast = timeOf(tail);

  if (tFirst <= line && tLast < line) {
    // Before the line: what lies between the area and the line moves with it.
    for (size_t k = first; k < pos.size(); ++k) {
      CEvnt* e = *pos[k];
      if (e == nullptr) return failStep(3);
      if (timeOf(e) >= line) break;
      e->setTime(line);
    }
    return kOk;
  }
  if (tFirst > line) {
    for (size_t k = first; k < after; ++k) {
      CEvnt* e = *pos[k];
      if (e == nullptr) return failStep(3);
      if (timeOf(e) >= line) e->setTime(line);
    }
    // Events just before the area that lie at or after the line come back too;
    // the track's first event never moves.
    for (size_t k = first; k-- > 1;) {
      CEvnt* e = *pos[k];
      if (e == nullptr) return failStep(5);
      if (timeOf(e) < line) break;
      e->setTime(line);
    }
    return kOk;
  }
  for (size_t k = first; k < after; ++k) {
    CEvnt* e = *pos[k];
    if (e == nullptr) return failStep(3);
    e->setTime(line);
  }
  return kOk;
}
