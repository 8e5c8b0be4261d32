/*
 * Labels every bar of a song by which channels sound in it and in what role, then joins lone odd
 * bars to a neighbouring stretch. The constructor does all the work in a fixed order: existence
 * flags per bar, runs of sounding bars per channel, a role per channel from its runs, a label per
 * distinct set of channel states, and last the merging. Each step reads what the one before it
 * stored, so the order cannot change. The remaining methods query or adjust that result.
 */
#include "core/analysis/analyzeChSuite.h"

#include <algorithm>
#include <bit>
#include <map>

#include "core/project/CBarProperty.h"
#include "core/project/CInfoSmf.h"

namespace {

// Runs longer than this many bars make a song have long-running channels.
constexpr u64 kLongRunBars = 3;
// Share of long runs that makes a channel long-running.
constexpr double kLongRunShare = 0.6;

// Bone channels and silent ones both count as not playing; the merge vote handles them separately.
bool isPlaying(u8 state) {
  return state == analyzeChSuite::kRoleMelody || state == analyzeChSuite::kRoleGrace;
}

}  // namespace

analyzeChSuite::analyzeChSuite(const CInfoSmf& song, const CBarProperty& bars,
                               std::vector<tChExistLabel>& labels,
                               std::vector<tChExistOfLabel>& labelsOf, int gridStep)
    : song_(song), bars_(bars), labels_(labels), labelsOf_(labelsOf), gridStep_(gridStep) {
  roles_.fill(kRoleNone);
  // With a step of 0 the given labels are kept and nothing is analysed: the existence map and the
  // runs stay empty and the roles stay kRoleNone.
  if (gridStep_ == 0) return;
  labels_.clear();
  labelsOf_.clear();
  makeExistMap();
  makeSeqMap();
  evaMinBoneBars();
  evaOverThreashOfmExistBoneCh();
  evaChRole();
  evaChExistLabel();
  getherSupperLabel();
  // Labels with the most sounding channels come first, and equal counts keep the order of first
  // appearance. Labels are looked up by value, so moving the entries breaks no reference to them.
  std::stable_sort(labelsOf_.begin(), labelsOf_.end(), [](const auto& a, const auto& b) {
    return std::popcount(a.chMask) > std::popcount(b.chMask);
  });
}

void analyzeChSuite::updateChRole(std::vector<CTrkInfo>& tracks) const {
  for (size_t k = 0; k < tracks.size() && k < kChannels; ++k) tracks[k].role = roles_[k];
}

analyzeChSuite::ExistRecord analyzeChSuite::existRecordOf(int bar) const {
  ExistRecord r{};
  const std::vector<u64>& lines = song_.master.barLine;
  // The cells are counted over the bar before, as the quarter queries always were.
  const u64 length = bar == 0 ? 960 : lines[bar] - lines[bar - 1];
  // Rounded up so that a partial step still gets a cell. A length of 1920 with step 480 gives 4
  // cells: the first quarter ends at cell 1 and the last begins at cell 3.
  const int cells = gridStep_ > 0 ? static_cast<int>((length + gridStep_ - 1) / gridStep_) : 0;
  const int quarter = cells / 4;
  const int channels = std::min(kChannels, song_.getTrkSize());
  for (int ch = 0; ch < channels; ++ch) {
    r[kSecondHalf][ch] = song_.existDistributeInSecondHalf(ch, bar);
    r[kFirstHalf][ch] = song_.existDistributeInFirstHalf(ch, bar);
    r[kNotFirstRhythm][ch] = song_.existNotFirstRhyhm(ch, bar);
    r[kOnFirstQuarter][ch] = song_.getNoteOnCountInBar1stHalf(ch, bar, quarter) > 0;
    // The last quarter lies within the bar after the first quarter: a note-on
    // there answers both without counting the longer stretch.
    r[kOnLastQuarter][ch] = song_.getNoteOnCountInBar2ndHalf(ch, bar, cells * 3 / 4) > 0;
    r[kOnAfterFirstQuarter][ch] =
        r[kOnLastQuarter][ch] || song_.getNoteOnCountInBar2ndHalf(ch, bar, quarter) > 0;
  }
  return r;
}

