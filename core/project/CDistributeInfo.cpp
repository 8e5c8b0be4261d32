/*
 * Keeps a sparse map of what each note does in each slot of each bar. The list marked is sorted by
 * bar and slot, and a slot absent from it reads as kDistNone; slotCounts says separately how many
 * slots a bar has. Recording turns note events into cell kinds, and the duration pass then fills
 * in held notes, so it has to follow the last event: a held cell refuses a new strike. Queries and
 * the XML writer read the result. Each marked slot carries noteOns, which must follow every change
 * of a kind because the bar counts add it up.
 */
#include "core/project/CDistributeInfo.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <string>
#include <utility>

#include "core/model/XmlFormatter.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/midiBytes.h"
#include "core/model/nameTables.h"
#include "core/model/polyTracker.h"
#include "core/model/readBudget.h"
#include "core/project/XmlNodes.h"
#include "core/project/internal/XmlLineWriter.h"
#include "core/project/internal/decimalText.h"
#include "core/project/tMasterInfo.h"

namespace {

// The groups of eight notes that hold the notes of the duration pass.
constexpr int kGroupSize = _tDistribute128::kGroupSize;
// Rounded up, so that a last group lying only partly within the duration notes is still visited;
// the loops stop at kDurationNoteCount inside it.
constexpr int kDurationGroupCount =
    (CDistributeInfo::kDurationNoteCount + kGroupSize - 1) / kGroupSize;
// One bit per group of the duration pass. Masking busyGroups() with it leaves out the groups of
// higher notes.
constexpr u16 kDurationGroups = (1u << kDurationGroupCount) - 1;

// New kind after a note-on / note-off, by old kind 0-9; 0xFF marks a refused event.
constexpr u8 kRefused = 0xFF;
// The position in the table is the old kind's number, so reordering the kinds breaks both tables.
// A free cell goes to kDistOnOnly when struck, to kDistOnOff when released and to kDistOn_On when
// struck again. Further releases and strikes alternate between kDistOn_Off and kDistOn_On, so the
// number of repeats is lost.
constexpr std::array<u8, 10> kAfterNoteOn = {kDistOnOnly, kRefused,   kDistOn_On, kRefused,
                                             kDistOn_On,  kDistOffOn, kRefused,   kRefused,
                                             kDistOff_On, kRefused};
// A release in a slot where the note was not struck gives kDistOffOnly, and a held cell may be
// released the same way. A second release without a strike between is refused.
constexpr std::array<u8, 10> kAfterNoteOff = {kDistOffOnly, kDistOnOff,  kRefused,     kDistOn_Off,
                                              kRefused,     kRefused,    kDistOff_Off, kDistOff_Off,
                                              kRefused,     kDistOffOnly};

// Unlike isBarNoteOnKind, this accepts kDistOff_Off, so isNoteOnInDistribute can be true for a
// slot that adds nothing to the bar counts.
bool isNoteOnKind(u8 kind) {
  return kind == kDistOnOnly || kind == kDistOnOff || kind == kDistOn_On || kind == kDistOn_Off ||
         kind == kDistOffOn || kind == kDistOff_On || kind == kDistOff_Off;
}

// The bar-level note-on test and count leave out kDistOff_Off: kinds 1-4, 6
// and 7. Written without branches, as the bar counts run it over every cell.
bool isBarNoteOnKind(u8 kind) {
  // One comparison tests both ends of the range: kind 0 less 1 wraps to 255 in a byte and falls
  // outside. The single & evaluates both sides and so needs no jump.
  return (static_cast<u8>(kind - kDistOnOnly) <= kDistOff_On - kDistOnOnly) &
         (kind != kDistOffOnly);
}

void addNoteToCount(tCountNote& count, u8 note) {
  // Each word takes 32 notes: note 60 sets bit 28 of word 1.
  count.NoteNo[note / 32] |= u64{1} << (note % 32);
}

// floor((a + b) / 2) without the sum overflowing.
u64 midpoint(u64 a, u64 b) {
  // Bits common to both count in full and differing bits count half: 6 and 3 give 2 + 2 = 4.
  return (a & b) + ((a ^ b) >> 1);
}

// The order of marked, in the form lower_bound needs to search for a (bar, slot) place. It must
// agree with inOrder, which compares two slots for the merge.
bool slotBefore(const CDistributeInfo::MarkedSlot& slot, std::pair<size_t, size_t> place) {
  return slot.bar != place.first ? slot.bar < place.first : slot.slot < place.second;
}

bool inOrder(const CDistributeInfo::MarkedSlot& a, const CDistributeInfo::MarkedSlot& b) {
  return a.bar != b.bar ? a.bar < b.bar : a.slot < b.slot;
}

}  // namespace

void CDistributeInfo::init() {
  barCount = 0;
  firstCountedBar = 0;
  slotCounts.clear();
  marked.clear();
}

size_t CDistributeInfo::slotCountOf(size_t bar) const {
  // The lower bound is tested first, since the unsigned subtraction would wrap for an earlier bar.
  // Bars on either side of the counted stretch have no slots.
  if (bar < firstCountedBar || bar - firstCountedBar >= slotCounts.size()) return 0;
  return slotCounts[bar - firstCountedBar];
}

void CDistributeInfo::growBars(size_t count) {
  // Leaves slotCounts alone, so a bar can be part of the map and still have no slots.
  barCount = std::max(barCount, count);
}

void CDistributeInfo::growSlots(size_t bar, size_t count) {
  // Counts only rise: a bar of 16 slots asked for 8 keeps its 16.
  if (count == 0 || slotCountOf(bar) >= count) return;
  growBars(bar + 1);
  if (slotCounts.empty()) {
    // Starting at the first counted bar stores nothing for the bars before it. If that is bar 100,
    // a later call for bar 40 puts 100 zeros in front, and the list then runs from bar 0.
    firstCountedBar = bar;
  } else if (bar < firstCountedBar) {
    // Down to bar 0 at once: a map filled from its end moves its counts only once.
    slotCounts.insert(slotCounts.begin(), firstCountedBar, 0);
    firstCountedBar = 0;
  }
  const size_t index = bar - firstCountedBar;
  if (index >= slotCounts.size()) slotCounts.resize(index + 1, 0);
  slotCounts[index] = static_cast<u16>(count);
}

