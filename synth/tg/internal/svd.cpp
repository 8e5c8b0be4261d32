/*
 * Serves one voice from an image of its own and passes other requests to a preset set. Init or
 * SetAftrMv sets the image, and SetMember then reads the table places from its header. The getters
 * go by the number: bit 15 selects the image's own data, numbers from 0xF000 select built-in
 * offset tables or the second wave object, and the rest go to the preset set given by PtrSet. The
 * two derived classes change where blocks lie and which numbers count as own.
 */
#include "synth/tg/internal/svd.h"

#include <cmath>

#include "synth/tg/internal/pvd.h"
#include "synth/tg/internal/vd.h"
#include "synth/tg/internal/wd.h"

namespace {
// Single-voice image header.
constexpr uint32_t kSvVoice = 0, kSvElementTable = 4, kSvSetupTable = 8, kSvAbsTables = 12,
                   kSvOfsTables = 16, kSvContentTable = 24, kSvMsb = 33, kSvLsb = 34,
                   kSvProgram = 35;
constexpr uint8_t kUserDrumMsb = 62;
constexpr uint16_t kOwn = 0x8000;
// Includes bit 15, so a test for this range must come before the kOwn test.
constexpr uint16_t kBuiltIn = 0xF000;

struct BuiltIn {
  uint8_t basic[128];
  uint8_t reverse[128];
  uint8_t zeros[128];
  int8_t curves[5][128];
};

// Velocity curves of rising steepness: -127 at the bottom, -1 just below the top, 0 at it.
BuiltIn buildTables() {
  // Exponents of the five rows: at index 64 row 0 gives -89, row 2 gives -63 and row 4 gives -31.
  static constexpr double kShape[5] = {0.5, 0.75, 1.0, 1.5, 2.0};
  BuiltIn t{};
  for (int i = 0; i < 128; ++i) {
    t.basic[i] = static_cast<uint8_t>(i);
    t.reverse[i] = static_cast<uint8_t>(127 - i);
  }
  for (int row = 0; row < 5; ++row)
    for (int i = 0; i < 128; ++i) {
      // A fall that rounds to 0 is raised to 1, so 0 is left to index 127. Row 4 at index 126
      // works out near 0.008 and becomes -1.
      const long fall = std::lround(std::pow(1.0 - i / 127.0, kShape[row]) * 127.0);
      t.curves[row][i] = static_cast<int8_t>(i == 127 ? 0 : -(fall < 1 ? 1 : fall));
    }
  return t;
}
// Filled by a run-time call, so static initialisers in other source files can't count on finding
// it ready.
const BuiltIn kBuiltInTables = buildTables();

// Expects a number from 0xF000 up: 0xF010 to 0xF014 give the five curves, 0xF012 being row 2.
// Curve bytes are signed although the pointer type is not.
uint8_t* builtIn(uint16_t number) {
  const int k = number - kBuiltIn;
  // The tables are const and shared, so callers must only read through the pointer.
  BuiltIn& t = const_cast<BuiltIn&>(kBuiltInTables);
  if (k == 0) return t.basic;
  if (k == 1) return t.reverse;
  if (k >= 16 && k <= 20) return reinterpret_cast<uint8_t*>(t.curves[k - 16]);
  return t.zeros;
}
}  // namespace

const uint8_t (&SVD_C::tBasicTables)[128] = kBuiltInTables.basic;
const int8_t (&SVD_C::tTchCrv)[5][128] = kBuiltInTables.curves;

void SVD_C::Init(void* voiceImage) {
  image = static_cast<uint8_t*>(voiceImage);
  kind = 1;
  SetMember();
}

// elementTable becomes a pointer into the image while the other tables stay offsets, so this must
// run again whenever the image changes place.
void SVD_C::SetMember() {
  elementTable = nullptr;
  setupTable = absTables = ofsTables = contentTable = 0;
  if (!image) return;
  elementTable = image + le_U32(image + kSvElementTable);
  setupTable = le_U32(image + kSvSetupTable);
  absTables = le_U32(image + kSvAbsTables);
  ofsTables = le_U32(image + kSvOfsTables);
  contentTable = le_U32(image + kSvContentTable);
  // A single-voice image carries no counts: its own numbers are trusted up to 15 bits.
  elementCount = absCount = ofsCount = setupCount = contentCount = 0x8000;
}

