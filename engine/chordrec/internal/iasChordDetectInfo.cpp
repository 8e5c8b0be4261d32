/*
 * Fills and resets the records that the detection routines share. IAS_GetChordDetectInfo clears
 * the record, gathers the notes of the selected voice parts from ias.VoicingResult and describes
 * them by pitch class. MFB_ChodeSet can then write an include verdict into the result of such a
 * record.
 */
#include "engine/chordrec/internal/iasChordDetectInfo.h"

#include "engine/chordrec/internal/iasKeyUtil.h"
#include "engine/chordrec/internal/iasVoicingInfo.h"
#include "engine/chordrec/internal/iasWork.h"

namespace fw {

void IAS_ClearChordDetectResult(DetectResult* out) {
  if (!iasCheck(out != nullptr, "outChordDetectResult != 0")) return;
  *out = DetectResult{};
}

void IAS_CopyChordDetectResult(DetectResult* dst, const DetectResult* src) {
  const bool haveDst = iasCheck(dst != nullptr, "dstDetectResult != 0");
  const bool haveSrc = iasCheck(src != nullptr, "srcDetectResult != 0");
  if (!haveDst || !haveSrc) return;
  dst->code = src->code;
  dst->chord.pattern = src->chord.pattern;
  dst->chord.root = src->chord.root;
  dst->chord.bass = src->chord.bass;
}

void IAS_ClearChordDetectInfo(DetectInfo* out) {
  if (!iasCheck(out != nullptr, "outChordDetectInfo != 0")) return;
  *out = DetectInfo{};
}

u8 IAS_GetChordDetectInfo(u8 selection, DetectInfo* out) {
  if (!iasCheck(out != nullptr, "outChordDetectInfo != 0")) return 0;
  IAS_ClearChordDetectInfo(out);
  KeyOnBuf keys{};
  IAS_GetVoiceKeyOnBuf(selection, &ias.VoicingResult, &keys);
  out->keyBits = IAS_GetKeyBitPattern(keys);
  out->lowest = IAS_GetLowestKeyBitPattern(keys);
  const u8 shift = IAS_KeyBitToIndex(out->lowest);
  // Counting from the lowest note makes it bit 0: keyBits 0x091 with lowest 0x010 are turned right
  // by 4 to 0x109. The other parts get the same shift, so both can be compared directly.
  out->intervals = IAS_RotateKeyBitToRight(out->keyBits, shift);
  const u8 others = static_cast<u8>(~selection & kAllParts);
  out->others = IAS_RotateKeyBitToRight(IAS_GetVoiceKeyList(others, &ias.VoicingResult), shift);
  out->selection = selection;
  return 1;
}

// kIncluded sets the chord but leaves result.code alone; kNotIncluded changes nothing.
u8 MFB_ChodeSet(u8 include, DetectInfo* info) {
  if (!iasCheck(info != nullptr, "ioChordDetectInfo != 0")) return 0;
  if (include == kIncluded) {
    info->result.chord = ias.LastChordData;
    return 1;
  }
  if (include == kNothingToCheck) {
    IAS_ClearChordDetectResult(&info->result);
    return 1;
  }
  return 0;
}

}  // namespace fw