const CDistributeInfo::MarkedSlot* CDistributeInfo::findSlot(size_t bar, size_t slot) const {
  const auto at = std::lower_bound(marked.begin(), marked.end(), std::pair{bar, slot}, slotBefore);
  // lower_bound gives the first slot not before the place, which may be a later one, so bar and
  // slot are both checked. The pointer returned holds only until marked changes.
  if (at == marked.end() || at->bar != bar || at->slot != slot) return nullptr;
  return &*at;
}

std::span<const CDistributeInfo::MarkedSlot> CDistributeInfo::getMarkedSlots(int bar) const {
  if (bar < 0) return {};
  const size_t b = static_cast<size_t>(bar);
  const auto first =
      std::lower_bound(marked.begin(), marked.end(), std::pair{b, size_t{0}}, slotBefore);
  auto last = first;
  while (last != marked.end() && last->bar == b) ++last;
  // The slots of a bar lie side by side because marked is sorted. The span is a view into marked
  // and must not be used after a write to the map.
  return {first, last};
}

void CDistributeInfo::writeKind(size_t bar, size_t slot, u8 note, u8 kind) {
  // Events arrive in time order: the slot is nearly always the last one or a new last.
  auto at = marked.end();
  // The search is needed only when the last marked slot is at or after the place; otherwise the
  // place belongs at the end.
  if (!marked.empty() && !slotBefore(marked.back(), {bar, slot})) {
    at = std::lower_bound(marked.begin(), marked.end(), std::pair{bar, slot}, slotBefore);
  }
  if (at == marked.end() || at->bar != bar || at->slot != slot) {
    // Clearing a cell of an unmarked slot changes nothing, so no slot is made for it.
    if (kind == kDistNone) return;
    MarkedSlot fresh;
    fresh.bar = static_cast<u32>(bar);
    fresh.slot = static_cast<u16>(slot);
    // Inserting at the place found keeps the sort order that every search relies on. It can move
    // other slots, which ends the use of pointers and spans taken earlier.
    at = marked.insert(at, fresh);
  }
  u8& cell = at->cells.kind[note];
  // The old kind's share is taken off and the new one's added, so going from kDistOnOnly to
  // kDistOnOff leaves the count as it was, while a first strike adds one.
  at->noteOns = static_cast<u8>(at->noteOns - isBarNoteOnKind(cell) + isBarNoteOnKind(kind));
  cell = kind;
}

// --- Recording ---

Result CDistributeInfo::researchNoteDistribute(u64 /*unused*/, u64 tick, const tMasterInfo& master,
                                               bool noteOn, u8 note, const polyTracker& tracker,
                                               u64 slotLength, std::vector<tCountNote>& countNote) {
  const std::vector<u64>& barLine = master.barLine;
  // Fewer than two lines enclose no bar, so the event is dropped without an error.
  if (barLine.size() < 2) return kOk;
  // The first bar line after the tick; a note-off on a bar line belongs to the bar that
  // ends there. A binary search, run for every note: the lines are taken to be in order.
  const auto bar = noteOn ? std::upper_bound(barLine.begin() + 1, barLine.end(), tick)
                          : std::lower_bound(barLine.begin() + 1, barLine.end(), tick);
  // An event past the last bar line is dropped too. With lines at 0, 1920 and 3840, a note-on at
  // 1920 finds index 2 and goes to bar 2, while a note-off at 1920 finds index 1 and goes to bar
  // 1. Bars are numbered from 1 here.
  if (bar == barLine.end()) return kOk;
  // Bars past what the map can address fail in the steps below.
  const auto barNumber = std::min<std::ptrdiff_t>(bar - barLine.begin(), kMaxBars + 1);
  const Result r = updateNoteDistributeForBar(static_cast<int>(barNumber), tick, master, noteOn,
                                              note, tracker, slotLength, countNote);
  return r ? failStep(DistributeStep::kBar, r) : kOk;
}

Result CDistributeInfo::updateNoteDistributeForBar(int bar, u64 tick, const tMasterInfo& master,
                                                   bool noteOn, u8 note, const polyTracker& tracker,
                                                   u64 slotLength,
                                                   std::vector<tCountNote>& countNote) {
  const std::vector<u64>& barLine = master.barLine;
  // Bar 1 lies between barLine[0] and barLine[1], so a bar needs a line on each side.
  if (bar < 1 || static_cast<size_t>(bar) >= barLine.size()) return failStep(BarStep::kBadBar);
  const u64 start = barLine[bar - 1];
  // A zero slot length or a bar without length has no slots to record into.
  if (slotLength == 0 || barLine[bar] <= start) return failStep(BarStep::kBadBar);
  const double length = static_cast<double>(barLine[bar] - start);
  const double slotTicks = static_cast<double>(slotLength);
  // Rounded up, so a remainder gets a slot of its own: 1000 ticks in slots of 480 make 3.
  const double slotCount = std::ceil(length / slotTicks);
  // Tested before the conversion to int, which is undefined for a double out of its range.
  if (slotCount > kMaxSlotsPerBar) return failStep(BarStep::kBadBar);
  const int n = static_cast<int>(slotCount);
  // The ticks are unsigned, so the smaller is taken from the larger and the sign is put on
  // afterwards.
  const double offset =
      tick >= start ? static_cast<double>(tick - start) : -static_cast<double>(start - tick);
  double s = std::trunc(offset / slotTicks);
  // A note-off on a slot boundary belongs to the slot that it ends.
  if (!noteOn && slotTicks * s == offset) s -= 1;
  // A slot number outside the bar is brought back into it: with 16 slots, -1 becomes 15 and 17
  // becomes 1. The -1 arises for a note-off exactly on the bar's start.
  if (s < 0) {
    s = n - 1;
  } else if (s >= n) {
    s = std::fmod(s, n);
  }
  const int slot = static_cast<int>(s);

  // The cell goes first because it can refuse the event; a refused event returns before it reaches
  // the counts.
  Result r = updateNoteDistributeForRhythm(bar, slot, noteOn, note, n);
  if (r) return failStep(BarStep::kDistribute, r);
  r = updateNoteCountForRhythm(bar, slot, tick, master, noteOn, note, tracker, n, countNote);
  if (r) return failStep(BarStep::kCount, r);
  return kOk;
}

