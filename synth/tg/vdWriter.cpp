/*
 * Collects waves, tables, elements, voices and banks in memory, then lays them out as one
 * voice-data area and can join that with the wave data into an encoded stored image. The Add
 * methods return the number or position that later records refer to, so a caller works upwards
 * from samples to waves, elements, voices and programs. A full list or an oversized record gives
 * kVdNone, or kVdNoBank for banks, and adds nothing. References between records are not checked
 * while building. Numbers become offsets only in VoiceArea, and the vd_ functions supply neutral
 * records to start from.
 */
#include "synth/tg/vdWriter.h"

#include <algorithm>

#include "synth/image/wvd.h"
#include "synth/image/wvdFormat.h"

namespace {

// Copies the object's bytes as they lie in memory, so T must be a record made of plain bytes,
// without padding or wider fields.
template <typename T>
void append(std::vector<uint8_t>& out, const T& record) {
  const auto* p = reinterpret_cast<const uint8_t*>(&record);
  out.insert(out.end(), p, p + sizeof(T));
}

// The result is the index the next item will get. The limit itself is excluded, which keeps the
// cast lossless and kVdNone free as the failure mark.
uint16_t nextNumber(size_t size, size_t limit) {
  return size < limit ? static_cast<uint16_t>(size) : kVdNone;
}

void put16(uint8_t (&field)[2], uint16_t v) {
  le_Put16(field, v);
}

}  // namespace

std::array<uint8_t, kVdBankMapSize> VdImageWriter::MakeBankMap() {
  std::array<uint8_t, kVdBankMapSize> map;
  map.fill(kVdNoBank);
  return map;
}

uint32_t VdImageWriter::AddSamples16(const int16_t* samples, size_t count) {
  // Positions count 2-byte units, so samples must start at an even byte: after 5 bytes one is
  // added and the position is 3.
  if (wave_.size() & 1) wave_.push_back(0);
  const uint32_t position = static_cast<uint32_t>(wave_.size() / 2);
  for (size_t i = 0; i < count; ++i) {
    const int32_t word = samples[i] ^ kWvdMask16;
    wave_.push_back(static_cast<uint8_t>(word));
    wave_.push_back(static_cast<uint8_t>(word >> 8));
  }
  return position;
}

// Returns an offset in bytes and adds no padding, unlike AddSamples16, whose result is in 2-byte
// units.
uint32_t VdImageWriter::AddWaveBytes(const std::vector<uint8_t>& bytes) {
  const uint32_t offset = static_cast<uint32_t>(wave_.size());
  wave_.insert(wave_.end(), bytes.begin(), bytes.end());
  return offset;
}

uint16_t VdImageWriter::AddWave(const std::vector<VdWaveRecord>& chain) {
  const uint16_t number = nextNumber(heads_.size(), 0x8000);
  // Records are counted before any is stored, partners included, so a chain that does not fit
  // leaves the lists untouched.
  size_t needed = 0;
  for (const VdWaveRecord& r : chain) needed += r.partner ? 2 : 1;
  if (number == kVdNone || records_.size() + needed >= kVdNone) return kVdNone;
  uint16_t previous = kVdNone;
  for (const VdWaveRecord& r : chain) {
    const uint16_t index = static_cast<uint16_t>(records_.size());
    WAVE_REC rec{};
    put16(rec.next, kVdNone);
    put16(rec.partner, kVdNone);
    rec.prm = r.prm;
    records_.push_back(rec);
    if (r.partner) {
      WAVE_REC second{};
      put16(second.next, kVdNone);
      put16(second.partner, kVdNone);
      second.prm = *r.partner;
      // The partner's number is the list size just before it is pushed. The first record is
      // reached by index because push_back may move the storage.
      put16(records_[index].partner, static_cast<uint16_t>(records_.size()));
      records_.push_back(second);
    }
    // The first record becomes the wave's head and each later one is linked from the main record
    // before it, never from a partner. If the first of two records has a partner, the numbers are
    // 0, 1 for the partner, and 2, with 0 linking to 2.
    if (previous == kVdNone)
      heads_.push_back(index);
    else
      put16(records_[previous].next, index);
    previous = index;
  }
  // An empty chain still takes its number, with a head that leads nowhere; without the entry the
  // next wave would get the same number.
  if (chain.empty()) heads_.push_back(kVdNone);
  return number;
}

uint16_t VdImageWriter::AddOffsetTable(const std::array<uint8_t, 128>& table) {
  const uint16_t number = nextNumber(ofsTables_.size(), 0x8000);
  if (number != kVdNone) ofsTables_.push_back(table);
  return number;
}

