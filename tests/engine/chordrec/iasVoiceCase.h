/*
 * Writes one table row into the global detection state that a voice-separation rule reads, and
 * collects what the rule placed into a value that can be compared and printed. A test fills in a
 * StepState, applies it, runs the rule and then compares placed() with the expected Placed.
 * Everything passes through the shared `ias` record, so the state must be applied before each rule
 * call; this also empties the part buffers, so notes from an earlier step cannot appear in the
 * result.
 */
#pragma once

// The detection state a voice-separation rule reads, set up from one table row.

#include <vector>

#include "engine/chordrec/internal/iasKeyInfo.h"
#include "engine/chordrec/internal/iasKeyUtil.h"
#include "engine/chordrec/internal/iasLegato.h"
#include "engine/chordrec/internal/iasVoicingInfo.h"
#include "engine/chordrec/internal/iasWork.h"
#include "tests/engine/chordrec/iasFixture.h"

namespace iastest {

enum class Beat { kBarHead, kChangeTiming, kOnBeat, kOffBeat, kPreTiming };
// The off beat has no short name because it is the default of StepState.
inline constexpr Beat kBar = Beat::kBarHead, kChange = Beat::kChangeTiming, kOn = Beat::kOnBeat,
                      kPre = Beat::kPreTiming;

struct StepState {
  std::vector<int> held{};
  int bass = 255;  // kept bass
  u8 seq = 0x2F;   // kept sequence code
  Beat beat = Beat::kOffBeat;
  std::vector<int> lastBass{}, lastChord{}, lastMelodyChord{}, lastMelody{};
  std::vector<int> pre{};        // keys at the last pre timing
  std::vector<int> lastDelay{};  // keys at the last delay timing
  u8 block = 0;
  u8 mode = 0x02;
  u8 lastMode = 0x02;
  fw::ChordDataRec lastChordData{0x091, 0x001, 0x001, 0};  // C major
  int oldDelayBass = 255;
  u8 oldDelayVoices = 0;
  u8 noChord = 1;
  int preCount = -1;  // keys at the last pre timing when it differs from `pre`
};

inline void applyStep(const StepState& s) {
  using namespace fw;
  IasTest::hold(s.held);
  ias.LastBassNoteNum = static_cast<u8>(s.bass);
  ias.LastSeq = s.seq;
  ias.DetectTiming = kJustTiming;
  ias.IsPreTiming = 0;
  ias.IsOffBeat = 0;
  ias.IsChangeTiming = 0;
  // Count 1 with all timing flags off is already the plain on-beat case, so that case below
  // changes nothing.
  ias.BeatCount = 1;
  switch (s.beat) {
    case Beat::kBarHead:
      ias.BeatCount = 0;
      ias.IsChangeTiming = 1;
      break;
    case Beat::kChangeTiming:
      // A count other than 0 keeps this change timing distinct from the bar head.
      ias.BeatCount = 2;
      ias.IsChangeTiming = 1;
      break;
    case Beat::kOnBeat:
      break;
    case Beat::kOffBeat:
      ias.IsOffBeat = 1;
      break;
    case Beat::kPreTiming:
      ias.DetectTiming = kPreTiming;
      ias.IsPreTiming = 1;
      ias.IsOffBeat = 1;
      break;
  }
  // Cleared as a whole first, so nothing but the four parts filled in below carries over from an
  // earlier step.
  ias.Last8thBeatVoicingResult = VoicingRec{};
  IasTest::lastPart(kBassPart, s.lastBass);
  IasTest::lastPart(kChordPart, s.lastChord);
  IasTest::lastPart(kMelodyChordPart, s.lastMelodyChord);
  IasTest::lastPart(kMelodyPart, s.lastMelody);
  ias.PreTmgKeyOnBuf = keysOf(s.pre);
  // With three keys in `pre` and preCount at -1 the count is 3; a preCount of 0 or more replaces
  // it.
  ias.PreTmgVceCnt = static_cast<u8>(s.preCount >= 0 ? s.preCount : s.pre.size());
  ias.LastDlyTmgKeyOnBuf = keysOf(s.lastDelay);
  ias.BlockChordFlg = s.block;
  ias.CurrentMode = s.mode;
  ias.Last8thBeatMode = s.lastMode;
  ias.LastChordData = s.lastChordData;
  ias.OldDlyTmgBassNoteNum = static_cast<u8>(s.oldDelayBass);
  ias.OldDelayTmgVoiceDat = s.oldDelayVoices;
  ias.NoChordFlg = s.noChord;
  ias.VcePat = 255;
  ias.Per4 = 0;
  for (KeyOnBuf& part : ias.Shrlis) IAS_ClearKeyOnBuffer(part);
}

// The notes the voice separation placed, part by part.
struct Placed {
  std::vector<int> bass{}, chord{}, melodyChord{}, melody{};
  u8 flags = 0;
  int currentBass = 255;
  u8 seq = 0;

  bool operator==(const Placed&) const = default;
};

inline Placed placed() {
  using namespace fw;
  // The values are matched to the members of Placed by position, so both orders must change
  // together.
  return {notesOf(ias.Shrlis[kBassPart]),
          notesOf(ias.Shrlis[kChordPart]),
          notesOf(ias.Shrlis[kMelodyChordPart]),
          notesOf(ias.Shrlis[kMelodyPart]),
          ias.VoiceDat,
          ias.CurrentBassNoteNum,
          ias.Seq};
}

// GoogleTest finds this through the argument's namespace, so it must stay beside Placed. The
// stream is set back to decimal at the end because the hex setting would otherwise stick.
inline void PrintTo(const Placed& p, std::ostream* os) {
  const auto list = [os](const char* name, const std::vector<int>& notes) {
    *os << name << "{";
    for (int n : notes) *os << n << " ";
    *os << "} ";
  };
  list("bass", p.bass);
  list("chord", p.chord);
  list("mc", p.melodyChord);
  list("mel", p.melody);
  *os << "flags " << int(p.flags) << " bass " << p.currentBass << " seq 0x" << std::hex
      << int(p.seq) << std::dec;
}

}  // namespace iastest