Result CDistributeInfo::updateNoteDistributeForRhythm(int bar, int slot, bool noteOn, u8 note,
                                                      int slotCount) {
  if (bar < 1 || bar > kMaxBars || slot < 0 || slot >= slotCount || slotCount > kMaxSlotsPerBar) {
    return failStep(RhythmStep::kOutsideMap);
  }
  // Both growths must come before updateDistributeInfo, which refuses places outside the map and
  // does not extend it. The bar gets its full slot count at once, not just the slots up to this
  // one.
  growBars(static_cast<size_t>(bar));
  if (static_cast<size_t>(slot) >= slotCountOf(bar - 1)) growSlots(bar - 1, slotCount);
  const Result r = updateDistributeInfo(bar - 1, slot, noteOn, note);
  return r ? failStep(RhythmStep::kCell, r) : kOk;
}

Result CDistributeInfo::updateDistributeInfo(int bar, int slot, bool noteOn, u8 note) {
  // From here down bars are numbered from 0, one less than in the callers above.
  if (bar < 0 || static_cast<size_t>(bar) >= barCount) return failStep(CellStep::kBarOutsideMap);
  if (slot < 0 || static_cast<size_t>(slot) >= slotCountOf(static_cast<size_t>(bar))) {
    return failStep(CellStep::kSlotOutsideBar);
  }
  if (note >= midi::kNoteCount) return failStep(CellStep::kNoteOutOfRange);
  const u8 kind = getDistKind(bar, slot, note);
  // Guards the table lookup below, which would otherwise read past its ten entries.
  if (kind >= kAfterNoteOn.size()) {
    return failStep(noteOn ? CellStep::kUnknownKindOnNoteOn : CellStep::kUnknownKindOnNoteOff);
  }
  const u8 next = noteOn ? kAfterNoteOn[kind] : kAfterNoteOff[kind];
  // A refused event returns before writeKind, so the cell keeps its kind and the code tells which
  // rule it broke.
  if (next == kRefused)
    return failStep(noteOn ? CellStep::kSecondNoteOn : CellStep::kNoteOffWithoutNote);
  writeKind(static_cast<size_t>(bar), static_cast<size_t>(slot), note, next);
  return kOk;
}

Result CDistributeInfo::updateNoteCountForRhythm(int bar, int slot, u64 tick,
                                                 const tMasterInfo& master, bool noteOn, u8 note,
                                                 const polyTracker& tracker, int slotCount,
                                                 std::vector<tCountNote>& countNote) const {
  const std::vector<u64>& barLine = master.barLine;
  if (bar < 1 || slot < 0 || static_cast<size_t>(bar) >= barLine.size() || bar > kMaxBars ||
      slot >= slotCount || slotCount > kMaxSlotsPerBar || note >= midi::kNoteCount) {
    return failStep(CountStep::kOutsideMap);
  }
  const size_t old = countNote.size();
  // The lambda does any resizing before the reference is bound, since a resize may move the
  // records. Nothing below resizes countNote again.
  tCountNote& count = [&]() -> tCountNote& {
    if (old < static_cast<size_t>(bar)) {
      countNote.resize(bar);
      tCountNote& fresh = countNote[bar - 1];
      if (noteOn) {
        // The tracker is taken not to hold this note yet, hence the 1: two notes sounding and a
        // new one give 3.
        fresh.numNote = tracker.num() + 1;
        addNoteToCount(fresh, note);
      } else if (tick > barLine[bar - 1]) {
        // When the bar's first event is a release after its start, the notes the tracker holds are
        // counted. A release on the start tick itself leaves the fresh count alone.
        fresh.numNote = tracker.num();
      }
      return fresh;
    }
    tCountNote& existing = countNote[bar - 1];
    // Once the record exists, only strikes change the note count; a release adds just its half of
    // the bar below.
    if (noteOn) {
      ++existing.numNote;
      addNoteToCount(existing, note);
    }
    return existing;
  }();

  // Bit 0 stands for an event in the first half of the bar and bit 1 for one in the second. The
  // midpoint belongs to the second: in a bar from 0 to 1920, tick 959 sets bit 0 and tick 960 sets
  // bit 1.
  count.area |= tick < midpoint(barLine[bar - 1], barLine[bar]) ? 0x01 : 0x02;
  if (noteOn) {
    if (static_cast<size_t>(slot) >= count.rhythm.size()) count.rhythm.resize(slotCount);
    // Octaves fold together: notes 48 and 60 both set bit 0 of the slot, note 61 sets bit 1.
    count.rhythm[slot] |= static_cast<u16>(1u << (note % 12));
  }

  // Bars passed over since the last event hold what was sounding through them.
  for (size_t i = old; i + 2 <= static_cast<size_t>(bar); ++i) {
    // With two records present and an event in bar 5, indexes 2 and 3 are filled here; index 4 is
    // the event's own record, handled above.
    tCountNote& skipped = countNote[i];
    skipped.numNote = tracker.num();
    for (int j = 0; j < midi::kNoteCount; ++j) {
      if (!tracker.isOn(static_cast<u8>(j))) continue;
      addNoteToCount(skipped, static_cast<u8>(j));
      // Both halves are marked, but only if something sounds; a silent bar keeps its area.
      skipped.area |= 0x03;
    }
  }
  return kOk;
}

