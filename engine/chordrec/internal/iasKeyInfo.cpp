/*
 * Keeps the lowest and highest held notes in registers of the shared ias state, filled from
 * ias.KeyOnBuf and ias.VceCnt, which must agree before either fill routine runs.
 */
#include "engine/chordrec/internal/iasKeyInfo.h"

#include "engine/chordrec/internal/iasKeyUtil.h"
#include "engine/chordrec/internal/iasWork.h"

namespace fw {

void IAS_KEYINFO_DataInitAll() {
  ias.BottomNote1 = ias.BottomNote2 = ias.BottomNote3 = kNoNote;
  ias.TopNote1 = ias.TopNote2 = kNoNote;
}

void setBottomNote1(u8 note) {
  ias.BottomNote1 = note;
}
void setBottomNote2(u8 note) {
  ias.BottomNote2 = note;
}
void setBottomNote3(u8 note) {
  ias.BottomNote3 = note;
}
void setTopNote1(u8 note) {
  ias.TopNote1 = note;
}
void setTopNote2(u8 note) {
  ias.TopNote2 = note;
}
u8 getBottomNote1() {
  return ias.BottomNote1;
}
u8 getBottomNote2() {
  return ias.BottomNote2;
}
u8 getBottomNote3() {
  return ias.BottomNote3;
}
u8 getTopNote1() {
  return ias.TopNote1;
}
u8 getTopNote2() {
  return ias.TopNote2;
}

void set3BottomNotes() {
  u8* const registers[3] = {&ias.BottomNote1, &ias.BottomNote2, &ias.BottomNote3};
  unsigned found = 0;
  // VceCnt ends the scan once the held notes are found. With fewer than three, the remaining
  // registers keep their old values.
  for (unsigned note = 0; note < 128 && found < 3 && found < ias.VceCnt; ++note) {
    if (IAS_IsKeyOn(ias.KeyOnBuf, static_cast<u8>(note)))
      *registers[found++] = static_cast<u8>(note);
  }
}

void setTop2Notes() {
  if (ias.VceCnt == 0) return;
  const u8 top = IAS_GetTopNote(ias.KeyOnBuf, kNoNote);
  // TopNote1 is read here before it is overwritten: with a single voice the previous top moves
  // down, so 60 following 64 leaves TopNote1 at 60 and TopNote2 at 64.
  ias.TopNote2 = ias.VceCnt == 1 ? ias.TopNote1 : IAS_GetNthTopNote(ias.KeyOnBuf, 1);
  ias.TopNote1 = top;
}

u8 getVoiceCount() {
  return ias.VceCnt;
}

}  // namespace fw
