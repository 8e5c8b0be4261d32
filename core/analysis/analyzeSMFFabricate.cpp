// Section fabrication around the section search: melody extent, instrumental
// regions, the Intro, Ending and interlude made from them, bar limits and the
// Main A every style needs.

#include <algorithm>
#include <optional>

#include "core/analysis/analyzeSMF.h"
#include "core/model/infoCommonDecorator.h"
#include "core/project/CAnadInfo.h"
#include "core/project/CInfoSmf.h"
#include "core/project/CalventoConfig.h"
#include "core/project/configSysEntries.h"
#include "core/project/vecSecCandiAccessor.h"

namespace {

// Marks a fill left in the list by the section search. Intro and interlude look for one that
// starts on the very tick where their region ends and then take over its end.
constexpr u8 kKindSearchedFill = 10;
constexpr u8 kKindCompensatedMain = 4;
// Rhythm cells a melody may leave empty at its start and still count as on the beat.
constexpr int kAnacrusisCells = 5;

using Labels = std::vector<tChExistLabel>;

// A bar before the first or past the last label gives no value instead of a read outside the list,
// so callers may probe neighbours such as u - 2 or u + 1 without a range check.
std::optional<u64> labelOf(const Labels& labels, s64 bar) {
  if (bar < 0 || static_cast<size_t>(bar) >= labels.size()) return std::nullopt;
  return labels[bar].label;
}

std::optional<u64> superOf(const Labels& labels, s64 bar) {
  if (bar < 0 || static_cast<size_t>(bar) >= labels.size()) return std::nullopt;
  return labels[bar].superLabel;
}

bool sameLabel(const Labels& labels, s64 a, s64 b) {
  const auto la = labelOf(labels, a);
  // The test of la comes first because two missing values compare equal; without it, two bars
  // outside the list would count as having the same label.
  return la && la == labelOf(labels, b);
}

bool sameSuper(const Labels& labels, s64 a, s64 b) {
  const auto sa = superOf(labels, a);
  return sa && sa == superOf(labels, b);
}

// Bar u opens a run of equal labels (or super labels) inside the fitted region.
bool startsRun(const Labels& labels, s64 u, s64 firstSearched, bool zeroLabelCounts) {
  // A run needs two bars, so the last labelled bar cannot open one. The caller must pass u of 0 or
  // more, since only the upper end is checked here.
  if (static_cast<size_t>(u + 1) >= labels.size()) return false;
  const u64 l = labels[u].label;
  const u64 s = labels[u].superLabel;
  // With labels 3 3 5 5, bar 2 opens a run because 5 differs from 3 and repeats in bar 3. Label 0
  // counts only when zeroLabelCounts is set, and super label 0 never does. A label run must also
  // start after firstSearched, while a super label run may start right on it.
  const bool byLabel = (zeroLabelCounts || l != 0) && (u == 0 || l != labels[u - 1].label) &&
                       l == labels[u + 1].label && u > firstSearched;
  const bool bySuper =
      s != 0 && (u == 0 || s != labels[u - 1].superLabel) && s == labels[u + 1].superLabel;
  return byLabel || bySuper;
}

u64 lineOr(const std::vector<u64>& lines, u64 bar, u64 fallback) {
  return bar < lines.size() ? lines[bar] : fallback;
}

}  // namespace

// --- Melody extent ---