Result CDistributeInfo::updateDurationInfoOnDistribute(u64 slotLength,
                                                       const std::vector<u64>& barLine,
                                                       s64& count) {
  count = 0;
  if (slotLength == 0) return failStep(DurationStep::kNoSlotLength);
  // Sounding flags, a byte for each group of eight notes; soundingGroups marks the groups
  // with a flag set. A group silent in a slot is visited only while one of its notes sounds.
  std::array<u8, kDurationGroupCount> soundingNotes{};
  // These outlive the bar loop, so a note held over a bar line goes on in the next bar until its
  // release.
  u16 soundingGroups = 0;
  // The slots are rebuilt in order: held notes add slots between the marked ones.
  std::vector<MarkedSlot> rebuilt;
  rebuilt.reserve(marked.size());
  size_t next = 0;
  // Copies marked slots the scan does not visit: those of skipped bars and those at or past the
  // scanned slot count of a bar. Without it they would be lost when rebuilt replaces marked.
  const auto keepUntil = [&](size_t bar, size_t slot) {
    while (next < marked.size() && slotBefore(marked[next], {bar, slot})) {
      rebuilt.push_back(marked[next++]);
    }
  };
  Result result = kOk;
  for (size_t i = 0; i + 1 < barLine.size() && i < barCount; ++i) {
    if (barLine[i + 1] <= barLine[i]) continue;
    // Rounded down: 1000 ticks in slots of 480 give 2 scanned slots. A higher count from recording
    // stays, since growSlots does not shrink it.
    const u64 n = (barLine[i + 1] - barLine[i]) / slotLength;
    if (n == 0) continue;
    if (n > static_cast<u64>(kMaxSlotsPerBar)) {
      result = failStep(DurationStep::kTooManySlots);
      // Leaves the loop instead of returning, so that the remaining marked slots are still copied
      // below and the map stays whole.
      break;
    }
    // Bars without events get their slot count here, so held notes have slots to fill.
    growSlots(i, n);
    keepUntil(i, 0);
    for (size_t s = 0; s < n; ++s) {
      const bool isMarked = next < marked.size() && marked[next].bar == i && marked[next].slot == s;
      if (!isMarked) {
        if ((soundingGroups & kDurationGroups) == 0) {
          // Nothing sounds: go straight to the bar's next marked slot.
          if (next < marked.size() && marked[next].bar == i && marked[next].slot < n) {
            // The loop's increment then lands on the marked slot. That slot lies after s, so it is
            // at least 1 and the subtraction cannot wrap.
            s = marked[next].slot - 1;
          } else {
            // No marked slot remains in this scan, so the increment ends it.
            s = n - 1;
          }
          continue;
        }
        // Something sounds through an unmarked slot, so an empty one is made for the loop below to
        // fill with kDistDur.
        MarkedSlot held;
        held.bar = static_cast<u32>(i);
        held.slot = static_cast<u16>(s);
        rebuilt.push_back(held);
      } else {
        rebuilt.push_back(marked[next++]);
      }
      _tDistribute128& cells = rebuilt.back().cells;
      // Groups with a kind can change the sounding flags and groups with a flag may need held
      // cells; all others can be left out.
      u16 visit = (cells.busyGroups() | soundingGroups) & kDurationGroups;
      for (; visit != 0; visit &= visit - 1) {
        const int group = std::countr_zero(visit);
        const int first = group * kGroupSize;
        const int end = std::min(first + kGroupSize, kDurationNoteCount);
        u8& flags = soundingNotes[group];
        for (int note = first; note < end; ++note) {
          const u8 bit = static_cast<u8>(1u << (note - first));
          u8& kind = cells.kind[note];
          // A note with kDistOnOnly in slot 3 and kDistOffOnly in slot 7 sets its flag at 3, turns
          // the empty cells of slots 4 to 6 into kDistDur and drops the flag at 7. It adds 1 to
          // count.
          switch (kind) {
            case kDistNone:
              // Written in place: neither kind counts as a note-on of the bar.
              if (flags & bit) kind = kDistDur;
              break;
            // These four kinds leave the note sounding at the end of the slot. A slot counts once,
            // however often the note was struck in it.
            case kDistOnOnly:
            case kDistOn_On:
            case kDistOffOn:
            case kDistOff_On:
              flags |= bit;
              ++count;
              break;
            // Struck but silent again by the slot's end: it counts as a note-on and nothing is
            // carried into the next slot.
            case kDistOnOff:
            case kDistOn_Off:
              flags &= static_cast<u8>(~bit);
              ++count;
              break;
            // The note ends without being counted; kDistOff_Off is left out here as it is in
            // isBarNoteOnKind.
            case kDistOffOnly:
            case kDistOff_Off:
              flags &= static_cast<u8>(~bit);
              break;
            default:
              break;
          }
        }
        const u16 groupBit = static_cast<u16>(1u << group);
        // The group's bit must match its flags, as it decides whether the group is visited in
        // slots where it has no kinds.
        soundingGroups = flags != 0 ? soundingGroups | groupBit : soundingGroups & ~groupBit;
      }
    }
  }
  // Takes over what follows the last scanned slot, including the bars that barLine does not reach.
  keepUntil(barCount, 0);
  marked = std::move(rebuilt);
  return result;
}

Result CDistributeInfo::replaceDbcDistribute(const u8* notes, int noteCount,
                                             const std::vector<std::pair<u8, int>>& /*unused*/) {
  if (barCount < 2 || noteCount <= 0 || notes == nullptr) return kOk;
  // Slots this pass marks, in bar order; merged in at the end so that no write moves
  // the slots the pass still reads.
  std::vector<MarkedSlot> added;
  for (size_t i = 1; i < barCount; ++i) {
    const size_t previousSlots = slotCountOf(i - 1);
    // The strike moves from slot 0 of this bar to the last slot of the one before, so both bars
    // need slots.
    if (previousSlots == 0 || slotCountOf(i) == 0) continue;
    const MarkedSlot* firstSlot = findSlot(i, 0);
    if (firstSlot == nullptr) continue;
    MarkedSlot& downbeat = marked[static_cast<size_t>(firstSlot - marked.data())];
    for (int k = 0; k < noteCount; ++k) {
      const u8 note = notes[k];
      if (note >= midi::kNoteCount) continue;
      // Only a note struck and released within the downbeat slot is moved; one that sounds on
      // would leave its held cells and its release behind.
      if (downbeat.cells.kind[note] != kDistOnOff) continue;
      const MarkedSlot* lastSlot = findSlot(i - 1, previousSlots - 1);
      MarkedSlot* before = nullptr;
      if (lastSlot != nullptr) {
        before = &marked[static_cast<size_t>(lastSlot - marked.data())];
      } else if (!added.empty() && added.back().bar == i - 1) {
        // An earlier note of the same downbeat may have made the slot already. It is still in
        // added, where findSlot does not look.
        before = &added.back();
      }
      // An occupied target cell keeps its kind and the downbeat note stays where it is.
      if (before != nullptr && before->cells.kind[note] != kDistNone) continue;
      if (before == nullptr) {
        MarkedSlot fresh;
        fresh.bar = static_cast<u32>(i - 1);
        fresh.slot = static_cast<u16>(previousSlots - 1);
        before = &added.emplace_back(fresh);
      }
      downbeat.cells.kind[note] = kDistNone;
      // The kinds are set without writeKind, so both note-on counts are adjusted by hand: one
      // note-on leaves this slot and one enters the other.
      --downbeat.noteOns;
      before->cells.kind[note] = kDistOnOff;
      ++before->noteOns;
    }
  }
  // The merge needs to know where the old slots end. Both parts are sorted, as bars are visited in
  // rising order and each adds at most one slot.
  const size_t kept = marked.size();
  marked.insert(marked.end(), added.begin(), added.end());
  std::inplace_merge(marked.begin(), marked.begin() + static_cast<std::ptrdiff_t>(kept),
                     marked.end(), inOrder);
  return kOk;
}

