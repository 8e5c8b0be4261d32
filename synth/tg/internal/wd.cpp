/*
 * Resolves a wave number to a record in the wave block by following a chain of record numbers from
 * the wave's head entry. The first record whose ranges fit wins, so the order of the chain
 * matters. Init must come first; with a null block both counts stay 0 and lookups fail.
 */
#include "synth/tg/internal/wd.h"

void WD_C::Init(WD_TYPE waveKind, uint8_t* waveBlock) {
  kind = waveKind;
  block = waveBlock;
  headTable = recordTable = nullptr;
  headCount = recordCount = 0;
  if (!block) return;
  headTable = block + le_U32(block + kWaveBlkHeadTable);
  recordTable = block + le_U32(block + kWaveBlkRecordTable);
  headCount = le_U32(block + kWaveBlkHeadCount);
  recordCount = le_U32(block + kWaveBlkRecordCount);
}

WAVE_REC* WD_C::Record(uint16_t number) {
  if (number >= recordCount) return nullptr;
  // Table entries are four-byte offsets from the start of the block, not from the table.
  return reinterpret_cast<WAVE_REC*>(block + le_U32(recordTable + 4u * number));
}

// note < 0 matches every note. The walk is bounded by the record count, so a
// cyclic chain that slipped past validation still ends.
int WD_C::Find(uint16_t wave, uint8_t velIndex, int note, GET_ELE* entry) {
  if (!entry || wave >= headCount) return -1;
  uint16_t r = le_U16(headTable + kWaveHeadEntrySize * wave);
  for (uint32_t steps = 0; steps < recordCount; ++steps) {
    WAVE_REC* rec = Record(r);
    if (!rec) return -1;
    const WAVE_PRM& p = rec->prm;
    const bool velOk = p.lowVel <= velIndex && velIndex <= p.highVel;
    const bool noteOk = note < 0 || (p.lowNote <= note && note <= p.highNote);
    if (velOk && noteOk) {
      // A partner number outside the record table means no partner, which is not a failure.
      WAVE_REC* partner = Record(le_U16(rec->partner));
      entry->wave = &rec->prm;
      entry->partner = partner ? &partner->prm : nullptr;
      return 0;
    }
    // A next number outside the table ends the chain through the null check above, leaving entry
    // untouched.
    r = le_U16(rec->next);
  }
  return -1;
}

int WD_C::GetSmpl(uint16_t wave, uint8_t velIndex, uint8_t note, GET_ELE* entry) {
  return Find(wave, velIndex, note, entry);
}

int WD_C::GetSmplUsrDrm(uint16_t wave, uint8_t velIndex, GET_ELE* entry) {
  return Find(wave, velIndex, -1, entry);
}
