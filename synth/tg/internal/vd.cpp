/*
 * Finds voices and their data across the preset sets and the user and edit voices. Lookups by bank
 * and program walk the sets in that order, and the first match wins. Lookups by voice pointer
 * first find the data object that holds the voice, through a one-entry cache, and pass the request
 * to it. Init must come before InitSvdc, since it clears the flags that InitSvdc sets.
 */
#include "synth/tg/internal/vd.h"

#include <cstring>

void VD_M::Init(VDM_SETTINGS* settings, UTG_C* tg) {
  owner = tg;
  presetCount = 0;
  flags = 0;
  // The cached pointers may refer to the images of an earlier set-up, so they are dropped.
  cacheObject = nullptr;
  cacheVoice = nullptr;
  mergeMapFlag = 0;
  std::memset(mergeMap, 0, sizeof(mergeMap));
  if (settings) presetCount = settings->count < kMaxPresetSets ? settings->count : kMaxPresetSets;
  // Every slot is initialised, those past the count with a null image, and surplus sets in the
  // settings are cut off at kMaxPresetSets.
  for (uint16_t i = 0; i < kMaxPresetSets; ++i) {
    uint8_t* image = i < presetCount ? settings->images[i] : nullptr;
    presets[i].Init(this, image);
    // The header stores the wave block as an offset from the start of the image.
    waves[i].Init(WD_TYPE_PRESET, image ? image + le_U32(image + kVdHdrWaveBlock) : nullptr);
    presets[i].waves = &waves[i];
  }
}

// Preset sets first, then the user and edit voices while enabled.
VD_C* VD_M::GetVceDataObj(VCE_COMMON* voice) {
  if (!voice) return nullptr;
  // A repeated request for the same voice returns here without searching or testing the enable
  // flags again. A failed search is not cached, so it leaves the previous entry in place.
  if (voice == cacheVoice && cacheObject) return cacheObject;
  VD_C* found = nullptr;
  for (uint16_t i = 0; i < presetCount && !found; ++i)
    if (presets[i].HasThisVce(voice) == 0) found = &presets[i];
  if (!found && (flags & kUserEnabled) && singles.user.HasThisVce(voice) == 0)
    found = &singles.user;
  if (!found && (flags & kEditEnabled) && singles.edit.HasThisVce(voice) == 0)
    found = &singles.edit;
  if (found) {
    cacheObject = found;
    cacheVoice = voice;
  }
  return found;
}

int VD_M::ChkBank(uint8_t msb, uint8_t lsb, uint8_t program) {
  for (uint16_t i = 0; i < presetCount; ++i)
    if (presets[i].ChkBnk(msb, lsb, program)) return 1;
  if ((flags & kUserEnabled) && singles.user.ChkBnk(msb, lsb, program)) return 1;
  if ((flags & kEditEnabled) && singles.edit.ChkBnk(msb, lsb, program)) return 1;
  return 0;
}

// A preset voice hides a user or edit voice with the same bank and program.
VCE_COMMON* VD_M::GetVce(uint8_t msb, uint8_t lsb, uint8_t program) {
  for (uint16_t i = 0; i < presetCount; ++i)
    if (VCE_COMMON* v = presets[i].GetVce(msb, lsb, program)) return v;
  if (flags & kUserEnabled)
    if (VCE_COMMON* v = singles.user.GetVce(msb, lsb, program)) return v;
  if (flags & kEditEnabled)
    if (VCE_COMMON* v = singles.edit.GetVce(msb, lsb, program)) return v;
  return nullptr;
}

uint32_t VD_M::GetVceAttribute(VCE_COMMON* voice) {
  VD_C* object = GetVceDataObj(voice);
  return object ? object->GetAttr(voice) : 0;
}

int VD_M::GetEleBnk(VCE_COMMON* voice, uint8_t velIndex, uint8_t note, BNK_CNDTN* condition,
                    GET_ELE* out) {
  VD_C* object = GetVceDataObj(voice);
  return object ? object->GetEleBnk(voice, velIndex, note, condition, out) : 0;
}

