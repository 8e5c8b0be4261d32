/*
 * Walks a voice-data image and answers false at the first offset, number or sample range that
 * leads outside its bounds. Run sets the order: Header loads the counts and table positions, Waves
 * adds the wave-head count, Element then tests records against both, and Banks finishes with the
 * maps and the voices. The counts live in members, so a check that runs before the step filling
 * them would compare against zero. The image is only read.
 */
#include "synth/tg/vdValidate.h"

#include <vector>

#include "synth/tg/internal/drvWave.h"
#include "synth/tg/internal/pvd.h"
#include "synth/tg/vdRecords.h"

namespace {

class Checker {
 public:
  Checker(const uint8_t* base, uint32_t size, uint32_t waveSize)
      : base_(base), size_(size), waveSize_(waveSize) {}

  bool Run();

 private:
  // The sum is taken in 64 bits so that a large 32-bit offset cannot wrap round and pass. Callers
  // widen their products for the same reason.
  bool Fits(uint64_t offset, uint64_t length) const { return offset + length <= size_; }
  // Neither reader checks its position; callers must have shown with Fits or an equivalent test
  // that the bytes exist.
  uint16_t U16(uint32_t at) const { return le_U16(base_ + at); }
  uint32_t U32(uint32_t at) const { return le_U32(base_ + at); }
  bool OfsTable(const uint8_t* field) const {
    const uint16_t n = le_U16(field);
    return n == kVdNone || n < ofsCount_;
  }
  bool Header();
  bool Banks();
  bool Voice(uint32_t at);
  bool Element(uint32_t at);
  bool Blocks(const uint8_t* aeg, const uint8_t* flt, const uint8_t* pit) const;
  bool Setup(uint16_t number, uint32_t needed) const;
  bool Waves();
  bool Samples(const WAVE_PRM& w) const;

