#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Reads the parts of a SoundFont 2 file the image tool converts: the 16-bit sample
// data and the preset, instrument and sample records with their zones. The input
// is untrusted: every chunk, record count and index is checked before use.

struct Sf2Preset {
  std::string name;
  uint16_t program = 0;
  uint16_t bank = 0;
  uint16_t firstZone = 0;  // into Sf2File::presetZones
};

struct Sf2Instrument {
  std::string name;
  uint16_t firstZone = 0;  // into Sf2File::instrumentZones
};

struct Sf2Sample {
  std::string name;
  uint32_t start = 0, end = 0, loopStart = 0, loopEnd = 0;  // sample frames
  uint32_t rate = 0;
  uint8_t originalPitch = 60;
  int8_t correction = 0;  // cents
  uint16_t link = 0;
  uint16_t type = 1;  // 1 mono, 2 right, 4 left, 8 linked; 0x8000 in ROM
};

// A zone: the range of its generators.
struct Sf2Zone {
  uint16_t firstGenerator = 0;
};

struct Sf2Generator {
  uint16_t op = 0;
  uint16_t amount = 0;  // signed, unsigned or a lo/hi byte range by generator
};

// Each list keeps its terminal record, so entry i's zones end where entry i + 1's
// begin; the reader guarantees these indices are in order and in range.
struct Sf2File {
  std::vector<int16_t> samples;
  std::vector<Sf2Preset> presets;
  std::vector<Sf2Zone> presetZones;
  std::vector<Sf2Generator> presetGenerators;
  std::vector<Sf2Instrument> instruments;
  std::vector<Sf2Zone> instrumentZones;
  std::vector<Sf2Generator> instrumentGenerators;
  std::vector<Sf2Sample> sampleHeaders;
};

// Generator numbers the converter reads.
enum Sf2Gen : uint16_t {
  kGenStartOffset = 0,
  kGenEndOffset = 1,
  kGenStartLoopOffset = 2,
  kGenEndLoopOffset = 3,
  kGenStartCoarseOffset = 4,
  kGenEndCoarseOffset = 12,
  kGenVibLfoToPitch = 6,
  kGenModEnvToPitch = 7,
  kGenInitialFilterFc = 8,
  kGenInitialFilterQ = 9,
  kGenModEnvToFilterFc = 11,
  kGenPan = 17,
  kGenFreqModLfo = 22,
  kGenDelayVibLfo = 23,
  kGenFreqVibLfo = 24,
  kGenDelayModEnv = 25,
  kGenAttackModEnv = 26,
  kGenDecayModEnv = 28,
  kGenSustainModEnv = 29,
  kGenReleaseModEnv = 30,
  kGenDelayVolEnv = 33,
  kGenAttackVolEnv = 34,
  kGenHoldVolEnv = 35,
  kGenDecayVolEnv = 36,
  kGenSustainVolEnv = 37,
  kGenReleaseVolEnv = 38,
  kGenInstrument = 41,
  kGenKeyRange = 43,
  kGenVelRange = 44,
  kGenStartLoopCoarseOffset = 45,
  kGenAttenuation = 48,
  kGenEndLoopCoarseOffset = 50,
  kGenCoarseTune = 51,
  kGenFineTune = 52,
  kGenSampleId = 53,
  kGenSampleModes = 54,
  kGenScaleTuning = 56,
  kGenExclusiveClass = 57,
  kGenRootKey = 58,
  kGenCount = 61,
};

// false with a reason when the bytes are not a usable SoundFont 2 file.
bool sf2_Read(const uint8_t* data, size_t size, Sf2File* out, std::string* error);
