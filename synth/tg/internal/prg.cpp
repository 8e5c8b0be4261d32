/*
 * Turns bank selects, program changes and part mode changes into a voice for the part. RcvMsg
 * holds the bank bytes until a program change starts PrgChgLogic, which picks a Set function by
 * the rule class of the bank MSB. Each of these updates the remembered banks as its rule demands
 * and ends in ChgVce, as do Init and a successful mode change. ChgVce clears the pending bytes,
 * writes the request to the part parameters and hands over the voice found. Init must come first,
 * since the other steps use the part pointer untested.
 */
#include "synth/tg/internal/prg.h"

#include "synth/tg/internal/drums.h"
#include "synth/tg/internal/part.h"
#include "synth/tg/internal/tqd.h"
#include "synth/tg/utg.h"

namespace {
// This mode takes the kit after the regular ones, at index drumCount, and not the one at mode - 2.
constexpr uint8_t kExtraKitMode = 130;
// Cannot be mistaken for a received byte, since RcvMsg masks these to 0-127.
constexpr uint8_t kNotReceived = 255;

constexpr std::array<int8_t, 128> proxyClasses() {
  std::array<int8_t, 128> t{};
  t.fill(-1);
  t[0] = 0;
  t[8] = 1;
  t[62] = 2;
  t[64] = 3;
  // 96-103 get classes 4-11 and 104-111 get 12-19. The two halves are handled differently in
  // PrgChgLogic and GetVceWithProxy.
  for (int m = 96; m <= 111; ++m) t[m] = static_cast<int8_t>(4 + m - 96);
  t[118] = 20;
  t[119] = 21;
  t[120] = 22;
  t[121] = 23;
  t[126] = 24;
  t[127] = 25;
  return t;
}
}  // namespace

const std::array<int8_t, 128> PRG_C::tTrnsProxyBank = proxyClasses();

