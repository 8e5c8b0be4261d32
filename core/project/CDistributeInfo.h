#pragma once

// Per-slot note activity of one track, the raw material of the rhythm and chord
// analyses. It is built in a single time-ordered pass together with the bar note
// counts; readers that fill it from a file skip that pass, so they must stay
// within the size bounds below. Only slots that hold a marked cell take memory:
// a long song is mostly silent slots, and every section keeps its own copy.

#include <array>
#include <bitset>
#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/model/result.h"
#include "core/model/types.h"
#include "core/project/tXmlReadCost.h"

class polyTracker;
struct tMasterInfo;
struct tXmlElement;

// Distribution kinds of one cell, the rows of distKindName.
enum : u8 {
  kDistNone = 0,     // no event, the note does not sound
  kDistOnOnly = 1,   // one note-on
  kDistOnOff = 2,    // a note-on followed by a note-off
  kDistOn_On = 3,    // note-on ... note-off ... note-on
  kDistOn_Off = 4,   // note-on ... note-off, at least two note-ons
  kDistOffOnly = 5,  // one note-off of a note begun earlier
  kDistOffOn = 6,    // a note-off followed by a note-on
  kDistOff_On = 7,   // note-off ... note-on, at least two note-ons
  kDistOff_Off = 8,  // note-off ... note-on ... note-off
  kDistDur = 9,      // no event, the note sounds through the slot
};

// One rhythm slot: a distribution kind per note number.
struct _tDistribute128 {
  static constexpr int kGroupSize = 8;
  std::array<u8, 128> kind{};

  // Bit g is set when a note of group g (notes 8g to 8g+7) has a kind other than
  // kDistNone. Most notes of a slot are silent: walks visit only these groups.
  u16 busyGroups() const {
    u16 busy = 0;
    for (size_t group = 0; group < kind.size() / kGroupSize; ++group) {
      u64 word = 0;
      std::memcpy(&word, kind.data() + group * kGroupSize, sizeof word);
      if (word != 0) busy |= static_cast<u16>(1u << group);
    }
    return busy;
  }
};

// The note count of one bar of a track.
struct tCountNote {
  s64 numNote = 0;
  // 128 note flags packed 32 to a word; the upper half of each word stays clear.
  std::array<u64, 4> NoteNo{};
  u8 area = 0;  // bit 0: notes in the first half of the bar, bit 1: in the second half
  // One pitch-class mask per rhythm cell, marking which classes begin a note there.
  std::vector<u16> rhythm;
};

class CDistributeInfo {
 public:
  // A slot with at least one cell written, and the note-ons of the slot as the bar
  // queries count them (kept by every write, so those queries add bytes instead of
  // scanning cells).
  struct MarkedSlot {
    u32 bar = 0;
    u16 slot = 0;
    u8 noteOns = 0;
    _tDistribute128 cells;
  };

  // Bounds of what the map can address. A song needs far fewer (a bar of 255
  // whole notes at the finest grid holds about 12800 slots); indices beyond them
  // come only from damaged or crafted input and must not grow memory.
  static constexpr int kMaxBars = 1 << 16;
  static constexpr int kMaxSlotsPerBar = 1 << 14;
  // Slots a project file may give the map in all (five times the longest song at
  // the finest grid); only those it marks take more than their count.
  static constexpr u64 kMaxSlotsOnRead = u64{1} << 20;
  // Notes the duration pass and the half-bar research look at.
  static constexpr int kDurationNoteCount = 95;

  CDistributeInfo() = default;
  CDistributeInfo(const CDistributeInfo& other) = default;
  // Deep copy, bar by bar and slot by slot; self-assignment keeps the map.
  CDistributeInfo& operator=(const CDistributeInfo& other) = default;
  CDistributeInfo(CDistributeInfo&&) noexcept = default;
  CDistributeInfo& operator=(CDistributeInfo&&) noexcept = default;
  virtual ~CDistributeInfo() = default;