void analyzeSMF::getFirstAndLastBar(u64& first, u64& last, u64& firstMelody, u64& lastMelody,
                                    std::vector<std::pair<int, int>>& melodyStarts) {
  // kNone serves as "not found yet", so each comparison below tests for it before comparing bars.
  // The tick members are not cleared here; registerMeloBlankRegion does that before the call.
  first = last = firstMelody = lastMelody = kNone;
  melodyStarts.clear();
  const std::vector<u64>& lines = song_.master.barLine;
  for (int trk = 0; trk < song_.getTrkSize(); ++trk) {
    const bool melody = song_.isMelodyPart(trk);
    for (int bar = 0; bar < song_.getCountNoteBarSize(trk); ++bar) {
      if (static_cast<size_t>(bar) >= lines.size()) return;
      if (song_.getCountNoteBarNoteNum(trk, bar) <= 0) continue;
      const u64 b = static_cast<u64>(bar);
      if (first == kNone || b < first) {
        first = b;
        firstNoteTick_ = lines[b];
      }
      if (last == kNone || b > last) last = b;
      if (!melody) continue;
      // Equality is let in so that a second melody track starting in the same bar is listed too.
      // If track 1 starts in bar 4 and track 2 in bar 2, the erase drops (1, 4) and leaves (2, 2);
      // a track 3 starting in bar 2 then joins it.
      if (firstMelody == kNone || b <= firstMelody) {
        firstMelody = b;
        melodyStartTick_ = lines[b];
        std::erase_if(melodyStarts, [bar](const auto& p) { return p.second > bar; });
        melodyStarts.emplace_back(trk, bar);
      }
      if (lastMelody == kNone || b > lastMelody) {
        lastMelody = b;
        lastMelodyBarTick_ = lines[b];
      }
    }
  }
}

// Looks at the first five rhythm cells of the bar in which each listed track starts. A single
// entry there on any of the 128 notes, in any of the tracks, means the melody starts on the beat.
// An empty list gives true, so the caller first checks that a melody was found.
bool analyzeSMF::isAnacrusis(const std::vector<std::pair<int, int>>& melodyStarts) const {
  for (const auto& [trk, bar] : melodyStarts) {
    if (trk < 0 || trk >= song_.getTrkSize()) continue;
    for (int cell = 0; cell < kAnacrusisCells; ++cell) {
      for (int note = 0; note < 128; ++note) {
        if (song_.getDistKind(trk, bar, cell, note) != 0) return false;
      }
    }
  }
  return true;
}

// Starts at the last melody bar and steps back while the bar has no single note-on of its own and
// the bar before also holds just one duration. A note struck alone in bar 20 and held through bar
// 22 goes 22, 21, 20 and gives 20. When several melody tracks qualify, the last one in track order
// decides.
int analyzeSMF::findHeldNoteBar(u64 lastMelody) const {
  if (lastMelody == kNone) return -1;
  int held = -1;
  for (int trk = 0; trk < song_.getTrkSize(); ++trk) {
    if (!song_.isMelodyPart(trk)) continue;
    int bar = static_cast<int>(lastMelody);
    if (!song_.isOnlyOneDuraionInBar(trk, bar)) continue;
    // Walk back over the bars the final note holds through to the bar it starts in.
    while (bar > 0 && !song_.isOnlyOneNoteOnInBar(trk, bar) &&
           song_.isOnlyOneDuraionInBar(trk, bar - 1)) {
      --bar;
    }
    held = bar;
  }
  return held;
}

void analyzeSMF::registerMeloBlankRegion(const Labels& labels,
                                         std::vector<_tSecCandi>& candidates) {
  // The three ticks are results of this call that the Intro, Ending and interlude searches read
  // later, so this has to run before them. Clearing them keeps values of an earlier call from
  // surviving when the song has no notes or no melody.
  firstNoteTick_ = melodyStartTick_ = lastMelodyBarTick_ = kNone;
  u64 first = kNone;
  u64 last = kNone;
  u64 firstMelody = kNone;
  u64 lastMelody = kNone;
  std::vector<std::pair<int, int>> melodyStarts;
  getFirstAndLastBar(first, last, firstMelody, lastMelody, melodyStarts);
  const std::vector<u64>& lines = song_.master.barLine;
  // A pickup bar does not count as the melody's real start, so the tick moves to the next bar line
  // and the Intro search can still use a region up to there. firstMelody itself stays unchanged,
  // so the bar flags below still stop before the pickup bar.
  if (firstMelody != kNone && firstMelody + 1 < lines.size() && isAnacrusis(melodyStarts)) {
    melodyStartTick_ = lines[firstMelody + 1];
  }
  const int held = findHeldNoteBar(lastMelody);
  if (first != kNone)
    makeInstBarList(labels, first, last, firstMelody, lastMelody, held, candidates);
}