uint16_t VdImageWriter::AddAbsTable(const std::array<uint8_t, 128>& table) {
  const uint16_t number = nextNumber(absTables_.size(), 0x8000);
  if (number != kVdNone) absTables_.push_back(table);
  return number;
}

uint16_t VdImageWriter::AddSetup(const std::vector<uint8_t>& record) {
  const uint16_t number = nextNumber(setups_.size(), kVdNone);
  if (number != kVdNone) setups_.push_back(record);
  return number;
}

uint16_t VdImageWriter::AddContent(const std::vector<uint8_t>& record) {
  const uint16_t number = nextNumber(contents_.size(), kVdNone);
  if (number != kVdNone) contents_.push_back(record);
  return number;
}

uint16_t VdImageWriter::AddElement(const VdElement& element) {
  const uint16_t number = nextNumber(elements_.size(), kVdNone);
  // The bank count is stored in one byte.
  if (number == kVdNone || element.banks.size() > 255) return kVdNone;
  std::vector<uint8_t> out;
  VCE_ELE_CMN head = element.head;
  // The count comes from the list, whatever the caller left in the head.
  head.bankCount = static_cast<uint8_t>(element.banks.size());
  append(out, head);
  const uint8_t p = head.placement;
  // A clear placement bit writes the block once, ahead of the banks; a set bit writes it after
  // each bank's head. The order LFO, pitch, amplitude, filter holds in both places, and the copy
  // that is not chosen is ignored. With amplitude and filter per bank, one bank makes 12 + 16 + 28
  // + 16 + 36 + 84 = 192 bytes.
  if (!(p & kVdPlaceLfo)) append(out, element.lfo);
  if (!(p & kVdPlacePit)) append(out, element.pit);
  if (!(p & kVdPlaceAeg)) append(out, element.aeg);
  if (!(p & kVdPlaceFlt)) append(out, element.flt);
  for (const VdBank& bank : element.banks) {
    append(out, bank.head);
    if (p & kVdPlaceLfo) append(out, bank.lfo);
    if (p & kVdPlacePit) append(out, bank.pit);
    if (p & kVdPlaceAeg) append(out, bank.aeg);
    if (p & kVdPlaceFlt) append(out, bank.flt);
  }
  elements_.push_back(std::move(out));
  return number;
}

uint16_t VdImageWriter::AddVoice(const VCE_COMMON& voice,
                                 const std::vector<VCE_ELE_ASGN>& assignments) {
  const uint16_t number = nextNumber(voices_.size(), kVdNone);
  if (number == kVdNone || assignments.size() > 255) return kVdNone;
  std::vector<uint8_t> out;
  VCE_COMMON head = voice;
  head.elementCount = static_cast<uint8_t>(assignments.size());
  append(out, head);
  for (const VCE_ELE_ASGN& a : assignments) append(out, a);
  voices_.push_back(std::move(out));
  return number;
}

uint8_t VdImageWriter::AddBank() {
  // 255 marks an unmapped bank, so the last usable number is 254.
  if (programs_.size() >= kVdNoBank) return kVdNoBank;
  std::array<uint16_t, 128> table;
  table.fill(kVdNone);
  programs_.push_back(table);
  return static_cast<uint8_t>(programs_.size() - 1);
}

void VdImageWriter::SetProgram(uint8_t bank, uint8_t program, uint16_t voice) {
  // An unknown bank or a program above 127 is ignored without notice. The voice number is stored
  // as given.
  if (bank < programs_.size() && program < 128) programs_[bank][program] = voice;
}

void VdImageWriter::MapBank(uint8_t msb, uint8_t lsb, uint8_t bank) {
  // The map is indexed by both bank bytes: 1 and 2 give entry 130.
  if (msb < 128 && lsb < 128) bankMap_[msb * 128 + lsb] = bank;
}