// Works from bank, program and note alone, so it follows the search order of GetVce and does not
// touch the voice cache.
EACH_SETUP* VD_M::GetDrumSetup(uint8_t msb, uint8_t lsb, uint8_t program, uint8_t note) {
  for (uint16_t i = 0; i < presetCount; ++i)
    if (EACH_SETUP* s = presets[i].GetDrumSetup(msb, lsb, program, note)) return s;
  if (flags & kUserEnabled)
    if (EACH_SETUP* s = singles.user.GetDrumSetup(msb, lsb, program, note)) return s;
  if (flags & kEditEnabled)
    if (EACH_SETUP* s = singles.edit.GetDrumSetup(msb, lsb, program, note)) return s;
  return nullptr;
}

// The number is looked up in the data object that holds the voice, so the same number can mean
// different tables for different voices. A voice no object claims yields null.
uint8_t* VD_M::GetAbsTable(VCE_COMMON* voice, uint16_t number) {
  VD_C* object = GetVceDataObj(voice);
  return object ? object->GetAbsTbl(number) : nullptr;
}

uint8_t* VD_M::GetOfsTable(VCE_COMMON* voice, uint16_t number) {
  VD_C* object = GetVceDataObj(voice);
  return object ? object->GetOfsTbl(number) : nullptr;
}

uint8_t* VD_M::GetSvs(VCE_COMMON* voice, uint16_t number) {
  VD_C* object = GetVceDataObj(voice);
  return object ? object->GetSvs(number) : nullptr;
}

uint8_t* VD_M::GetCntDt(VCE_COMMON* voice, uint16_t number) {
  VD_C* object = GetVceDataObj(voice);
  return object ? object->GetCntDt(number) : nullptr;
}

VCE_LFO* VD_M::GetRgnLfo(VCE_COMMON* voice, VCE_ELE_CMN* cmn, VCE_BNK_CMN* bnk) {
  VD_C* object = GetVceDataObj(voice);
  return object ? object->GetLfo(cmn, bnk) : nullptr;
}

VCE_PIT* VD_M::GetRgnPit(VCE_COMMON* voice, VCE_ELE_CMN* cmn, VCE_BNK_CMN* bnk) {
  VD_C* object = GetVceDataObj(voice);
  return object ? object->GetPit(cmn, bnk) : nullptr;
}

VCE_AEG* VD_M::GetRgnAeg(VCE_COMMON* voice, VCE_ELE_CMN* cmn, VCE_BNK_CMN* bnk) {
  VD_C* object = GetVceDataObj(voice);
  return object ? object->GetAeg(cmn, bnk) : nullptr;
}

VCE_FLT* VD_M::GetRgnFlt(VCE_COMMON* voice, VCE_ELE_CMN* cmn, VCE_BNK_CMN* bnk) {
  VD_C* object = GetVceDataObj(voice);
  return object ? object->GetFlt(cmn, bnk) : nullptr;
}

// The word is written only for types 5, 7 and 8; for the others the caller's value stays. A type 5
// voice without set-up data leaves the whole structure untouched, so the caller needs to preset
// both fields.
void VD_M::GetVceInfo(VCE_COMMON* voice, UTG_VCE_INFO* info) {
  if (!voice || !info) return;
  const bool drum = voice->flags & 1u;
  switch (voice->type) {
    case 1:
      info->kind = 3;
      break;
    case 2:
      info->kind = 4;
      break;
    case 4:
      info->kind = drum ? 6 : 5;
      break;
    case 6:
      info->kind = 8;
      break;
    case 7:
    case 8:
      info->kind = 9;
      info->word = LormidGetSwMd(voice);
      break;
    case 5: {
      const uint16_t setup = le_U16(voice->setup);
      const uint8_t* r = setup == kVdNone ? nullptr : GetSvs(voice, setup);
      if (!r) return;
      // For example, r[0] = 3, r[20] set and r[26] = 8, with the other switches zero, give 0x3000
      // + 0x800 + 0x104 = 0x3904.
      uint16_t word = static_cast<uint16_t>((r[0] & 15) << 12);
      if (r[20]) word += 0x800;
      if (r[22]) word += 0x400;
      if (r[24]) word += 0x200;
      switch (r[26]) {
        case 0:
          break;
        case 1:
          word += 0x101;
          break;
        case 7:
        case 8:
        case 9:
        case 10:
        case 11:
          // Values 7 to 11 map to 0x103 to 0x107; values not listed fall to 0x102.
          word += static_cast<uint16_t>(0x103 + (r[26] - 7));
          break;
        default:
          word += 0x102;
      }
      if (r[30]) word += 0x108;
      info->kind = 7;
      info->word = word;
      break;
    }
    default:
      info->kind = drum ? 2 : 1;
  }
}

