// Condition 2 of the assignment: in Main and Fill sections a channel whose
// contour tracks the melody's far more closely than its peers is held back, so
// doublings do not use up style parts.

#include <algorithm>
#include <cmath>

#include "core/convert/partAssigner.h"
#include "core/model/midiBytes.h"
#include "core/project/CInfoSmf.h"
#include "core/project/CSecInfo.h"
#include "core/project/ctabCodes.h"

namespace {

// A standard score above this marks a channel that follows the melody.
constexpr double kShadowScore = 0.9;

// The melody and a channel are compared by equality of these values, so two voices that both read
// kDirOff count as moving alike.
constexpr u8 kDirSame = 0;
constexpr u8 kDirUp = 1;
constexpr u8 kDirDown = 2;
constexpr u8 kDirOff = 3;

// Kinds of the note distribution: 5 is an end alone, 9 a held note alone.
bool kindStarts(u8 kind) {
  // Kind 0 and kinds above 9 mean nothing sounds. A slot may both start and release, so kinds 2 to
  // 4 and 6 to 8 pass this test and kindReleases.
  return kind >= 1 && kind <= 8 && kind != 5;
}
bool kindReleases(u8 kind) {
  return kind >= 2 && kind <= 8;
}
bool kindActive(u8 kind) {
  return kind >= 1 && kind <= 9;
}

// This is a prefix test, so a section with any other name, Fills included, is treated like a Main.
bool isMainLike(const CSecInfo& section) {
  return !section.name.starts_with("Intro") && !section.name.starts_with("Ending");
}

// The lowest-numbered melody track wins when several are marked. The result may be
// kMelodyChannelNone, which must be ruled out before it is used as an index.
u8 firstMelodyTrack(const CInfoSmf& info) {
  for (int t = 0; t < info.getTrkSize() && t < midi::kChannelCount; ++t) {
    if (info.isMelodyPart(t)) return static_cast<u8>(t);
  }
  return partAssigner::kMelodyChannelNone;
}

// Movement class of one cell: a start's direction, else 3 once the voice rests.
struct MoveTracker {
  u8 last = kDirOff;
  u64 noteEnd = 0;

  // The tracker carries state from cell to cell, so feed it cells in time order, once each. A
  // start at tick 480 with length 240 and direction 1 returns 1 and sets noteEnd to 720; a
  // following cell without a start that still carries tick 480 returns 0, because the old
  // direction must not be repeated for a held note.
  u8 classOf(const _tMelodyInfo& cell) {
    if (cell.isNoteOn != 0) {
      noteEnd = cell.tick + cell.length;
      last = cell.direction;
    } else {
      last = (cell.tick > noteEnd || last == kDirOff) ? kDirOff : kDirSame;
    }
    return last;
  }
};

}  // namespace

// Results are stored by section index. The first failing section ends the run, and entries already
// written for earlier sections stay in place.
Result partAssigner::analyzeMelodyAlliance(const CSmf& smf, const CInfoSmf& info,
                                           const CFabricateSec& style,
                                           std::vector<_condParts>& conditions) const {
  for (int i = 0; i < style.getSectionSize(); ++i) {
    // The list grows before the null test, so a skipped section still owns an entry and later
    // indices keep matching their sections.
    if (conditions.size() <= static_cast<size_t>(i)) conditions.resize(static_cast<size_t>(i) + 1);
    const CSecInfo* section = style.getSection(i);
    if (section == nullptr) continue;
    if (const Result r = analyzeMelodyAllianceForSection(smf, info, *section,
                                                         conditions[static_cast<size_t>(i)])) {
      return failStep(kSectionAlliance, r);
    }
  }
  return kOk;
}

