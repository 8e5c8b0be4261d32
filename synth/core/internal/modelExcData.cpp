/*
 * Decodes model messages by their leading bytes into words for the tone generator.
 * ExecutePianelCode picks one of three handlers, and each returns before adding words if its own
 * bytes do not fit.
 */
#include "synth/core/internal/modelExcData.h"

void ModelExcData::execute(MsgBuf* intake) {
  InzCommon(intake);
  if (at(2) != 0x73) return;
  ExecutePianelCode();
}

void ModelExcData::ExecutePianelCode() {
  if (at(3) != 0x01) return;
  if (at(4) == 0x52 && at(5) == 0x18)
    SpEqExc();
  else if (at(4) == 0x50)
    NaturalExc();
  else if (at(4) == 0x06)
    OrganExc();
}

void ModelExcData::OrganExc() {
  const uint8_t header[5] = {0x0B, 0x00, 0x00, 0x01, 0x06};
  for (unsigned i = 0; i < 5; ++i)
    if (at(5 + i) != header[i]) return;
  const uint8_t part = at(10);
  for (uint8_t i = 0; i < 9; ++i) add(0x62, i, at(11 + i), part);
  for (uint8_t i = 0; i < 3; ++i) add(0x62, static_cast<uint8_t>(0x10 + i), at(20 + i), part);
  for (uint8_t i = 0; i < 3; ++i) add(0x62, static_cast<uint8_t>(0x20 + i), at(23 + i), part);
  add(0x62, 0x24, at(26), part);
  const uint8_t last = at(27);
  // Sent one lower, with 0 taken as 8: 1 gives 0 and 5 gives 4.
  add(0x62, 0x30, last == 0 ? 8 : static_cast<uint8_t>(last - 1), part);
  SendToUtg();
}

void ModelExcData::NaturalExc() {
  if (at(5) != 0x11) return;
  const uint8_t part = at(6), value = at(8);
  // Byte 7 picks the setting: 2 to 4 become items 0 to 2 of type 63H, and 5 becomes type 51H.
  const int k = at(7) - 2;
  if (k < 0 || k > 3) return;
  if (k == 3)
    add(0x51, 0x01, value, part);
  else
    add(0x63, static_cast<uint8_t>(k), value, part);
  SendToUtg();
}

void ModelExcData::SpEqExc() {
  if (at(6) == 0x01) return;
  int bands;
  unsigned closing;
  if (at(7) == 0x00) {
    bands = 4;
    closing = 30;
  } else if (at(7) == 0x01) {
    bands = 8;
    closing = 50;
  } else {
    return;
  }
  add(0x6F, 0x7C, static_cast<uint8_t>(at(9) + 64), 0);
  for (int b = 0; b < bands; ++b) {
    // Five bytes a band from byte 10: the eighth band fills 45 to 49, so its closing byte is 50.
    const unsigned p = 10 + 5 * static_cast<unsigned>(b);
    const uint8_t band = static_cast<uint8_t>(0x41 + b);
    add(0x6F, band, 0, at(p));
    // Two nibbles joined, high one first: 2 and 5 give 25H.
    add(0x6F, band, 1, static_cast<uint8_t>(at(p + 1) * 16 + (at(p + 2) & 0x0F)));
    add(0x6F, band, 2, at(p + 3));
    add(0x6F, band, 3, at(p + 4));
  }
  add(0x6F, 0x40, 0, static_cast<uint8_t>(at(closing) + 0x40));
  SendToUtg();
}