void analyzeChSuite::makeExistMap() {
  // Past the last bar of every channel's note count and distribution no flag can be set, so
  // the map stops there: a long silent tail (one huge delta time) would cost as much as notes.
  int recorded = 0;
  const int channels = std::min(kChannels, song_.getTrkSize());
  for (int ch = 0; ch < channels; ++ch) {
    recorded = std::max({recorded, song_.getCountNoteBarSize(ch), song_.getDistributeBarSize(ch)});
  }
  const int lines = std::min(recorded, static_cast<int>(song_.master.barLine.size()));
  exist_.reserve(static_cast<size_t>(lines));
  for (int bar = 0; bar < lines; ++bar) exist_.push_back(existRecordOf(bar));
}

// Builds the record anew instead of reading the map, so it also answers for bars past the map's
// end and when no map was made.
bool analyzeChSuite::freshFlag(int ch, int bar, Flag f) const {
  if (bar < 0 || static_cast<size_t>(bar) >= song_.master.barLine.size()) return false;
  if (ch < 0 || ch >= kChannels) return false;
  return existRecordOf(bar)[f][ch];
}

bool analyzeChSuite::flag(int bar, Flag f, int ch) const {
  if (bar < 0 || static_cast<size_t>(bar) >= exist_.size() || ch < 0 || ch >= kChannels) {
    return false;
  }
  return exist_[bar][f][ch];
}

// Collects unbroken stretches of bars in which the channel sounds in either half; bars 3, 4 and 5
// give a run with start 3 and length 3. The first bar after a run may still hold notes too slight
// for either half flag, and trailingNotes records that. A run that reaches the map's end keeps it
// false.
void analyzeChSuite::makeSeqMap() {
  for (int ch = 0; ch < kChannels; ++ch) {
    bool inRun = false;
    std::vector<Run>& runs = runs_[ch];
    for (int bar = 0; bar < static_cast<int>(exist_.size()); ++bar) {
      const bool first = flag(bar, kFirstHalf, ch);
      if (first || flag(bar, kSecondHalf, ch)) {
        if (inRun) {
          ++runs.back().length;
        } else {
          runs.push_back({static_cast<u64>(bar), 1, first, false});
          inRun = true;
        }
      } else if (inRun) {
        if (flag(bar, kNotFirstRhythm, ch)) runs.back().trailingNotes = true;
        inRun = false;
      }
    }
  }
}

void analyzeChSuite::evaMinBoneBars() {
  // 0 means that no channel has a run of three bars or more, and the long-run pass then marks
  // nothing.
  minBoneBars_ = 0;
  for (const auto& runs : runs_) {
    for (const Run& r : runs) {
      if (r.length > 2) minBoneBars_ = static_cast<int>(kLongRunBars);
    }
  }
}

void analyzeChSuite::evaOverThreashOfmExistBoneCh() {
  if (minBoneBars_ <= 0) return;
  for (int ch = 0; ch < kChannels; ++ch) {
    if (!song_.getExistNote(ch)) continue;
    int longRuns = 0;
    int shortRuns = 0;
    for (const Run& r : runs_[ch]) {
      // A run that only enters late or stops dead counts a bar shorter at that end.
      s64 effective = static_cast<s64>(r.length) - 1 + (r.startedInFirstHalf ? 1 : 0);
      if (effective > 1 && !r.trailingNotes) --effective;
      (effective >= minBoneBars_ ? longRuns : shortRuns)++;
    }
    // Two long runs and one short pass, as 2 is above 1.8; one of each fails, as 1 is below 1.2.
    // kRoleMelody is only a provisional mark here, which evaChRole still turns into kRoleBone for
    // some channels.
    if (longRuns >= kLongRunShare * (longRuns + shortRuns)) roles_[ch] = kRoleMelody;
  }
}