// The verdict is given by presence: a channel that gets kMelodyCleared passes this condition, and
// one that gets nothing is held back. Marks are appended, so running it twice on the same
// condition adds them twice.
Result partAssigner::analyzeMelodyAllianceForSection(const CSmf&, const CInfoSmf& info,
                                                     const CSecInfo& section,
                                                     _condParts& condition) const {
  const u8 melody = firstMelodyTrack(info);
  std::array<std::vector<_tMeloNoteInfo>, midi::kChannelCount> cells;
  for (u8 ch = 0; ch < midi::kChannelCount; ++ch) {
    // Cells are gathered before the section type is looked at, so a project with fewer tracks than
    // kChannelCount fails here even for an Intro.
    if (const Result r = reserchTimeInterval(info, ch, section.timeS, section.timeE, cells[ch])) {
      return failStep(kTimeIntervals, r);
    }
  }
  bool melodyStarts = false;
  // The last cell is left out because tidyMelodyInfo drops it too; a melody whose sole start lies
  // there would give nothing to compare. The size test also keeps end() - 1 valid.
  if (melody != kMelodyChannelNone && cells[melody].size() >= 2) {
    melodyStarts = std::any_of(cells[melody].begin(), cells[melody].end() - 1,
                               [](const _tMeloNoteInfo& c) { return c.isNoteOn != 0; });
  }
  // With no melody movement to compare against, or in an Intro or Ending, no channel may be held
  // back, so every list gets the mark.
  if (!isMainLike(section) || !melodyStarts) {
    for (std::vector<u8>& list : condition.parts) list.push_back(_condParts::kMelodyCleared);
    return kOk;
  }
  std::array<std::vector<_tMelodyInfo>, midi::kChannelCount> tidy;
  for (u8 ch = 0; ch < midi::kChannelCount; ++ch) tidyMelodyInfo(info, ch, cells[ch], tidy[ch]);
  std::vector<_tMelodyAlncInSec> alliances;
  evaAllianceEachMelodyArea(info, tidy.data(), alliances);
  calcAllianceDeviation(alliances);
  for (const _tMelodyAlncInSec& a : alliances) {
    // A bass line may follow the melody and still be the bass.
    const bool bass =
        a.ch < section.trkInfo.size() && section.trkInfo[a.ch].getAtri() == trkAtri::kBass;
    // The score must exceed 0.9 to hold a channel back; exactly 0.9 still clears it. The melody's
    // own channel goes through the same test.
    if (bass || a.score <= kShadowScore)
      condition.parts[a.ch].push_back(_condParts::kMelodyCleared);
  }
  return kOk;
}

