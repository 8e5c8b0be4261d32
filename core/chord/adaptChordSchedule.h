#pragma once

// The conversion schedule of one note during chord adaptation: where its
// events sit in the track, its times, the candidate notes computed for it and
// what was chosen (kept, moved to a candidate, removed or shortened).

#include <memory>
#include <vector>

#include "core/model/CTrk.h"
#include "core/model/types.h"

class adaptChordSchedule {
 public:
  using Pos = CTrk::EvntList::iterator;

  // Bits of `choice`.
  static constexpr u8 kKeep = 1;
  static constexpr u8 kUp = 2;
  static constexpr u8 kDown = 4;
  static constexpr u8 kRemoved = 8;
  static constexpr u8 kMoved = 16;
  static constexpr u8 kNoNote = 255;

  adaptChordSchedule(Pos noteOn, Pos noteOff, u8 note, u64 onTime, u64 offTime);
  adaptChordSchedule(const adaptChordSchedule& other);
  adaptChordSchedule& operator=(const adaptChordSchedule&) = delete;
  ~adaptChordSchedule() = default;

  // Each returns the kind of candidate given (a `choice` bit, 0 for none) with
  // its note and cost; none gives (255, 0).
  u8 getPrimary(u8& note, u8& cost) const;
  u8 getSecondary(u8& note, u8& cost) const;
  u8 getThirdary(u8& note, u8& cost) const;
  // Switch the choice to the secondary or third candidate.
  void adaptSecondary();
  void adaptThirdary();
  bool hasSameCandidate(const adaptChordSchedule& other) const;
  // Whether the candidate is free of every overlapping schedule's current note.
  bool canSwapSecondary() const;
  bool canSwapThirdary() const;

  // The note the choice stands for; false when the choice is not exactly one
  // of keep, up or down.
  bool currentNote(u8& note) const;
  bool isRemoved() const { return (choice & kRemoved) != 0; }
  // Live: neither missing nor marked as removed by exactly the removal bit.
  static bool isLive(const adaptChordSchedule* s) { return s != nullptr && s->choice != kRemoved; }

  // Positions are held behind owned holders so that dropping one (the event
  // was deleted) is visible as null, while the other positions stay usable.
  std::unique_ptr<Pos> noteOnPos;
  std::unique_ptr<Pos> noteOffPos;
  std::unique_ptr<Pos> portCtrlPos;
  std::vector<adaptChordSchedule*> overlaps;   // not owned
  std::vector<adaptChordSchedule*> sameNotes;  // not owned
  u8 noteNo;
  s32 shift = 0;
  u8 upNote = kNoNote;
  u8 downNote = kNoNote;
  u8 upCost = 0;
  u8 downCost = 0;
  u8 choice = 0;
  u64 onTime;
  u64 offTime;
  u64 newOffTime;
  u8 stringMask = 0;

 private:
  bool isFreeOfOverlaps(u8 note) const;
};