// Works in three steps: it flags the bars outside the melody, walks the bars between for stretches
// where all melody parts rest, then adds the tail after the melody and fits it to a held final
// note. The regions are appended in time order, which findIntroSectionKind relies on.
void analyzeSMF::makeInstBarList(const Labels& labels, u64 first, u64 last, u64 firstMelody,
                                 u64 lastMelody, int heldBar, std::vector<_tSecCandi>& candidates) {
  CBarProperty& bars = anad_.barProperty;
  bars.resetInstBarAll();
  bars.resetIntroBarAll();
  bars.resetEndingBarAll();
  // With the first note in bar 0 and the melody from bar 4, bars 0 to 3 become both instrumental
  // and intro bars. Likewise a melody ending in bar 60 of a song sounding until bar 63 makes 61 to
  // 63 instrumental and ending bars.
  if (first != kNone && firstMelody != kNone) {
    for (u64 b = first; b < firstMelody; ++b) {
      bars.setInstBar(static_cast<int>(b));
      bars.setIntroBar(static_cast<int>(b));
    }
  }
  if (lastMelody != kNone && last != kNone && lastMelody + 1 <= last) {
    for (u64 b = lastMelody + 1; b <= last; ++b) {
      bars.setInstBar(static_cast<int>(b));
      bars.setEndingBar(static_cast<int>(b));
    }
  }
  if (first == kNone || last == kNone) return;

  const std::vector<u64>& lines = song_.master.barLine;
  const u64 songEnd = song_.master.songLength;
  auto hasMelody = [&](s64 bar) {
    for (int trk = 0; trk < song_.getTrkSize(); ++trk) {
      if (song_.isMelodyPart(trk) && song_.getCountNoteBarNoteNum(trk, static_cast<int>(bar)) > 0) {
        return true;
      }
    }
    return false;
  };
  s64 open = -1;
  for (s64 u = static_cast<s64>(first); u < static_cast<s64>(last); ++u) {
    const bool melody = hasMelody(u);
    if (open < 0) {
      if (melody) continue;
      // A region may begin one bar early, on the bar that closes the run before it.
      const bool closesRun = u >= 2 && u > static_cast<s64>(first) &&
                             ((sameLabel(labels, u - 2, u - 1) && !sameLabel(labels, u - 1, u)) ||
                              (sameSuper(labels, u - 2, u - 1) && !sameSuper(labels, u - 1, u)));
      // If bars 5 and 6 share a label, bar 7 has another and the melody rests from bar 7, the
      // region opens on bar 6.
      open = closesRun ? u - 1 : u;
      continue;
    }
    if (!melody) continue;
    // The melody is back in bar u. a, b and c tell whether the drum label stays the same from u -
    // 2 to u - 1, from u - 1 to u and from u to u + 1; as, bs and cs tell the same for the super
    // label. Together they move the region's end to a change of pattern.
    const bool a = u >= 2 && sameLabel(labels, u - 2, u - 1);
    const bool as = u >= 2 && sameSuper(labels, u - 2, u - 1);
    const bool b = u >= 1 && sameLabel(labels, u - 1, u);
    const bool bs = u >= 1 && sameSuper(labels, u - 1, u);
    const bool c = sameLabel(labels, u, u + 1);
    const bool cs = sameSuper(labels, u, u + 1);
    const bool x = (!b && !bs) || c || cs;
    s64 end = u + 1;
    // Say the melody returns in bar 8. Labels A A B C for bars 6 to 9 end the region at bar 7, A B
    // B at bars 7 to 9 end it at bar 8, and B A A A at bars 6 to 9 end it at bar 7, where the new
    // run begins. With A A B at bars 7 to 9 the run closes in bar 8, so the end stays at bar 9.
    if ((a || as) && !b && !bs && !c && !cs) {
      end = u - 1;
    } else if (x) {
      end = ((b || bs) && !a && !as) ? u - 1 : u;
    }
    if (open < end) {
      s64 start = open;
      while (start < end && bars.isCountBar(static_cast<int>(start))) ++start;
      // Leading count bars are left out of the candidate, but a region made of nothing else keeps
      // its full length rather than becoming empty. The instrumental flags below start at open,
      // count bars included.
      if (start == end) start = open;
      candidates.push_back({lineOr(lines, start, songEnd), lineOr(lines, end, songEnd), "",
                            _tSecCandi::kKindInst, 0});
      for (s64 bar = open; bar <= end; ++bar) bars.setInstBar(static_cast<int>(bar));
    }
    open = -1;
  }
  // A closing bar line missing from the list ends the region at the song's end.
  if (lastMelody != kNone && lastMelody < last) {
    candidates.push_back({lineOr(lines, lastMelody + 1, songEnd), lineOr(lines, last + 1, songEnd),
                          "", _tSecCandi::kKindInst, 0});
  }
  // A held final note belongs to the closing region. If the melody lasts to the end of the song,
  // the held bars form a region of their own. Otherwise the tail was pushed just above and is the
  // last candidate, so only its start moves: a note held from bar 60 to 61 turns a tail starting
  // at bar 62 into one starting at bar 60.
  if (heldBar >= 0 && lastMelody != kNone) {
    const u64 held = static_cast<u64>(heldBar);
    if (lastMelody == last) {
      if (held <= lastMelody) {
        candidates.push_back({lineOr(lines, held, songEnd), lineOr(lines, lastMelody + 1, songEnd),
                              "", _tSecCandi::kKindInst, 0});
      }
    } else if (!candidates.empty()) {
      candidates.back().timeS = lineOr(lines, held, songEnd);
    }
  }
}

