/*
 * Finds voices and elements in a preset image held in memory. Init reads the header and keeps
 * pointers, offsets and counts for the other functions. A voice lookup goes from the bank map to
 * an internal bank, from its program table to a voice number, and from the voice table to a
 * record. The records are returned as pointers into the image, which must therefore outlive them.
 */
#include "synth/tg/internal/pvd.h"

#include "synth/tg/internal/wd.h"

void PVD_C::Init(VD_M* owner, uint8_t* presetImage) {
  *this = PVD_C();
  manager = owner;
  image = presetImage;
  // With no image the reset members stay as they are, and the lookups test image before they read.
  if (!image) return;
  elementTable = image + le_U32(image + kVdHdrElementTable);
  setupTable = le_U32(image + kVdHdrSetupTable);
  absTables = le_U32(image + kVdHdrAbsTables);
  ofsTables = le_U32(image + kVdHdrOfsTables);
  contentTable = le_U32(image + kVdHdrContentTable);
  bankMap = image + le_U32(image + kVdHdrBankMap);
  programTables = image + le_U32(image + kVdHdrProgramTables);
  voiceTable = image + le_U32(image + kVdHdrVoiceTable);
  bankCount = le_U16(image + kVdHdrBankCount);
  voiceCount = le_U16(image + kVdHdrVoiceCount);
  elementCount = le_U16(image + kVdHdrElementCount);
  setupCount = le_U16(image + kVdHdrSetupCount);
  absCount = le_U16(image + kVdHdrAbsCount);
  ofsCount = le_U16(image + kVdHdrOfsCount);
  contentCount = le_U16(image + kVdHdrContentCount);
}

// Voice records lie between the header and the element table.
int PVD_C::HasThisVce(VCE_COMMON* voice) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(voice);
  if (!image || !p) return -1;
  return p >= image + kVdHeaderLength && p < elementTable ? 0 : -1;
}

uint8_t PVD_C::GetInternalBank(uint8_t msb, uint8_t lsb) {
  if (!image || msb > 127 || lsb > 127) return kVdNoBank;
  // One byte per bank pair: MSB 1 with LSB 2 is entry 130.
  const uint8_t bank = bankMap[msb * 128 + lsb];
  return bank < bankCount ? bank : kVdNoBank;
}

uint16_t PVD_C::VoiceNumber(uint8_t msb, uint8_t lsb, uint8_t program) {
  const uint8_t bank = GetInternalBank(msb, lsb);
  if (bank == kVdNoBank || program > 127) return kVdNone;
  // Two bytes per program, in the table of the internal bank.
  const uint16_t number = le_U16(programTables + kVdProgramTableSize * bank + 2u * program);
  return number < voiceCount ? number : kVdNone;
}

int PVD_C::ChkBnk(uint8_t msb, uint8_t lsb, uint8_t program) {
  // Program 255 asks whether the bank exists, whatever programs it holds.
  if (program == 255) return GetInternalBank(msb, lsb) != kVdNoBank ? 1 : 0;
  return VoiceNumber(msb, lsb, program) != kVdNone ? 1 : 0;
}

VCE_COMMON* PVD_C::GetVcePtr(uint16_t voiceNumber) {
  if (!image || voiceNumber >= voiceCount) return nullptr;
  return reinterpret_cast<VCE_COMMON*>(image + le_U32(voiceTable + 4u * voiceNumber));
}

VCE_COMMON* PVD_C::GetVce(uint8_t msb, uint8_t lsb, uint8_t program) {
  return GetVcePtr(VoiceNumber(msb, lsb, program));
}

VCE_ELE_CMN* PVD_C::GetEleCmn(uint16_t element) {
  if (!image || element >= elementCount) return nullptr;
  return reinterpret_cast<VCE_ELE_CMN*>(image + le_U32(elementTable + 4u * element));
}

int PVD_C::GetSmpl(uint16_t wave, uint8_t velIndex, uint8_t note, GET_ELE* entry) {
  // Wave numbers with bit 15 set are refused here, as is any request while no wave source is set.
  if ((wave & 0x8000) || !waves) return -1;
  return waves->GetSmpl(wave, velIndex, note, entry);
}

// Visits the voices in order of MSB, LSB and program and returns their number; a null callback
// just counts. A voice reachable from several banks counts once for each.
int PVD_C::SearchVce(void (*callback)(uint8_t, uint8_t, uint8_t)) {
  int found = 0;
  for (int msb = 0; msb < 128; ++msb)
    for (int lsb = 0; lsb < 128; ++lsb) {
      if (GetInternalBank(static_cast<uint8_t>(msb), static_cast<uint8_t>(lsb)) == kVdNoBank)
        continue;
      for (int pc = 0; pc < 128; ++pc) {
        if (VoiceNumber(static_cast<uint8_t>(msb), static_cast<uint8_t>(lsb),
                        static_cast<uint8_t>(pc)) == kVdNone)
          continue;
        if (callback)
          callback(static_cast<uint8_t>(msb), static_cast<uint8_t>(lsb), static_cast<uint8_t>(pc));
        ++found;
      }
    }
  return found;
}