// Packs two slots of the set-up data into one word, or returns 0 for other voice types and for
// voices without set-up data.
uint16_t VD_M::LormidGetSwMd(VCE_COMMON* voice) {
  if (!voice || (voice->type != 7 && voice->type != 8)) return 0;
  const uint16_t setup = le_U16(voice->setup);
  const uint8_t* r = setup == kVdNone ? nullptr : GetSvs(voice, setup);
  if (!r) return 0;
  uint16_t word = 0;
  // A slot counts as empty only when all three of its bytes are FFH; otherwise its bit is set.
  if (!(r[180] == 0xFF && r[181] == 0xFF && r[182] == 0xFF)) word |= 0x80;
  if (!(r[188] == 0xFF && r[189] == 0xFF && r[190] == 0xFF)) word |= 0x40;
  // Both expressions turn 121 to 127 into 9 to 15, for the top nibble and the one below it. With
  // 121 in both, they contribute 0x9900; values outside that range leave the nibble 0.
  if (r[183] >= 121 && r[183] <= 127) word |= static_cast<uint16_t>(((r[183] & 15) | 8) << 12);
  if (r[191] >= 121 && r[191] <= 127) word |= static_cast<uint16_t>(((r[191] & 7) + 8) << 8);
  return word;
}

// Returns 0 for yes and -1 for no, so the result must not be tested as a boolean. Either of the
// two condition bits is enough.
int VD_M::IsThisPfDmp(VCE_COMMON* voice, VCE_BNK_CMN* bnk) {
  if (!voice || !bnk || voice->type != 2) return -1;
  return (bnk->conditionLow & 0x90) ? 0 : -1;
}

// The merge map keeps one bank, MSB 0 / LSB 112.
void VD_M::RcvMergeMap(unsigned int code) {
  const uint8_t msb = (code >> 16) & 0x7F, lsb = (code >> 8) & 0x7F, program = code & 0x7F;
  if (msb != 0 || lsb != 112) return;
  // One bit per program, 32 to a word: code 0x007025 is LSB 112, program 37, and sets bit 5 of
  // word 1. Bits are only added here; Init clears them.
  mergeMap[program / 32] |= 1u << (program % 32);
  mergeMapFlag = 1;
}

int VD_M::ChkNoSound(uint8_t msb, uint8_t lsb, uint8_t program) {
  if (msb != 0 || lsb != 112) return 0;
  // Program 255 asks whether the bank has any entry at all. Values from 128 to 254 are turned away
  // before they can index past the four words.
  if (program == 255) return (mergeMap[0] | mergeMap[1] | mergeMap[2] | mergeMap[3]) ? 1 : 0;
  if (program > 127) return 0;
  return (mergeMap[program / 32] >> (program % 32)) & 1u;
}

int VD_M::GetNoSoundMapBank(uint8_t msb, uint8_t lsb) {
  // LSB 112 to 127 give indexes 0 to 15, and -1 means the bank has no index.
  return msb == 0 && lsb >= 112 && lsb <= 127 ? lsb - 112 : -1;
}

int VD_M::SendMergeMap(void (*callback)(uint8_t, uint8_t, uint8_t)) {
  int sum = 0;
  // Starts at 1, so the first preset set is left out, and with fewer than two sets the sum is 0.
  for (uint16_t i = 1; i < presetCount; ++i) sum += presets[i].SearchVce(callback);
  return sum;
}

void VD_M::ChkEdtUsrVce(PART_C*, uint8_t, uint8_t, uint8_t) {}

void VD_M::RcvEditCommand(unsigned int) {}

void VD_M::InitSvdc() {
  // From here on the lookups also consult the user and edit voices, both of which are attached to
  // the first preset set.
  flags |= kUserEnabled | kEditEnabled;
  singles.user.PtrSet(&presets[0], &singles);
  singles.edit.PtrSet(&presets[0], &singles);
}