// --- Intro, Ending and interlude ---

int analyzeSMF::findIntroSectionKind(u8 kind, const std::vector<_tSecCandi>& candidates) const {
  const vecSecCandiAccessor assigned(candidates);
  int chosen = -1;
  u64 bestStart = 0;
  for (size_t i = 0; i < candidates.size(); ++i) {
    const _tSecCandi& c = candidates[i];
    if (c.kind != kind || assigned.isAssignedOverlap(c.timeS, c.timeE)) continue;
    if (c.timeS < firstNoteTick_) continue;
    // The break needs candidates of this kind in time order. The first region at or after the
    // melody's start is a fallback, taken only when no earlier one was found.
    if (c.timeS >= melodyStartTick_) {
      if (chosen < 0) chosen = static_cast<int>(i);
      break;
    }
    // The latest region before the melody wins.
    if (c.timeS > bestStart || (c.timeS == 0 && bestStart == 0)) {
      chosen = static_cast<int>(i);
      bestStart = c.timeS;
    }
  }
  return chosen;
}

int analyzeSMF::fabricateEndingSectionKind(u8 kind,
                                           const std::vector<_tSecCandi>& candidates) const {
  const vecSecCandiAccessor assigned(candidates);
  int chosen = -1;
  u64 bestStart = 0;
  // Goes through the list backwards and keeps the latest start, so of two regions with the same
  // start the one later in the list wins. A region must reach at least the bar line of the last
  // melody bar, and one starting at tick 0 is never taken.
  for (size_t i = candidates.size(); i-- > 0;) {
    const _tSecCandi& c = candidates[i];
    if (c.kind != kind || assigned.isAssignedOverlap(c.timeS, c.timeE)) continue;
    if (c.timeS < firstNoteTick_ || c.timeE < lastMelodyBarTick_) continue;
    if (c.timeS > bestStart) {
      chosen = static_cast<int>(i);
      bestStart = c.timeS;
    }
  }
  return chosen;
}

