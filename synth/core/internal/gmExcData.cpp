/*
 * Translates system exclusive messages into the synthesizer's own parameter messages. execute
 * filters by device number, chooses a table by byte 1 and looks up the type; CmndFactory then runs
 * the handler for that type, which adds its messages, and SendToUtg follows once they are all
 * added.
 */
#include "synth/core/internal/gmExcData.h"

#include "synth/core/msgBuf.h"

// The third value is the full message length with F0 and F7 counted, and 0 accepts any length.
// Master volume, F0 7F dd 04 01 ll mm F7, makes 8.
const GM_EXC_RECORD GmExcData::tRealTimeMsg[7] = {
    {0x04, 0x01, 8, kGmMasterVolume},        {0x04, 0x03, 8, kGmMasterFineTune},
    {0x04, 0x04, 8, kGmMasterCoarseTune},    {0x04, 0x05, 13, kGmGlobalEffect},
    {0x09, 0x01, 0, kGmPressureDestination}, {0x09, 0x03, 0, kGmControllerDestination},
    {0x0A, 0x01, 0, kGmKeyBasedControl}};
const GM_EXC_RECORD GmExcData::tNonRealTimeMsg[4] = {{0x08, 0x08, 0, kGmScaleTuning},
                                                     {0x09, 0x01, 6, kGmOn},
                                                     {0x09, 0x02, 6, kGmOff},
                                                     {0x09, 0x03, 6, kGm2On}};
const GM_EXC_RECORD GmExcData::tCrvGmMsg[1] = {{0x30, 0x00, 11, kGmMakerMasterTuning}};

namespace {
template <int N>
GM_UNV_EXC_TYPE find(const GM_EXC_RECORD (&table)[N], uint8_t id1, uint8_t id2, int size) {
  for (const GM_EXC_RECORD& r : table)
    if (r.subId1 == id1 && r.subId2 == id2 && (r.length == 0 || static_cast<int>(r.length) == size))
      return r.type;
  return kGmNone;
}
}  // namespace

void GmExcData::execute(MsgBuf* intake) {
  InzCommon(intake);
  const uint8_t device = intake->owner ? intake->owner->deviceNumber : 0x7F;
  const uint8_t b2 = at(2);
  // 0x7F on either side matches every device. Otherwise only the low four bits count, so 0x13
  // reaches device 3.
  if (b2 != 0x7F && device != 0x7F && (b2 & 0x0F) != device) return;
  GM_UNV_EXC_TYPE type;
  switch (at(1)) {
    case 0x7F:
      type = find(tRealTimeMsg, at(3), at(4), size());
      break;
    case 0x7E:
      type = find(tNonRealTimeMsg, at(3), at(4), size());
      break;
    case 0x43:
      // This form has its id pair one byte later than the universal messages, at 4 and 5.
      type = find(tCrvGmMsg, at(4), at(5), size());
      break;
    default:
      return;
  }
  CmndFactory(type);
  SendToUtg();
}

void GmExcData::CmndFactory(GM_UNV_EXC_TYPE type) {
  switch (type) {
    case kGmMasterVolume:
      return MstrVol();
    case kGmMasterFineTune:
      return MstrFTune();
    case kGmMasterCoarseTune:
      return MstrCTune();
    case kGmGlobalEffect:
      return Effect();
    case kGmPressureDestination:
      return Afttch();
    case kGmControllerDestination:
      return CtrlChg();
    case kGmKeyBasedControl:
      return KbdCtrl();
    case kGmScaleTuning:
      return SclTune();
    case kGmOn:
      return GmOn();
    case kGmOff:
      return GmOff();
    case kGm2On:
      return Gm2On();
    case kGmMakerMasterTuning:
      return CrvMstrTuning();
    default:
      return;
  }
}

void GmExcData::MstrVol() {
  add(0x70, 0x04, at(6), 0);
}

// The 14-bit value arrives with its low seven bits first, at byte 5, and is passed on high part
// first.
void GmExcData::MstrFTune() {
  add(0x70, 0x00, at(6), 0);
  add(0x70, 0x01, at(5), 0);
}

