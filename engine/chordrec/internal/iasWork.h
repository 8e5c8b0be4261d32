#pragma once

// The one state record of the song-analysis chord recogniser. A field X here is the
// firmware variable ias_X; keeping them together lets initialisation and tests reset
// the whole recogniser with one assignment. Song-analysis thread only.

#include <array>

#include "engine/acc/engineCommon.h"
#include "engine/acc/noteTranspose.h"
#include "engine/chordrec/internal/iasRecords.h"

namespace fw {

using SendChordFunc = void (*)(u8 root, u8 type, u8 bassRoot, u8 bassType);

inline constexpr u32 kIasRingSize = 64;
inline constexpr u8 kUnknownChordType = 88;

// Detection timings as the mail job stores them.
inline constexpr u8 kJustTiming = 0x00;
inline constexpr u8 kDelayTiming = 0x01;
inline constexpr u8 kPreTiming = 0x10;

// Detection modes.
inline constexpr u8 kMode1 = 0x01;
inline constexpr u8 kMode2 = 0x02;
inline constexpr u8 kMode4 = 0x04;
inline constexpr u8 kMode8 = 0x08;

struct IasWork {
  // Receive ring: key on = note | 0x80, key off = note.
  std::array<u8, kIasRingSize> ReceiveBuf{};
  u8 WritePointer = 0;
  u8 ReadPointer = 0;
  u8 AllNoteOffFlg = 0;

  // Held keys and their snapshots.
  fw::KeyOnBuf KeyOnBuf{};
  u8 VceCnt = 0;
  fw::KeyOnBuf PreTmgKeyOnBuf{};
  u8 PreTmgVceCnt = 0;
  fw::KeyOnBuf LastTmgKeyOnBuf{};
  fw::KeyOnBuf LastDlyTmgKeyOnBuf{};
  fw::KeyOnBuf OldDlyTmgKeyOnBuf{};
  fw::KeyOnBuf EscBuf{};
  u8 EscCnt = 0;
  u8 BlockChordFlg = 0;
  fw::KeyOnBuf BlockChordBuf{};
  u8 KeepFlg = 0;
  u8 JustFlg = 0;
  u8 KeyOnClearFlg = 0;

  // Timing and mode.
  u8 BeatCount = 0;
  u8 IsOffBeat = 0;
  u8 DetectTiming = 0;
  u8 IsPreTiming = 0;
  u8 IsChangeTiming = 0;
  u8 ChgTmgCnt = 2;
  u8 CurrentMode = 0;
  u8 Last8thBeatMode = 0;
  u8 Seq = 0;
  u8 LastSeq = 0;
  u8 CurrentBassNoteNum = 0;
  u8 LastBassNoteNum = 0;
  u8 LastDlyTmgBassNoteNum = 0;
  u8 OldDlyTmgBassNoteNum = 0;
  u8 VoiceDat = 0;
  u8 LastDelayTmgVoiceDat = 0;
  u8 OldDelayTmgVoiceDat = 0;

  // Legato (the two flag bytes keep the previous eighth in their high nibble).
  u8 LegatoFlg = 0;
  u8 LegatBot = 0;
  u8 LegNt = 0;
  u8 LegBotNt = 0;
  u8 DlyTmgLegBotNt = 0;
  u8 PreTmgBotNt = 0;
  u8 PreTmgBotNt2 = 0;
  fw::KeyOnBuf LegatoBuf{};

  // Voicing and chord results.
  std::array<fw::KeyOnBuf, 4> Shrlis{};
  VoicingRec VoicingResult;
  VoicingRec PreTmgVoicingResult;
  VoicingRec Last8thBeatVoicingResult;
  ChordDataRec LastChordData;
  ChordDataRec ChordData;
  u8 ChordRoot = 0;
  u8 ChordType = kNoChordType;
  u8 BassRoot = 0;
  u8 RootChd = 0;
  u8 TypeChd = kNoChordType;
  u8 RootBas = 0;
  u8 TypeBas = kNoChordType;
  u8 SingleChordFlg = 0;
  u8 DlyTmgSingleChordFlg = 0;
  u8 NoChordFlg = 0;

  // State before a just step, restored when the delay step detects again.
  u8 TempCurrentVoiceDat = 0;
  u8 TempPntSeq = 0;
  u8 TempLastBassNoteNum = 0;
  u8 TempLegatoFlg = 0;
  u8 TempLegatBot = 0;
  u8 TempCurrentMode = 0;
  u8 TempLast8thBeatMode = 0;
  VoicingRec TempLast8thBeatVoicingResult;
  ChordDataRec TempLastChordData;
  u8 TempOldDelayTmgVoiceDat = 0;

  // Note registers of the current step.
  u8 BottomNote1 = kNoNote;
  u8 BottomNote2 = kNoNote;
  u8 BottomNote3 = kNoNote;
  u8 TopNote1 = kNoNote;
  u8 TopNote2 = kNoNote;

  // Voice separation work.
  u8 VcePat = 0;
  u8 Per4 = 0;
  u8 DetectTargetVoice = 0;
  fw::KeyOnBuf Ntlis{};
  fw::KeyOnBuf Butllis{};
  fw::KeyOnBuf Bcnts{};
  fw::KeyOnBuf Cbcnts{};
  fw::KeyOnBuf CbcntsAllot{};
  fw::KeyOnBuf Cmcnts{};
  fw::KeyOnBuf Cmnts{};
  u8 TopNt = 0;
  u8 VceKeyCount = 0;
  fw::KeyOnBuf Undint5{};
  fw::KeyOnBuf Bundint5{};
  fw::KeyOnBuf RightHandList{};

  // Pitch-class counts of the current bar and the two before it.
  std::array<std::array<u16, 12>, 3> ScaleKey12{};
  u8 ScaleBarIndex = 0;

  fw::SendChordFunc SendChordFunc = nullptr;
};

extern IasWork ias;

// Reports a broken precondition through the engine's verify hook and tells whether
// it held; the caller decides how to carry on. The builtins stand in for
// std::source_location, which clang 14 cannot compile.
inline bool iasCheck(bool ok, const char* condition, const char* file = __builtin_FILE(),
                     u32 line = __builtin_LINE()) {
  if (!ok) sys_VVerifyFunc(condition, file, line);
  return ok;
}

// iasCheck of a chord-detect info argument, reported at the caller's place.
inline bool haveDetectInfo(const DetectInfo* info, const char* file = __builtin_FILE(),
                           u32 line = __builtin_LINE()) {
  return iasCheck(info != nullptr, "ioChordDetectInfo != 0", file, line);
}

}  // namespace fw