int analyzeSMF::findInterludeSectionKind(u8 kind, const std::vector<_tSecCandi>& candidates) const {
  const vecSecCandiAccessor assigned(candidates);
  int chosen = -1;
  u64 longest = 0;
  for (size_t i = 0; i < candidates.size(); ++i) {
    const _tSecCandi& c = candidates[i];
    if (c.kind != kind || assigned.isAssignedOverlap(c.timeS, c.timeE)) continue;
    // Leaves regions that reach the melody's start and begin before its last bar. Of these the
    // longest is chosen, and on equal length the earlier one in the list.
    if (c.timeE < melodyStartTick_ || c.timeS >= lastMelodyBarTick_ || c.timeE <= c.timeS) continue;
    if (c.timeE - c.timeS > longest) {
      chosen = static_cast<int>(i);
      longest = c.timeE - c.timeS;
    }
  }
  return chosen;
}

void analyzeSMF::fabricateIntroSection(const Labels& labels,
                                       std::vector<_tSecCandi>& candidates) const {
  const int i = findIntroSectionKind(_tSecCandi::kKindInst, candidates);
  if (i < 0) return;
  const _tSecCandi region = candidates[i];
  // The instrumental region stays in the list as it was; the Intro is added beside it as a named
  // candidate of another kind. The region's end is the tick at which the fill must start, so it is
  // kept apart from intro.timeE, which the loop changes.
  _tSecCandi intro{region.timeS, region.timeE, "Intro B", _tSecCandi::kKindAssignedInst, 0};
  // A searched fill right after the region joins the intro.
  for (const _tSecCandi& c : candidates) {
    if (c.kind == kKindSearchedFill && c.timeS == region.timeE) {
      intro.timeE = c.timeE;
      break;
    }
  }
  limitBarsForIntro(config_[kSysIntroBars], labels, intro, song_.master);
  candidates.push_back(intro);
}

void analyzeSMF::fabricateEndingSection(const Labels& labels,
                                        std::vector<_tSecCandi>& candidates) const {
  if (candidates.empty()) return;
  const int i = fabricateEndingSectionKind(_tSecCandi::kKindInst, candidates);
  if (i < 0) return;
  _tSecCandi ending{candidates[i].timeS, candidates[i].timeE, "Ending B",
                    _tSecCandi::kKindAssignedInst, 0};
  limitBarsForEnding(config_[kSysEndingBars], labels, ending, song_.master);
  candidates.push_back(ending);
}

void analyzeSMF::fabricateInterludeSection(const Labels& labels,
                                           std::vector<_tSecCandi>& candidates) const {
  const int i = findInterludeSectionKind(_tSecCandi::kKindInst, candidates);
  if (i < 0) return;
  const _tSecCandi region = candidates[i];
  _tSecCandi interlude{region.timeS, region.timeE, "Intro C", _tSecCandi::kKindAssignedInst, 0};
  for (const _tSecCandi& c : candidates) {
    if (c.kind == kKindSearchedFill && c.timeS == region.timeE) interlude.timeE = c.timeE;
  }
  // The interlude is stored as "Intro C", so it shares the Intro's bar limit and end fitting.
  limitBarsForIntro(config_[kSysIntroBars], labels, interlude, song_.master);
  candidates.push_back(interlude);
}

