#include "core/project/CDistributeInfo.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <string>
#include <utility>

#include "core/model/XmlFormatter.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/nameTables.h"
#include "core/model/polyTracker.h"
#include "core/model/readBudget.h"
#include "core/project/XmlNodes.h"
#include "core/project/internal/XmlLineWriter.h"
#include "core/project/tMasterInfo.h"

namespace {

constexpr int kNoteCount = 128;

// The groups of eight notes that hold the notes of the duration pass.
constexpr int kGroupSize = _tDistribute128::kGroupSize;
constexpr int kDurationGroupCount =
    (CDistributeInfo::kDurationNoteCount + kGroupSize - 1) / kGroupSize;
constexpr u16 kDurationGroups = (1u << kDurationGroupCount) - 1;

// New kind after a note-on / note-off, by old kind 0-9; 0xFF marks a refused event.
constexpr u8 kRefused = 0xFF;
constexpr std::array<u8, 10> kAfterNoteOn = {kDistOnOnly, kRefused,   kDistOn_On, kRefused,
                                             kDistOn_On,  kDistOffOn, kRefused,   kRefused,
                                             kDistOff_On, kRefused};
constexpr std::array<u8, 10> kAfterNoteOff = {kDistOffOnly, kDistOnOff,  kRefused,     kDistOn_Off,
                                              kRefused,     kRefused,    kDistOff_Off, kDistOff_Off,
                                              kRefused,     kDistOffOnly};

bool isNoteOnKind(u8 kind) {
  return kind == kDistOnOnly || kind == kDistOnOff || kind == kDistOn_On || kind == kDistOn_Off ||
         kind == kDistOffOn || kind == kDistOff_On || kind == kDistOff_Off;
}

// The bar-level note-on test and count leave out kDistOff_Off: kinds 1-4, 6
// and 7. Written without branches, as the bar counts run it over every cell.
bool isBarNoteOnKind(u8 kind) {
  return (static_cast<u8>(kind - kDistOnOnly) <= kDistOff_On - kDistOnOnly) &
         (kind != kDistOffOnly);
}

int noteOnsInSlot(const _tDistribute128& cells) {
  int count = 0;
  for (const u8 kind : cells.kind) count += isBarNoteOnKind(kind) ? 1 : 0;
  return count;
}

void addNoteToCount(tCountNote& count, u8 note) {
  count.NoteNo[note / 32] |= u64{1} << (note % 32);
}

// floor((a + b) / 2) without the sum overflowing.
u64 midpoint(u64 a, u64 b) {
  return (a & b) + ((a ^ b) >> 1);
}

}  // namespace

void CDistributeInfo::init() {
  bars.clear();
  noteOnsPerSlot.clear();
}

void CDistributeInfo::growBars(size_t count) {
  if (bars.size() >= count) return;
  bars.resize(count);
  noteOnsPerSlot.resize(count);
}

void CDistributeInfo::growSlots(size_t bar, size_t count) {
  if (bars[bar].size() >= count) return;
  bars[bar].resize(count);
  noteOnsPerSlot[bar].resize(count);
}

void CDistributeInfo::writeKind(size_t bar, size_t slot, u8 note, u8 kind) {
  u8& cell = bars[bar][slot].kind[note];
  u8& noteOns = noteOnsPerSlot[bar][slot];
  noteOns = static_cast<u8>(noteOns - isBarNoteOnKind(cell) + isBarNoteOnKind(kind));
  cell = kind;
}

void CDistributeInfo::recountNoteOns(size_t bar) {
  const SlotList& slots = bars[bar];
  std::vector<u8>& counts = noteOnsPerSlot[bar];
  counts.resize(slots.size());
  for (size_t s = 0; s < slots.size(); ++s) counts[s] = static_cast<u8>(noteOnsInSlot(slots[s]));
}

// --- Recording ---