void SVD_C::PtrSet(PVD_C* presetSet, VD_SVD_REC* owner) {
  preset = presetSet;
  record = owner;
}

// movedImage must hold the new place beforehand; elementTable would otherwise still point into the
// old one.
void SVD_C::SetAftrMv() {
  image = movedImage;
  SetMember();
}

void SVD_C::Init(VD_VCE_SPCFD_INFO*, VMM_C*, void*) {}

void SVD_C::LoadDt(VD_VCE_SPCFD_INFO*, void*, unsigned int) {}

// Answers 0 for a match and -1 for none, unlike ChkBnk, which answers 1 and 0.
int SVD_C::HasThisVce(VCE_COMMON* voice) {
  if (!image || !voice) return -1;
  return reinterpret_cast<uint8_t*>(voice) == image + le_U32(image + kSvVoice) ? 0 : -1;
}

int SVD_C::ChkBnk(uint8_t msb, uint8_t lsb, uint8_t program) {
  if (!image || image[kSvMsb] != msb || image[kSvLsb] != lsb) return 0;
  // Program 255 asks about the bank alone. GetVce refuses it, since it needs one exact program.
  return program == 255 || image[kSvProgram] == program ? 1 : 0;
}

VCE_COMMON* SVD_C::GetVce(uint8_t msb, uint8_t lsb, uint8_t program) {
  if (!image || program == 255 || ChkBnk(msb, lsb, program) == 0) return nullptr;
  return reinterpret_cast<VCE_COMMON*>(image + le_U32(image + kSvVoice));
}

VCE_ELE_CMN* SVD_C::OwnElement(uint16_t element) {
  if (!elementTable) return nullptr;
  // Table entries are 4-byte offsets from the image start: element 0x8002 reads the entry 8 bytes
  // into the table.
  return reinterpret_cast<VCE_ELE_CMN*>(image + le_U32(elementTable + 4u * (element & 0x7FFF)));
}

VCE_ELE_CMN* SVD_C::GetEleCmn(uint16_t element) {
  if (element & kOwn) return OwnElement(element);
  return preset ? preset->GetEleCmn(element) : nullptr;
}

uint8_t* SVD_C::GetAbsTbl(uint16_t number) {
  if (number == kVdNone) return nullptr;
  if (number & kOwn) return TableEntry(absTables, absCount, number & 0x7FFF);
  return preset ? preset->GetAbsTbl(number) : nullptr;
}

uint8_t* SVD_C::GetOfsTbl(uint16_t number) {
  if (number == kVdNone) return nullptr;
  // Has to precede the bit 15 test, which would take 0xF000 and up for own tables.
  if (number >= kBuiltIn) return builtIn(number);
  if (number & kOwn) return TableEntry(ofsTables, ofsCount, number & 0x7FFF);
  return preset ? preset->GetOfsTbl(number) : nullptr;
}

uint8_t* SVD_C::GetSvs(uint16_t number) {
  if (number == kVdNone) return nullptr;
  // The base class is named on purpose: a plain call would re-enter this override with bit 15 gone
  // and miss the own table.
  if (number & kOwn) return VD_C::GetSvs(number & 0x7FFF);
  return preset ? preset->GetSvs(number) : nullptr;
}

uint8_t* SVD_C::GetCntDt(uint16_t number) {
  if (number == kVdNone) return nullptr;
  if (number & kOwn) return VD_C::GetCntDt(number & 0x7FFF);
  return preset ? preset->GetCntDt(number) : nullptr;
}

WD_C* SVD_C::WaveObject(int index) {
  return record ? &record->waves[index] : nullptr;
}

