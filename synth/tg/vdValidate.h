#pragma once

#include <cstdint>

// Checks a prepared voice-data area before the tone generator reads it: header
// offsets, bank map and program tables, voice and element records with their
// banks and blocks, every table, set-up and wave number, acyclic wave chains, and
// the samples (with the guard sample) of every playable wave inside the wave area.
// False means the image must not be used.
bool vd_ValidateImage(const uint8_t* voice, uint32_t voiceSize, uint32_t waveSize);
