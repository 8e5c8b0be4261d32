#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "synth/tg/vdRecords.h"

// Builds wave-data images in memory: the wave-sample area and the voice-data area
// that the voice-data manager reads, then the stored (scrambled) image. Used by the
// image tool and by tests that need small images of their own.

struct VdBank {
  VCE_BNK_CMN head;
  VCE_LFO lfo;
  VCE_PIT pit;
  VCE_AEG aeg;
  VCE_FLT flt;
};

// An element: its common record, the copies of the blocks shared by all banks,
// and its banks with their own copies. The placement flags choose which copy of
// each block is written.
struct VdElement {
  VCE_ELE_CMN head;
  VCE_LFO lfo;
  VCE_PIT pit;
  VCE_AEG aeg;
  VCE_FLT flt;
  std::vector<VdBank> banks;
};

struct VdWaveRecord {
  WAVE_PRM prm;
  std::optional<WAVE_PRM> partner;  // written as a record of its own, in no chain
};

class VdImageWriter {
 public:
  // Sample words stored masked, as the prepared image holds them; the result is the
  // data position in 2-byte units. Odd byte counts are padded.
  uint32_t AddSamples16(const int16_t* samples, size_t count);
  // Bytes already in prepared form; the result is their byte offset in the wave area.
  uint32_t AddWaveBytes(const std::vector<uint8_t>& bytes);

  // Each returns the new number, or kVdNone when its number space is full.
  uint16_t AddWave(const std::vector<VdWaveRecord>& chain);
  uint16_t AddOffsetTable(const std::array<uint8_t, 128>& table);
  uint16_t AddAbsTable(const std::array<uint8_t, 128>& table);
  uint16_t AddSetup(const std::vector<uint8_t>& record);
  uint16_t AddContent(const std::vector<uint8_t>& record);
  uint16_t AddElement(const VdElement& element);
  uint16_t AddVoice(const VCE_COMMON& voice, const std::vector<VCE_ELE_ASGN>& elements);
  // A new program table, every program without a voice; 255 when 255 exist.
  uint8_t AddBank();
  void SetProgram(uint8_t bank, uint8_t program, uint16_t voice);
  void MapBank(uint8_t msb, uint8_t lsb, uint8_t bank);

  std::vector<uint8_t> VoiceArea() const;
  const std::vector<uint8_t>& WaveArea() const { return wave_; }
  std::vector<uint8_t> StoredImage(uint32_t headerWord = 0) const;

  size_t WaveRecordCount() const { return records_.size(); }

 private:
  std::vector<uint8_t> wave_;
  std::vector<std::vector<uint8_t>> voices_, elements_, setups_, contents_;
  std::vector<std::array<uint8_t, 128>> absTables_, ofsTables_;
  std::vector<std::array<uint16_t, 128>> programs_;
  std::array<uint8_t, kVdBankMapSize> bankMap_ = MakeBankMap();
  std::vector<uint16_t> heads_;
  std::vector<WAVE_REC> records_;

  static std::array<uint8_t, kVdBankMapSize> MakeBankMap();
};

// A stored image from its two areas: header with the wave size and header word,
// the wave area, the voice area, then scrambled.
std::vector<uint8_t> wvd_StoredImage(const std::vector<uint8_t>& waveArea,
                                     const std::vector<uint8_t>& voiceArea, uint32_t headerWord);

// Blocks that change nothing: no envelope movement, no modulation, an open filter,
// an amplitude envelope that holds full level until release.
VCE_LFO vd_NeutralLfo();
VCE_PIT vd_NeutralPit();
VCE_AEG vd_NeutralAeg();
VCE_FLT vd_NeutralFlt();
// Records open to every note and velocity, centred pan, key follow centre 60.
VCE_BNK_CMN vd_OpenBank();
VCE_ELE_ASGN vd_OpenAssignment(uint16_t element);
VdElement vd_PlainElement(uint16_t wave, int banks);
// A mono 16-bit wave over every note and velocity; positions in samples from dataPos.
WAVE_PRM vd_Wave16(uint32_t dataPos, uint32_t loopStart, uint32_t end, bool looped, uint32_t rate,
                   uint8_t rootKey);