void CDistributeInfo::setDistKind(int bar, int slot, int note, u8 kind) {
  // The checks alternate with the growth: a valid bar is added even if the slot is bad, and a
  // valid slot is counted even if the note is bad. The kind is stored as given, without the
  // transition tables.
  if (bar < 0 || bar >= kMaxBars) return;
  growBars(static_cast<size_t>(bar) + 1);
  if (slot < 0 || slot >= kMaxSlotsPerBar) return;
  growSlots(static_cast<size_t>(bar), static_cast<size_t>(slot) + 1);
  if (note < 0 || note >= midi::kNoteCount) return;
  writeKind(static_cast<size_t>(bar), static_cast<size_t>(slot), static_cast<u8>(note), kind);
}

Result CDistributeInfo::copyDistribute(u64 firstBar, u64 lastBar,
                                       CDistributeInfo& destination) const {
  // Built aside first: the destination may be this map itself.
  CDistributeInfo copied;
  // lastBar is included and is cut to the last bar of the map. An empty range or one beyond the
  // map leaves the destination empty.
  if (firstBar <= lastBar && firstBar < barCount) {
    const size_t end = static_cast<size_t>(std::min<u64>(lastBar, barCount - 1)) + 1;
    const size_t first = static_cast<size_t>(firstBar);
    // Bars keep their numbers: copying bars 4 to 7 gives a map of 8 bars whose first four are
    // empty.
    copied.barCount = end;
    // Slot counts exist only for one stretch of bars, so the part it shares with the copied range
    // is worked out before indexing.
    const size_t countedFrom = std::max(first, firstCountedBar);
    const size_t countedEnd = std::min(end, firstCountedBar + slotCounts.size());
    if (countedFrom < countedEnd) {
      copied.firstCountedBar = countedFrom;
      copied.slotCounts.assign(
          slotCounts.begin() + static_cast<std::ptrdiff_t>(countedFrom - firstCountedBar),
          slotCounts.begin() + static_cast<std::ptrdiff_t>(countedEnd - firstCountedBar));
    }
    const auto from =
        std::lower_bound(marked.begin(), marked.end(), std::pair{first, size_t{0}}, slotBefore);
    const auto to = std::lower_bound(from, marked.end(), std::pair{end, size_t{0}}, slotBefore);
    copied.marked.assign(from, to);
  }
  destination = std::move(copied);
  return kOk;
}

// --- Queries ---

int CDistributeInfo::getRhythmSize(int bar) const {
  if (bar < 0) return 0;
  // The answer is held at 32 even where the bar has more slots.
  return static_cast<int>(std::min<size_t>(slotCountOf(static_cast<size_t>(bar)), 32));
}

int CDistributeInfo::getRhythmSizeAll() const {
  u64 slots = 0;
  for (const u16 count : slotCounts) slots += count;
  // Counts cells, unmarked slots included: one bar of 16 slots gives 2048.
  return static_cast<int>(slots * midi::kNoteCount);
}

u8 CDistributeInfo::getDistKind(int bar, int slot, int note) const {
  if (note < 0 || note >= midi::kNoteCount) return kDistNone;
  const _tDistribute128* cells = getSlot(bar, slot);
  // An unmarked slot reads as kDistNone, which is how updateDistributeInfo finds the starting kind
  // for the first event of a cell.
  return cells != nullptr ? cells->kind[note] : u8{kDistNone};
}

const _tDistribute128* CDistributeInfo::getSlot(int bar, int slot) const {
  if (bar < 0 || slot < 0) return nullptr;
  const MarkedSlot* found = findSlot(static_cast<size_t>(bar), static_cast<size_t>(slot));
  // Null stands both for a place outside the map and for a slot without marks. The pointer is good
  // until the map changes.
  return found != nullptr ? &found->cells : nullptr;
}

bool CDistributeInfo::isNoteOnInDistribute(int bar, int slot, int note) const {
  return isNoteOnKind(getDistKind(bar, slot, note));
}

bool CDistributeInfo::isInDuraionInDistribute(int bar, int slot, int note) const {
  const u8 kind = getDistKind(bar, slot, note);
  // Relies on the kinds' numbering, with kDistOnOnly lowest and kDistDur highest of the kinds that
  // are not kDistNone.
  return kind >= kDistOnOnly && kind <= kDistDur;
}

bool CDistributeInfo::isInDuraionNoOnInDistribute(int bar, int slot, int note) const {
  return getDistKind(bar, slot, note) == kDistDur;
}

int CDistributeInfo::countNoteOns(int bar, int firstSlot, int endSlot) const {
  int count = 0;
  for (const MarkedSlot& slot : getMarkedSlots(bar)) {
    // Adds the stored totals, so no cell is read; endSlot itself is not included.
    if (slot.slot >= firstSlot && slot.slot < endSlot) count += slot.noteOns;
  }
  return count;
}

bool CDistributeInfo::isNoteOnInBar(int bar) const {
  const std::span<const MarkedSlot> slots = getMarkedSlots(bar);
  return std::any_of(slots.begin(), slots.end(),
                     [](const MarkedSlot& slot) { return slot.noteOns > 0; });
}

int CDistributeInfo::getNoteOnCountInBar(int bar) const {
  return countNoteOns(bar, 0, kMaxSlotsPerBar);
}

int CDistributeInfo::getNoteOnCountInBar(int note, int bar) const {
  if (note < 0 || note >= midi::kNoteCount) return 0;
  const std::span<const MarkedSlot> slots = getMarkedSlots(bar);
  // Counts slots, not strikes: a note struck twice within one slot adds 1.
  return static_cast<int>(std::count_if(slots.begin(), slots.end(), [note](const MarkedSlot& slot) {
    return isBarNoteOnKind(slot.cells.kind[note]);
  }));
}