// The part's mode, bank and program parameters must already hold their reset values, because they
// are read here to choose the first voice.
void PRG_C::Init(PART_C* owner, uint8_t resetKind) {
  part = owner;
  for (uint8_t& m : lsbMemory) m = 0;
  for (uint8_t& m : pcMemory) m = 0;
  const bool gm2 = (resetKind & 0x0F) == kUtgResetGm2;
  normalBank[0] = gm2 ? 121 : 0;
  drumBank[0] = gm2 ? 120 : 127;
  normalBank[1] = normalBank[2] = drumBank[1] = drumBank[2] = 0;
  rcvMsb = rcvLsb = rcvPc = kNotReceived;
  const uint8_t mode = part->GetPartPrm(part_prm::kPartMode);
  // A stored mode of 0 becomes 3 when the part's group has exactly 16 parts.
  partMode = mode != 0 ? mode : (part->group && part->group->partCount == 16 ? 3 : 0);
  // Each group of 32 LSBs starts at its first one: 0, 32, 64 and 96.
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

// Program 255 asks about the bank alone, as PVD_C::ChkBnk treats it.
bool PRG_C::ChkBank(uint8_t msb, uint8_t lsb, uint8_t program) const {
  UTG_C* tg = part->Tg();
  return tg && tg->vd.ChkBank(msb, lsb, program) != 0;
}

uint8_t PRG_C::LsbFromMemory(uint8_t msb) const {
  return rcvLsb != kNotReceived ? rcvLsb : lsbMemory[msb];
}

void PRG_C::Remember(uint8_t msb, uint8_t lsb, uint8_t program) {
  lsbMemory[msb] = lsb;
  pcMemory[msb] = program;
}

// Kit modes, 2 and above, keep nothing here; ChgPartMode reads their bank from the kit.
void PRG_C::KeepBank(uint8_t msb, uint8_t lsb, uint8_t program) {
  uint8_t* bank = partMode == 0 ? normalBank : partMode == 1 ? drumBank : nullptr;
  if (!bank) return;
  bank[0] = msb;
  bank[1] = lsb;
  bank[2] = program;
}

void PRG_C::SetPartModeForPC(uint8_t mode) {
  part->SetPartPrm(part_prm::kPartMode, mode);
}

// LSB 70 gives group 2, and MWCnvtCptlLsb then gives 64.
uint8_t PRG_C::MWCnvtLsbBank(uint8_t lsb) {
  return lsb >= 128 ? 0 : static_cast<uint8_t>(lsb / 32);
}

uint8_t PRG_C::MWCnvtCptlLsb(uint8_t lsb) {
  return static_cast<uint8_t>(MWCnvtLsbBank(lsb) * 32);
}

void PRG_C::SetDirect(uint8_t msb, uint8_t lsb, uint8_t program) {
  Remember(msb, lsb, program);
  SetPartModeForPC(0);
  normalBank[0] = msb, normalBank[1] = lsb, normalBank[2] = program;
  ChgVce(msb, lsb, program, 0);
}

// Remembers the LSB asked for but requests the voice from LSB 0.
void PRG_C::SetDirectM(uint8_t msb, uint8_t lsb, uint8_t program) {
  Remember(msb, lsb, program);
  SetPartModeForPC(0);
  normalBank[0] = msb, normalBank[1] = lsb, normalBank[2] = program;
  ChgVce(msb, 0, program, 0);
}

// If the bank does not exist, the LSB last remembered for this MSB takes its place.
void PRG_C::SetAlgoN(uint8_t msb, uint8_t lsb, uint8_t program) {
  if (ChkBank(msb, lsb, 255))
    lsbMemory[msb] = lsb;
  else
    lsb = lsbMemory[msb];
  SetDirect(msb, lsb, program);
}

// Unlike SetAlgoN, this remembers the LSB even if it has no such voice, and only the request falls
// back to 0.
void PRG_C::SetAlgoNM(uint8_t msb, uint8_t lsb, uint8_t program) {
  Remember(msb, lsb, program);
  SetPartModeForPC(0);
  normalBank[0] = msb, normalBank[1] = lsb, normalBank[2] = program;
  ChgVce(msb, ChkBank(msb, lsb, program) ? lsb : 0, program, 0);
}

// A missing bank is replaced by the last valid LSB of its group of 32, so 70 falls back to 64
// until another LSB in 64-95 has been accepted.
void PRG_C::SetAlgoMW(uint8_t msb, uint8_t lsb, uint8_t program) {
  const uint8_t group = MWCnvtLsbBank(lsb);
  if (ChkBank(msb, lsb, 255))
    groupLsb[group] = lsb;
  else
    lsb = groupLsb[group];
  SetDirect(msb, lsb, program);
}

void PRG_C::SetDirectD(uint8_t msb, uint8_t lsb, uint8_t program) {
  Remember(msb, lsb, program);
  SetPartModeForPC(partMode);
  KeepBank(msb, lsb, program);
  ChgVce(msb, lsb, program, 0);
}

// A program that does not exist leaves the kit on its present voice. GetLsbPc packs the LSB in the
// high byte and the program in the low byte.
void PRG_C::SetAlgoDS(uint8_t msb, uint8_t program) {
  uint8_t lsb = 0;
  if (!ChkBank(msb, 0, program)) {
    DRUMS_C* kit = part->group ? part->group->KitOfMode(partMode) : nullptr;
    if (kit) {
      const uint16_t lsbPc = kit->GetLsbPc(msb);
      lsb = static_cast<uint8_t>(lsbPc >> 8);
      program = static_cast<uint8_t>(lsbPc);
    }
  }
  SetPartModeForPC(partMode);
  ChgVce(msb, lsb, program, 0);
}

// A missing program is replaced by the last one accepted for this MSB, which is 0 after Init.
void PRG_C::SetAlgoD(uint8_t msb, uint8_t program) {
  if (ChkBank(msb, 0, program))
    pcMemory[msb] = program;
  else
    program = pcMemory[msb];
  lsbMemory[msb] = 0;
  SetPartModeForPC(partMode);
  KeepBank(msb, 0, program);
  ChgVce(msb, 0, program, 0);
}

void PRG_C::PrgChgLogic() {
  // Without a new bank select the MSB of the last request stays in force.
  const uint8_t msb = rcvMsb != kNotReceived ? rcvMsb : reqMsb;
  const uint8_t program = rcvPc & 0x7F;
  const int8_t cls = tTrnsProxyBank[msb & 0x7F];
  const uint8_t lsb = LsbFromMemory(msb);
  switch (cls) {
    case 1:
      SetAlgoMW(msb, lsb, program);
      break;
    case 2:
    case 24:
      SetDirectD(msb, lsb, program);
      break;
    case 3:
      SetDirectM(msb, lsb, program);
      break;
    case 20:
    case 22:
    case 25:
      if (partMode >= 2)
        SetAlgoDS(msb, program);
      else
        SetAlgoD(msb, program);
      break;
    case 23:
      SetAlgoNM(msb, lsb, program);
      break;
    case 0:
    case 21:
      SetAlgoN(msb, lsb, program);
      break;
    default:
      // Classes 12-19 and -1 take the direct rule.
      if (cls >= 4 && cls <= 11)
        SetAlgoN(msb, lsb, program);
      else
        SetDirect(msb, lsb, program);
      break;
  }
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
  // Mode 2 is kit 0. Any index of 8 or more gives no kit, and the mode then stays as it was.
  const uint8_t index = mode == kExtraKitMode ? group->drumCount : static_cast<uint8_t>(mode - 2);
  DRUMS_C* kit = index < 8 ? group->drums[index] : nullptr;
  if (!kit) return;
  const uint16_t lsbPc = kit->GetLsbPc(kit->kitBankMsb);
  partMode = mode;
  ChgVce(kit->kitBankMsb, static_cast<uint8_t>(lsbPc >> 8), static_cast<uint8_t>(lsbPc), 1);
}

// A missing voice falls back within its bank's rule; the part parameters keep the
// bank asked for.
VCE_COMMON* PRG_C::GetVceWithProxy(uint8_t msb, uint8_t lsb, uint8_t program) {
  UTG_C* tg = part->Tg();
  if (!tg) return nullptr;
  // These follow each attempt, so they name the bank last tried, while reqMsb and reqLsb keep the
  // one asked for.
  useMsb = msb;
  useLsb = lsb;
  if (VCE_COMMON* voice = tg->vd.GetVce(msb, lsb, program)) return voice;
  const int8_t cls = tTrnsProxyBank[msb & 0x7F];
  auto attempt = [&](uint8_t m, uint8_t l) {
    useMsb = m;
    useLsb = l;
    return tg->vd.GetVce(m, l, program);
  };
  if (cls == 0 || cls == 3 || cls == 21 || cls == 23) return attempt(msb, 0);
  if (cls == 1) return attempt(msb, MWCnvtCptlLsb(lsb));
  if (cls >= 4 && cls <= 11) {
    // Bank 0 is tried with the same LSB first, then with LSB 0.
    if (VCE_COMMON* voice = attempt(0, lsb)) return voice;
    return attempt(0, 0);
  }
  if (cls >= 12 && cls <= 19) return attempt(0, 0);
  return nullptr;
}

// Bit 0 of the attribute marks a drum voice and the bits from 8 up give its kind. Combinations
// without a key return null, and ChgVce then skips the hand-over.
VKEY_C* PRG_C::GetVkey(VCE_ATTRIBUTE attribute) {
  const uint32_t kind = attribute >> 8;
  if (attribute & 1) return kind == 0 || kind == 6 ? part->vkeyDrum : nullptr;
  if (kind == 0 || kind == 6) return part->vkeyNormal;
  if (kind == 2) return part->vkeyPiano;
  return nullptr;
}

void PRG_C::ChgVce(uint8_t msb, uint8_t lsb, uint8_t program, uint8_t fromModeChange) {
  UTG_C* tg = part->Tg();
  if (!tg) return;
  tg->vd.ChkEdtUsrVce(part, msb, lsb, program);
  // Pending bytes serve one request only; a later program change falls back on reqMsb and
  // lsbMemory.
  rcvMsb = rcvLsb = rcvPc = kNotReceived;
  reqMsb = useMsb = msb;
  reqLsb = useLsb = lsb;
  part->SetPartPrm(part_prm::kBankMsb, msb);
  part->SetPartPrm(part_prm::kBankLsb, lsb);
  part->SetPartPrm(part_prm::kProgram, program);
  VCE_COMMON* voice = GetVceWithProxy(msb, lsb, program);
  const uint32_t attribute = tg->vd.GetVceAttribute(voice);
  if (!voice) {
    part->normalKey.ChgVkey(nullptr, 0);
  } else {
    if (attribute & 1) {
      const uint8_t mode = part->GetPartPrm(part_prm::kPartMode);
      // After a mode change the bank came from the kit itself, so the kit need not be told.
      if (mode >= 2 && !fromModeChange)
        if (DRUMS_C* kit = part->group ? part->group->KitOfMode(mode) : nullptr)
          kit->ChgKit(part, msb, lsb, program);
    }
    if (VKEY_C* key = GetVkey(attribute)) key->ChgVkey(voice, attribute);
  }
  tg->tgr.ChgVol(part);
}
