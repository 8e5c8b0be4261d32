/*
 * Keeps each drum note's editable set-up and reloads them all when a kit takes a new voice. A
 * voice change starts in ChgKit, which loads the notes, remembers the bank's LSB and program, and
 * then passes the voice to the other parts playing the kit. Lookups go through GetIntSetup and
 * GetEachSetup, and the extra kit answers from its views instead of its own notes.
 */
#include "synth/tg/internal/drums.h"

#include <algorithm>

#include "synth/tg/internal/part.h"
#include "synth/tg/internal/tqd.h"
#include "synth/tg/utg.h"

namespace {
constexpr std::array<uint8_t, 128> kitTypes() {
  std::array<uint8_t, 128> t{};
  t.fill(DRUMS_C::kNoSlot);
  t[127] = 0;
  t[126] = 1;
  t[120] = 2;
  t[118] = 3;
  return t;
}
// Addresses 0 to 15 are their own codes; the scattered ones from 0x20 up are packed into 16 to 23,
// and the rest read as no parameter.
constexpr std::array<uint8_t, 128> prmCodes() {
  std::array<uint8_t, 128> t{};
  t.fill(INT_SETUP::kNoParameter);
  for (uint8_t a = 0; a <= 0x0F; ++a) t[a] = a;
  t[0x20] = 16;
  t[0x21] = 17;
  t[0x24] = 18;
  t[0x25] = 19;
  t[0x40] = 20;
  t[0x50] = 21;
  t[0x60] = 22;
  t[0x61] = 23;
  return t;
}
}  // namespace

const std::array<uint8_t, 128> DRUMS_C::tKitType = kitTypes();
const std::array<uint8_t, 128> DRUMS_C::tCnvtToPrmCode = prmCodes();
const uint8_t DRUMS_C::tEsuThroughTbl[24] = {64, 64, 64, 64, 64, 64, 64, 127, 0,  0, 1, 64,
                                             64, 64, 64, 64, 64, 64, 12, 54,  64, 0, 0, 0};

void DRUMS_C::Init(TQD_C* owner, uint8_t kit, uint8_t reset) {
  kitNumber = kit;
  resetKind = reset & 0x0F;
  // Must be set before Load, which reaches the voice data through the group.
  group = owner;
  kitBankMsb = 127;
  std::fill(std::begin(drumLsb), std::end(drumLsb), 0);
  std::fill(std::begin(drumPc), std::end(drumPc), 0);
  for (uint32_t i = 0; i < kDrumNoteCount; ++i) {
    if (kitNumber == kExtraKit)
      views[i].Init(this, static_cast<int>(i));
    else
      notes[i].Init(this, static_cast<int>(i));
  }
  if (kitNumber != kExtraKit) Load(127, 0, 0);
}

void DRUMS_C::Load(uint8_t msb, uint8_t lsb, uint8_t program) {
  UTG_C* tg = group ? group->tg : nullptr;
  static const EACH_SETUP kThrough = [] {
    EACH_SETUP s{};
    std::copy(std::begin(tEsuThroughTbl), std::end(tEsuThroughTbl), s.b);
    return s;
  }();
  for (uint32_t i = 0; i < kDrumNoteCount; ++i) {
    const EACH_SETUP* s =
        tg ? tg->vd.GetDrumSetup(msb, lsb, program, static_cast<uint8_t>(i + kDrumFirstNote))
           : nullptr;
    // A note the voice has no set-up for gets the fixed default, so no edit of the previous kit
    // survives.
    notes[i].CopyEachSetup(s ? s : &kThrough);
  }
}

void DRUMS_C::ChgKit(PART_C* part, uint8_t msb, uint8_t lsb, uint8_t program) {
  if (kitNumber == kExtraKit) return;
  Load(msb, lsb, program);
  kitBankMsb = msb;
  const uint8_t slot = tKitType[msb & 0x7F];
  if (slot != kNoSlot) {
    drumLsb[slot] = lsb;
    drumPc[slot] = program;
  }
  UTG_C* tg = group ? group->tg : nullptr;
  // Until the tone generator is up, only this kit's own data changes.
  if (!tg || tg->initMark != UTG_C::kInitMark) return;
  for (uint8_t j = 0; j < group->partCount; ++j) {
    PART_C* other = group->parts[j];
    // Kit 0 is played by parts in mode 2, kit 1 by mode 3, and so on.
    if (other && other != part && other->GetPartPrm(part_prm::kPartMode) == kitNumber + 2)
      other->prg.ChgVce(msb, lsb, program, 1);
  }
}

uint16_t DRUMS_C::GetLsbPc(uint8_t msb) {
  if (kitNumber == kExtraKit) return 0xFFFF;
  const uint8_t slot = tKitType[msb & 0x7F];
  // LSB 1 with program 5 gives 0x0105. A bank without a slot gives 0, the same as LSB 0 with
  // program 0.
  return slot == kNoSlot ? 0 : static_cast<uint16_t>(drumLsb[slot] << 8 | drumPc[slot]);
}

EACH_SETUP* DRUMS_C::GetEachSetup(uint8_t note) {
  if (kitNumber == kExtraKit || note < kDrumFirstNote || note > kDrumLastNote) return nullptr;
  return &notes[note - kDrumFirstNote].own;
}

INT_SETUP* DRUMS_C::GetIntSetup(uint8_t note) {
  if (note < kDrumFirstNote || note > kDrumLastNote) return nullptr;
  if (kitNumber == kExtraKit) return &views[note - kDrumFirstNote];
  return &notes[note - kDrumFirstNote];
}

uint8_t DRUMS_C::GetParameter(uint8_t note, uint8_t address) {
  INT_SETUP* setup = GetIntSetup(note);
  // The address is checked before it indexes the 128-entry table.
  if (!setup || address > 127) return 0;
  return setup->GetMessage(tCnvtToPrmCode[address], GetEachSetup(note));
}