std::vector<uint8_t> VdImageWriter::VoiceArea() const {
  std::vector<uint8_t> out(kVdHeaderLength, 0);
  // The current length is the offset of whatever is appended next.
  auto here = [&] { return static_cast<uint32_t>(out.size()); };
  auto header32 = [&](uint32_t pos, uint32_t v) { le_Put32(out.data() + pos, v); };
  auto header16 = [&](uint32_t pos, size_t v) {
    le_Put16(out.data() + pos, static_cast<uint16_t>(v));
  };
  // A table of u32 offsets, one per record, with the records after it.
  auto records = [&](const std::vector<std::vector<uint8_t>>& list) {
    const uint32_t table = here();
    out.resize(out.size() + 4 * list.size());
    // The table is remembered as an offset and the data pointer fetched anew each time, because
    // appending a record may move the buffer.
    for (size_t i = 0; i < list.size(); ++i) {
      le_Put32(out.data() + table + 4 * i, here());
      out.insert(out.end(), list[i].begin(), list[i].end());
    }
    return table;
  };

  header32(kVdHdrMagic, kVdMagic);
  header16(kVdHdrBankCount, programs_.size());
  header16(kVdHdrVoiceCount, voices_.size());
  header16(kVdHdrElementCount, elements_.size());
  header16(kVdHdrSetupCount, setups_.size());
  header16(kVdHdrAbsCount, absTables_.size());
  header16(kVdHdrOfsCount, ofsTables_.size());
  header16(kVdHdrContentCount, contents_.size());

  // Voice records sit between the header and the element table.
  std::vector<uint32_t> voiceAt;
  // The voice table is written much later, so the offsets are kept until then.
  for (const auto& v : voices_) {
    voiceAt.push_back(here());
    out.insert(out.end(), v.begin(), v.end());
  }
  // The records are appended while the argument is evaluated, so header32 takes its pointer after
  // the buffer has grown.
  header32(kVdHdrElementTable, records(elements_));
  header32(kVdHdrSetupTable, records(setups_));
  header32(kVdHdrContentTable, contents_.empty() ? 0 : records(contents_));

  header32(kVdHdrBankMap, here());
  out.insert(out.end(), bankMap_.begin(), bankMap_.end());
  header32(kVdHdrProgramTables, here());
  for (const auto& table : programs_)
    for (uint16_t v : table) {
      out.push_back(static_cast<uint8_t>(v));
      out.push_back(static_cast<uint8_t>(v >> 8));
    }
  header32(kVdHdrVoiceTable, here());
  for (uint32_t at : voiceAt) {
    out.resize(out.size() + 4);
    le_Put32(out.data() + out.size() - 4, at);
  }
  // An empty list gives offset 0, which the validator accepts only together with a count of 0.
  auto tables = [&](const std::vector<std::array<uint8_t, 128>>& list) {
    if (list.empty()) return 0u;
    const uint32_t at = here();
    for (const auto& t : list) out.insert(out.end(), t.begin(), t.end());
    return at;
  };
  header32(kVdHdrAbsTables, tables(absTables_));
  header32(kVdHdrOfsTables, tables(ofsTables_));

  const uint32_t block = here();
  header32(kVdHdrWaveBlock, block);
  // Space for the block's header is reserved now and filled at the end, once both table positions
  // are known.
  out.resize(out.size() + kWaveBlkHeaderLength);
  const uint32_t heads = here() - block;
  for (uint16_t h : heads_) {
    out.push_back(static_cast<uint8_t>(h));
    out.push_back(static_cast<uint8_t>(h >> 8));
    out.push_back(0);
    out.push_back(0);
  }
  const uint32_t table = here() - block;
  out.resize(out.size() + 4 * records_.size());
  for (size_t i = 0; i < records_.size(); ++i) {
    // Offsets count from the block. With two heads and two records the heads start at 16, the
    // table at 24, and the records at 32 and 104.
    le_Put32(out.data() + block + table + 4 * i, here() - block);
    append(out, records_[i]);
  }
  le_Put32(out.data() + block + kWaveBlkHeadTable, heads);
  le_Put32(out.data() + block + kWaveBlkRecordTable, table);
  le_Put32(out.data() + block + kWaveBlkHeadCount, static_cast<uint32_t>(heads_.size()));
  le_Put32(out.data() + block + kWaveBlkRecordCount, static_cast<uint32_t>(records_.size()));
  return out;
}

std::vector<uint8_t> VdImageWriter::StoredImage(uint32_t headerWord) const {
  return wvd_StoredImage(wave_, VoiceArea(), headerWord);
}

std::vector<uint8_t> wvd_StoredImage(const std::vector<uint8_t>& waveArea,
                                     const std::vector<uint8_t>& voiceArea, uint32_t headerWord) {
  // The stored order is header, wave area, voice area. The wave area's size goes into the header,
  // and the voice area starts right after that many bytes.
  std::vector<uint8_t> image(kWvdHeaderLength + waveArea.size() + voiceArea.size(), 0);
  le_Put32(image.data() + kWvdSizePos, static_cast<uint32_t>(waveArea.size()));
  le_Put32(image.data() + kWvdWordPos, headerWord);
  std::copy(waveArea.begin(), waveArea.end(), image.begin() + kWvdHeaderLength);
  std::copy(voiceArea.begin(), voiceArea.end(),
            image.begin() + kWvdHeaderLength + static_cast<ptrdiff_t>(waveArea.size()));
  // Encoding comes last, when the header words and both areas are in place.
  wvd_Encode(kWvdHeaderLength, kWvdSizePos, kWvdImageKey, image.data(),
             static_cast<unsigned>(image.size()));
  return image;
}

