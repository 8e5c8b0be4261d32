/*
 * Answers yes-or-no questions about a tick span by scanning the candidate list, and about a bar
 * range by scanning the bar records. Each span query pairs a filter on the candidate's kind with
 * one of three span tests, and stops at the first candidate that meets both. An empty list answers
 * false, and no query changes the candidates.
 */
#include "core/project/vecSecCandiAccessor.h"

#include <algorithm>

#include "core/project/CBarProperty.h"

namespace {

// Ends are exclusive: a candidate at 0-1920 does not overlap a query at 1920-3840.
bool overlaps(const _tSecCandi& c, u64 s, u64 e) {
  return (c.timeS <= s && s < c.timeE) || (c.timeS < e && e <= c.timeE);
}

// Both edges must lie inside, and equal spans count: 0-1920 includes 480-960 but not 480-2400.
bool includes(const _tSecCandi& c, u64 s, u64 e) {
  return c.timeS <= s && s < c.timeE && c.timeS < e && e <= c.timeE;
}

bool sameArea(const _tSecCandi& c, u64 s, u64 e) {
  return c.timeS == s && c.timeE == e;
}

}  // namespace

bool vecSecCandiAccessor::isAssignedOverlap(u64 s, u64 e) const {
  return std::any_of(candidates_.begin(), candidates_.end(),
                     [s, e](const _tSecCandi& c) { return c.isAssigned() && overlaps(c, s, e); });
}

bool vecSecCandiAccessor::isAssignedMainOverlap(u64 s, u64 e) const {
  return std::any_of(candidates_.begin(), candidates_.end(), [s, e](const _tSecCandi& c) {
    return c.kind == _tSecCandi::kKindAssignedMain && overlaps(c, s, e);
  });
}

bool vecSecCandiAccessor::isAssignedSameArea(u64 s, u64 e) const {
  return std::any_of(candidates_.begin(), candidates_.end(),
                     [s, e](const _tSecCandi& c) { return c.isAssigned() && sameArea(c, s, e); });
}

bool vecSecCandiAccessor::isRegisteredSameArea(u64 s, u64 e, u8 kind) const {
  return std::any_of(candidates_.begin(), candidates_.end(), [s, e, kind](const _tSecCandi& c) {
    return c.kind == kind && sameArea(c, s, e);
  });
}

bool vecSecCandiAccessor::isSpecOverlapInst(u64 s, u64 e) const {
  return std::any_of(candidates_.begin(), candidates_.end(),
                     [s, e](const _tSecCandi& c) { return c.isInstKind() && overlaps(c, s, e); });
}

// One candidate must hold the whole span; neighbours at 0-960 and 960-1920 do not together include
// 0-1920.
bool vecSecCandiAccessor::isSpecIncludeInst(u64 s, u64 e) const {
  return std::any_of(candidates_.begin(), candidates_.end(),
                     [s, e](const _tSecCandi& c) { return c.isInstKind() && includes(c, s, e); });
}

bool vecSecCandiAccessor::isInstOverlap(const CBarProperty& bars, int first, int last) const {
  // Bars outside the records are never instrumental, so only the recorded ones
  // are walked: a range of billions of bars answers at once.
  const s64 from = std::max<s64>(first, 0);
  // The last bar is inclusive. The size turns signed before the subtraction, so no records give -1
  // and the loop is skipped; with eight records, -2 to 100 walks bars 0 to 7.
  const s64 to = std::min<s64>(last, static_cast<s64>(bars.size()) - 1);
  for (s64 bar = from; bar <= to; ++bar) {
    if (bars.isInstBar(static_cast<int>(bar))) return true;
  }
  return false;
}
