/*
 * Turns a wave record into the sample position, lengths and format that the voice generator reads
 * from the channel record. Calc does the arithmetic without touching the channel, and SetKeyOn
 * copies its result over. A missing or unplayable wave still fills the block, marked invalid.
 */
#include "synth/tg/internal/drvWave.h"

#include "synth/tg/internal/drvCh.h"
#include "synth/tg/internal/utgTables.h"
#include "synth/tg/utg.h"

const uint8_t DRV_WAVE::tFormatCode[13] = {0, 1, 3, 4, 5, 6, 6, 0, 1, 2, 3, 1, 3};
const uint8_t DRV_WAVE::tFormatFlag[13] = {1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1};
// Formats 5, 6, 11 and 12 take no loop-start term; their entries are not read.
const uint8_t DRV_WAVE::tSamplesPerUnit[13] = {2, 2, 1, 2, 1, 1, 1, 2, 2, 4, 1, 1, 1};
const uint8_t DRV_WAVE::tBytesPerUnit[13] = {1, 1, 1, 3, 2, 0, 0, 1, 1, 3, 1, 0, 0};

DRV_WAVE_SETUP DRV_WAVE::Calc(const WAVE_PRM& w, uint8_t channel) {
  DRV_WAVE_SETUP s{};
  // Format 13 shares the entries of format 6; the check below keeps the table indices in range.
  const uint8_t f = w.format == 13 ? 6 : w.format;
  if (f > 12 || w.loopMode > 5) {
    s.invalid = 1;
    return s;
  }
  s.format = tFormatCode[f];
  // Nonzero for formats 0 to 6, 11 and 12, so only 7 to 10 can sound.
  s.invalid = tFormatFlag[f];
  s.mute = (w.mute >> 2) & 0x1F;
  s.loopFlagA = w.loopMode == 2 || w.loopMode == 3;
  s.loopMode = w.loopMode == 1 || w.loopMode == 3;
  s.fineTune = static_cast<int8_t>(2 * utgd_tCnv7bit2compToSigned[w.fineTune7 & 0x7F]);
  const uint32_t start = le_U32(w.start), loopStart = le_U32(w.loopStart), end = le_U32(w.end);
  const bool noLoopTerm = f == 5 || f == 6 || f == 11 || f == 12;
  // Division comes first, so only whole units count. Format 9 with loopStart 100 gives 100 / 4 * 3
  // = 75; with a data position of 1000 the offset is 2 * 1075 = 2150.
  const uint64_t a = noLoopTerm ? 0 : uint64_t{loopStart} / tSamplesPerUnit[f] * tBytesPerUnit[f];
  const uint32_t data = le_U32(channel ? w.dataPos2 : w.dataPos);
  s.offset = 2 * (uint64_t{data} + a);
  // Unsigned lengths: they rely on start <= loopStart <= end.
  s.attack = loopStart - start;
  s.loop = end - loopStart;
  if (s.invalid == 0 && (s.format == 1 || s.format == 3))
    s.bytesPerSample = static_cast<uint8_t>(s.format == 1 ? 1 : 2);
  return s;
}

void DRV_WAVE::Init(DRV_CH_C* channel, UTG_C* owner) {
  ch = channel;
  tg = owner;
}

void DRV_WAVE::SetKeyOn(uint8_t channel) {
  _VTG_CHNL& r = *ch->chnl;
  DRV_WAVE_SETUP s{};
  if (ch->wave)
    s = Calc(*ch->wave, channel);
  else
    s.invalid = 1;
  r.waveFormat = s.format;
  r.waveMute = s.mute;
  r.waveLoopFlagA = s.loopFlagA;
  r.waveLoopMode = s.loopMode;
  r.waveBase = tg ? tg->GetWvPtr() : nullptr;
  r.waveOffset = static_cast<uint32_t>(s.offset);
  r.waveAttackLength = s.attack;
  r.waveLoopLength = s.loop;
  r.waveFineTune = s.fineTune;
  r.waveReserved = 0;
  r.waveInvalid = s.invalid;
}

void DRV_WAVE::SetKeyOnStereoCh() {}