int SVD_C::GetSmpl(uint16_t wave, uint8_t velIndex, uint8_t note, GET_ELE* entry) {
  if (wave == kVdNone) return -1;
  if (wave & kOwn) {
    // Wave 0x8005 is wave 5 of object 0, and 0xF005 is wave 5 of object 1.
    WD_C* own = WaveObject(wave > 0xEFFF ? 1 : 0);
    const uint16_t number = static_cast<uint16_t>(wave > 0xEFFF ? wave & 0x0FFF : wave & 0x7FFF);
    return own ? own->GetSmpl(number, velIndex, note, entry) : -1;
  }
  if (!preset || !preset->waves) return -1;
  // Voices under the user drum MSB look up preset waves without the note.
  if (image && image[kSvMsb] == kUserDrumMsb)
    return preset->waves->GetSmplUsrDrm(wave, velIndex, entry);
  return preset->waves->GetSmpl(wave, velIndex, note, entry);
}

namespace {
constexpr uint32_t kFullShared[4] = {12, 28, 56, 92};
// Each block lies 4 bytes further into a bank record than into an element. The order is LFO,
// pitch, amplitude, filter, which the callers' last argument follows.
constexpr uint32_t kFullPerBank[4] = {16, 32, 60, 96};

// The element's placement flag decides whether a block is shared or per bank; a per-bank block
// without a bank gives null.
uint8_t* fullBlock(VCE_ELE_CMN* cmn, VCE_BNK_CMN* bnk, uint8_t flag, int which) {
  if (!cmn) return nullptr;
  if (cmn->placement & flag)
    return bnk ? reinterpret_cast<uint8_t*>(bnk) + kFullPerBank[which] : nullptr;
  return reinterpret_cast<uint8_t*>(cmn) + kFullShared[which];
}
}  // namespace

VCE_LFO* SVD_FULL_C::GetLfo(VCE_ELE_CMN* cmn, VCE_BNK_CMN* bnk) {
  return reinterpret_cast<VCE_LFO*>(fullBlock(cmn, bnk, kVdPlaceLfo, 0));
}

VCE_PIT* SVD_FULL_C::GetPit(VCE_ELE_CMN* cmn, VCE_BNK_CMN* bnk) {
  return reinterpret_cast<VCE_PIT*>(fullBlock(cmn, bnk, kVdPlacePit, 1));
}

VCE_AEG* SVD_FULL_C::GetAeg(VCE_ELE_CMN* cmn, VCE_BNK_CMN* bnk) {
  return reinterpret_cast<VCE_AEG*>(fullBlock(cmn, bnk, kVdPlaceAeg, 2));
}

VCE_FLT* SVD_FULL_C::GetFlt(VCE_ELE_CMN* cmn, VCE_BNK_CMN* bnk) {
  return reinterpret_cast<VCE_FLT*>(fullBlock(cmn, bnk, kVdPlaceFlt, 3));
}

VCE_BNK_CMN* SVD_FULL_C::GetBnk(VCE_ELE_CMN* cmn, int index) {
  if (!cmn || index < 0 || index >= cmn->bankCount) return nullptr;
  // Bank records follow the element without gaps: index 2 starts 176 + 360 = 536 bytes after it.
  return reinterpret_cast<VCE_BNK_CMN*>(reinterpret_cast<uint8_t*>(cmn) + kFirstBank +
                                        kBankSize * index);
}

// No preset fallback: OwnElement drops bit 15, so 5 and 0x8005 name the same element.
VCE_ELE_CMN* SVD_VDB_C::GetEleCmn(uint16_t element) {
  return OwnElement(element);
}

int SVD_VDB_C::GetSmpl(uint16_t wave, uint8_t velIndex, uint8_t note, GET_ELE* entry) {
  if (wave == kVdNone) return -1;
  if (wave & kOwn) {
    WD_C* own = WaveObject(1);
    // Twelve bits are kept, so 0x8005 and 0xF005 both mean wave 5 of object 1.
    return own ? own->GetSmpl(wave & 0x0FFF, velIndex, note, entry) : -1;
  }
  return SVD_C::GetSmpl(wave, velIndex, note, entry);
}

// The pointer must come from an SVD_C, as the cast from void can't check it.
void SvdSetAftrMv(void* object) {
  if (object) static_cast<SVD_C*>(object)->SetAftrMv();
}