void analyzeSMF::limitBarsForIntro(int limit, const Labels& labels, _tSecCandi& candidate,
                                   const tMasterInfo& master) const {
  const std::vector<u64>& lines = master.barLine;
  if (lines.empty()) return;
  const s64 s = static_cast<s64>(infoCommonDecorator::convTimeToBar(candidate.timeS, lines));
  const s64 e = static_cast<s64>(infoCommonDecorator::convTimeToBar(candidate.timeE, lines));
  const CBarProperty& bars = anad_.barProperty;
  // Bars before the song count as having no crash flag, as e - 2 and e - 1 can be negative near
  // the start.
  auto dbc = [&](s64 bar) { return bar >= 0 && bars.isDbcBar(static_cast<int>(bar)); };
  const bool dm2 = dbc(e - 2), dm1 = dbc(e - 1), d0 = dbc(e), dp1 = dbc(e + 1), dp2 = dbc(e + 2);
  // A crash cymbal right after or right before the end shows where the song proper begins.
  s64 boundary = e;
  // With the region ending at bar 8, a flag on bar 9 alone moves the boundary to 9 and one on bar
  // 7 alone moves it to 7. Two flags in a row at 9 and 10, or at 6 and 7, do not move it that way.
  if (dp1 && !dp2 && (!d0 || !dm1)) {
    boundary = e + 1;
  } else if (dm1 && !dm2 && !d0 && e >= 1 && !(dp1 && !dp2)) {
    boundary = e - 1;
  }
  const s64 lastBar = boundary == 0 ? 0 : boundary - 1;
  // lastBar is included in the section. With a limit of 8, a start at bar 0 and lastBar 11,
  // firstBar becomes 4, which leaves bars 4 to 11. The search then begins at bar 3, where only a
  // super label run can match; if no run starts before lastBar, firstBar stands.
  const s64 firstBar = lastBar - s < limit ? s : lastBar - limit + 1;
  const s64 searchFrom = firstBar == 0 ? 0 : firstBar - 1;
  s64 start = firstBar;
  for (s64 u = std::max<s64>(searchFrom, 0); u < lastBar; ++u) {
    if (startsRun(labels, u, searchFrom, false)) {
      start = u;
      break;
    }
  }
  const auto count = static_cast<s64>(lines.size());
  // If a needed bar line is missing, the candidate keeps its old times.
  if (start < 0 || start >= count || lastBar + 1 >= count) return;
  candidate.timeS = lines[start];
  candidate.timeE = lines[lastBar + 1];
  // Catches an empty result. If the region starts and ends at bar 5 and no crash moves the
  // boundary, lastBar is 4 and start is 5, so both times are the line of bar 5 and the section is
  // given one bar.
  makeOneLengthSectionCandidate(candidate, master);
}

void analyzeSMF::limitBarsForEnding(int limit, const Labels& labels, _tSecCandi& candidate,
                                    const tMasterInfo& master) const {
  const std::vector<u64>& lines = master.barLine;
  if (lines.empty()) return;
  const s64 s = static_cast<s64>(infoCommonDecorator::convTimeToBar(candidate.timeS, lines));
  s64 e = static_cast<s64>(infoCommonDecorator::convTimeToBar(candidate.timeE, lines));
  // An end inside a bar is moved up to the next bar line, so the closing bar stays whole. From
  // here on e is the bar after the last one.
  if (candidate.timeE != lines[e]) ++e;
  const s64 bound = std::min<s64>(e, song_.getLastMultiRhythmPositionBar());
  const s64 firstBar = e - s < limit ? s : e - limit + 1;
  const s64 searchFrom = firstBar == 0 ? 0 : firstBar - 1;
  s64 start = firstBar;
  for (s64 u = std::max<s64>(searchFrom, 0); u < bound; ++u) {
    // Unlike the Intro, an Ending may start on a run of label 0. The search goes no further than
    // the bar getLastMultiRhythmPositionBar gives, even if the region lasts longer.
    if (startsRun(labels, u, searchFrom, true)) {
      start = u;
      break;
    }
  }
  const auto count = static_cast<s64>(lines.size());
  if (start < 0 || start >= count || e >= count) return;
  candidate.timeS = lines[start];
  candidate.timeE = lines[e];
  makeOneLengthSectionCandidate(candidate, master);
}

// --- Bar limits ---

