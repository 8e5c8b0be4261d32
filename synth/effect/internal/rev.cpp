/*
 * Runs the reverb on blocks of audio, using the coefficients and delay addresses stored by the
 * setters. The stereo input is mixed to mono and filtered into out[0], which CalcReverb then reads
 * as its input while overwriting both channels with the result. The delays share one ring and one
 * moving position, and the filter, comb and ring states carry over from block to block until
 * ClearSignal wipes them.
 */
#include "synth/effect/internal/rev.h"

#include <algorithm>
#include <iterator>

#include "synth/effect/internal/upTables.h"
#include "synth/effect/wlibBuf.h"

namespace weff::rk30 {

CRev::CRev() : line(static_cast<float*>(AlignMemory(memory.data(), 16))) {
  SetSampleRateSef(44100.0f);
  SetTypeSef(1, 0);
}

void CRev::ClearSignal() {
  std::fill(line, line + kLineLength, 0.0f);
  highPass.Reset();
  lowPass.Reset();
  std::fill(std::begin(combHistory), std::end(combHistory), 0.0f);
}

void CRev::SetSampleRateSef(float rate) {
  // Applies to addresses received from now on: at 48000, word 1000 is stored as 1088.
  addressFactor = rate > 44100.0f ? rate / 44100.0f : 1.0f;
  ClearSignal();
}

void CRev::SetTypeSef(uint16_t type, uint8_t) {
  running = type >= 1 && type <= 18;
  ClearSignal();
}

void CRev::SetCoefSef(int reg, float v) {
  if (reg >= 0 && reg < 104) coefs[reg] = v;
}

void CRev::SetAdrsSef(int reg, int word) {
  if (reg >= 0 && reg < 64)
    addresses[reg] = static_cast<int>(static_cast<float>(word) * addressFactor);
}

void CRev::CalcInput(float** in, float** out, int frames) {
  wlib_buf_MixRep(in[0], 0.5f, in[1], 0.5f, out[0], frames);
  wlib_buf_MulRep(out[1], 0.0f, out[1], frames);
  // c0 takes the middle register, the same order as the list CRevUpCalc hands to set_iir, {46, 45,
  // 47}.
  highPass.c0 = coefs[46];
  highPass.c1 = coefs[45];
  highPass.c2 = coefs[47];
  lowPass.c0 = coefs[49];
  lowPass.c1 = coefs[48];
  lowPass.c2 = coefs[50];
  highPass.DoProcess(out[0], out[0], frames);
  lowPass.DoProcess(out[0], out[0], frames);
}

void CRev::CalcReverb(float** buf, int frames) {
  const float* g = coefs;
  const int* a = addresses;
  float* m = line;
  // The mask wraps offsets past the end, 131071 + 5 to 4, and works only because the length is a
  // power of two.
  auto at = [m](uint32_t pos, int offset) -> float& {
    return m[(pos + static_cast<uint32_t>(offset)) & kLineMask];
  };
  // Comb k: input, current and previous gain registers, read and write addresses.
  static constexpr int kComb[4][5] = {
      {91, 90, 89, 12, 31}, {94, 93, 92, 28, 33}, {100, 99, 98, 30, 34}, {103, 102, 101, 32, 35}};
  for (int n = 0; n < frames; ++n) {
    const auto p = static_cast<uint32_t>(position);
    const float x = buf[0][n];
    float s = at(p, a[8]);
    at(p, a[17]) = g[51] * s + x;
    const float q = at(p, a[11]);
    at(p, a[16]) = g[42] * s + g[41] * q;
    s = g[44] * s + g[43] * q;
    const float r = at(p, a[13]);
    at(p, a[21]) = g[57] * s + g[56] * r;
    s = g[59] * s + g[58] * r;
    for (int k = 0; k < 4; ++k) {
      const int* c = kComb[k];
      const float read = at(p, a[c[3]]);
      // combHistory is the previous read; mixing it with the current one damps high frequencies in
      // the loop.
      at(p, a[c[4]]) = g[c[2]] * combHistory[k] + (g[c[1]] * read + g[c[0]] * s);
      combHistory[k] = read;
    }
    const float early = at(p, a[63]);
    const float xl = at(p, a[18]);
    const float y = g[27] * early + (at(p, a[0]) + at(p, a[1]) + at(p, a[2]) + at(p, a[3])) * g[28];
    at(p, a[24]) = g[70] * y + g[69] * xl;
    buf[0][n] = y * g[72] + xl * g[71];
    const float z = at(p, a[23]);
    const float e = early * g[32] + (at(p, a[4]) + at(p, a[5]) + at(p, a[6]) + at(p, a[7])) * g[33];
    at(p, a[29]) = g[82] * e + g[81] * z;
    buf[1][n] = e * g[84] + z * g[83];
    // Stepping backwards makes larger offsets older: a word written at offset b is read n samples
    // later at offset b + n.
    position = static_cast<int>((p - 1) & kLineMask);
  }
}

bool CRev::ProcessSef(float** in, float** out, int frames) {
  if (running) {
    CalcInput(in, out, frames);
    CalcReverb(out, frames);
  } else {
    wlib_buf_SetRep(0.0f, 0.0f, out[0], out[1], frames);
  }
  return StillSounding(in, out, frames, &silenceCount, 0x1FFFF);
}

}  // namespace weff::rk30
