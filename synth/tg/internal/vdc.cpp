/*
 * Reads voice records out of an image and turns a note into the elements that sound. GetEleBnk
 * walks a voice's element assignments, shifts the note, finds a matching bank and has GetSmpl
 * supply the wave, while the block getters locate an element's parameter blocks. A block lies
 * either after the element header, shared by the banks, or after each bank header, and the
 * placement bits say which. Lookups such as GetVce and GetEleCmn find nothing here, so a subclass
 * has to override them before a note can select anything.
 */
#include "synth/tg/internal/vdc.h"

namespace {
uint8_t* bytesOf(void* p) {
  return static_cast<uint8_t*>(p);
}

// Sizes of the four blocks in their fixed order, and their placement bits.
constexpr uint8_t kSizes[4] = {kVceLfoSize, kVcePitSize, kVceAegSize, kVceFltSize};
constexpr uint8_t kFlags[4] = {kVdPlaceLfo, kVdPlacePit, kVdPlaceAeg, kVdPlaceFlt};

// Bytes of the blocks before block `which` that share its group.
constexpr uint8_t before(int which, int index) {
  const uint8_t placement = static_cast<uint8_t>(index << 4);
  // Only blocks in the same group come before a block. With just the pitch flag set, the amplitude
  // block (which = 2) has only the LFO block before it; with no flag set it has both LFO and
  // pitch.
  const bool perBank = placement & kFlags[which];
  int sum = 0;
  for (int k = 0; k < which; ++k)
    if (static_cast<bool>(placement & kFlags[k]) == perBank) sum += kSizes[k];
  return static_cast<uint8_t>(sum);
}

constexpr std::array<uint8_t, 16> beforeTable(int which) {
  std::array<uint8_t, 16> t{};
  for (int i = 0; i < 16; ++i) t[i] = before(which, i);
  return t;
}
}  // namespace

// Indexed by the four placement bits moved down to 0-15. Each set bit takes one block out of the
// shared group: 164 bytes at index 0, where all four are shared, 80 at index 1, and 0 at index 15,
// where every bank carries its own.
const std::array<uint8_t, 16> VD_C::tFullSize = {164, 80, 128, 44, 136, 52, 100, 16,
                                                 148, 64, 112, 28, 120, 36, 84,  0};
const std::array<uint8_t, 16> VD_C::tPitSize = beforeTable(1);
const std::array<uint8_t, 16> VD_C::tAegSize = beforeTable(2);
const std::array<uint8_t, 16> VD_C::tFltSize = beforeTable(3);

// Seven-bit two's complement: 0 to 63 stand for themselves, 64 to 127 for -64 to -1.
const int8_t VD_C::tCnvt7to8bit2comp[128] = {
    0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  17,  18,
    19,  20,  21,  22,  23,  24,  25,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  36,  37,
    38,  39,  40,  41,  42,  43,  44,  45,  46,  47,  48,  49,  50,  51,  52,  53,  54,  55,  56,
    57,  58,  59,  60,  61,  62,  63,  -64, -63, -62, -61, -60, -59, -58, -57, -56, -55, -54, -53,
    -52, -51, -50, -49, -48, -47, -46, -45, -44, -43, -42, -41, -40, -39, -38, -37, -36, -35, -34,
    -33, -32, -31, -30, -29, -28, -27, -26, -25, -24, -23, -22, -21, -20, -19, -18, -17, -16, -15,
    -14, -13, -12, -11, -10, -9,  -8,  -7,  -6,  -5,  -4,  -3,  -2,  -1};

int VD_C::HasThisVce(VCE_COMMON*) {
  return 0;
}

int VD_C::ChkBnk(uint8_t, uint8_t, uint8_t) {
  return 0;
}

VCE_COMMON* VD_C::GetVce(uint8_t, uint8_t, uint8_t) {
  return nullptr;
}

// Packs the voice type from bit 8 up, the voice's flag bit 0, and bit 1 if some bank of its
// elements has bit 0 of conditionLow set. The scan stops at the first such bank and skips elements
// that GetEleCmn cannot find.
uint32_t VD_C::GetAttr(VCE_COMMON* voice) {
  if (!voice) return 0;
  uint32_t attr = static_cast<uint32_t>(voice->type) << 8 | (voice->flags & 1u);
  for (int i = 0; i < voice->elementCount && !(attr & 2u); ++i) {
    VCE_ELE_CMN* cmn = GetEleCmn(le_U16(vd_EleAsgn(voice, i)->element));
    if (!cmn) continue;
    for (int j = 0; j < cmn->bankCount; ++j) {
      VCE_BNK_CMN* bnk = GetBnk(cmn, j);
      if (bnk && (bnk->conditionLow & 1u)) {
        attr |= 2u;
        break;
      }
    }
  }
  return attr;
}