void analyzeSMF::limitBars(std::vector<_tSecCandi>& candidates, const tMasterInfo& master) const {
  for (_tSecCandi& c : candidates) {
    if (c.name.empty()) continue;
    // Name and kind must both fit, or the candidate is left alone. Intros and Fills lead into what
    // follows, so their end is fixed and the start moves; Endings and Mains keep their start.
    if (c.name.starts_with("Intro") && c.kind == _tSecCandi::kKindAssignedInst) {
      limitBarsSnapEnd(config_[kSysIntroBars], c, master);
    } else if (c.name.starts_with("Ending") && c.kind == _tSecCandi::kKindAssignedInst) {
      limitBarsSnapStart(config_[kSysEndingBars], c, master);
    } else if (c.name.starts_with("Main") && c.kind == _tSecCandi::kKindAssignedMain) {
      limitBarsSnapStart(config_[kSysMainBars], c, master);
    } else if (c.name.starts_with("Fill") && c.kind == _tSecCandi::kKindAssignedFill) {
      limitBarsSnapEnd(config_[kSysFillBars], c, master);
    }
  }
}

void analyzeSMF::limitBarsSnapStart(u8 limit, _tSecCandi& candidate,
                                    const tMasterInfo& master) const {
  const std::vector<u64>& lines = master.barLine;
  const u64 sb = infoCommonDecorator::convTimeToBar(candidate.timeS, lines);
  const u64 eb = infoCommonDecorator::convTimeToBar(candidate.timeE, lines);
  u64 n = eb > sb ? eb - sb : 0;
  u64 moving = candidate.timeE;
  // A candidate from bar 10 to bar 22 with a limit of 8 is cut to n = 8, and the line of bar 18 is
  // handed to the snapping as its new end. If that line is missing, the old end is used.
  if (n >= limit) {
    n = limit;
    moving = lineOr(lines, sb + n, candidate.timeE);
  }
  candidate.timeE =
      infoCommonDecorator::snapBarLengthNear(master.division, ts_, moving, candidate.timeS, n);
  if (candidate.timeE == candidate.timeS) makeOneLengthSectionCandidate(candidate, master);
}

void analyzeSMF::limitBarsSnapEnd(u8 limit, _tSecCandi& candidate,
                                  const tMasterInfo& master) const {
  const std::vector<u64>& lines = master.barLine;
  const u64 sb = infoCommonDecorator::convTimeToBar(candidate.timeS, lines);
  const u64 eb = infoCommonDecorator::convTimeToBar(candidate.timeE, lines);
  u64 n = eb > sb ? eb - sb : 0;
  u64 moving = candidate.timeS;
  if (n >= limit) {
    n = limit;
    // The same cut from the other side: bars 10 to 14 with a limit of 1 move the start to the line
    // of bar 13.
    moving = eb >= n ? lineOr(lines, eb - n, candidate.timeS) : candidate.timeS;
  }
  candidate.timeS =
      infoCommonDecorator::snapBarLengthNear(master.division, ts_, moving, candidate.timeE, n);
  if (candidate.timeE == candidate.timeS) makeOneLengthSectionCandidate(candidate, master);
}

void analyzeSMF::makeOneLengthSectionCandidate(_tSecCandi& candidate,
                                               const tMasterInfo& master) const {
  if (candidate.timeS != candidate.timeE) return;
  candidate.timeE = candidate.timeS + barLength_;
  // A bar that would pass the end of the song is moved back to end there. With a bar of 3840
  // ticks, a song of 10000 and an empty candidate at 8000, the result is 6160 to 10000. A song
  // shorter than one bar is taken whole.
  if (candidate.timeE > master.songLength) {
    candidate.timeS = master.songLength > barLength_ ? master.songLength - barLength_ : 0;
    candidate.timeE = master.songLength;
  }
}

// --- Main A ---

bool analyzeSMF::hasMainA(const std::vector<_tSecCandi>& candidates) {
  return std::any_of(candidates.begin(), candidates.end(),
                     [](const _tSecCandi& c) { return c.name == "Main A"; });
}

