/*
 * Defines the shared state ias and runs the three timing steps on it. A job stores beat and
 * timing, then IAS_MFV_IasDct1 picks the step. The just step snapshots the history, moves pending
 * key events into the held keys, separates them into voices and derives, completes and outputs a
 * chord. The delay step repeats this from the snapshot if keys were struck late, then shifts the
 * history for the next eighth; the pre step makes only a voicing. ias_VInitialize belongs before
 * the first job, since the steps read the last voicing, bass and chord.
 */
#include "engine/chordrec/internal/iasPart.h"

#include "engine/chordrec/internal/ias1Vce.h"
#include "engine/chordrec/internal/ias2Vce.h"
#include "engine/chordrec/internal/ias3VceSet.h"
#include "engine/chordrec/internal/ias4Vce.h"
#include "engine/chordrec/internal/iasBassChordDetect.h"
#include "engine/chordrec/internal/iasChordDetectInfo.h"
#include "engine/chordrec/internal/iasChrd.h"
#include "engine/chordrec/internal/iasDetect.h"
#include "engine/chordrec/internal/iasKeyInfo.h"
#include "engine/chordrec/internal/iasKeyUtil.h"
#include "engine/chordrec/internal/iasLegato.h"
#include "engine/chordrec/internal/iasMelodyChordDetect.h"
#include "engine/chordrec/internal/iasMelodyDetect.h"
#include "engine/chordrec/internal/iasMidiIo.h"
#include "engine/chordrec/internal/iasState.h"
#include "engine/chordrec/internal/iasUnit.h"
#include "engine/chordrec/internal/iasVoicingInfo.h"