void analyzeChSuite::evaChRole() {
  for (int ch = 0; ch < kChannels; ++ch) {
    // A silent channel keeps kRoleNone, and a disabled one keeps whatever the long-run pass gave
    // it.
    if (!song_.getExistNote(ch) || song_.isAtriDisable(ch)) continue;
    if (roles_[ch] == kRoleMelody) {
      if (song_.isBoneChAtri(ch) || song_.isDrum(ch)) roles_[ch] = kRoleBone;
    } else {
      roles_[ch] = kRoleGrace;
    }
  }
}

void analyzeChSuite::evaChExistLabel() {
  std::map<std::array<u8, kChannels>, u64> known;
  // The record with the label of its channel states, a new label numbered on first sight.
  auto labelled = [&](tChExistLabel record, u16 mask) {
    std::array<u8, kChannels> states;
    std::copy(std::begin(record.chState), std::end(record.chState), states.begin());
    // The map's size is taken before the insertion, so labels count up from 0 in order of first
    // sight: states A, A, B, A get 0, 0, 1, 0. The channel mask is stored from the first bar with
    // those states only.
    const auto [it, fresh] = known.try_emplace(states, known.size());
    record.label = it->second;
    if (fresh) labelsOf_.push_back({record.label, mask});
    return record;
  };
  for (int bar = 0; bar < static_cast<int>(exist_.size()); ++bar) {
    tChExistLabel record;
    u16 mask = 0;
    for (int ch = 0; ch < kChannels; ++ch) {
      const bool sounds = flag(bar, kFirstHalf, ch) || flag(bar, kSecondHalf, ch);
      record.chState[ch] = sounds ? roles_[ch] : kRoleNone;
      if (sounds) mask = static_cast<u16>(mask | (1u << ch));
    }
    labels_.push_back(labelled(record, mask));
  }
  // The bars past the map sound nowhere and share one label.
  const size_t lines = song_.master.barLine.size();
  if (lines > exist_.size()) {
    tChExistLabel silent;
    std::fill(std::begin(silent.chState), std::end(silent.chState), kRoleNone);
    // A silent bar inside the map has the same states and therefore the same label as this tail.
    labels_.insert(labels_.end(), lines - exist_.size(), labelled(silent, 0));
  }
}

bool analyzeChSuite::labelExists(int bar) const {
  if (bar < 0 || bar >= barCount()) return false;
  const u64 label = labels_[bar].label;
  // A label registered with an empty mask belongs to silence and counts as absent, just like a bar
  // out of range.
  return std::any_of(labelsOf_.begin(), labelsOf_.end(),
                     [label](const auto& l) { return l.label == label && l.chMask != 0; });
}

void analyzeChSuite::getherSupperLabel() {
  const int n = barCount();
  if (n < 2) return;
  // Two bars past the map share the silent label, and nothing merges where b equals c.
  const int last = std::min(n - 1, static_cast<int>(exist_.size()));
  for (int i = 0; i < last; ++i) {
    const u64 b = labels_[i].label;
    const u64 c = labels_[i + 1].label;
    // The five bars around i are read as d, e, b, c, f. Since 0 is a real label, these flags and
    // not the values tell whether a neighbour exists.
    const bool hasE = labelExists(i - 1);
    const bool hasD = labelExists(i - 2);
    const bool hasF = i + 2 < n && labelExists(i + 2);
    const u64 e = hasE ? labels_[i - 1].label : 0;
    const u64 d = hasD ? labels_[i - 2].label : 0;
    const u64 f = hasF ? labels_[i + 2].label : 0;
    // Bar i must differ from both neighbours, with a matching pair on the side it may join. Labels
    // 0 0 1 2 2 make bar 2 a candidate for both sides; 0 0 1 2 3 only for the front.
    bool front = hasD && hasE && d == e && b != c && b != e;
    bool back = b != c && (!hasE || b != e) && hasF && f == c;
    if (!front && !back) continue;
    canGetherSupperlabel(i, front, back);
    // Both can survive a tied vote. The back merge runs second and overwrites bar i, so there the
    // following label wins.
    if (front) appendChExistSupperLabelFront(i - 1, e, b);
    if (back) appendChExistLabelBack(i + 1, c);
  }
}