int CDistributeInfo::getNoteOnCountInBar1stHalf(int bar, int slotCount) const {
  if (slotCount <= 0) return 0;
  return countNoteOns(bar, 0, slotCount);
}

int CDistributeInfo::getNoteOnCountInBar2ndHalf(int bar, int firstSlot) const {
  // A negative start answers 0, not the whole bar.
  if (firstSlot < 0) return 0;
  return countNoteOns(bar, firstSlot, kMaxSlotsPerBar);
}

bool CDistributeInfo::researchHalf(int bar, int firstSlot, int endSlot) const {
  for (const MarkedSlot& slot : getMarkedSlots(bar)) {
    if (slot.slot < firstSlot || slot.slot >= endSlot) continue;
    const _tDistribute128& cells = slot.cells;
    for (u16 busy = cells.busyGroups() & kDurationGroups; busy != 0; busy &= busy - 1) {
      const int first = std::countr_zero(busy) * kGroupSize;
      const int end = std::min(first + kGroupSize, kDurationNoteCount);
      for (int note = first; note < end; ++note) {
        const u8 kind = cells.kind[note];
        // A release alone does not count as sound in the range; a strike or a held cell does.
        if (kind != kDistNone && kind != kDistOffOnly) return true;
      }
    }
  }
  return false;
}

bool CDistributeInfo::researchDistributeInFirstHalf(int bar) const {
  if (bar < 0) return false;
  const int n = static_cast<int>(slotCountOf(static_cast<size_t>(bar)));
  // A single slot cannot be halved and is left to the second half. With 3 slots, the first half is
  // slot 0 and the second is slots 1 and 2.
  if (n < 2) return false;
  return researchHalf(bar, 0, n / 2);
}

bool CDistributeInfo::researchDistributeInSecondHalf(int bar) const {
  if (bar < 0) return false;
  const int n = static_cast<int>(slotCountOf(static_cast<size_t>(bar)));
  return researchHalf(bar, n / 2, n);
}

bool CDistributeInfo::scanSingleNote(int bar, SingleNote wanted) const {
  // Note by note, then slot by slot: which of a held note and a struck one comes
  // first decides the answer. Slots without marks hold kind 0 and are passed over.
  const std::span<const MarkedSlot> slots = getMarkedSlots(bar);
  u16 busy = 0;
  // Joins the groups of all slots, so that the note loop also meets a note that appears in just
  // one of them.
  for (const MarkedSlot& slot : slots) busy |= slot.cells.busyGroups();
  // Both flags span the whole bar, not one note, so a second strike fails the scan whichever note
  // it is on.
  bool onSeen = false;
  bool heldSeen = false;
  for (; busy != 0; busy &= busy - 1) {
    const int first = std::countr_zero(busy) * kGroupSize;
    for (int note = first; note < first + kGroupSize; ++note) {
      for (const MarkedSlot& slot : slots) {
        const u8 kind = slot.cells.kind[note];
        // In slot 0, a release followed by a strike counts as a plain strike: the release ends a
        // note from before the bar. In later slots the same kind fails the scan.
        const bool noteOn =
            kind == kDistOnOnly || kind == kDistOnOff || (kind == kDistOffOn && slot.slot == 0);
        if (noteOn) {
          // A strike is accepted only if nothing came before it in note order. Note 50 struck with
          // note 60 held passes, while note 50 held with note 60 struck fails.
          if (onSeen || heldSeen) return false;
          onSeen = true;
        } else if (kind == kDistOffOn || kind == kDistOn_On || kind == kDistOn_Off ||
                   kind == kDistOff_On || kind == kDistOff_Off) {
          return false;
        } else if (kind == kDistOffOnly || kind == kDistDur) {
          // Held cells and plain releases are just noted. The held cells that follow an accepted
          // strike therefore do no harm.
          heldSeen = true;
        }
      }
    }
  }
  return wanted == SingleNote::kOn ? onSeen : heldSeen;
}

bool CDistributeInfo::isOnlyOneNoteOnInBar(int bar) const {
  return scanSingleNote(bar, SingleNote::kOn);
}

bool CDistributeInfo::isOnlyOneDuraionInBar(int bar) const {
  return scanSingleNote(bar, SingleNote::kHeld);
}

Result CDistributeInfo::checkContinuousCymbal(const u8* notes, int noteCount,
                                              const std::vector<int>& divisions,
                                              std::vector<std::pair<u8, int>>& runs) const {
  if (notes == nullptr) return kOk;
  for (int k = 0; k < noteCount; ++k) {
    const u8 note = notes[k];
    int runStart = -1;
    for (size_t bar = 0; bar < barCount; ++bar) {
      const int slotCount = static_cast<int>(slotCountOf(bar));
      int step = 4;
      if (bar < divisions.size() && divisions[bar] >= 1) {
        // Samples one slot per division: 16 slots and 4 divisions give every fourth slot. The
        // floor of 1 keeps the remainder and divisions below from dividing by zero.
        step = std::max(slotCount / divisions[bar], 1);
      }
      if (slotCount == 0) {
        // A bar without slots breaks the run.
        runStart = -1;
        continue;
      }
      // The number of sampled slots, rounded up: 16 slots in steps of 4 give 4. A bar shorter than
      // one step still gives 1.
      const int samples = (std::max(slotCount, step) - 1) / step + 1;
      // Only marked slots can hit; a bar without enough of them cannot qualify.
      int hits = 0;
      for (const MarkedSlot& slot : getMarkedSlots(static_cast<int>(bar))) {
        if (slot.slot % step != 0 || slot.slot / step >= samples) continue;
        const u8 kind = note < midi::kNoteCount ? slot.cells.kind[note] : u8{kDistNone};
        if (kind == kDistOnOnly || kind == kDistOnOff) ++hits;
      }
      // More than half of the samples must be strikes: 4 samples need 3, and a single sample needs
      // 1.
      if (hits <= samples / 2) {
        runStart = -1;
      } else if (runStart < 0) {
        runStart = static_cast<int>(bar);
      } else {
        // The first bar is reported only once the second one qualifies, so a lone bar leaves no
        // entry. A run over bars 3 to 5 appends 3 and 4 at bar 4, then 5 at bar 5.
        if (static_cast<int>(bar) == runStart + 1) runs.emplace_back(note, runStart);
        runs.emplace_back(note, static_cast<int>(bar));
      }
    }
  }
  return kOk;
}

