/*
 * Collects bank selects until a program change arrives, then looks the voice up and gives it to
 * the normal, piano or drum voice key according to its attribute. Program changes, part mode
 * changes and Init all end in ChgVce, which stores the selection in the part's parameters and
 * marks the received bytes as used with 255. Init needs the part's group and stored parameters in
 * place.
 */
#include "synth/tg/prg.h"

#include "synth/tg/drums.h"
#include "synth/tg/part.h"
#include "synth/tg/tqd.h"
#include "synth/tg/utg.h"

namespace {
constexpr uint8_t kExtraKitMode = 130;
}

void PRG_C::Init(PART_C* owner, uint8_t resetKind) {
  part = owner;
  for (uint8_t& m : lsbMemory) m = 0;
  for (uint8_t& m : pcMemory) m = 0;
  const bool gm2 = (resetKind & 0x0F) == 2;
  normalBank[0] = gm2 ? 121 : 0;
  drumBank[0] = gm2 ? 120 : 127;
  normalBank[1] = normalBank[2] = drumBank[1] = drumBank[2] = 0;
  const uint8_t mode = part->GetPartPrm(part_prm::kPartMode);
  // A stored mode of 0 becomes 3 in a group of 16 parts and stays 0 elsewhere, including a part
  // with no group.
  partMode = mode != 0 ? mode : (part->group && part->group->partCount == 16 ? 3 : 0);
  for (int g = 0; g < 4; ++g) groupLsb[g] = static_cast<uint8_t>(32 * g);
  ChgVce(part->GetPartPrm(part_prm::kBankMsb), part->GetPartPrm(part_prm::kBankLsb),
         part->GetPartPrm(part_prm::kProgram), 0);
}

void PRG_C::RcvMsg(uint8_t kind, uint8_t value) {
  switch (kind) {
    case 0:
      rcvMsb = value & 0x7F;
      break;
    case 1:
      rcvLsb = value & 0x7F;
      break;
    case 2:
      rcvPc = value & 0x7F;
      PrgChgLogic();
      break;
    case 3:
      ChgPartMode(value);
      break;
    default:
      break;
  }
}

void PRG_C::PrgChgLogic() {
  // 255 means not received. After MSB 0, LSB 3 and a program change, a second program change alone
  // reuses MSB 0 from reqMsb and LSB 3 from lsbMemory[0].
  const uint8_t msb = rcvMsb != 255 ? rcvMsb : reqMsb;
  const uint8_t lsb = rcvLsb != 255 ? rcvLsb : lsbMemory[msb];
  const uint8_t program = rcvPc & 0x7F;
  lsbMemory[msb] = lsb;
  pcMemory[msb] = program;
  ChgVce(msb, lsb, program, 0);
}

void PRG_C::ChgPartMode(uint8_t mode) {
  if (mode == 0) {
    ChgVce(normalBank[0], normalBank[1], normalBank[2], 1);
    return;
  }
  if (mode == 1) {
    partMode = 1;
    ChgVce(drumBank[0], drumBank[1], drumBank[2], 1);
    return;
  }
  TQD_C* group = part->group;
  if (!group) return;
  // Mode 2 is the group's first kit. The extra kit sits at index drumCount, the first slot
  // TQD_C::Init fills with the spare.
  const uint8_t index = mode == kExtraKitMode ? group->drumCount : static_cast<uint8_t>(mode - 2);
  DRUMS_C* kit = index < 8 ? group->drums[index] : nullptr;
  if (!kit) return;
  // GetLsbPc packs the bank LSB in the high byte and the program in the low byte.
  const uint16_t lsbPc = kit->GetLsbPc(kit->kitBankMsb);
  partMode = mode;
  ChgVce(kit->kitBankMsb, static_cast<uint8_t>(lsbPc >> 8), static_cast<uint8_t>(lsbPc), 1);
}

VCE_COMMON* PRG_C::GetVceWithProxy(uint8_t msb, uint8_t lsb, uint8_t program) {
  useMsb = msb;
  useLsb = lsb;
  UTG_C* tg = part->Tg();
  return tg ? tg->vd.GetVce(msb, lsb, program) : nullptr;
}

void PRG_C::ChgVce(uint8_t msb, uint8_t lsb, uint8_t program, uint8_t fromModeChange) {
  UTG_C* tg = part->Tg();
  if (!tg) return;
  tg->vd.ChkEdtUsrVce(part, msb, lsb, program);
  rcvMsb = rcvLsb = rcvPc = 255;
  reqMsb = useMsb = msb;
  reqLsb = useLsb = lsb;
  part->SetPartPrm(part_prm::kBankMsb, msb);
  part->SetPartPrm(part_prm::kBankLsb, lsb);
  part->SetPartPrm(part_prm::kProgram, program);
  VCE_COMMON* voice = GetVceWithProxy(msb, lsb, program);
  const uint32_t attribute = tg->vd.GetVceAttribute(voice);
  // Bit 0 of the attribute separates drum voices from the rest, and the bits from 8 up give the
  // kind; a kind not tested below reaches no voice key.
  const uint32_t kind = attribute >> 8;
  if (!voice) {
    part->normalKey.ChgVkey(nullptr, 0);
  } else if (!(attribute & 1)) {
    if (kind == 0 || kind == 6) part->normalKey.ChgVkey(voice, attribute);
    if (kind == 2) part->pianoKey.ChgVkey(voice, attribute);
  } else {
    const uint8_t mode = part->GetPartPrm(part_prm::kPartMode);
    // After a mode change the voice was read from the kit itself or from the drum bank defaults,
    // so the kit is told only about other selections.
    if (mode >= 2 && !fromModeChange)
      if (DRUMS_C* kit = part->group ? part->group->KitOfMode(mode) : nullptr)
        kit->ChgKit(part, msb, lsb, program);
    if (kind == 0 || kind == 6) part->drumKey.ChgVkey(voice, attribute);
  }
  tg->tgr.ChgVol(part);
}
