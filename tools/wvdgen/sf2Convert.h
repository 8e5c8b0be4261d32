#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "synth/tg/vdWriter.h"
#include "tools/wvdgen/sf2Reader.h"

// Turns a General MIDI SoundFont into the synthesizer's voice and wave data:
// melodic presets become plain voices, bank 128 presets drum kits; each preset
// zone becomes an element per layer of its instrument's zones, each instrument
// zone a bank and a wave record, with 16-bit samples copied once per loop shape.

struct Sf2ConvertReport {
  int voices = 0;
  int kits = 0;
  int elements = 0;
  int sampleCopies = 0;
  int skippedZones = 0;    // broken sample references or ranges
  int clampedTunings = 0;  // coarse tunings beyond the record's -64..63 semitones
};

// Refused past these: a few megabytes of SoundFont can name gigabytes of copies,
// and zone layering grows with the square of an instrument's zones.
constexpr uint64_t kSf2MaxWaveBytes = uint64_t{512} << 20;
constexpr uint32_t kSf2MaxZones = 4096;

bool sf2_Convert(const Sf2File& sf2, VdImageWriter* writer, Sf2ConvertReport* report,
                 std::string* error, uint64_t waveBudget = kSf2MaxWaveBytes);

// Envelope times in seconds as the voice generator's nearest rates.
uint8_t sf2_AttackRate(double seconds);
uint8_t sf2_HoldRate(double seconds);  // a flat first decay at full level
uint8_t sf2_DecayRate(double seconds);
uint8_t sf2_ReleaseRate(double seconds);
// Velocity to level after the SoundFont's default curve, for depth 15: entry v is
// minus half the attenuation (0.375 dB units) of velocity v, two's complement.
std::array<uint8_t, 128> sf2_VelocityToLevelTable();