Result CDistributeInfo::researchNoteDistribute(u64 /*unused*/, u64 tick, const tMasterInfo& master,
                                               bool noteOn, u8 note, const polyTracker& tracker,
                                               u64 slotLength, std::vector<tCountNote>& countNote) {
  const std::vector<u64>& barLine = master.barLine;
  if (barLine.size() < 2) return kOk;
  // The first bar line after the tick; a note-off on a bar line belongs to the bar that
  // ends there. A binary search, run for every note: the lines are taken to be in order.
  const auto bar = noteOn ? std::upper_bound(barLine.begin() + 1, barLine.end(), tick)
                          : std::lower_bound(barLine.begin() + 1, barLine.end(), tick);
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
  if (bar < 1 || static_cast<size_t>(bar) >= barLine.size()) return failStep(BarStep::kBadBar);
  const u64 start = barLine[bar - 1];
  // A zero slot length or a bar without length has no slots to record into.
  if (slotLength == 0 || barLine[bar] <= start) return failStep(BarStep::kBadBar);
  const double length = static_cast<double>(barLine[bar] - start);
  const double slotTicks = static_cast<double>(slotLength);
  const double slotCount = std::ceil(length / slotTicks);
  if (slotCount > kMaxSlotsPerBar) return failStep(BarStep::kBadBar);
  const int n = static_cast<int>(slotCount);
  const double offset =
      tick >= start ? static_cast<double>(tick - start) : -static_cast<double>(start - tick);
  double s = std::trunc(offset / slotTicks);
  // A note-off on a slot boundary belongs to the slot that it ends.
  if (!noteOn && slotTicks * s == offset) s -= 1;
  if (s < 0) {
    s = n - 1;
  } else if (s >= n) {
    s = std::fmod(s, n);
  }
  const int slot = static_cast<int>(s);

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
  if (bars.size() < static_cast<size_t>(bar)) growBars(static_cast<size_t>(bar));
  if (static_cast<size_t>(slot) >= bars[bar - 1].size()) growSlots(bar - 1, slotCount);
  const Result r = updateDistributeInfo(bar - 1, slot, noteOn, note);
  return r ? failStep(RhythmStep::kCell, r) : kOk;
}

Result CDistributeInfo::updateDistributeInfo(int bar, int slot, bool noteOn, u8 note) {
  if (bar < 0 || static_cast<size_t>(bar) >= bars.size()) return failStep(CellStep::kBarOutsideMap);
  SlotList& slots = bars[bar];
  if (slot < 0 || static_cast<size_t>(slot) >= slots.size())
    return failStep(CellStep::kSlotOutsideBar);
  if (note >= kNoteCount) return failStep(CellStep::kNoteOutOfRange);
  const u8 kind = slots[slot].kind[note];
  if (kind >= kAfterNoteOn.size()) {
    return failStep(noteOn ? CellStep::kUnknownKindOnNoteOn : CellStep::kUnknownKindOnNoteOff);
  }
  const u8 next = noteOn ? kAfterNoteOn[kind] : kAfterNoteOff[kind];
  if (next == kRefused)
    return failStep(noteOn ? CellStep::kSecondNoteOn : CellStep::kNoteOffWithoutNote);
  writeKind(bar, slot, note, next);
  return kOk;
}