void analyzeSMF::compensateMainA(const CInfoSmf& song, std::vector<_tSecCandi>& candidates) const {
  // The steps run from the least to the most invented and stop at the first that succeeds. The
  // order matters, because each later step would add a second Main A if an earlier one had already
  // supplied it.
  if (hasMainA(candidates) || replaceMainA_fromOtherMain(candidates) ||
      replaceMainA_fromOtherCandi(candidates)) {
    return;
  }
  fabricateMainA(song, candidates);
}

bool analyzeSMF::replaceMainA_fromOtherMain(std::vector<_tSecCandi>& candidates) {
  auto lastNamed = [&](const char* name) {
    int found = -1;
    for (size_t i = 0; i < candidates.size(); ++i) {
      if (candidates[i].name == name) found = static_cast<int>(i);
    }
    return found;
  };
  // Looked up before any renaming, or the search could find the fill that has just received this
  // name.
  const int fillAA = lastNamed("Fill In AA");
  const std::pair<const char*, const char*> mains[] = {
      {"Main B", "Fill In BB"}, {"Main C", "Fill In CC"}, {"Main D", "Fill In DD"}};
  for (const auto& [mainName, fillName] : mains) {
    const int main = lastNamed(mainName);
    if (main < 0) continue;
    const int fill = lastNamed(fillName);
    candidates[main].name = "Main A";
    // The Main takes its own fill along and the two fills swap names, so neither name occurs
    // twice. Main B with Fill In BB becomes Main A with Fill In AA, and the former Fill In AA is
    // now Fill In BB. Without a Fill In BB, the present Fill In AA stays as it is.
    if (fill >= 0) {
      candidates[fill].name = "Fill In AA";
      if (fillAA >= 0) candidates[fillAA].name = fillName;
    }
    return true;
  }
  return false;
}

bool analyzeSMF::replaceMainA_fromOtherCandi(std::vector<_tSecCandi>& candidates) const {
  std::vector<std::pair<u64, size_t>> pairs;
  for (size_t i = 0; i < candidates.size(); ++i) {
    const _tSecCandi& c = candidates[i];
    // Only unnamed candidates with a positive length are considered, the longest first and on
    // equal length the one earlier in the list.
    if (c.name.empty() && c.timeS < c.timeE) pairs.emplace_back(c.timeE - c.timeS, i);
  }
  std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  for (const auto& [length, index] : pairs) {
    const u64 tick = candidates[index].timeS;
    const bool inAssigned = std::any_of(candidates.begin(), candidates.end(), [&](const auto& c) {
      return c.isAssigned() && c.timeS <= tick && tick < c.timeE;
    });
    if (inAssigned) continue;
    // Works on a copy, so the unnamed candidate keeps its own length and kind while the shortened
    // Main A is appended.
    _tSecCandi main = candidates[index];
    limitBarsSnapStart(config_[kSysMainBars], main, song_.master);
    main.name = "Main A";
    main.kind = kKindCompensatedMain;
    candidates.push_back(main);
    return true;
  }
  return false;
}

bool analyzeSMF::fabricateMainA(const CInfoSmf& song, std::vector<_tSecCandi>& candidates) const {
  std::vector<std::pair<int, int>> counts;
  song.getNoteNumSumInBarList(counts);
  std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
    // Among equally busy bars the earlier one wins.
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  const std::vector<u64>& lines = song.master.barLine;
  // The busiest bar that has a closing bar line and lies in no Fill.
  for (const auto& [notes, bar] : counts) {
    if (static_cast<size_t>(bar) + 1 >= lines.size()) continue;
    const u64 tick = lines[bar];
    const bool inFill = std::any_of(candidates.begin(), candidates.end(), [&](const auto& c) {
      return c.kind == _tSecCandi::kKindAssignedFill && c.timeS <= tick && tick < c.timeE;
    });
    if (inFill) continue;
    candidates.push_back({tick, lines[bar + 1], "Main A", kKindCompensatedMain, 0});
    return true;
  }
  // Reached when the list has no usable bar or each one starts inside a Fill. The candidates then
  // stay without a Main A.
  return false;
}