// Turns the slots of the note distribution into one cell each for ticks from startTick up to but
// not including endTick. Cells are appended to out, so the caller passes an empty vector. A cell
// without a start carries the tick of the latest start, or 0 before the first one.
Result partAssigner::reserchTimeInterval(const CInfoSmf& info, u8 ch, u64 startTick, u64 endTick,
                                         std::vector<_tMeloNoteInfo>& out) const {
  if (ch >= info.getTrkSize()) return failStep(kNoChannelRecord);
  const std::vector<u64>& barLine = info.master.barLine;
  // Taking the smaller count keeps barLine[bi] in range when the distribution has more bars than
  // there are bar lines.
  const int bars = std::min(info.getDistributeBarSize(ch), static_cast<int>(barLine.size()));
  u64 lastStart = 0;
  u64 lastRelease = 0;
  u8 previousAve = 0;
  u64 lastLooked = 0;
  bool seenCell = false;
  bool ended = false;
  for (int b = 0; b < bars && !ended; ++b) {
    const int cellCount = info.getDistributeRhythmSize(ch, b);
    if (cellCount <= 0) continue;
    const size_t bi = static_cast<size_t>(b);
    u64 barLength = 0;
    // The last bar line has no successor, so its bar borrows the length of the bar before it. A
    // lone bar line leaves the length at 0 and puts its cells on one tick.
    if (bi + 1 < barLine.size()) {
      barLength = barLine[bi + 1] - barLine[bi];
    } else if (bi > 0) {
      barLength = barLine[bi] - barLine[bi - 1];
    }
    // A bar of 1920 ticks with 16 slots gives cells 120 ticks apart. Division drops any remainder,
    // but each bar starts again from its own bar line, so the error does not build up.
    const u64 cellLength = barLength / static_cast<u64>(cellCount);
    for (int k = 0; k < cellCount; ++k) {
      const u64 t = barLine[bi] + static_cast<u64>(k) * cellLength;
      // Recorded before the range tests: when the scan stops at endTick, this tick belongs to no
      // stored cell, and the closing step after the loop then changes nothing.
      lastLooked = t;
      seenCell = true;
      if (t < startTick) continue;
      if (t >= endTick) {
        ended = true;
        break;
      }
      bool start = false;
      bool release = false;
      u32 sum = 0;
      u32 active = 0;
      // A slot outside the map holds no notes.
      const _tDistribute128* kinds = info.trkInfo[ch].distribute.getSlot(b, k);
      for (int note = 0; kinds != nullptr && note < midi::kNoteCount; ++note) {
        const u8 kind = kinds->kind[static_cast<size_t>(note)];
        if (!kindActive(kind)) continue;
        sum += static_cast<u32>(note);
        ++active;
        start |= kindStarts(kind);
        release |= kindReleases(kind);
      }
      _tMeloNoteInfo cell;
      cell.isNoteOn = start ? 1 : 0;
      cell.barNo = static_cast<u32>(b);
      cell.rhythmNo = static_cast<u32>(k);
      if (start) {
        // The average covers held notes as well as new ones: a held 48 under a starting 60 gives
        // 108 / 2 = 54.
        cell.noteAve = active == 0 ? 0 : static_cast<u8>(sum / active);
        // Direction compares with the average of the previous start inside the range. previousAve
        // begins at 0, so the first start reads as up unless its average is 0.
        cell.direction = cell.noteAve > previousAve   ? kDirUp
                         : cell.noteAve < previousAve ? kDirDown
                                                      : kDirSame;
        previousAve = cell.noteAve;
        cell.intervalFromOn = static_cast<s64>(t - lastStart);
        cell.intervalFromOff = static_cast<s64>(t - lastRelease);
        cell.tick = t;
      } else {
        cell.tick = lastStart;
      }
      // The release is noted after intervalFromOff is taken, so that interval reaches back to an
      // earlier release, while releaseTick already includes this cell's own.
      if (release) lastRelease = t;
      cell.releaseTick = lastRelease;
      if (start) lastStart = t;
      out.push_back(cell);
    }
  }
  // A section running to the end of the distribution closes its last start.
  if (seenCell) {
    for (auto it = out.rbegin(); it != out.rend(); ++it) {
      if (it->tick != lastLooked) continue;
      it->intervalFromOn = static_cast<s64>(lastLooked - lastStart);
      it->intervalFromOff = static_cast<s64>(lastLooked - lastRelease);
      it->noteAve = 0;
      it->direction = kDirOff;
      break;
    }
  }
  return kOk;
}

// Produces one entry fewer than it reads, since the last cell serves just as the look-ahead for
// its predecessor. Fewer than two cells give an empty list.
void partAssigner::tidyMelodyInfo(const CInfoSmf&, u8, const std::vector<_tMeloNoteInfo>& in,
                                  std::vector<_tMelodyInfo>& out) const {
  out.clear();
  if (in.size() < 2) return;
  bool firstStartSeen = false;
  for (size_t i = 0; i + 1 < in.size(); ++i) {
    const _tMeloNoteInfo& cell = in[i];
    _tMelodyInfo m;
    m.isNoteOn = cell.isNoteOn;
    m.tick = cell.tick;
    m.barNo = cell.barNo;
    m.rhythmNo = cell.rhythmNo;
    m.noteAve = cell.noteAve;
    m.direction = cell.direction;
    m.nextIntervalFromOn = in[i + 1].intervalFromOn;
    if (cell.isNoteOn != 0) {
      // A note lasts until the first later release or the next start, whichever cell comes first.
      // A start at 480 released at 720 gets length 240; if a new start comes at 600 with no
      // release before it, the length is 120. A release in the start's own cell is not later than
      // the start and is passed over.
      for (size_t j = i + 1; j < in.size(); ++j) {
        if (in[j].releaseTick > cell.tick) {
          m.length = in[j].releaseTick - cell.tick;
          break;
        }
        if (in[j].tick > cell.tick) {
          m.length = in[j].tick - cell.tick;
          break;
        }
      }
    }
    const bool first = cell.isNoteOn != 0 && !firstStartSeen;
    firstStartSeen |= first;
    m.meloStart = first ? 1 : 0;
    m.notDivide = first ? 0 : 1;
    out.push_back(m);
  }
}