  void init();

  // Failure steps of the recording and reading steps, one set per step; a step
  // that calls the next carries its code nested.
  struct DistributeStep {
    enum : unsigned { kBar = 1 };
  };
  // kBadBar: a bar outside the bar lines, of no length, with a slot length of 0
  // or with more slots than a bar may have.
  struct BarStep {
    enum : unsigned { kDistribute = 1, kCount = 2, kBadBar = 3 };
  };
  struct RhythmStep {
    enum : unsigned { kCell = 1, kOutsideMap = 2 };
  };
  struct CountStep {
    enum : unsigned { kOutsideMap = 1 };
  };
  // An event that the cell's kind cannot take.
  struct CellStep {
    enum : unsigned {
      kBarOutsideMap = 1,
      kSlotOutsideBar = 2,
      kNoteOutOfRange = 3,
      kSecondNoteOn = 4,
      kUnknownKindOnNoteOn = 5,
      kNoteOffWithoutNote = 6,
      kUnknownKindOnNoteOff = 7,
    };
  };
  struct DurationStep {
    enum : unsigned { kNoSlotLength = 1, kTooManySlots = 2 };
  };
  // Number steps: missing, unreadable or past what a song can hold.
  struct BarXmlStep {
    enum : unsigned { kBarNumber = 1, kBar = 2 };
  };
  struct RhythmXmlStep {
    enum : unsigned { kRhythmNumber = 1, kRhythm = 2 };
  };
  struct NoteXmlStep {
    enum : unsigned { kNoteNumber = 1 };
  };

  // --- Recording (bar numbers are 1-based: bar b lies between barLine[b-1] and barLine[b]) ---
  Result researchNoteDistribute(u64 unused, u64 tick, const tMasterInfo& master, bool noteOn,
                                u8 note, const polyTracker& tracker, u64 slotLength,
                                std::vector<tCountNote>& countNote);
  Result updateNoteDistributeForBar(int bar, u64 tick, const tMasterInfo& master, bool noteOn,
                                    u8 note, const polyTracker& tracker, u64 slotLength,
                                    std::vector<tCountNote>& countNote);
  Result updateNoteDistributeForRhythm(int bar, int slot, bool noteOn, u8 note, int slotCount);
  // The cell transition of one event; bar is 0-based here.
  Result updateDistributeInfo(int bar, int slot, bool noteOn, u8 note);
  Result updateNoteCountForRhythm(int bar, int slot, u64 tick, const tMasterInfo& master,
                                  bool noteOn, u8 note, const polyTracker& tracker, int slotCount,
                                  std::vector<tCountNote>& countNote) const;
  // The duration pass after all events: empty cells of sounding notes become
  // kDistDur; count receives the number of note-on cells seen.
  Result updateDurationInfoOnDistribute(u64 slotLength, const std::vector<u64>& barLine,
                                        s64& count);
  Result replaceDbcDistribute(const u8* notes, int noteCount,
                              const std::vector<std::pair<u8, int>>& unused);
  void setDistKind(int bar, int slot, int note, u8 kind);
  Result copyDistribute(u64 firstBar, u64 lastBar, CDistributeInfo& destination) const;

