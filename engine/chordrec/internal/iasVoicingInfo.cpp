/*
 * Captures the voice split held in the shared recogniser state as a record of its own, then
 * answers queries on that record. In the queries, bit i of the mask selects part i, so mask 5
 * reads parts 0 and 2. A null pointer is reported through iasCheck and ends the call.
 */
#include "engine/chordrec/internal/iasVoicingInfo.h"

#include "engine/chordrec/internal/iasKeyUtil.h"
#include "engine/chordrec/internal/iasWork.h"

namespace fw {

VoicePart makeVoicePart(const KeyOnBuf& keys) {
  VoicePart part;
  part.keys = keys;
  part.top = IAS_GetTopNote(keys, kNoNote);
  part.bottom = IAS_GetBottomNote(keys, kNoNote);
  part.pattern = IAS_GetKeyBitPattern(keys);
  // Counts pattern bits rather than keys, so notes that share a bit count once.
  part.count = IAS_GetKeyBitCount(part.pattern);
  part.lowest = IAS_GetLowestKeyBitPattern(keys);
  return part;
}

void IAS_ClearVoicingResult(VoicingRec* vr) {
  if (!iasCheck(vr != nullptr, "ioVoicingInfo != 0")) return;
  *vr = VoicingRec{};
}

void IAS_GetVoicingResultInfo(VoicingRec* vr) {
  if (!iasCheck(vr != nullptr, "outVoicingResult != 0")) return;
  vr->flags = ias.VoiceDat & kAllParts;
  // Shrlis needs at least as many entries as parts, whose size bounds the loop.
  for (unsigned i = 0; i < vr->parts.size(); ++i) vr->parts[i] = makeVoicePart(ias.Shrlis[i]);
}

void IAS_CopyVoicingResultInfo(VoicingRec* dst, const VoicingRec* src) {
  // Both checks run before the return, so two null pointers give two reports.
  const bool haveSrc = iasCheck(src != nullptr, "srcVoicingResult != 0");
  const bool haveDst = iasCheck(dst != nullptr, "dstVoicingResult != 0");
  if (!haveSrc || !haveDst) return;
  *dst = *src;
}

u8 IAS_GetVoiceKeyOnBuf(u8 mask, const VoicingRec* vr, KeyOnBuf* out) {
  const bool haveVr = iasCheck(vr != nullptr, "inVoicingResult != 0");
  const bool haveOut = iasCheck(out != nullptr, "outKeyOnBuf != 0");
  if (!haveVr || !haveOut) return 0;
  // Cleared first because the loop only adds keys; an empty mask thus leaves no old notes.
  IAS_ClearKeyOnBuffer(*out);
  for (unsigned i = 0; i < vr->parts.size(); ++i) {
    if ((mask & (1u << i)) != 0) *out = keyOnUnion(*out, vr->parts[i].keys);
  }
  return IAS_GetKeyOnCount(*out);
}

u16 IAS_GetVoiceKeyList(u8 mask, const VoicingRec* vr) {
  if (!iasCheck(vr != nullptr, "inVoicingResult != 0")) return 0;
  u16 bits = 0;
  for (unsigned i = 0; i < vr->parts.size(); ++i) {
    if ((mask & (1u << i)) != 0) bits |= vr->parts[i].pattern;
  }
  return bits;
}

u16 IAS_LowestNoteKey(u8 mask, const VoicingRec* vr) {
  if (!iasCheck(vr != nullptr, "inVoicingResult != 0")) return 0;
  // Relies on kNoNote exceeding real note numbers: empty parts then never win the comparison, and
  // no note found gives 0.
  u8 lowest = kNoNote;
  for (unsigned i = 0; i < vr->parts.size(); ++i) {
    if ((mask & (1u << i)) != 0 && vr->parts[i].bottom < lowest) lowest = vr->parts[i].bottom;
  }
  return lowest == kNoNote ? 0 : IAS_NoteToKeyBit(lowest);
}

}  // namespace fw