VCE_ELE_CMN* VD_C::GetEleCmn(uint16_t) {
  return nullptr;
}

// Returns the number of entries filled in out, at most one for each element assignment. The caller
// provides room for kMaxSelectedElements entries.
int VD_C::GetEleBnk(VCE_COMMON* voice, uint8_t velIndex, uint8_t note, BNK_CNDTN* condition,
                    GET_ELE* out) {
  if (!voice || !out || velIndex > 127 || note > 127) return 0;
  const uint16_t mask = condition ? condition->mask : 0;
  const uint8_t value = condition ? condition->value : 0;
  int count = 0;
  // The key-on record holds 16 selected elements; voices with more stop there.
  for (int i = 0; i < voice->elementCount && count < kMaxSelectedElements; ++i) {
    VCE_ELE_ASGN* asgn = vd_EleAsgn(voice, i);
    if (velIndex < asgn->lowVel || velIndex > asgn->highVel) continue;
    // Element and bank note ranges are compared with the shifted note, which is also the note
    // stored in the entry.
    const uint8_t shifted = CnvtNt(asgn, note);
    if (shifted < asgn->lowNote || shifted > asgn->highNote) continue;
    VCE_ELE_CMN* cmn = GetEleCmn(le_U16(asgn->element));
    if (!cmn) continue;
    for (int j = 0; j < cmn->bankCount; ++j) {
      VCE_BNK_CMN* bnk = GetBnk(cmn, j);
      if (!bnk || BnkAvailable(bnk, shifted, velIndex) != 0) continue;
      const uint16_t bits = static_cast<uint16_t>(bnk->conditionHigh << 8 | bnk->conditionLow);
      // With mask 0 only banks without condition bits qualify; otherwise a bank must share a bit
      // with the mask, and a conditionValue of 0 accepts any value. Mask 1 with value 5 takes a
      // bank with bits 3 and conditionValue 0 or 5, but not 6.
      const bool qualifies =
          (mask == 0 && bits == 0) ||
          ((mask & bits) != 0 && (bnk->conditionValue == 0 || bnk->conditionValue == value));
      if (!qualifies) continue;
      GET_ELE& e = out[count];
      // A bank without a wave leaves count alone, so the next bank reuses the same entry. After a
      // success the break keeps later banks of the element from sounding too.
      if (GetSmpl(le_U16(cmn->wave), velIndex, shifted, &e) != 0) continue;
      e.asgn = asgn;
      e.cmn = cmn;
      e.bnk = bnk;
      e.note = shifted;
      ++count;
      break;
    }
  }
  return count;
}

// Gives null for a missing image, a table offset of 0, the number kVdNone or a number at or past
// the count, so callers have to test the result.
uint8_t* VD_C::TableEntry(uint32_t table, uint32_t count, uint16_t number) {
  if (!image || table == 0 || number == kVdNone || number >= count) return nullptr;
  return image + table + kVdTableSize * number;
}

uint8_t* VD_C::GetAbsTbl(uint16_t number) {
  return TableEntry(absTables, absCount, number);
}

uint8_t* VD_C::GetOfsTbl(uint16_t number) {
  return TableEntry(ofsTables, ofsCount, number);
}

uint8_t* VD_C::GetSvs(uint16_t number) {
  if (!image || setupTable == 0 || number >= setupCount) return nullptr;
  return image + le_U32(image + setupTable + 4u * number);
}

uint8_t* VD_C::GetCntDt(uint16_t number) {
  if (!image || contentTable == 0 || number >= contentCount) return nullptr;
  const uint32_t offset = le_U32(image + contentTable + 4u * number);
  // Offsets count from the start of the image, and 0 marks an entry without content.
  return offset == 0 ? nullptr : image + offset;
}