VCE_LFO vd_NeutralLfo() {
  return VCE_LFO{};
}

VCE_PIT vd_NeutralPit() {
  VCE_PIT p{};
  p.b[0] = 60;  // rate key-scaling centre
  // A zeroed number field would name table 0, so unused references must be set to none explicitly;
  // the other neutral records do the same.
  le_Put16(p.b + 18, kVdNone);
  return p;
}

VCE_AEG vd_NeutralAeg() {
  VCE_AEG a{};
  a.attack = 127;
  a.decay1 = a.decay2 = 127;
  a.releaseUp = 96;
  a.releaseDown = 1;
  a.initialLevel = 255;
  // These nine fields are the ones listed by position in kVceAegTables; a new table field belongs
  // in both places.
  for (uint8_t(*t)[2] : {&a.levelScaling, &a.rateScaling, &a.velLevel, &a.velAttack, &a.velDecay1,
                         &a.velOtherRates, &a.softLevelScaling, &a.softVelLevel, &a.keyOnTimeLevel})
    le_Put16(*t, kVdNone);
  return a;
}

// Both filters low-pass, wide open, resonance at the flat setting (32), unit gain.
VCE_FLT vd_NeutralFlt() {
  VCE_FLT f{};
  f.b[1] = 64;  // cutoff-envelope depth: unity, all its levels 0 (off)
  for (uint32_t pos : kVceFltTables) le_Put16(f.b + pos, kVdNone);
  // The two filters have the same layout at different positions, and these bytes do not overlap
  // the table numbers set above.
  for (uint32_t filter : {0x2Cu, 0x40u}) {
    f.b[filter + 1] = 32;
    le_Put16(f.b + filter + 2, 19200);
    f.b[filter + 4] = 48;
  }
  return f;
}

VCE_BNK_CMN vd_OpenBank() {
  VCE_BNK_CMN b{};
  b.pan = 64;
  // The low limits stay 0, so the bank covers every note and velocity index.
  b.highNote = 127;
  b.highVel = 127;
  b.keyFollowCentre = 60;
  return b;
}

VCE_ELE_ASGN vd_OpenAssignment(uint16_t element) {
  VCE_ELE_ASGN a{};
  a.pan = 64;
  le_Put16(a.pitchKeyTable, kVdNone);
  a.highNote = 127;
  a.highVel = 127;
  le_Put16(a.element, element);
  return a;
}

VdElement vd_PlainElement(uint16_t wave, int banks) {
  VdElement e{};
  le_Put16(e.head.wave, wave);
  le_Put16(e.head.panTable, kVdNone);
  // Amplitude and filter are held per bank, so banks can differ in them, while LFO and pitch are
  // shared. AddElement therefore ignores the LFO and pitch copies put into the banks below.
  e.head.placement = kVdPlaceAeg | kVdPlaceFlt;
  e.lfo = vd_NeutralLfo();
  e.pit = vd_NeutralPit();
  e.aeg = vd_NeutralAeg();
  e.flt = vd_NeutralFlt();
  for (int i = 0; i < banks; ++i) e.banks.push_back({vd_OpenBank(), e.lfo, e.pit, e.aeg, e.flt});
  return e;
}

// The data position is in 2-byte units, as AddSamples16 returns it, while the loop start and end
// count samples from there. The start stays 0, and vd_ValidateImage requires the loop start not to
// exceed the end.
WAVE_PRM vd_Wave16(uint32_t dataPos, uint32_t loopStart, uint32_t end, bool looped, uint32_t rate,
                   uint8_t rootKey) {
  WAVE_PRM w{};
  w.highNote = 127;
  w.highVel = 127;
  w.pan = 64;
  w.rootKey = rootKey;
  w.channels = 1;
  le_Put32(w.rate, rate);
  le_Put32(w.loopStart, loopStart);
  le_Put32(w.end, end);
  w.format = kWaveFormat16;
  w.loopMode = looped ? 0 : 1;
  le_Put32(w.dataPos, dataPos);
  return w;
}
