/*
 * Turns one parameter change into tone generator words, one for each data byte in most address
 * blocks. execute filters by device number, CmndFactory looks up the high address byte in
 * tFuncCRefTbl, and the chosen decoder lays out address, value and part as its block needs. Words
 * gather in the base class and are sent together at the end, so a message that no decoder accepts
 * sends nothing.
 */
#include "synth/core/internal/tqExcData.h"

#include "synth/core/msgBuf.h"

namespace {

// High bytes not set here stay 0, which CmndFactory drops.
constexpr std::array<uint8_t, 128> buildFuncTable() {
  std::array<uint8_t, 128> t{};
  t[0x00] = 2;
  t[0x02] = 3;
  t[0x03] = 4;
  t[0x04] = 7;
  t[0x08] = t[0x0A] = 5;
  t[0x10] = 6;
  for (int h = 0x30; h <= 0x3F; ++h) t[h] = 1;
  return t;
}

// Both ends are included.
constexpr void mark(uint8_t* table, int from, int to) {
  for (int i = from; i <= to; ++i) table[i] = 1;
}

constexpr std::array<uint8_t, 256> buildEff1Table() {
  std::array<uint8_t, 256> t{};
  mark(t.data(), 0x00, 0x0D);
  mark(t.data(), 0x10, 0x15);
  mark(t.data(), 0x20, 0x2E);
  mark(t.data(), 0x30, 0x35);
  mark(t.data(), 0x40, 0x60);
  mark(t.data(), 0x70, 0x75);
  mark(t.data(), 128 + 0x00, 128 + 0x14);  // second half: address mid 40H
  return t;
}

constexpr std::array<uint8_t, 128> buildEff2Table() {
  std::array<uint8_t, 128> t{};
  mark(t.data(), 0x00, 0x11);
  mark(t.data(), 0x20, 0x25);
  mark(t.data(), 0x30, 0x43);
  return t;
}

constexpr uint8_t kVariationPartAddress = 0x5B;

}  // namespace

const std::array<uint8_t, 128> TqExcData::tFuncCRefTbl = buildFuncTable();
const std::array<uint8_t, 256> TqExcData::tEff1AvailableAdrsL = buildEff1Table();
const std::array<uint8_t, 128> TqExcData::tEff2AvailableAdrsL = buildEff2Table();

void TqExcData::execute(MsgBuf* intake) {
  InzCommon(intake);
  // 127 accepts messages for any device, and it also stands in when the intake has no owner.
  const uint8_t device = intake->owner ? intake->owner->deviceNumber : 127;
  if (device != 127 && device != (at(2) & 0x0F)) return;
  CmndFactory();
  if (wordCount > 0) SendToUtg();
}

void TqExcData::CmndFactory() {
  const uint8_t high = at(4), mid = at(5), low = at(6);
  // Seven bytes up to the low address and the closing F7 are not data, so a nine-byte message has
  // a count of 1. With 0 or less the loops add nothing.
  const int count = size() - 8;
  // Keeps the index inside the 128-entry table.
  if (high >= 0x80) return;
  switch (tFuncCRefTbl[high]) {
    case 1:
      NoCnvt(high, mid, low, count);
      return;
    case 2:
      System(0, mid, low, count);
      return;
    case 3:
      Effect1(high, mid, low, count);
      return;
    case 4:
      Effect2(high, mid, low, count);
      return;
    case 5:
      Part(high, mid, low, count);
      return;
    case 6:
      AdPart(high, mid, low, count);
      return;
    case 7:
      NoCnvt(high, mid, low, count);
      return;
    default:
      return;
  }
}

void TqExcData::NoCnvt(unsigned char high, unsigned char mid, unsigned char low, int count) {
  // The value travels in byte 3 here, where Part puts the part number.
  for (int i = 0; i < count; ++i) add(high, mid, static_cast<uint8_t>(low + i), data(i));
}

void TqExcData::System(unsigned char, unsigned char mid, unsigned char low, int count) {
  if (mid != 0) return;
  if (low <= 0x03) {
    for (int i = 0; i < count; ++i) add(0x00, static_cast<uint8_t>(low + i), data(i), 0);
  } else if (low == 0x04 || low == 0x05 || low == 0x06 || low == 0x7D) {
    // These addresses take one value; further data bytes are not used.
    add(0x00, low, data(0), 0);
  } else if ((low == 0x7E || low == 0x7F) && data(0) == 0) {
    add(0x00, low, 0, 0);
  }
}

// 41H becomes E1H, the same code AdPart builds for audio-input part 1; 05H stays 05H and 50H
// becomes 7FH.
uint8_t TqExcData::variationPartCode(uint8_t value) {
  if (value >= 0x40 && value <= 0x4F) return (value & 0x0F) | 0xE0;
  return value < 0x40 ? value : 0x7F;
}

void TqExcData::Effect1(unsigned char high, unsigned char mid, unsigned char low, int count) {
  // Without this bound, low could run from the first half of the table into the second, or past
  // its end.
  if (low >= 0x80) return;
  const bool accepted =
      (mid == 0x01 && tEff1AvailableAdrsL[low]) || (mid == 0x40 && tEff1AvailableAdrsL[128 + low]);
  if (!accepted) return;
  if (low == kVariationPartAddress) {
    add(high, mid, low, variationPartCode(data(0)));
    return;
  }
  for (int i = 0; i < count; ++i) add(high, mid, static_cast<uint8_t>(low + i), data(i));
}

void TqExcData::Effect2(unsigned char high, unsigned char mid, unsigned char low, int count) {
  if (low >= 0x80 || !tEff2AvailableAdrsL[low]) return;
  if (low == kVariationPartAddress) {
    add(high, mid, low, variationPartCode(data(0)));
    return;
  }
  for (int i = 0; i < count; ++i) add(high, mid, static_cast<uint8_t>(low + i), data(i));
}

void TqExcData::Part(unsigned char high, unsigned char mid, unsigned char low, int count) {
  for (int i = 0; i < count; ++i)
    add(high, static_cast<uint8_t>(low + i), data(i), MakePartNum(mid));
}

void TqExcData::AdPart(unsigned char high, unsigned char mid, unsigned char low, int) {
  add(high, low, data(0), mid | 0xE0);
}