// Only ever clears front and back. Each channel votes for the bar before (a) or the bar after (b),
// whichever bar i resembles, and the sums decide. Bone channels can veto a side outright.
void analyzeChSuite::canGetherSupperlabel(int i, bool& front, bool& back) const {
  const bool p = labelExists(i - 1);
  const bool c = labelExists(i);
  const bool noNext = !labelExists(i + 1);
  if (!(p && c)) front = false;
  if (!(c && !noNext)) back = false;
  if (!front && !back) return;

  auto stateOf = [&](int bar, int ch) {
    return bar >= 0 && bar < barCount() ? labels_[bar].chState[ch] : kRoleNone;
  };
  int sumA = 0;
  int sumB = 0;
  for (int ch = 0; ch < kChannels; ++ch) {
    int a = 0;
    int b = 0;
    const u8 tp = stateOf(i - 1, ch);
    const u8 tc = stateOf(i, ch);
    const u8 tn = stateOf(i + 1, ch);
    // States x, x, y vote for the bar before and x, y, y for the bar after; three equal or three
    // different states give no vote here.
    if (tp == tc && tc != tn) {
      ++a;
    } else if (tp != tc && tc == tn) {
      ++b;
    }
    const bool pp = isPlaying(tp);
    const bool pc = isPlaying(tc);
    const bool pn = isPlaying(tn);
    if (!pp && !pc && !pn) {
      // A bone channel entering or leaving at a half bar ties bar i to that side.
      if (tp == kRoleNone && tc == kRoleBone && c && flag(i, kFirstHalf, ch)) front = false;
      if (tp == kRoleBone && tc == kRoleNone && p && flag(i - 1, kSecondHalf, ch)) front = false;
      if (tc == kRoleBone && tn == kRoleNone && c && flag(i, kSecondHalf, ch)) back = false;
      if (tc == kRoleNone && tn == kRoleBone && !noNext && flag(i + 1, kFirstHalf, ch)) {
        back = false;
      }
      if (!front && !back) return;
    } else {
      auto towardB = [&] {
        if (a > 0) --a;
        ++b;
      };
      auto towardA = [&] {
        if (b > 0) --b;
        ++a;
      };
      if (pp && !pc && !pn) {
        towardB();
      } else if (!pp && !pc && pn) {
        towardA();
      } else if (!pp && pc) {
        // A channel that enters in bar i without a note-on in the first quarter is treated as a
        // lead-in to the next bar, so bar i still goes with the one before. For none, melody,
        // melody this turns the vote from b = 1 into a = 1.
        if (!(c && flag(i, kOnFirstQuarter, ch))) towardA();
      } else if (pp && pc && !pn) {
        // A channel that stops after bar i with no note-on past the first quarter has in effect
        // already ended, so its vote moves to the bar after.
        if (!(c && flag(i, kOnAfterFirstQuarter, ch))) towardB();
      }
    }
    sumA += a;
    sumB += b;
  }
  // In a near tie such as 3 to 2 the isDbcBar pattern may rule out one side. The return skips the
  // count, so the other side stands even with fewer votes.
  if (std::abs(sumA - sumB) <= 1) {
    if (bars_.isDbcBar(i) && !bars_.isDbcBar(i - 1) && !bars_.isDbcBar(i + 1)) {
      front = false;
      return;
    }
    if (!bars_.isDbcBar(i) && bars_.isDbcBar(i + 1) && !bars_.isDbcBar(i + 2)) {
      back = false;
      return;
    }
  }
  if (front && sumA > sumB) {
    back = false;
  } else if (back && sumB > sumA) {
    front = false;
  } else if (!(front && back && sumA > 0 && sumB > 0)) {
    front = false;
    back = false;
  }
}

// Changes super labels only, so the bars keep their own labels. It spreads both ways over adjacent
// bars carrying either label: for 0 0 1 2 with bar 2 joining the front, bars 0 to 2 get super
// label 0 and bar 3 stops the spread.
void analyzeChSuite::appendChExistSupperLabelFront(int bar, u64 label, u64 ownLabel) {
  const int i = bar + 1;
  labels_[bar].superLabel = label;
  labels_[i].superLabel = label;
  auto joins = [&](int x) { return labels_[x].label == label || labels_[x].label == ownLabel; };
  for (int x = i - 2; x >= 0 && joins(x); --x) labels_[x].superLabel = label;
  for (int x = i + 1; x < barCount() && joins(x); ++x) labels_[x].superLabel = label;
}

