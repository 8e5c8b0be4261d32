/*
 * Turns the note distributions of the drum and effect tracks into per-note records of played
 * cells, and those records into numbered cell patterns. Records grow only as far as the last bar
 * in which their note plays, so later stages treat a missing bar or an empty row as silence.
 * Labelling folds each bar into a 32-bit mask and numbers the distinct masks of each note, keeping
 * pattern and dictionary index for index alike.
 */
#include "core/analysis/analyzeSMFbyDrumAllianceSupper.h"

#include <algorithm>
#include <array>
#include <bit>

#include "core/project/CInfoSmf.h"

namespace {

// Distribution kinds in which a drum note counts as played in a cell.
bool isPlayedKind(u8 kind) {
  // Kinds 0, 5, 8 and anything above 9 leave the cell silent.
  switch (kind) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
    case 7:
    case 9:
      return true;
    default:
      return false;
  }
}

constexpr size_t kNoEntry = ~size_t{0};

// Returns an index rather than a reference, because a later append may move the list's storage.
template <typename Entry>
size_t findOrAppend(std::vector<Entry>& list, u8 trk, u8 noteNo) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].trk == trk && list[i].noteNo == noteNo) return i;
  }
  Entry entry;
  entry.trk = trk;
  entry.noteNo = noteNo;
  list.push_back(std::move(entry));
  return list.size() - 1;
}

}  // namespace

void analyzeSMFbyDrumAllianceSupper::makeCDistributeInfoOfNote(
    std::vector<_tCDistributeForRhythmAlnc>& out) const {
  for (int trk = 0; trk < song_.getTrkSize(); ++trk) {
    if (!song_.isDrumOrSfx(trk)) continue;
    const CDistributeInfo& map = song_.trkInfo[static_cast<size_t>(trk)].distribute;
    // Each note's entry is looked up once per track, not once per played cell.
    std::array<size_t, 128> entryOf;
    // Reset for each track, since the same note number on another track has a record of its own.
    entryOf.fill(kNoEntry);
    const int barCount = song_.getDistributeBarSize(trk);
    for (int bar = 0; bar < barCount; ++bar) {
      const int cells = song_.getDistributeRhythmSize(trk, bar);
      for (int cell = 0; cell < cells; ++cell) {
        const _tDistribute128* kinds = map.getSlot(bar, cell);
        // Each round handles the lowest set bit and then clears it: a busy value of 0b1010 reads
        // group 1, then group 3, then stops.
        if (kinds == nullptr) continue;
        // Most notes of a cell are silent: only its busy groups of notes are read.
        for (u16 busy = kinds->busyGroups(); busy != 0; busy &= busy - 1) {
          const size_t first =
              static_cast<size_t>(std::countr_zero(busy)) * _tDistribute128::kGroupSize;
          for (size_t note = first; note < first + _tDistribute128::kGroupSize; ++note) {
            const u8 kind = kinds->kind[note];
            if (!isPlayedKind(kind)) continue;
            size_t& at = entryOf[note];
            if (at == kNoEntry) {
              at = findOrAppend(out, static_cast<u8>(trk), static_cast<u8>(note));
            }
            _tCDistributeForRhythmAlnc& entry = out[at];
            // Bars skipped on the way get empty rows. The growth happens only at a played cell, so
            // a record's length ends with the note's last played bar.
            if (entry.kindByBar.size() <= static_cast<size_t>(bar)) entry.kindByBar.resize(bar + 1);
            std::vector<u8>& cellKinds = entry.kindByBar[bar];
            // The row is made whole at once; its silent cells add nothing to a mask.
            if (cellKinds.empty()) cellKinds.resize(static_cast<size_t>(cells), 0);
            cellKinds[cell] = kind;
          }
        }
      }
    }
  }
}

// Cells beyond the 32nd fold back onto the low bits: cell 35 sets bit 3, just as cell 3 does. Bits
// 32 and up stay clear.
u64 analyzeSMFbyDrumAllianceSupper::cellMask(const _tCDistributeForRhythmAlnc& note, size_t bar) {
  if (bar >= note.kindByBar.size()) return 0;
  u64 bits = 0;
  const std::vector<u8>& row = note.kindByBar[bar];
  for (size_t cell = 0; cell < row.size(); ++cell) {
    if (isPlayedKind(row[cell])) bits |= u64{1} << (cell % 32);
  }
  return bits;
}

// Walks bars outside and notes inside, so numbers follow the order of bars. A note with the masks
// 0, 0x11, 0, 0x1 gets the labels 0, 1, 0, 2. Both output lists should come in empty, because
// their entries are matched by index.
void analyzeSMFbyDrumAllianceSupper::labelNotesByExactMask(
    const std::vector<_tCDistributeForRhythmAlnc>& notes, bool everyBar, _tRhyPattern& pattern,
    _tRhyPattern& dictionary) const {
  size_t barCount = 0;
  for (const auto& note : notes) barCount = std::max(barCount, note.kindByBar.size());
  for (size_t bar = 0; bar < barCount; ++bar) {
    for (const auto& note : notes) {
      const u64 bits = cellMask(note, bar);
      const size_t at = findOrAppend(dictionary, note.trk, note.noteNo);
      std::vector<CNoteAlncLabel>& known = dictionary[at].labels;
      auto same = std::find_if(known.begin(), known.end(),
                               [bits](const CNoteAlncLabel& l) { return l.patternBits == bits; });
      if (same == known.end()) {
        CNoteAlncLabel fresh;
        // The size is read before the append, which makes a label equal to its place in the
        // dictionary list.
        fresh.label = known.size();
        fresh.patternBits = bits;
        known.push_back(fresh);
        same = known.end() - 1;
      }
      while (pattern.size() <= at) {
        _tRhyPatternNote entry;
        entry.trk = dictionary[pattern.size()].trk;
        entry.noteNo = dictionary[pattern.size()].noteNo;
        pattern.push_back(std::move(entry));
      }
      std::vector<CNoteAlncLabel>& labels = pattern[at].labels;
      // Sized once to the most labels the note can get, so a long song's
      // labels never stand twice in memory while their list grows.
      if (labels.capacity() == 0) labels.reserve(everyBar ? barCount : note.kindByBar.size());
      if (everyBar) {
        labels.push_back(*same);
      } else if (bits != 0) {
        if (labels.size() <= bar) labels.resize(bar + 1);
        labels[bar] = *same;
      }
    }
  }
}