uint8_t* VD_C::BlockOf(VCE_ELE_CMN* cmn, VCE_BNK_CMN* bnk, uint8_t flag,
                       const std::array<uint8_t, 16>& before) {
  if (!cmn) return nullptr;
  const uint8_t index = cmn->placement >> 4;
  // A block kept per bank cannot be found without bnk; a shared one ignores bnk.
  if (cmn->placement & flag) {
    if (!bnk) return nullptr;
    return bytesOf(bnk) + kVceBnkCmnSize + before[index];
  }
  return bytesOf(cmn) + kVceEleCmnSize + before[index];
}

VCE_LFO* VD_C::GetLfo(VCE_ELE_CMN* cmn, VCE_BNK_CMN* bnk) {
  static constexpr std::array<uint8_t, 16> kFirst{};  // the LFO block leads its group
  return reinterpret_cast<VCE_LFO*>(BlockOf(cmn, bnk, kVdPlaceLfo, kFirst));
}

VCE_PIT* VD_C::GetPit(VCE_ELE_CMN* cmn, VCE_BNK_CMN* bnk) {
  return reinterpret_cast<VCE_PIT*>(BlockOf(cmn, bnk, kVdPlacePit, tPitSize));
}

VCE_AEG* VD_C::GetAeg(VCE_ELE_CMN* cmn, VCE_BNK_CMN* bnk) {
  return reinterpret_cast<VCE_AEG*>(BlockOf(cmn, bnk, kVdPlaceAeg, tAegSize));
}

VCE_FLT* VD_C::GetFlt(VCE_ELE_CMN* cmn, VCE_BNK_CMN* bnk) {
  return reinterpret_cast<VCE_FLT*>(BlockOf(cmn, bnk, kVdPlaceFlt, tFltSize));
}

VCE_BNK_CMN* VD_C::GetBnk(VCE_ELE_CMN* cmn, int index) {
  if (!cmn || index < 0 || index >= cmn->bankCount) return nullptr;
  const uint32_t shared = tFullSize[cmn->placement >> 4];
  // Blocks that are not shared repeat in each bank, so a smaller shared group means a longer step.
  // With 44 shared bytes, each bank takes its header plus kVceBlocksSize - 44 bytes.
  const uint32_t stride = kVceBnkCmnSize + kVceBlocksSize - shared;
  return reinterpret_cast<VCE_BNK_CMN*>(bytesOf(cmn) + kVceEleCmnSize + shared + stride * index);
}

int VD_C::GetSmpl(uint16_t, uint8_t, uint8_t, GET_ELE*) {
  return 0;
}

// Gives null unless the voice has flag bit 0 and a setup number. The record begins at
// kDrumFirstNote, so that note reads entry 0.
EACH_SETUP* VD_C::GetDrumSetup(uint8_t msb, uint8_t lsb, uint8_t program, uint8_t note) {
  if (note < kDrumFirstNote || note > kDrumLastNote) return nullptr;
  VCE_COMMON* voice = GetVce(msb, lsb, program);
  if (!voice || !(voice->flags & 1u)) return nullptr;
  const uint16_t setup = le_U16(voice->setup);
  if (setup == kVdNone) return nullptr;
  uint8_t* record = GetSvs(setup);
  if (!record) return nullptr;
  return reinterpret_cast<EACH_SETUP*>(record + kEachSetupSize * (note - kDrumFirstNote));
}

uint8_t VD_C::CnvtNt(const VCE_ELE_ASGN* asgn, uint8_t note) {
  // Clamped, not wrapped: note 3 with noteShift 124, which reads as -4, gives 0.
  const int shifted = note + tCnvt7to8bit2comp[asgn->noteShift & 0x7F];
  return static_cast<uint8_t>(shifted < 0 ? 0 : (shifted > 127 ? 127 : shifted));
}

int VD_C::EleAvailable(const VCE_ELE_ASGN* asgn, uint8_t note, uint8_t velIndex) {
  const bool in = asgn->lowNote <= note && note <= asgn->highNote && asgn->lowVel <= velIndex &&
                  velIndex <= asgn->highVel;
  return in ? 0 : -1;
}

int VD_C::BnkAvailable(const VCE_BNK_CMN* bnk, uint8_t note, uint8_t velIndex) {
  const bool in = bnk->lowNote <= note && note <= bnk->highNote && bnk->lowVel <= velIndex &&
                  velIndex <= bnk->highVel;
  return in ? 0 : -1;
}