// --- Project XML ---

Result CDistributeInfo::convToXml(std::vector<std::string>& lines, size_t indent) const {
  XmlLineWriter out(lines, indent);
  const size_t open = out.size();
  out.open("distribute");
  // Sorting keeps the slots of a bar together, so each pass takes one unbroken stretch and writes
  // one bar element.
  for (auto from = marked.begin(); from != marked.end();) {
    const auto to = std::find_if(
        from, marked.end(), [bar = from->bar](const MarkedSlot& slot) { return slot.bar != bar; });
    convToXmlBar(static_cast<int>(from->bar), {from, to}, lines, indent + XmlLineWriter::kNesting);
    from = to;
  }
  // Only the opening line was added, so it is taken back: a map without written cells produces no
  // element.
  if (out.size() == open + 1) {
    out.dropFrom(open);
    return kOk;
  }
  out.close("distribute");
  return kOk;
}

Result CDistributeInfo::convToXmlBar(int bar, std::span<const MarkedSlot> slots,
                                     std::vector<std::string>& lines, size_t indent) const {
  XmlLineWriter out(lines, indent);
  const size_t open = out.size();
  out.open("bar", "no", decimalText(bar).view());
  for (const MarkedSlot& slot : slots) {
    convToXmlRhythm(slot.slot, slot.cells, lines, indent + XmlLineWriter::kNesting);
  }
  // A bar whose marked slots hold no written cell disappears in the same way.
  if (out.size() == open + 1) {
    out.dropFrom(open);
    return kOk;
  }
  out.close("bar");
  return kOk;
}

size_t CDistributeInfo::writtenNotes(const _tDistribute128& cells,
                                     std::array<u8, midi::kNoteCount>& notes) {
  size_t written = 0;
  // Most notes of a slot are silent: only the groups with a kind are walked.
  for (unsigned busy = cells.busyGroups(); busy != 0; busy &= busy - 1) {
    const int first = std::countr_zero(busy) * _tDistribute128::kGroupSize;
    for (int note = first; note < first + _tDistribute128::kGroupSize; ++note) {
      const u8 kind = cells.kind[note];
      // Notes are listed in rising order and the number found is returned; entries of the array
      // past it are not set and must not be read.
      if (kind >= kDistOnOnly && kind <= kDistDur) notes[written++] = static_cast<u8>(note);
    }
  }
  return written;
}

Result CDistributeInfo::convToXmlRhythm(int slot, const _tDistribute128& cells,
                                        std::vector<std::string>& lines, size_t indent) const {
  std::array<u8, midi::kNoteCount> notes;
  const size_t written = writtenNotes(cells, notes);
  if (written == 0) return kOk;
  XmlLineWriter out(lines, indent);
  out.open("rhythm", "no", decimalText(slot).view());
  // The notes stand two levels deeper than their rhythm element.
  XmlLineWriter noteLines = out.nested().nested();
  for (size_t i = 0; i < written; ++i) {
    // Written as the kind's name from distKindName, the same table readNotes looks it up in.
    noteLines.leaf("note", "no", decimalText(notes[i]).view(), distKindName[cells.kind[notes[i]]]);
  }
  out.close("rhythm");
  return kOk;
}

tXmlReadCost CDistributeInfo::xmlReadCost() const {
  // As parseXml reads what convToXml writes: bars up to the last one written, each written
  // slot with its cells, and in each bar the slots up to its last written one counted
  // against kMaxSlotsOnRead.
  tXmlReadCost cost;
  u64 slots = 0;
  u64 bars = 0;
  for (auto from = marked.begin(); from != marked.end();) {
    const u32 bar = from->bar;
    u64 slotsOfBar = 0;
    for (; from != marked.end() && from->bar == bar; ++from) {
      std::array<u8, midi::kNoteCount> notes;
      const size_t cells = writtenNotes(from->cells, notes);
      if (cells == 0) continue;
      // Must match what parseXmlBarWithin draws for a slot, or the cost would not agree with the
      // read.
      cost.draws += sizeof(MarkedSlot) + cells * sizeof(ReadCell);
      // Slots come in rising order, so the last one written stands. A bar written only at slot 15
      // counts 16.
      slotsOfBar = u64{from->slot} + 1;
    }
    if (slotsOfBar == 0) continue;
    slots += slotsOfBar;
    bars = u64{bar} + 1;
  }
  // parseXml draws for bars as the count grows; from an empty map, those steps add up to this
  // product.
  cost.draws += bars * sizeof(u16);
  cost.withinBounds = slots <= kMaxSlotsOnRead;
  return cost;
}

Result CDistributeInfo::parseXml(const tXmlElement& element) {
  u64 used = 0;
  for (const u16 count : slotCounts) used += count;
  // Slots already in the map use up part of the limit, so reading into a filled map cannot pass
  // it.
  u64 slotBudget = used < kMaxSlotsOnRead ? kMaxSlotsOnRead - used : 0;
  std::vector<ReadCell> cells;
  Result result = kOk;
  for (const tXmlElement& child : element.children) {
    if (child.name != "bar") continue;
    int number = 0;
    if (!infoCommonDecorator::getNumFromXmlAtri(child.attr, "no", number)) {
      result = failStep(BarXmlStep::kBarNumber);
      break;
    }
    // A negative number or a childless bar is skipped without an error; an unreadable number ends
    // the read.
    if (number < 0 || child.children.empty()) continue;
    // A bar number past what a song can hold comes from a damaged file.
    if (number >= kMaxBars) {
      result = failStep(BarXmlStep::kBarNumber);
      break;
    }
    if (static_cast<size_t>(number) >= barCount) {
      // Only bars beyond the present count are paid for: with 10 bars, bar 19 draws for 10 more.
      if (!ReadBudget::drawItems(number + 1 - barCount, sizeof(u16))) {
        result = failStep(BarXmlStep::kBarNumber);
        break;
      }
      growBars(static_cast<size_t>(number) + 1);
    }
    // The cells are only collected here and enter the map together at the end. Slot counts grow at
    // once, as later elements are measured against them.
    const Result r = parseXmlBarWithin(child, static_cast<u32>(number), slotBudget, cells);
    if (r) {
      result = failStep(BarXmlStep::kBar, r);
      break;
    }
  }
  // Also after a failure: the cells read before it stay in the map.
  storeReadCells(cells);
  return result;
}

