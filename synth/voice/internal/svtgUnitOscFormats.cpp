/*
 * Supplies the sample decoders for 8, 16, 24 and 32-bit waves. Each constructor sets the scale and
 * mask that ReadPage later copies to the lane, and each ReadWave runs the shared page loop with
 * its own decoder. The decoded words are still masked, so the scale alone doesn't give the final
 * sample value.
 */
#include "synth/voice/internal/svtgUnitOscFormats.h"

#include <cmath>

#include "synth/image/littleEndian.h"
#include "synth/image/wvdFormat.h"

namespace wsyn::sopw::svtg {

namespace {
int32_t read16(const unsigned char* p) {
  return static_cast<int16_t>(le_U16(p));
}
// The three bytes go to the top of the word, so the sign lands in bit 31 and 24-bit data can share
// the scale size of 32-bit data: bytes 01 02 03 give 0x03020100.
int32_t read24(const unsigned char* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                              static_cast<uint32_t>(p[2]) << 24);
}
int32_t read32(const unsigned char* p) {
  return static_cast<int32_t>(le_U32(p));
}
}  // namespace

CSvtgUnitOsc00_08::CSvtgUnitOsc00_08() {
  scale = std::ldexp(1.0f, -7);
  mask = kWvdMask8;
}

bool CSvtgUnitOsc00_08::ReadWave(int lane) {
  // Naming the class in the call bypasses virtual dispatch, which lets the decoder be inlined into
  // the loop.
  return readWith(
      lane, [this](int32_t p, int32_t* a, int32_t* b) { CSvtgUnitOsc00_08::DecodeWave(p, a, b); });
}

// Position is negative during the attack, so data must be readable before its start. In a loop the
// second sample at the last position lies one past the loop's end and must exist too.
void CSvtgUnitOsc00_08::DecodeWave(int32_t position, int32_t* first, int32_t* second) const {
  const auto* p = reinterpret_cast<const signed char*>(data) + position;
  *first = p[0];
  *second = p[1];
}

CSvtgUnitOsc00_16::CSvtgUnitOsc00_16() {
  scale = std::ldexp(1.0f, -15);
  mask = kWvdMask16;
}

bool CSvtgUnitOsc00_16::ReadWave(int lane) {
  return readWith(
      lane, [this](int32_t p, int32_t* a, int32_t* b) { CSvtgUnitOsc00_16::DecodeWave(p, a, b); });
}

void CSvtgUnitOsc00_16::DecodeWave(int32_t position, int32_t* first, int32_t* second) const {
  const unsigned char* p = data + 2 * static_cast<intptr_t>(position);
  *first = read16(p);
  *second = read16(p + 2);
}

CSvtgUnitOsc00_24::CSvtgUnitOsc00_24() {
  scale = -std::ldexp(1.0f, -31);
  mask = kWvdMask24;
}

bool CSvtgUnitOsc00_24::ReadWave(int lane) {
  return readWith(
      lane, [this](int32_t p, int32_t* a, int32_t* b) { CSvtgUnitOsc00_24::DecodeWave(p, a, b); });
}

void CSvtgUnitOsc00_24::DecodeWave(int32_t position, int32_t* first, int32_t* second) const {
  const unsigned char* p = data + 3 * static_cast<intptr_t>(position);
  *first = read24(p);
  *second = read24(p + 3);
}

CSvtgUnitOsc00_32::CSvtgUnitOsc00_32() {
  scale = -std::ldexp(1.0f, -31);
  mask = kWvdMask32;
}

bool CSvtgUnitOsc00_32::ReadWave(int lane) {
  return readWith(
      lane, [this](int32_t p, int32_t* a, int32_t* b) { CSvtgUnitOsc00_32::DecodeWave(p, a, b); });
}

void CSvtgUnitOsc00_32::DecodeWave(int32_t position, int32_t* first, int32_t* second) const {
  const unsigned char* p = data + 4 * static_cast<intptr_t>(position);
  *first = read32(p);
  *second = read32(p + 4);
}

}  // namespace wsyn::sopw::svtg