void partAssigner::evaAllianceEachMelodyArea(const CInfoSmf& info,
                                             const std::vector<_tMelodyInfo>* lists,
                                             std::vector<_tMelodyAlncInSec>& out) const {
  const u8 melody = firstMelodyTrack(info);
  if (melody == kMelodyChannelNone || lists == nullptr) return;
  // The melody is measured against itself too: it sets the top of the scale.
  for (int t = 0; t < info.getTrkSize() && t < midi::kChannelCount; ++t) {
    out.push_back({static_cast<u8>(t), evaAllianceMelodyArea(lists[melody], lists[t], 0), 0.0});
  }
}

// Returns the share of compared cells in which both voices have the same movement class: 6 matches
// in 8 cells give 0.75. A channel compared with itself gives 1.0 once it has a limit, because both
// trackers then step alike.
double partAssigner::evaAllianceMelodyArea(const std::vector<_tMelodyInfo>& melody,
                                           const std::vector<_tMelodyInfo>& channel, u8) const {
  u64 limit = 0;
  for (size_t i = channel.size(); i-- > 1;) {
    if (channel[i].isNoteOn != 0) {
      limit = channel[i].tick + channel[i].length;
      break;
    }
  }
  if (limit == 0) return 0.0;
  MoveTracker melodyMove;
  MoveTracker channelMove;
  bool started = false;
  u64 matches = 0;
  u64 compared = 0;
  for (size_t i = 0; i < channel.size() && channel[i].tick < limit; ++i) {
    started |= channel[i].isNoteOn != 0;
    // Cells before the channel's first start are skipped for both trackers, so a late entry is not
    // penalised and earlier melody starts leave no trace in melodyMove.
    if (!started) continue;
    const u8 c = channelMove.classOf(channel[i]);
    const u8 m = i < melody.size() ? melodyMove.classOf(melody[i]) : kDirOff;
    matches += (m == c) ? 1 : 0;
    ++compared;
  }
  return matches > 0 ? static_cast<double>(matches) / static_cast<double>(compared) : 0.0;
}

// Scores each sounding channel by its distance from the mean in standard deviations. Alliances
// 1.0, 0.4, 0.4 and 0 give mean 0.6 over three channels, deviation about 0.283, and scores of
// about 1.41, -0.71 and -0.71; the fourth is left out.
void partAssigner::calcAllianceDeviation(std::vector<_tMelodyAlncInSec>& alliances) const {
  double sum = 0.0;
  int count = 0;
  for (const _tMelodyAlncInSec& a : alliances) {
    if (a.alliance > 0.0) {
      sum += a.alliance;
      ++count;
    }
  }
  const double mean = count == 0 ? 0.0 : sum / count;
  double squares = 0.0;
  for (const _tMelodyAlncInSec& a : alliances) {
    if (a.alliance > 0.0) squares += (mean - a.alliance) * (mean - a.alliance);
  }
  const double deviation = count == 0 ? 0.0 : std::sqrt(squares / count);
  // Silent channels keep score 0, so they are always cleared.
  for (_tMelodyAlncInSec& a : alliances) {
    if (a.alliance <= 0.0) continue;
    // Equal alliances have no spread, so the division is avoided and they score 0, which holds
    // nobody back.
    a.score = deviation != 0.0 ? (a.alliance - mean) / deviation : 0.0;
  }
}