// Unlike the front merge, this replaces the label itself: 1 2 2 becomes 2 2 2, and later steps of
// the scan see the new value. The channel states stay, so getRole still reports what sounded in
// the bar.
void analyzeChSuite::appendChExistLabelBack(int bar, u64 label) {
  const int i = bar - 1;
  auto relabel = [&](int x) {
    labels_[x].label = label;
    labels_[x].superLabel = label;
  };
  relabel(bar);
  relabel(i);
  for (int x = i + 2; x < barCount() && labels_[x].label == label; ++x) relabel(x);
  for (int x = i - 1; x >= 0 && labels_[x].label == label; --x) relabel(x);
}

bool analyzeChSuite::existFirstQuartor(int ch, int bar) const {
  return freshFlag(ch, bar, kOnFirstQuarter);
}

bool analyzeChSuite::existNotFirstQuartor(int ch, int bar) const {
  return freshFlag(ch, bar, kOnAfterFirstQuarter);
}

bool analyzeChSuite::existLastQuartor(int ch, int bar) const {
  return freshFlag(ch, bar, kOnLastQuarter);
}

u8 analyzeChSuite::getRole(int bar, int ch) const {
  if (bar < 0 || bar >= barCount() || ch < 0 || ch >= kChannels) return kRoleNone;
  return labels_[bar].chState[ch];
}

bool analyzeChSuite::existNoteByChExistLabel(int bar) const {
  return labelExists(bar);
}

void analyzeChSuite::setChExistLabelSupper(int bar, u64 superLabel) {
  if (bar >= 0 && bar < barCount()) labels_[bar].superLabel = superLabel;
}

// Neither the channel states nor the list of known labels follows the change; a label missing from
// that list makes labelExists answer false for the bar.
void analyzeChSuite::setChExistLabelBoth(int bar, u64 label, u64 superLabel) {
  if (bar < 0 || bar >= barCount()) return;
  labels_[bar].label = label;
  labels_[bar].superLabel = superLabel;
}

// Bit 0x2 is set by bars with a melody part and bit 0x1 by bars without one, so 3 means a mixed
// region and 0 an empty range. For a run with start 4 and length 3, bars 5 and 6 count as melody,
// bar 4 only if it sounds in its first half, and bar 7 only if notes trail into it.
int analyzeChSuite::checkInstRegion(int first, int last) const {
  if (last < first) return 0;
  int result = 0;
  for (int bar = first; bar <= last; ++bar) {
    bool melody = false;
    for (int ch = 0; ch < kChannels && !melody; ++ch) {
      if (!song_.isMelodyPart(ch)) continue;
      for (const Run& r : runs_[ch]) {
        const int start = static_cast<int>(r.start);
        const int end = start + static_cast<int>(r.length);  // the bar after the run
        if ((bar == start && flag(bar, kFirstHalf, ch)) ||
            (bar == end && flag(bar, kNotFirstRhythm, ch)) ||
            (bar > start && bar < end &&
             (flag(bar, kSecondHalf, ch) || flag(bar, kFirstHalf, ch)))) {
          melody = true;
          break;
        }
      }
    }
    result |= melody ? 0x2 : 0x1;
  }
  return result;
}

// Counts bars by super label, or by label where the super label is 0. Counts add to entries
// already in list, and the stable sort leaves equal counts in the order they were first met.
void analyzeChSuite::makeMostOftenList(std::vector<std::pair<u64, u64>>& list) const {
  for (const tChExistLabel& bar : labels_) {
    const u64 key = bar.superLabel != 0 ? bar.superLabel : bar.label;
    auto it =
        std::find_if(list.begin(), list.end(), [key](const auto& p) { return p.first == key; });
    if (it == list.end()) {
      list.push_back({key, 1});
    } else {
      ++it->second;
    }
  }
  std::stable_sort(list.begin(), list.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
}