  const uint8_t* base_;
  uint32_t size_, waveSize_;
  uint32_t bankCount_ = 0, voiceCount_ = 0, elementCount_ = 0, setupCount_ = 0, absCount_ = 0,
           ofsCount_ = 0, contentCount_ = 0, headCount_ = 0, recordCount_ = 0;
  uint32_t elementTable_ = 0, setupTable_ = 0, waveBlock_ = 0;
};

bool Checker::Header() {
  // The order matters: the pointer and the size are tested before the magic is read through them.
  if (!base_ || size_ < kVdHeaderLength || U32(kVdHdrMagic) != kVdMagic) return false;
  bankCount_ = U16(kVdHdrBankCount);
  voiceCount_ = U16(kVdHdrVoiceCount);
  elementCount_ = U16(kVdHdrElementCount);
  setupCount_ = U16(kVdHdrSetupCount);
  absCount_ = U16(kVdHdrAbsCount);
  ofsCount_ = U16(kVdHdrOfsCount);
  contentCount_ = U16(kVdHdrContentCount);
  elementTable_ = U32(kVdHdrElementTable);
  setupTable_ = U32(kVdHdrSetupTable);
  // Bank number 255 means none, so at most 255 tables, 0 to 254, can be named. Voices lie between
  // the header and the element table, so that table cannot start inside the header.
  if (bankCount_ > kVdNoBank || elementTable_ < kVdHeaderLength) return false;
  if (!Fits(elementTable_, 4ull * elementCount_)) return false;
  if (setupCount_ && !Fits(setupTable_, 4ull * setupCount_)) return false;
  // Only the start of each record is tested here, because its length depends on the voice that
  // uses it; Setup tests the length.
  for (uint32_t i = 0; i < setupCount_; ++i)
    if (U32(setupTable_ + 4 * i) >= size_) return false;
  // An offset of 0 is refused when the count says there are tables. With no tables the offset is
  // ignored.
  for (auto [table, count] : {std::pair{kVdHdrAbsTables, absCount_}, {kVdHdrOfsTables, ofsCount_}})
    if (count && (U32(table) == 0 || !Fits(U32(table), uint64_t{kVdTableSize} * count)))
      return false;
  if (contentCount_) {
    const uint32_t table = U32(kVdHdrContentTable);
    if (table == 0 || !Fits(table, 4ull * contentCount_)) return false;
    for (uint32_t i = 0; i < contentCount_; ++i)
      if (U32(table + 4 * i) >= size_) return false;
  }
  return true;
}

bool Checker::Banks() {
  const uint32_t map = U32(kVdHdrBankMap), programs = U32(kVdHdrProgramTables),
                 voices = U32(kVdHdrVoiceTable);
  if (!Fits(map, kVdBankMapSize) || !Fits(programs, uint64_t{kVdProgramTableSize} * bankCount_) ||
      !Fits(voices, 4ull * voiceCount_))
    return false;
  for (uint32_t i = 0; i < kVdBankMapSize; ++i)
    if (base_[map + i] != kVdNoBank && base_[map + i] >= bankCount_) return false;
  for (uint32_t i = 0; i < 128 * bankCount_; ++i) {
    const uint16_t v = U16(programs + 2 * i);
    if (v != kVdNone && v >= voiceCount_) return false;
  }
  for (uint32_t i = 0; i < voiceCount_; ++i)
    if (!Voice(U32(voices + 4 * i))) return false;
  return true;
}

bool Checker::Setup(uint16_t number, uint32_t needed) const {
  if (number == kVdNone) return true;
  return number < setupCount_ && Fits(U32(setupTable_ + 4u * number), needed);
}

// Voice records must lie between the header and the element table, which is how
// the manager tells which preset set owns a voice.
bool Checker::Voice(uint32_t at) {
  // Header has already placed the element table inside the image, so ending before it also means
  // ending inside the image.
  if (at < kVdHeaderLength || uint64_t{at} + kVceCommonSize > elementTable_) return false;
  const auto* v = reinterpret_cast<const VCE_COMMON*>(base_ + at);
  // The element count is read only once the common record is known to fit. Three assignments need
  // 16 + 3 * 12 = 52 bytes.
  if (uint64_t{at} + kVceCommonSize + uint64_t{kVceEleAsgnSize} * v->elementCount > elementTable_)
    return false;
  // Later matches win, so types 5, 7 and 8 override the drum flag. A drum record takes 79 notes *
  // 24 = 1896 bytes; the default of 1 asks only that the record's first byte be in the image.
  uint32_t setupSize = 1;
  if (v->flags & 1u) setupSize = kDrumSetupRecordSize;
  if (v->type == 7 || v->type == 8) setupSize = kArticulationRecordSize;
  if (v->type == 5) setupSize = kType5SetupRecordSize;
  if (!Setup(le_U16(v->setup), setupSize) || !Setup(le_U16(v->svsNumber), 1)) return false;
  const uint16_t abs = le_U16(v->absVelTable);
  if (abs != kVdNone && abs >= absCount_) return false;
  for (int i = 0; i < v->elementCount; ++i) {
    const auto* a =
        reinterpret_cast<const VCE_ELE_ASGN*>(base_ + at + kVceCommonSize + kVceEleAsgnSize * i);
    // Only the element's number is tested here, since Run has already been through the element
    // records themselves.
    if (le_U16(a->element) >= elementCount_ || !OfsTable(a->pitchKeyTable)) return false;
  }
  return true;
}

// A null block is one held per bank when no bank is given.
bool Checker::Blocks(const uint8_t* aeg, const uint8_t* flt, const uint8_t* pit) const {
  for (uint32_t pos : kVceAegTables)
    if (aeg && !OfsTable(aeg + pos)) return false;
  for (uint32_t pos : kVceFltTables)
    if (flt && !OfsTable(flt + pos)) return false;
  for (uint32_t pos : kVcePitTables)
    if (pit && !OfsTable(pit + pos)) return false;
  return true;
}

bool Checker::Element(uint32_t at) {
  if (!Fits(at, kVceEleCmnSize)) return false;
  auto* cmn = reinterpret_cast<VCE_ELE_CMN*>(const_cast<uint8_t*>(base_ + at));
  // Shared blocks count once and the remaining ones once per bank. With 44 shared bytes and two
  // banks the record takes 12 + 44 + 2 * (16 + 164 - 44) = 328 bytes.
  const uint32_t shared = VD_C::tFullSize[cmn->placement >> 4];
  const uint64_t length = kVceEleCmnSize + shared +
                          uint64_t{cmn->bankCount} * (kVceBnkCmnSize + kVceBlocksSize - shared);
  if (!Fits(at, length) || !OfsTable(cmn->panTable)) return false;
  const uint16_t wave = le_U16(cmn->wave);
  // Numbers with bit 15 set, kVdNone among them, are not compared with the wave heads.
  if (!(wave & 0x8000) && wave >= headCount_) return false;
  // The block arithmetic is the manager's own, on a record now known to fit.
  PVD_C layout;
  auto blocks = [&](VCE_BNK_CMN* bnk) {
    return Blocks(reinterpret_cast<uint8_t*>(layout.GetAeg(cmn, bnk)),
                  reinterpret_cast<uint8_t*>(layout.GetFlt(cmn, bnk)),
                  reinterpret_cast<uint8_t*>(layout.GetPit(cmn, bnk)));
  };
  // The call without a bank covers the shared blocks; the loop then covers those held in each
  // bank.
  if (!blocks(nullptr)) return false;
  for (int j = 0; j < cmn->bankCount; ++j)
    if (!blocks(layout.GetBnk(cmn, j))) return false;
  return true;
}

bool Checker::Samples(const WAVE_PRM& w) const {
  for (uint8_t channel = 0; channel < (w.channels == 1 ? 1 : 2); ++channel) {
    const DRV_WAVE_SETUP s = DRV_WAVE::Calc(w, channel);
    if (s.bytesPerSample == 0) continue;  // plays silence: reads nothing
    const uint32_t start = le_U32(w.start), loopStart = le_U32(w.loopStart), end = le_U32(w.end);
    if (start > loopStart || loopStart > end) return false;
    // The oscillator reads from the attack's first sample to one past the loop's
    // last (the guard), and at least two samples.
    const uint64_t span = uint64_t{s.loop < 1 ? 1 : s.loop} + 1;
    // A 16-bit loop of 100 samples needs (100 + 1) * 2 = 202 bytes from the offset, and a loop of
    // 0 counts as 1. The attack lies before the offset, so the offset must be at least as large as
    // the attack's bytes.
    const uint64_t before = uint64_t{s.attack} * s.bytesPerSample;
    if (s.offset < before || s.offset + span * s.bytesPerSample > waveSize_) return false;
  }
  return true;
}

bool Checker::Waves() {
  waveBlock_ = U32(kVdHdrWaveBlock);
  if (!Fits(waveBlock_, kWaveBlkHeaderLength)) return false;
  const uint32_t heads = waveBlock_ + U32(waveBlock_ + kWaveBlkHeadTable);
  const uint32_t table = waveBlock_ + U32(waveBlock_ + kWaveBlkRecordTable);
  headCount_ = U32(waveBlock_ + kWaveBlkHeadCount);
  recordCount_ = U32(waveBlock_ + kWaveBlkRecordCount);
  // Wave numbers stay below bit 15, which Element treats separately, and record numbers stay below
  // the none mark. The second limit also bounds the vectors allocated below.
  if (headCount_ > 0x8000 || recordCount_ >= kVdNone) return false;
  if (heads < waveBlock_ || table < waveBlock_) return false;  // offsets wrapped
  if (!Fits(heads, 4ull * headCount_) || !Fits(table, 4ull * recordCount_)) return false;
  for (uint32_t i = 0; i < headCount_; ++i) {
    const uint16_t first = U16(heads + 4 * i);
    if (first != kVdNone && first >= recordCount_) return false;
  }
  std::vector<const WAVE_REC*> records(recordCount_);
  for (uint32_t i = 0; i < recordCount_; ++i) {
    // Record offsets count from the wave block, not from the start of the image.
    const uint64_t at = uint64_t{waveBlock_} + U32(table + 4 * i);
    if (!Fits(at, sizeof(WAVE_REC))) return false;
    records[i] = reinterpret_cast<const WAVE_REC*>(base_ + at);
    const uint16_t next = le_U16(records[i]->next), partner = le_U16(records[i]->partner);
    if ((next != kVdNone && next >= recordCount_) ||
        (partner != kVdNone && partner >= recordCount_))
      return false;
    if (!Samples(records[i]->prm)) return false;
  }
  // Next links form chains; a walk meeting a record of its own walk is a cycle.
  enum : uint8_t { kNew, kOnWalk, kDone };
  std::vector<uint8_t> state(recordCount_, kNew);
  std::vector<uint32_t> walk;
  for (uint32_t i = 0; i < recordCount_; ++i) {
    walk.clear();
    uint32_t r = i;
    // The walk stops at the chain's end or at a record seen before. Meeting a finished record is
    // fine, as chains may share a tail; with 0 -> 1 -> 0 it meets record 0 still on the walk and
    // fails. Each record is entered once, so long chains cost no repeated work.
    while (r != kVdNone && state[r] == kNew) {
      state[r] = kOnWalk;
      walk.push_back(r);
      r = le_U16(records[r]->next);
    }
    if (r != kVdNone && state[r] == kOnWalk) return false;
    for (uint32_t w : walk) state[w] = kDone;
  }
  return true;
}

bool Checker::Run() {
  // Waves must come before the elements, which need its head count.
  if (!Header() || !Waves()) return false;
  for (uint32_t i = 0; i < elementCount_; ++i)
    if (!Element(U32(elementTable_ + 4 * i))) return false;
  return Banks();
}

}  // namespace

bool vd_ValidateImage(const uint8_t* voice, uint32_t voiceSize, uint32_t waveSize) {
  return Checker(voice, voiceSize, waveSize).Run();
}