void GmExcData::MstrCTune() {
  add(0x70, 0x06, at(6), 0);
}

void GmExcData::Effect() {
  // These four bytes give the slot path length, the parameter and value widths and the slot's high
  // byte. Only with widths of 1 are bytes 10 and 11 one whole parameter and value.
  for (unsigned b = 5; b <= 8; ++b)
    if (at(b) != 0x01) return;
  const uint8_t slot = at(9), param = at(10), value = at(11);
  if (slot == 0x01 && param <= 1) add(0x71, 0x01, param, value);
  if (slot == 0x02 && param <= 4) add(0x71, 0x02, param, value);
}

// Writes all six destinations, so one the message does not name returns to its default: 0x40 for
// the first three, 0 for the rest. With the single pair 1, 0x50 the ranges are 0x40, 0x50, 0x40,
// 0, 0, 0. If a destination is repeated, its first pair counts.
void GmExcData::destinations(uint8_t base, uint8_t channel, unsigned firstPair, int pairs) {
  for (uint8_t p = 0; p < 6; ++p) {
    uint8_t range = p < 3 ? 0x40 : 0;
    for (int i = 0; i < pairs; ++i) {
      if (at(firstPair + 2 * i) == p) {
        range = at(firstPair + 2 * i + 1);
        break;
      }
    }
    add(0x72, static_cast<uint8_t>(base + p), range, channel);
  }
}

void GmExcData::Afttch() {
  // Seven bytes are not pairs: six ahead of them and the final F7. A size of 11 gives two pairs.
  destinations(0x10, at(5), 6, (size() - 7) / 2);
}

void GmExcData::CtrlChg() {
  add(0x72, 0x3F, at(6), at(5));
  destinations(0x30, at(5), 7, (size() - 8) / 2);
}

void GmExcData::KbdCtrl() {
  const uint8_t channel = at(5), key = at(6);
  // Only this message carries the channel, so it must precede the key's entries. 0x80 lies above
  // the 7-bit key numbers and cannot be taken for one.
  add(0x73, 0x80, 0, channel);
  const int pairs = (size() - 8) / 2;
  for (int i = 0; i < pairs; ++i) add(0x73, key, at(7 + 2 * i), at(8 + 2 * i));
}

void GmExcData::SclTune() {
  // Byte 7 holds channels 0 to 6, byte 6 holds 7 to 13 and the low two bits of byte 5 hold 14 and
  // 15. A 1 in byte 6 gives mask 0x80, channel 7.
  const uint32_t mask = at(5) * 0x4000u + at(6) * 0x80u + at(7);
  for (uint8_t channel = 0; channel < 16; ++channel) {
    if (!(mask & (1u << channel))) continue;
    for (uint8_t n = 0; n < 12; ++n) add(0x72, static_cast<uint8_t>(0x80 + n), at(8 + n), channel);
  }
}

void GmExcData::GmOn() {
  add(0x70, 0x91, 0, 0);
}

void GmExcData::GmOff() {
  add(0x70, 0x92, 0, 0);
}

void GmExcData::Gm2On() {
  add(0x70, 0x93, 0, 0);
}

void GmExcData::CrvMstrTuning() {
  if (at(6) != 0) return;
  // Two low nibbles form v, 0 to 255, which is scaled by ten, shifted down by 256 and held within
  // 0 to 2047. The middle, 128, gives 1280 and then 1024, sent as the nibbles 4, 0, 0; 25 and
  // below give 0, and 231 and above give 2047.
  const int v = ((at(7) & 0x0F) * 16 + (at(8) & 0x0F)) & 0xFF;
  const int t = 10 * v;
  const int r = t <= 256 ? 0 : (t < 2304 ? t - 256 : 2047);
  add(0x78, 0, 0, 0);
  add(0x78, 1, static_cast<uint8_t>((r >> 8) & 0x0F), 0);
  add(0x78, 2, static_cast<uint8_t>((r >> 4) & 0x0F), 0);
  add(0x78, 3, static_cast<uint8_t>(r & 0x0F), 0);
}