Result CDistributeInfo::updateNoteCountForRhythm(int bar, int slot, u64 tick,
                                                 const tMasterInfo& master, bool noteOn, u8 note,
                                                 const polyTracker& tracker, int slotCount,
                                                 std::vector<tCountNote>& countNote) const {
  const std::vector<u64>& barLine = master.barLine;
  if (bar < 1 || slot < 0 || static_cast<size_t>(bar) >= barLine.size() || bar > kMaxBars ||
      slot >= slotCount || slotCount > kMaxSlotsPerBar || note >= kNoteCount) {
    return failStep(CountStep::kOutsideMap);
  }
  const size_t old = countNote.size();
  tCountNote& count = [&]() -> tCountNote& {
    if (old < static_cast<size_t>(bar)) {
      countNote.resize(bar);
      tCountNote& fresh = countNote[bar - 1];
      if (noteOn) {
        fresh.numNote = tracker.num() + 1;
        addNoteToCount(fresh, note);
      } else if (tick > barLine[bar - 1]) {
        fresh.numNote = tracker.num();
      }
      return fresh;
    }
    tCountNote& existing = countNote[bar - 1];
    if (noteOn) {
      ++existing.numNote;
      addNoteToCount(existing, note);
    }
    return existing;
  }();

  count.area |= tick < midpoint(barLine[bar - 1], barLine[bar]) ? 0x01 : 0x02;
  if (noteOn) {
    if (static_cast<size_t>(slot) >= count.rhythm.size()) count.rhythm.resize(slotCount);
    count.rhythm[slot] |= static_cast<u16>(1u << (note % 12));
  }

  // Bars passed over since the last event hold what was sounding through them.
  for (size_t i = old; i + 2 <= static_cast<size_t>(bar); ++i) {
    tCountNote& skipped = countNote[i];
    skipped.numNote = tracker.num();
    for (int j = 0; j < kNoteCount; ++j) {
      if (!tracker.isOn(static_cast<u8>(j))) continue;
      addNoteToCount(skipped, static_cast<u8>(j));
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
  u16 soundingGroups = 0;
  for (size_t i = 0; i + 1 < barLine.size() && i < bars.size(); ++i) {
    if (barLine[i + 1] <= barLine[i]) continue;
    const u64 n = (barLine[i + 1] - barLine[i]) / slotLength;
    if (n == 0) continue;
    if (n > static_cast<u64>(kMaxSlotsPerBar)) return failStep(DurationStep::kTooManySlots);
    growSlots(i, n);
    SlotList& slots = bars[i];
    for (size_t s = 0; s < n; ++s) {
      _tDistribute128& cells = slots[s];
      u16 visit = (cells.busyGroups() | soundingGroups) & kDurationGroups;
      for (; visit != 0; visit &= visit - 1) {
        const int group = std::countr_zero(visit);
        const int first = group * kGroupSize;
        const int end = std::min(first + kGroupSize, kDurationNoteCount);
        u8& flags = soundingNotes[group];
        for (int note = first; note < end; ++note) {
          const u8 bit = static_cast<u8>(1u << (note - first));
          u8& kind = cells.kind[note];
          switch (kind) {
            case kDistNone:
              // Written in place: neither kind counts as a note-on of the bar.
              if (flags & bit) kind = kDistDur;
              break;
            case kDistOnOnly:
            case kDistOn_On:
            case kDistOffOn:
            case kDistOff_On:
              flags |= bit;
              ++count;
              break;
            case kDistOnOff:
            case kDistOn_Off:
              flags &= static_cast<u8>(~bit);
              ++count;
              break;
            case kDistOffOnly:
            case kDistOff_Off:
              flags &= static_cast<u8>(~bit);
              break;
            default:
              break;
          }
        }
        const u16 groupBit = static_cast<u16>(1u << group);
        soundingGroups = flags != 0 ? soundingGroups | groupBit : soundingGroups & ~groupBit;
      }
    }
  }
  return kOk;
}

Result CDistributeInfo::replaceDbcDistribute(const u8* notes, int noteCount,
                                             const std::vector<std::pair<u8, int>>& /*unused*/) {
  if (bars.size() < 2 || noteCount <= 0 || notes == nullptr) return kOk;
  for (size_t i = 1; i < bars.size(); ++i) {
    const size_t previousSlots = bars[i - 1].size();
    if (previousSlots == 0 || bars[i].empty()) continue;
    for (int k = 0; k < noteCount; ++k) {
      const u8 note = notes[k];
      if (note >= kNoteCount) continue;
      if (bars[i - 1].back().kind[note] == kDistNone && bars[i].front().kind[note] == kDistOnOff) {
        writeKind(i, 0, note, kDistNone);
        writeKind(i - 1, previousSlots - 1, note, kDistOnOff);
      }
    }
  }
  return kOk;
}

void CDistributeInfo::setDistKind(int bar, int slot, int note, u8 kind) {
  if (bar < 0 || bar >= kMaxBars) return;
  growBars(static_cast<size_t>(bar) + 1);
  if (slot < 0 || slot >= kMaxSlotsPerBar) return;
  growSlots(bar, static_cast<size_t>(slot) + 1);
  if (note < 0 || note >= kNoteCount) return;
  writeKind(bar, slot, static_cast<u8>(note), kind);
}

Result CDistributeInfo::copyDistribute(u64 firstBar, u64 lastBar,
                                       CDistributeInfo& destination) const {
  std::vector<SlotList> copied;
  std::vector<std::vector<u8>> copiedNoteOns;
  for (u64 i = firstBar; i <= lastBar && i < bars.size(); ++i) {
    if (copied.size() < i + 1) {
      copied.resize(i + 1);
      copiedNoteOns.resize(i + 1);
    }
    copied[i] = bars[i];
    copiedNoteOns[i] = noteOnsPerSlot[i];
  }
  // Built aside first: the destination may be this map itself.
  destination.bars = std::move(copied);
  destination.noteOnsPerSlot = std::move(copiedNoteOns);
  return kOk;
}

// --- Queries ---

int CDistributeInfo::getRhythmSize(int bar) const {
  if (bar < 0 || static_cast<size_t>(bar) >= bars.size()) return 0;
  return static_cast<int>(std::min<size_t>(bars[bar].size(), 32));
}

int CDistributeInfo::getRhythmSizeAll() const {
  u64 slots = 0;
  for (const SlotList& bar : bars) slots += bar.size();
  return static_cast<int>(slots * kNoteCount);
}

u8 CDistributeInfo::getDistKind(int bar, int slot, int note) const {
  if (bar < 0 || static_cast<size_t>(bar) >= bars.size()) return kDistNone;
  const SlotList& slots = bars[bar];
  if (slot < 0 || static_cast<size_t>(slot) >= slots.size()) return kDistNone;
  if (note < 0 || note >= kNoteCount) return kDistNone;
  return slots[slot].kind[note];
}

const _tDistribute128* CDistributeInfo::getSlot(int bar, int slot) const {
  if (bar < 0 || static_cast<size_t>(bar) >= bars.size()) return nullptr;
  const SlotList& slots = bars[bar];
  if (slot < 0 || static_cast<size_t>(slot) >= slots.size()) return nullptr;
  return &slots[slot];
}

bool CDistributeInfo::isNoteOnInDistribute(int bar, int slot, int note) const {
  return isNoteOnKind(getDistKind(bar, slot, note));
}

bool CDistributeInfo::isInDuraionInDistribute(int bar, int slot, int note) const {
  const u8 kind = getDistKind(bar, slot, note);
  return kind >= kDistOnOnly && kind <= kDistDur;
}

bool CDistributeInfo::isInDuraionNoOnInDistribute(int bar, int slot, int note) const {
  return getDistKind(bar, slot, note) == kDistDur;
}

int CDistributeInfo::countNoteOns(int bar, int firstSlot, int endSlot) const {
  if (bar < 0 || static_cast<size_t>(bar) >= bars.size()) return 0;
  const std::vector<u8>& counts = noteOnsPerSlot[bar];
  const int end = std::min(endSlot, static_cast<int>(counts.size()));
  int count = 0;
  for (int s = std::max(firstSlot, 0); s < end; ++s) count += counts[s];
  return count;
}

bool CDistributeInfo::isNoteOnInBar(int bar) const {
  if (bar < 0 || static_cast<size_t>(bar) >= bars.size()) return false;
  const std::vector<u8>& counts = noteOnsPerSlot[bar];
  return std::any_of(counts.begin(), counts.end(), [](u8 noteOns) { return noteOns > 0; });
}

int CDistributeInfo::getNoteOnCountInBar(int bar) const {
  return countNoteOns(bar, 0, kMaxSlotsPerBar);
}

int CDistributeInfo::getNoteOnCountInBar(int note, int bar) const {
  if (note < 0 || note >= kNoteCount) return 0;
  if (bar < 0 || static_cast<size_t>(bar) >= bars.size()) return 0;
  const SlotList& slots = bars[bar];
  return static_cast<int>(std::count_if(
      slots.begin(), slots.end(),
      [note](const _tDistribute128& cells) { return isBarNoteOnKind(cells.kind[note]); }));
}

int CDistributeInfo::getNoteOnCountInBar1stHalf(int bar, int slotCount) const {
  if (slotCount <= 0) return 0;
  return countNoteOns(bar, 0, slotCount);
}

int CDistributeInfo::getNoteOnCountInBar2ndHalf(int bar, int firstSlot) const {
  if (firstSlot < 0) return 0;
  return countNoteOns(bar, firstSlot, kMaxSlotsPerBar);
}

bool CDistributeInfo::researchHalf(int bar, int firstSlot, int endSlot) const {
  const SlotList& slots = bars[bar];
  for (int s = firstSlot; s < endSlot; ++s) {
    const _tDistribute128& cells = slots[s];
    for (u16 busy = cells.busyGroups() & kDurationGroups; busy != 0; busy &= busy - 1) {
      const int first = std::countr_zero(busy) * kGroupSize;
      const int end = std::min(first + kGroupSize, kDurationNoteCount);
      for (int note = first; note < end; ++note) {
        const u8 kind = cells.kind[note];
        if (kind != kDistNone && kind != kDistOffOnly) return true;
      }
    }
  }
  return false;
}

bool CDistributeInfo::researchDistributeInFirstHalf(int bar) const {
  if (bar < 0 || static_cast<size_t>(bar) >= bars.size()) return false;
  const int n = static_cast<int>(bars[bar].size());
  if (n < 2) return false;
  return researchHalf(bar, 0, n / 2);
}

bool CDistributeInfo::researchDistributeInSecondHalf(int bar) const {
  if (bar < 0 || static_cast<size_t>(bar) >= bars.size()) return false;
  const int n = static_cast<int>(bars[bar].size());
  return researchHalf(bar, n / 2, n);
}

bool CDistributeInfo::scanSingleNote(int bar, SingleNote wanted) const {
  if (bar < 0 || static_cast<size_t>(bar) >= bars.size()) return false;
  const SlotList& slots = bars[bar];
  bool onSeen = false;
  bool heldSeen = false;
  for (int note = 0; note < kNoteCount; ++note) {
    for (size_t s = 0; s < slots.size(); ++s) {
      const u8 kind = slots[s].kind[note];
      const bool noteOn =
          kind == kDistOnOnly || kind == kDistOnOff || (kind == kDistOffOn && s == 0);
      if (noteOn) {
        if (onSeen || heldSeen) return false;
        onSeen = true;
      } else if (kind == kDistOffOn || kind == kDistOn_On || kind == kDistOn_Off ||
                 kind == kDistOff_On || kind == kDistOff_Off) {
        return false;
      } else if (kind == kDistOffOnly || kind == kDistDur) {
        heldSeen = true;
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
    for (size_t bar = 0; bar < bars.size(); ++bar) {
      const int slotCount = static_cast<int>(bars[bar].size());
      int step = 4;
      if (bar < divisions.size() && divisions[bar] >= 1) {
        step = std::max(slotCount / divisions[bar], 1);
      }
      if (slotCount == 0) {
        runStart = -1;
        continue;
      }
      const int samples = (std::max(slotCount, step) - 1) / step + 1;
      int hits = 0;
      for (int i = 0; i < samples; ++i) {
        const u8 kind = getDistKind(static_cast<int>(bar), i * step, note);
        if (kind == kDistOnOnly || kind == kDistOnOff) ++hits;
      }
      if (hits <= samples / 2) {
        runStart = -1;
      } else if (runStart < 0) {
        runStart = static_cast<int>(bar);
      } else {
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
  for (size_t bar = 0; bar < bars.size(); ++bar) {
    convToXmlBar(static_cast<int>(bar), bars[bar], lines, indent + XmlLineWriter::kNesting);
  }
  if (out.size() == open + 1) {
    out.dropFrom(open);
    return kOk;
  }
  out.close("distribute");
  return kOk;
}

Result CDistributeInfo::convToXmlBar(int bar, const SlotList& slots,
                                     std::vector<std::string>& lines, size_t indent) const {
  XmlLineWriter out(lines, indent);
  const size_t open = out.size();
  out.open("bar", "no", std::to_string(bar));
  for (size_t slot = 0; slot < slots.size(); ++slot) {
    convToXmlRhythm(static_cast<int>(slot), slots[slot], lines, indent + XmlLineWriter::kNesting);
  }
  if (out.size() == open + 1) {
    out.dropFrom(open);
    return kOk;
  }
  out.close("bar");
  return kOk;
}

Result CDistributeInfo::convToXmlRhythm(int slot, const _tDistribute128& cells,
                                        std::vector<std::string>& lines, size_t indent) const {
  std::array<u8, kNoteCount> notes;
  size_t marked = 0;
  // Most slots of a map are silent: only the groups with a kind are walked.
  for (unsigned busy = cells.busyGroups(); busy != 0; busy &= busy - 1) {
    const int first = std::countr_zero(busy) * _tDistribute128::kGroupSize;
    for (int note = first; note < first + _tDistribute128::kGroupSize; ++note) {
      const u8 kind = cells.kind[note];
      if (kind >= kDistOnOnly && kind <= kDistDur) notes[marked++] = static_cast<u8>(note);
    }
  }
  if (marked == 0) return kOk;
  XmlLineWriter out(lines, indent);
  out.open("rhythm", "no", std::to_string(slot));
  // The notes stand two levels deeper than their rhythm element.
  XmlLineWriter noteLines = out.nested().nested();
  for (size_t i = 0; i < marked; ++i) {
    noteLines.leaf("note", "no", std::to_string(notes[i]), distKindName[cells.kind[notes[i]]]);
  }
  out.close("rhythm");
  return kOk;
}

Result CDistributeInfo::parseXml(const tXmlElement& element) {
  u64 used = 0;
  for (const SlotList& bar : bars) used += bar.size();
  u64 slotBudget = used < kMaxSlotsOnRead ? kMaxSlotsOnRead - used : 0;
  for (const tXmlElement& child : element.children) {
    if (child.name != "bar") continue;
    int number = 0;
    if (!infoCommonDecorator::getNumFromXmlAtri(child.attr, "no", number)) {
      return failStep(BarXmlStep::kBarNumber);
    }
    if (number < 0 || child.children.empty()) continue;
    // A bar number past what a song can hold comes from a damaged file.
    if (number >= kMaxBars) return failStep(BarXmlStep::kBarNumber);
    if (static_cast<size_t>(number) >= bars.size()) {
      if (!ReadBudget::drawItems(number + 1 - bars.size(), sizeof(SlotList))) {
        return failStep(BarXmlStep::kBarNumber);
      }
      growBars(static_cast<size_t>(number) + 1);
    }
    const Result r = parseXmlBarWithin(child, bars[number], slotBudget);
    // Also after a failure: the cells read before it stay in the map.
    recountNoteOns(static_cast<size_t>(number));
    if (r) return failStep(BarXmlStep::kBar, r);
  }
  return kOk;
}

Result CDistributeInfo::parseXmlBar(const tXmlElement& element, int /*unused*/, SlotList& slots) {
  u64 slotBudget = kMaxSlotsOnRead;
  return parseXmlBarWithin(element, slots, slotBudget);
}

Result CDistributeInfo::parseXmlBarWithin(const tXmlElement& element, SlotList& slots,
                                          u64& slotBudget) {
  for (const tXmlElement& child : element.children) {
    if (child.name != "rhythm") continue;
    int number = 0;
    if (!infoCommonDecorator::getNumFromXmlAtri(child.attr, "no", number)) {
      return failStep(RhythmXmlStep::kRhythmNumber);
    }
    if (number < 0 || child.children.empty()) continue;
    if (number >= kMaxSlotsPerBar) return failStep(RhythmXmlStep::kRhythmNumber);
    if (static_cast<size_t>(number) >= slots.size()) {
      const u64 growth = static_cast<u64>(number) + 1 - slots.size();
      if (growth > slotBudget || !ReadBudget::drawItems(growth, sizeof(_tDistribute128))) {
        return failStep(RhythmXmlStep::kRhythmNumber);
      }
      slotBudget -= growth;
      slots.resize(number + 1);
    }
    const Result r = parseXmlRhythm(child, number, slots[number]);
    if (r) return failStep(RhythmXmlStep::kRhythm, r);
  }
  return kOk;
}

Result CDistributeInfo::parseXmlRhythm(const tXmlElement& element, int /*unused*/,
                                       _tDistribute128& cells) {
  for (const tXmlElement& child : element.children) {
    if (child.name != "note") continue;
    int note = 0;
    if (!infoCommonDecorator::getNumFromXmlAtri(child.attr, "no", note)) {
      return failStep(NoteXmlStep::kNoteNumber);
    }
    if (note < 0 || note >= kNoteCount || child.text.empty()) continue;
    if (const auto kind = valueForName(distKindName, child.text.front())) {
      cells.kind[note] = static_cast<u8>(*kind);
    }
  }
  return kOk;
}