Result CDistributeInfo::parseXmlBar(const tXmlElement& element, int bar) {
  if (bar < 0 || bar >= kMaxBars) return failStep(RhythmXmlStep::kRhythmNumber);
  // The bar joins the map even when its element holds no notes.
  growBars(static_cast<size_t>(bar) + 1);
  u64 slotBudget = kMaxSlotsOnRead;
  std::vector<ReadCell> cells;
  const Result r = parseXmlBarWithin(element, static_cast<u32>(bar), slotBudget, cells);
  storeReadCells(cells);
  return r;
}

Result CDistributeInfo::parseXmlBarWithin(const tXmlElement& element, u32 bar, u64& slotBudget,
                                          std::vector<ReadCell>& cells) {
  for (const tXmlElement& child : element.children) {
    if (child.name != "rhythm") continue;
    int number = 0;
    if (!infoCommonDecorator::getNumFromXmlAtri(child.attr, "no", number)) {
      return failStep(RhythmXmlStep::kRhythmNumber);
    }
    if (number < 0 || child.children.empty()) continue;
    if (number >= kMaxSlotsPerBar) return failStep(RhythmXmlStep::kRhythmNumber);
    const size_t slots = slotCountOf(bar);
    if (static_cast<size_t>(number) >= slots) {
      // Only the slots beyond the bar's present count use the budget: slot 15 in a bar of 8 takes
      // 8.
      const u64 growth = static_cast<u64>(number) + 1 - slots;
      // A slot count costs nothing past its bar's; only marked slots draw below.
      if (growth > slotBudget) return failStep(RhythmXmlStep::kRhythmNumber);
      slotBudget -= growth;
      growSlots(bar, static_cast<size_t>(number) + 1);
    }
    _tDistribute128 read;
    NoteSet written;
    const Result r = readNotes(child, read, &written);
    // What was read before a failure is kept, as in the cells of a bar already read.
    if (written.any()) {
      const u64 bytes = sizeof(MarkedSlot) + written.count() * sizeof(ReadCell);
      // Drawn before the list grows. A refusal loses this slot's cells but keeps those collected
      // from earlier ones.
      if (!ReadBudget::draw(bytes)) return failStep(RhythmXmlStep::kRhythmNumber);
      for (size_t note = 0; note < midi::kNoteCount; ++note) {
        // Only notes the element names become cells, so the others keep what the map already holds
        // for them.
        if (!written.test(note)) continue;
        cells.push_back({bar, static_cast<u16>(number), static_cast<u8>(note), read.kind[note]});
      }
    }
    if (r) return failStep(RhythmXmlStep::kRhythm, r);
  }
  return kOk;
}

Result CDistributeInfo::parseXmlRhythm(const tXmlElement& element, int /*unused*/,
                                       _tDistribute128& cells) {
  return readNotes(element, cells, nullptr);
}

Result CDistributeInfo::readNotes(const tXmlElement& element, _tDistribute128& cells,
                                  NoteSet* written) {
  for (const tXmlElement& child : element.children) {
    if (child.name != "note") continue;
    int note = 0;
    if (!infoCommonDecorator::getNumFromXmlAtri(child.attr, "no", note)) {
      return failStep(NoteXmlStep::kNoteNumber);
    }
    // A note out of range or without text is skipped, as is an unknown kind name below; only an
    // unreadable number is a failure.
    if (note < 0 || note >= midi::kNoteCount || child.text.empty()) continue;
    if (const auto kind = valueForName(distKindName, child.text.front())) {
      cells.kind[note] = static_cast<u8>(*kind);
      if (written != nullptr) written->set(static_cast<size_t>(note));
    }
  }
  return kOk;
}

void CDistributeInfo::storeReadCells(std::vector<ReadCell>& cells) {
  if (cells.empty()) return;
  // Sorted once and merged, whatever order the file lists its bars in; the sort is
  // stable, so of two cells of one place the later one read stays.
  std::stable_sort(cells.begin(), cells.end(), [](const ReadCell& a, const ReadCell& b) {
    return a.bar != b.bar ? a.bar < b.bar : a.slot < b.slot;
  });
  std::vector<MarkedSlot> merged;
  merged.reserve(marked.size() + cells.size());
  size_t next = 0;
  // The index advances in the inner loop, which takes all cells of one slot, so each pass yields
  // at most one slot.
  for (size_t i = 0; i < cells.size();) {
    const u32 bar = cells[i].bar;
    const u16 slotNumber = cells[i].slot;
    // Slots lying before the next read cell pass over unchanged: (2,0) and (5,1) with a cell read
    // at (3,4) give (2,0), (3,4), (5,1).
    while (next < marked.size() && slotBefore(marked[next], {bar, slotNumber})) {
      merged.push_back(marked[next++]);
    }
    MarkedSlot slot;
    slot.bar = bar;
    slot.slot = slotNumber;
    const bool existed =
        next < marked.size() && marked[next].bar == bar && marked[next].slot == slotNumber;
    // Starting from the stored slot keeps its unread cells, with a noteOns that already covers
    // them.
    if (existed) slot = marked[next++];
    for (; i < cells.size() && cells[i].bar == bar && cells[i].slot == slotNumber; ++i) {
      u8& cell = slot.cells.kind[cells[i].note];
      // Same adjustment as in writeKind. It also holds when one cell was read twice, because the
      // second pass takes off what the first added.
      slot.noteOns =
          static_cast<u8>(slot.noteOns - isBarNoteOnKind(cell) + isBarNoteOnKind(cells[i].kind));
      cell = cells[i].kind;
    }
    // A new slot left without any kind is not stored, while one already marked stays even if the
    // read emptied it.
    if (existed || slot.cells.busyGroups() != 0) merged.push_back(slot);
  }
  merged.insert(merged.end(), marked.begin() + static_cast<std::ptrdiff_t>(next), marked.end());
  marked = std::move(merged);
}