  // --- Queries (0-based bars and slots; anything outside the map gives 0 or false) ---
  int getBarSize() const { return static_cast<int>(barCount); }
  int getRhythmSize(int bar) const;
  int getRhythmSizeAll() const;
  u8 getDistKind(int bar, int slot, int note) const;
  // The kinds of one slot at once, null for a slot without a marked cell: for walks
  // over every note.
  const _tDistribute128* getSlot(int bar, int slot) const;
  // The slots of one bar that hold marked cells, in slot order.
  std::span<const MarkedSlot> getMarkedSlots(int bar) const;
  bool isNoteOnInDistribute(int bar, int slot, int note) const;
  bool isInDuraionInDistribute(int bar, int slot, int note) const;
  bool isInDuraionNoOnInDistribute(int bar, int slot, int note) const;
  bool isNoteOnInBar(int bar) const;
  bool isOnlyOneNoteOnInBar(int bar) const;
  bool isOnlyOneDuraionInBar(int bar) const;
  int getNoteOnCountInBar(int bar) const;
  int getNoteOnCountInBar(int note, int bar) const;
  int getNoteOnCountInBar1stHalf(int bar, int slotCount) const;
  int getNoteOnCountInBar2ndHalf(int bar, int firstSlot) const;
  bool researchDistributeInFirstHalf(int bar) const;
  bool researchDistributeInSecondHalf(int bar) const;
  Result checkContinuousCymbal(const u8* notes, int noteCount, const std::vector<int>& divisions,
                               std::vector<std::pair<u8, int>>& runs) const;

  // --- Project XML ("distribute" > "bar" > "rhythm" > "note") ---
  // indent: blanks in front of every line, those of the elements that hold the
  // map. The map is most of a project, so it writes its lines where they end
  // instead of having its owners copy them in.
  Result convToXml(std::vector<std::string>& lines, size_t indent = 0) const;
  Result convToXmlBar(int bar, std::span<const MarkedSlot> slots, std::vector<std::string>& lines,
                      size_t indent = 0) const;
  Result convToXmlRhythm(int slot, const _tDistribute128& cells, std::vector<std::string>& lines,
                         size_t indent = 0) const;
  // Adds to what the map holds; it neither clears nor shrinks anything.
  Result parseXml(const tXmlElement& element);
  // What parseXml takes to read, into an empty map, the element convToXml writes now.
  tXmlReadCost xmlReadCost() const;
  // bar: the 0-based bar the element's slots go to.
  Result parseXmlBar(const tXmlElement& element, int bar);
  Result parseXmlRhythm(const tXmlElement& element, int unused, _tDistribute128& cells);

 private:
  using NoteSet = std::bitset<128>;
  // One cell read from a file, kept until the whole map has been read.
  struct ReadCell {
    u32 bar;
    u16 slot;
    u8 note;
    u8 kind;
  };
  enum class SingleNote { kOn, kHeld };
  bool scanSingleNote(int bar, SingleNote wanted) const;
  // Note-ons of every note in slots firstSlot..endSlot-1 of a bar.
  int countNoteOns(int bar, int firstSlot, int endSlot) const;
  bool researchHalf(int bar, int firstSlot, int endSlot) const;
  Result parseXmlBarWithin(const tXmlElement& element, u32 bar, u64& slotBudget,
                           std::vector<ReadCell>& cells);
  // The notes of a slot that the writer puts in its file, in note order; their count.
  static size_t writtenNotes(const _tDistribute128& cells, std::array<u8, 128>& notes);
  // What parseXmlRhythm does; written, when given, receives the notes it stored.
  static Result readNotes(const tXmlElement& element, _tDistribute128& cells, NoteSet* written);
  // Stores cells read in file order; a later cell of the same place wins.
  void storeReadCells(std::vector<ReadCell>& cells);
  size_t slotCountOf(size_t bar) const;
  // The map only grows: bars, and the slots of a bar.
  void growBars(size_t count);
  void growSlots(size_t bar, size_t count);
  const MarkedSlot* findSlot(size_t bar, size_t slot) const;
  // Writes one cell and keeps its slot's note-on count; writing kind 0 into a slot
  // without marks adds nothing.
  void writeKind(size_t bar, size_t slot, u8 note, u8 kind);

  size_t barCount = 0;
  // Slot counts of bars firstCountedBar onwards; every bar outside has no slots, so
  // a section's copy holds only its own bars.
  size_t firstCountedBar = 0;
  std::vector<u16> slotCounts;
  // Ordered by bar, then slot; a slot that is not here has kind 0 in every cell.
  std::vector<MarkedSlot> marked;
};