namespace fw {

IasWork ias;

void ias_VInitialize() {
  // The high nibble 1 selects the melody branch in IAS_DetectChord, so even a first detection
  // without history finds a valid case.
  ias.LastSeq = ias.Seq = ias.TempPntSeq = 0x10;
  ias.LastBassNoteNum = ias.TempLastBassNoteNum = ias.CurrentBassNoteNum = kNoNote;
  ias.OldDlyTmgBassNoteNum = ias.PreTmgBotNt = ias.LegBotNt = ias.DlyTmgLegBotNt = kNoNote;
  ias.IsChangeTiming = 1;
  ias.ChgTmgCnt = 2;
  ias_VClrOldChd();
  ias.ChordRoot = 0;
  ias.ChordType = kNoChordType;
  ias.BassRoot = 0;
  IAS_ClearVoicingResult(&ias.VoicingResult);
  IAS_ClearVoicingResult(&ias.PreTmgVoicingResult);
  IAS_ClearVoicingResult(&ias.Last8thBeatVoicingResult);
  IAS_ClearVoicingResult(&ias.TempLast8thBeatVoicingResult);
  ias.ChordData = ias.LastChordData = ias.TempLastChordData = ChordDataRec{};
  IAS_ClearScaleKey12();
}

void ias_VMailJobIas(u8 beat, u8 offBeat, u8 timing) {
  // Indexed by the job numbers of the timing tables: 0 just, 1 delay, 2 pre.
  static constexpr u8 kTimingByJob[3] = {kJustTiming, kDelayTiming, kPreTiming};
  ias.BeatCount = beat;
  ias.IsOffBeat = offBeat;
  if (timing < 3) ias.DetectTiming = kTimingByJob[timing];
  IAS_MFV_IasDct1();
}

void ias_SetStyleRythmCount(u8 count, u8 unit) {
  ias.ChgTmgCnt = ias_ConvertToChgTmgCnt(count, unit);
}

void ias_RegisterFunc_SendChord(SendChordFunc fn) {
  ias.SendChordFunc = fn;
}

void ias_SendChordData(u8 root, u8 type, u8 bassRoot, u8 bassType) {
  // Until a callback is registered, chords are kept in ias and not sent.
  if (ias.SendChordFunc != nullptr) ias.SendChordFunc(root, type, bassRoot, bassType);
}

void ias_VClrOldChd() {
  ias.RootChd = ias.TypeChd = ias.RootBas = ias.TypeBas = kNoChordType;
}

void MFV_DataInitAll() {
  IAS_KEYINFO_DataInitAll();
  ias.TopNt = ias.VcePat = ias.DetectTargetVoice = kNoNote;
  IAS_ClearKeyOnBuffer(ias.Butllis);
  IAS_ClearKeyOnBuffer(ias.Ntlis);
  IAS_ClearKeyOnBuffer(ias.LegatoBuf);
  // Bass and voice history of earlier delay steps must not reach across a bar line.
  if (IAS_isBarHead()) {
    ias.OldDlyTmgBassNoteNum = ias.LastDlyTmgBassNoteNum = kNoNote;
    ias.OldDelayTmgVoiceDat = ias.LastDelayTmgVoiceDat = 0;
  }
}

namespace {

// A block chord of the last step is remembered in the high nibble.
void ageBlockChordFlag() {
  // 0x01 turns into 0x11, so the chord still counts as current until IAS_BlockChordCheck clears
  // the low nibble. The 0x10 left then ages to 0x00 at the next pre or just step.
  ias.BlockChordFlg = (ias.BlockChordFlg & 0x0F) != 0 ? 0x11 : 0x00;
}

void fillVoicingResult() {
  // The pre step writes its own record and returns early, so the bass note and sequence committed
  // by the last just or delay detection stay untouched.
  if (ias.IsPreTiming != 0) {
    IAS_GetVoicingResultInfo(&ias.PreTmgVoicingResult);
    return;
  }
  IAS_GetVoicingResultInfo(&ias.VoicingResult);
  ias.LastBassNoteNum = ias.CurrentBassNoteNum;
  ias.LastSeq = ias.Seq;
}

void clearVoiceParts() {
  for (KeyOnBuf& part : ias.Shrlis) IAS_ClearKeyOnBuffer(part);
}

// The keys are being kept from the last step, so the last voicing still stands.
bool chordIsKept() {
  // Released keys leave a subset and pass; a single newly struck key ends the hold.
  return ias.KeepFlg != 0 && IAS_IsSubsetKeyOn(ias.KeyOnBuf, ias.LastTmgKeyOnBuf) &&
         ias.JustFlg == 0;
}

void saveKeys() {
  // Legato handling takes held-over notes out of KeyOnBuf for one detection. Without this copy and
  // restoreKeys after it, keys that are still down would be lost to later steps.
  ias.EscBuf = ias.KeyOnBuf;
  ias.EscCnt = ias.VceCnt;
}

void restoreKeys() {
  ias.KeyOnBuf = ias.EscBuf;
  ias.VceCnt = ias.EscCnt;
}

void preTimingStep() {
  ias.IsPreTiming = 1;
  // Replaces the offBeat value that ias_VMailJobIas has just stored.
  ias.IsOffBeat = 1;
  ageBlockChordFlag();
  setChangeTimingState();
  MFV_DataInitAll();
  if (IAS_HasPendingEvent()) IAS_MidiData2KeyOn();
  // Taken before legato removes notes: the next just step compares its keys with this buffer to
  // tell struck keys from carried ones.
  ias.PreTmgKeyOnBuf = ias.KeyOnBuf;
  ias.PreTmgVceCnt = ias.VceCnt;
  set3BottomNotes();
  if (ias.VceCnt == 0) {
    IAS_BlockChordCheck();
    IAS_NoKeyVoicing();
  } else {
    saveKeys();
    if (!chordIsKept()) {
      IAS_LegatoJob();
      IAS_SeparateVoices();
    } else {
      for (unsigned i = 0; i < ias.PreTmgVoicingResult.parts.size(); ++i) {
        ias.PreTmgVoicingResult.parts[i].keys = ias.VoicingResult.parts[i].keys;
      }
    }
    restoreKeys();
  }
  IAS_CheckVoicingResult(ias.VoicingResult, "Pre  :ias_VoicingResult     ");
  ias.LastTmgKeyOnBuf = ias.KeyOnBuf;
}

// Voicing and chord of a just step, also run again by a delay step.
void detectWithHeldKeys() {
  // With no key held, only the voicing is renewed; ChordData stays and no chord is sent.
  if (ias.VceCnt == 0) {
    IAS_BlockChordCheck();
    IAS_NoKeyVoicing();
    return;
  }
  saveKeys();
  if (!chordIsKept()) {
    IAS_LegatoJob();
    IAS_SeparateVoices();
  } else {
    ias.VoicingResult.flags = ias.Last8thBeatVoicingResult.flags;
  }
  IAS_DetectChord();
  // Completion comes before re-rooting because the re-rooting compares whole patterns, including
  // the notes added here. The output step then reads the finished ChordData.
  IAS_CompleteChordFromScale();
  IAS_ReRootOverThirdBelow();
  IAS_OutputChord();
  restoreKeys();
}

void takeSnapshot() {
  // Every field saved here is put back by rollBack, so a field added to one needs its line in the
  // other. The held keys are left out, because late events are applied on top of those already
  // read.
  ias.TempCurrentVoiceDat = ias.VoicingResult.flags;
  ias.TempPntSeq = ias.LastSeq;
  ias.TempLastBassNoteNum = ias.LastBassNoteNum;
  ias.TempLegatoFlg = ias.LegatoFlg;
  ias.TempLegatBot = ias.LegatBot;
  ias.TempCurrentMode = ias.CurrentMode & 0x0F;
  ias.TempLast8thBeatMode = ias.Last8thBeatMode & 0x0F;
  IAS_CopyVoicingResultInfo(&ias.TempLast8thBeatVoicingResult, &ias.Last8thBeatVoicingResult);
  ias.TempLastChordData = ias.LastChordData;
  ias.TempOldDelayTmgVoiceDat = ias.OldDelayTmgVoiceDat;
}

void rollBack() {
  ias.VoicingResult.flags = ias.TempCurrentVoiceDat;
  ias.LastSeq = ias.TempPntSeq;
  ias.LastBassNoteNum = ias.TempLastBassNoteNum;
  ias.LegatoFlg = ias.TempLegatoFlg;
  ias.LegatBot = ias.TempLegatBot;
  ias.CurrentMode = ias.TempCurrentMode;
  ias.Last8thBeatMode = ias.TempLast8thBeatMode;
  IAS_CopyVoicingResultInfo(&ias.Last8thBeatVoicingResult, &ias.TempLast8thBeatVoicingResult);
  ias.LastChordData = ias.TempLastChordData;
  ias.OldDelayTmgVoiceDat = ias.TempOldDelayTmgVoiceDat;
}

void justTimingStep() {
  if (IAS_isBarHead()) IAS_ScaleBarHead();
  ias.IsPreTiming = 0;
  if (ias.JustFlg != 0) --ias.JustFlg;
  ageBlockChordFlag();
  setChangeTimingState();
  MFV_DataInitAll();
  // Has to precede the detection, which overwrites the committed bass, sequence and legato state
  // the delay step may need back.
  takeSnapshot();
  if (IAS_HasPendingEvent()) IAS_MidiData2KeyOn();
  set3BottomNotes();
  detectWithHeldKeys();
  IAS_CheckVoicingResult(ias.VoicingResult, "Just :ias_VoicingResult     ");
  ias.LastTmgKeyOnBuf = ias.KeyOnBuf;
}

// Shifts the history at the end of an eighth.
void closeEighth() {
  // Older values move first; swapping these two lines would put the new flags in both fields.
  ias.OldDelayTmgVoiceDat = ias.LastDelayTmgVoiceDat;
  ias.LastDelayTmgVoiceDat = ias.VoicingResult.flags;
  // The low nibble belongs to the current eighth and the high nibble to the one before: 0x01
  // becomes 0x10, and what was in the high nibble falls out.
  ias.LegatoFlg = static_cast<u8>(ias.LegatoFlg << 4);
  ias.LegatBot = static_cast<u8>(ias.LegatBot << 4);
  ias.Last8thBeatMode = ias.CurrentMode;
  ias.DlyTmgLegBotNt = ias.LegBotNt;
  ias.OldDlyTmgBassNoteNum = ias.LastDlyTmgBassNoteNum;
  ias.LastDlyTmgBassNoteNum = ias.LastBassNoteNum;
  // From here on this eighth's chord is the one that kKeepLastChord returns to.
  ias.LastChordData = ias.ChordData;
  IAS_CopyVoicingResultInfo(&ias.Last8thBeatVoicingResult, &ias.VoicingResult);
}

void delayTimingStep() {
  ias.IsPreTiming = 0;
  // Keys struck just after the eighth belong to it: detect again from the just snapshot.
  if (IAS_HasPendingEvent() && IAS_MFB_DelayChkJob()) {
    setChangeTimingState();
    MFV_DataInitAll();
    rollBack();
    IAS_MidiData2KeyOn_DelayTiming();
    set3BottomNotes();
    detectWithHeldKeys();
  }
  IAS_CheckVoicingResult(ias.VoicingResult, "Delay:ias_VoicingResult     ");
  ias.LastTmgKeyOnBuf = ias.KeyOnBuf;
  ias.DlyTmgSingleChordFlg = ias.SingleChordFlg;
  ias.OldDlyTmgKeyOnBuf = ias.LastDlyTmgKeyOnBuf;
  ias.LastDlyTmgKeyOnBuf = ias.KeyOnBuf;
  // Releases come after the buffers above are saved, so the history shows the keys as they were
  // detected, while the next eighth starts without the released ones.
  IAS_ApplyLeadingKeyOffs();
  if (ias.VceCnt == 0) ias.KeepFlg = 0;
  closeEighth();
  IAS_CheckVoicingResult(ias.Last8thBeatVoicingResult, "Delay:ias_Last8VoicingResult");
}

}  // namespace

void IAS_MFV_IasDct1() {
  switch (ias.DetectTiming) {
    case kPreTiming:
      return preTimingStep();
    case kJustTiming:
      return justTimingStep();
    case kDelayTiming:
      return delayTimingStep();
    default:
      iasCheck(false, "0");
      return;
  }
}

void IAS_BlockChordCheck() {
  if (ias.BlockChordFlg != 0) {
    const bool within = IAS_IsSubsetKeyOn(ias.KeyOnBuf, ias.BlockChordBuf) != 0;
    if (within && (ias.BlockChordFlg & 0x0F) != 0) {
      // The remembered chord shrinks with each release, so striking a released key again counts as
      // a new key.
      ias.BlockChordBuf = ias.KeyOnBuf;
      return;
    }
    if (!within) ias.BlockChordFlg &= 0xF0;
  }
  if ((ias.CurrentMode & kMode8) == 0 && ias.IsPreTiming == 0 && ias.VceCnt >= 3) {
    const u8 kept = IAS_GetSameKeyOnCount(ias.KeyOnBuf, ias.PreTmgKeyOnBuf);
    // Three or more keys struck together (at most one carried over) form a block chord,
    // unless three keys end in a sixth or an octave, the shape of a melody over a chord.
    const int upperGap = getBottomNote3() - getBottomNote2();
    // Three keys must all be new, while four or more may include one held since the pre step: 48
    // held with 52, 55 and 60 struck gives kept 1 and still counts.
    const bool struckTogether =
        ias.VceCnt == 3 ? kept == 0 && !isSixthOrOctave(upperGap) : kept <= 1;
    if (struckTogether) ias.BlockChordFlg = static_cast<u8>((ias.BlockChordFlg & 0xF0) | 0x01);
  }
  if ((ias.BlockChordFlg & 0x0F) == 0x01) ias.BlockChordBuf = ias.KeyOnBuf;
}

void IAS_NoKeyVoicing() {
  ias.KeepFlg = 0;
  ias.VoiceDat = 0;
  const VoicingRec& last = ias.Last8thBeatVoicingResult;
  bool forget = false;
  if (IAS_isBarHead()) {
    // The second silent bar head in a row forgets the voices.
    if (ias.KeyOnClearFlg != 0) {
      forget = true;
    } else {
      // Only marks the first silent bar head; applyEvent clears the mark at the next key on.
      ias.KeyOnClearFlg = 1;
    }
  }
  if (forget) {
    clearVoiceParts();
    ias.Seq = 0x10;
    ias.CurrentBassNoteNum = kNoNote;
  } else {
    ias.CurrentBassNoteNum = ias.LastBassNoteNum;
    // On a weak beat, or while a block chord is current, silence is bridged with all the voices of
    // the last eighth.
    if (IAS_isWeekBeat() || (ias.BlockChordFlg & 0x0F) != 0) {
      ias.VoiceDat = last.flags;
      for (unsigned i = 0; i < ias.Shrlis.size(); ++i) ias.Shrlis[i] = last.parts[i].keys;
    } else if ((last.flags & kBassFlag) != 0) {
      // A silent strong beat keeps bass, melody chord and melody but drops the chord.
      ias.VoiceDat = last.flags & 0x0D;
      for (unsigned i = 0; i < ias.Shrlis.size(); ++i) ias.Shrlis[i] = last.parts[i].keys;
      IAS_ClearKeyOnBuffer(ias.Shrlis[kChordPart]);
      // The sequence must fit the voices that are left, since its high nibble later picks the
      // detector: 3 for a melody chord, 1 for melody or bass alone.
      ias.Seq = (last.flags & kMelodyChordFlag) != 0 ? 0x31
                : (last.flags & kMelodyFlag) != 0    ? 0x11
                                                     : 0x10;
    } else {
      ias.Seq = 0x10;
      clearVoiceParts();
    }
  }
  fillVoicingResult();
}

void IAS_SeparateVoices() {
  // Runs on the keys left after legato handling and before any voices are assigned. The steps send
  // an empty keyboard to IAS_NoKeyVoicing instead.
  IAS_BlockChordCheck();
  clearVoiceParts();
  switch (ias.VceCnt) {
    case 1:
      MFV_1Vce();
      IAS_1VceSet();
      break;
    case 2:
      MFV_2Vce();
      break;
    case 3:
      MFV_3Vce();
      break;
    default:
      MFV_4Vce();
      break;
  }
  fillVoicingResult();
}

void IAS_DetectChord() {
  ias.SingleChordFlg = 0;
  DetectResult result;
  // LastSeq is committed by fillVoicingResult outside the pre step, so the voicing has to be
  // finished before this runs.
  switch (ias.LastSeq >> 4) {
    case 1:
      IAS_MelodyDetect(&result);
      break;
    case 2:
    case 4:
      IAS_MFB_BassChordDetect(&result);
      break;
    case 3:
      IAS_MFB_MelodyChordDetect(&result);
      break;
    default:
      iasCheck(false, "0");
      break;
  }
  switch (result.code) {
    case kKeepLastChord:
      // LastChordData dates from the end of the previous eighth, so a repeated detection in the
      // delay step does not build on the just step's chord.
      ias.ChordData = ias.LastChordData;
      break;
    case kTakeAsDetected:
      ias.ChordData = result.chord;
      break;
    case kLastChordBassNote:
    case kLastChordNewBass:
      ias.ChordData = ias.LastChordData;
      MFV_OutBase(kBassOfLastBassNote, &ias.ChordData);
      break;
    case kNewChordBassNote:
    case kNewChordRecomputedBass:
      ias.ChordData = result.chord;
      MFV_OutBase(kBassOfLastBassNote, &ias.ChordData);
      break;
    case kNewChordRootBass:
      ias.ChordData = result.chord;
      MFV_OutBase(kBassIsRoot, &ias.ChordData);
      break;
    case kNewChordLowestBass:
      ias.ChordData = result.chord;
      MFV_OutBase(kBassIsLowestNote, &ias.ChordData);
      break;
    default:
      break;
  }
}

void IAS_CompleteChordFromScale() {
  ChordDataRec& chord = ias.ChordData;
  const ChordDataRec& last = ias.LastChordData;
  if (chord.pattern == last.pattern && chord.root == last.root && chord.bass == last.bass &&
      chord.added != 0) {
    return;  // completed when it was first detected
  }
  const u16 pattern = chord.pattern;
  // Sounding notes of all parts, turned so that the chord root is bit 0 and can be compared with
  // the pattern.
  const u16 voiced = IAS_RotateKeyBitToRight(IAS_GetVoiceKeyList(kAllParts, &ias.VoicingResult),
                                             IAS_KeyBitToIndex(chord.root));
  constexpr u16 kThirds = 0x018, kFourth = 0x020, kFifth = 0x080, kSixths = 0x300;
  u16 add = 0;
  // A lone root gains the scale's fifth, unless a sounding fourth speaks against it.
  if (pattern == 0x001) {
    if ((voiced & kFourth) == 0) add = IAS_GetScale5th(chord.root);
  } else if ((pattern & (kThirds | kFifth)) == 0) {
    add = 0;
  } else if ((pattern & 0x0A1) == 0x081 && (voiced & kFourth) == 0) {
    // Root and fifth without a third, 0x081, take the third from the scale; 0x091 has one and
    // stays as it is.
    if ((pattern & kThirds) == 0) add = IAS_GetScale3rd(chord.root);
  } else if ((pattern & (kThirds | 0x001)) == 0) {
    add = 0;
  } else if ((voiced & kFifth) != 0) {
    // A fifth that sounds but may be absent from the pattern, as with pattern 0x011 over voiced
    // 0x091, is looked up in the scale.
    add = IAS_GetScale5th(chord.root);
  } else if (((pattern | voiced) & kSixths) == 0 && (pattern & kFifth) == 0) {
    // A third without fifth or sixth, such as 0x009 with nothing else sounding, is filled up with
    // the scale's fifth.
    add = IAS_GetScale5th(chord.root);
  }
  chord.pattern |= add;
  // Records which notes came from the scale; the test at the top uses it to leave an unchanged
  // chord alone.
  chord.added |= add;
}

void IAS_ReRootOverThirdBelow() {
  ChordDataRec& chord = ias.ChordData;
  // Semitones from the bass up to the root, with 12 added so that a root index below the bass
  // index wraps round.
  const int distance = (IAS_KeyBitToIndex(chord.root) - IAS_KeyBitToIndex(chord.bass) + 12) % 12;
  u16 replaced = 0;
  if (distance == 4) {
    if (chord.pattern == 0x049 || chord.pattern == 0x249 || chord.pattern == 0x449)
      replaced = 0x491;
    // Root 4 over bass 0 with 0x089 sounds 4, 7 and 11 above the bass; with the bass itself that
    // is 0x891 on root 0. The extra note of 0x289 is dropped.
    if (chord.pattern == 0x089 || chord.pattern == 0x289) replaced = 0x891;
  } else if (distance == 3) {
    // A minor third below works alike: 0x091 moves up to 3, 7 and 10, which with the bass gives
    // 0x489.
    if (chord.pattern == 0x091) replaced = 0x489;
    if (chord.pattern == 0x089) replaced = 0x449;
  }
  if (replaced == 0) return;
  chord.pattern = replaced;
  chord.root = chord.bass;
}

void IAS_OutputChord() {
  const ChordDataRec& chord = ias.ChordData;
  ias.ChordRoot = IAS_KeyBitToIndex(chord.root);
  ias.BassRoot = IAS_KeyBitToIndex(chord.bass);
  u8 type = kUnknownChordType;
  if (chord.pattern != 0) {
    const u8 listed =
        chord.pattern < T_MF_IASCHORD.size() ? T_MF_IASCHORD[chord.pattern] : kNotInChordTable;
    // These types are patterns of one or two notes, such as 30 for 0x001 and 44 for 0x011. The
    // flag reaches the melody detection through DlyTmgSingleChordFlg and stops such a chord from
    // being held on a strong beat.
    const bool single = listed == 30 || listed == 31 || listed == 43 || listed == 44 ||
                        listed == 45 || listed == 46 || listed == 49 || listed == 50;
    ias.SingleChordFlg = single ? 1 : 0;
    if (listed != kNotInChordTable) type = listed;
  }
  ias.ChordType = type;
  ias.NoChordFlg = 1;
  // A chord without keys takes the bass as its root, so no separate bass is reported below.
  if (IAS_GetChordKeyList(chord.pattern, chord.root) == 0) ias.ChordRoot = ias.BassRoot;
  // Table types 128 and 129 stop here, as does a root or bass index above 11; the values of the
  // last chord sent then remain.
  if (ias.ChordRoot > 11 || ias.BassRoot > 11 || type > 58) return;
  ias.RootChd = ias.ChordRoot;
  ias.TypeChd = type;
  ias.RootBas = ias.BassRoot;
  // A bass other than the root is sent as type 30, the table's entry for a root alone.
  ias.TypeBas = ias.ChordRoot == ias.BassRoot ? type : 30;
  ias_SendChordData(ias.RootChd, ias.TypeChd, ias.RootBas, ias.TypeBas);
}

}  // namespace fw
