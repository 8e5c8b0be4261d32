/*
 * Holds the parameter table for one drum note's set-up and passes edits on to channels already
 * sounding. A message to the editable variant goes through its table row, whose last handler names
 * the kind of change; AftRcv then applies that change on the parts playing this kit. The base
 * variant only reads records handed to it.
 */
#include "synth/tg/internal/intSetup.h"

#include "synth/tg/internal/drums.h"
#include "synth/tg/internal/part.h"
#include "synth/tg/internal/tqd.h"

namespace {
using I = INT_SETUP;
using SupPrm = TAG_SUP_PRM;

// The arguments run default, min, max, but the record ends max, min. One default fills all four
// default entries.
constexpr SupPrm sup(uint8_t member, uint8_t def, uint8_t min, uint8_t max,
                     void (I::*after)(const SupPrm&)) {
  return {&I::InitBasic, &I::GetValueBasic,
          &I::EprDummy,  &I::RcvWithChk,
          after,         member,
          255,           {def, def, def, def},
          max,           min};
}
}  // namespace

// Rows are indexed by parameter number, which is also the byte offset in the set-up record, so
// their order must not change.
const TAG_SUP_PRM INT_SETUP::dsuXprTbl[kParameterCount] = {
    sup(0, 64, 0, 127, &I::AftRcvPit),     sup(1, 64, 0, 127, &I::AftRcvPit),
    sup(2, 64, 0, 127, &I::AftRcvVol),     sup(3, 64, 0, 127, &I::AftNone),
    sup(4, 64, 0, 127, &I::AftRcvPan),     sup(5, 64, 0, 127, &I::AftRcvRev),
    sup(6, 64, 0, 127, &I::AftRcvCho),     sup(7, 127, 0, 127, &I::AftRcvVar),
    sup(8, 0, 0, 1, &I::AftNone),          sup(9, 0, 0, 1, &I::AftNone),
    sup(10, 1, 0, 1, &I::AftNone),         sup(11, 64, 0, 127, &I::AftRcvFlt),
    sup(12, 64, 0, 127, &I::AftRcvQ),      sup(13, 64, 0, 127, &I::AftRcvAtk),
    sup(14, 64, 0, 127, &I::AftRcvDcy),    sup(15, 64, 0, 127, &I::AftRcvDcy),
    sup(16, 64, 0, 127, &I::AftRcvDrumEq), sup(17, 64, 0, 127, &I::AftRcvDrumEq),
    sup(18, 12, 4, 40, &I::AftRcvDrumEq),  sup(19, 54, 28, 58, &I::AftRcvDrumEq),
    sup(20, 0, 0, 103, &I::AftNone),       sup(21, 64, 0, 127, &I::AftRcvHfc),
    sup(22, 64, 48, 80, &I::AftNone),      sup(23, 64, 48, 80, &I::AftNone),
};

void INT_SETUP::Init(DRUMS_C* owner, int index) {
  kit = owner;
  note = static_cast<uint8_t>(index + kDrumFirstNote);
  record = nullptr;
}

uint8_t INT_SETUP::GetMessage(uint8_t parameter, EACH_SETUP* from) {
  if (parameter >= kParameterCount || !from) return 0;
  return from->b[parameter];
}

// A part plays this kit when its mode is the kit number plus 2: kit 0 matches mode 2. Other parts
// are left alone.
void INT_SETUP::AftRcv(AFCT_TYPE kind) {
  if (!kit || !kit->group) return;
  TQD_C* group = kit->group;
  for (uint8_t j = 0; j < group->partCount; ++j)
    if (PART_C* part = group->parts[j])
      if (part->GetPartPrm(part_prm::kPartMode) == kit->kitNumber + 2)
        part->afctdrv.AfctPartNt(kind, note);
}

void INT_SETUP_RAM::Init(DRUMS_C* owner, int index) {
  // The base call clears record, so it must come before record is pointed at own; the table
  // handlers write through that pointer.
  INT_SETUP::Init(owner, index);
  record = &own;
}

void INT_SETUP_RAM::RcvMessage(uint8_t parameter, uint8_t value) {
  if (parameter >= kParameterCount) return;
  prm::Receive<INT_SETUP>(this, dsuXprTbl[parameter], value);
}

uint8_t INT_SETUP_RAM::GetMessage(uint8_t parameter, EACH_SETUP*) {
  return parameter < kParameterCount ? own.b[parameter] : 0;
}

// Replaces the whole record without running the table's handlers, so channels already sounding are
// not updated by it.
void INT_SETUP_RAM::CopyEachSetup(const EACH_SETUP* source) {
  if (source) own = *source;
}
