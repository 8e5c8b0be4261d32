/*
 * Takes packed message words apart into a type, two data bytes and a part byte, and turns them
 * into calls on parts, drum keys, the audio-input part, the effect resources or the voice data.
 * Channel messages pass through RcvPartMsg, which resolves receive channels, and then
 * RcvEachPartMsg, which recasts them as a kind and three bytes for PART_C::RcvMessage. Two pieces
 * of state outlive a word: tgFlags, set by RcvTgCtrl and consulted before note-ons, and
 * kbcChannel, which one word stores for the key words after it.
 */
#include <algorithm>

#include "synth/tg/internal/intSetup.h"
#include "synth/tg/utg.h"

// Receivers: each decodes a message word and hands the change to the part, part
// group, drum set-up, effect resources, channel assignment or voice data.

namespace {
constexpr uint8_t kAllParts = 0xFF;
constexpr uint8_t kPartGroupSize = 64;

// The word with its byte order reversed, as the voice-data receivers take it.
uint32_t reversed(MSG_TYPE msg) {
  // The type lands in the top byte and the part in the bottom one: type 0x7B, data 1 and 2, part 3
  // gives 0x7B010203.
  return static_cast<uint32_t>(utg_MsgType(msg)) << 24 |
         static_cast<uint32_t>(utg_MsgData1(msg)) << 16 |
         static_cast<uint32_t>(utg_MsgData2(msg)) << 8 | utg_MsgPart(msg);
}

MSG_TYPE withPart(MSG_TYPE msg, uint8_t part) {
  return utg_MakeMsg(utg_MsgType(msg), utg_MsgData1(msg), utg_MsgData2(msg), part);
}
}  // namespace

// The index must be below 128, which RcvGmCtrlrMsg ensures by clamping first. Entries stop at 63,
// so its doubled result stays within 126.
const std::array<uint8_t, 128> UTG_C::tTrnsAmd = {
    0,  0,  0,  0,  0,  0,  1,  1,  1,  1,  1,  2,  2,  2,  2,  2,  3,  3,  3,  3,  4,  4,
    4,  4,  4,  5,  5,  5,  5,  6,  6,  6,  6,  6,  7,  7,  7,  7,  8,  8,  8,  8,  9,  9,
    9,  9,  10, 10, 10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15, 16, 16,
    16, 17, 17, 17, 18, 18, 19, 19, 20, 20, 21, 21, 21, 22, 22, 23, 24, 24, 25, 26, 27, 27,
    28, 28, 29, 30, 30, 31, 31, 32, 33, 33, 34, 35, 37, 38, 38, 39, 40, 41, 41, 43, 44, 46,
    47, 48, 49, 51, 54, 55, 56, 59, 62, 63, 63, 63, 63, 63, 63, 63, 63, 63};

void UTG_C::RcvMsgAllPart(uint8_t kind, uint8_t a, uint8_t b, uint8_t c) {
  for (TQD_C& group : groups)
    for (uint8_t j = 0; j < group.partCount; ++j) group.parts[j]->RcvMessage(kind, a, b, c);
}

// Only the 0xC0 and 0xB0 statuses get through, whatever their low nibble; other words are dropped.
void UTG_C::RcvAdChMsg(MSG_TYPE msg, ADP_C* ad) {
  if (!ad) return;
  const uint8_t status = utg_MsgType(msg) & 0xF0;
  if (status == 0xC0) ad->RcvMessage(0, 0xC0, utg_MsgData2(msg));
  if (status == 0xB0) ad->RcvMessage(1, utg_MsgData1(msg), utg_MsgData2(msg));
}

void UTG_C::RcvPartMsg(MSG_TYPE msg) {
  const uint8_t part = utg_MsgPart(msg);
  if (part >= 0xE0) {
    if (part == kUtgPartAudioInput) RcvAdChMsg(msg, &adPart);
    return;
  }
  // Below 0x80 the division by 64 yields 0 or 1, so the group index stays in range.
  if (part >= 0x80) return;
  TQD_C& group = groups[part / kPartGroupSize];
  // With bit 0 clear the part byte names a part directly. With it set the byte is a channel,
  // compared with what each part of the group reports, so one word may reach several parts or
  // none.
  if (!(group.routeFlags & 1)) {
    RcvEachPartMsg(msg);
  } else {
    // The word is readdressed to the matching part's own number: group number 1 and i = 5 give 69.
    for (uint8_t i = 0; i < group.partCount; ++i)
      if (group.parts[i]->GetMessage(4, 4, 0xFF) == (part & 0x3F))
        RcvEachPartMsg(withPart(msg, static_cast<uint8_t>(group.groupNumber * 64 + i)));
  }
  // This comes on top of the delivery to parts, and compares the whole part byte rather than its
  // low six bits.
  if ((group.routeFlags & 2) && part == adPart.GetMessage(4, kAdpRxCh)) RcvAdChMsg(msg, &adPart);
}

void UTG_C::RcvEachPartMsg(MSG_TYPE msg) {
  const uint8_t type = utg_MsgType(msg), d1 = utg_MsgData1(msg), d2 = utg_MsgData2(msg);
  uint8_t kind, a, b, c;
  // Types from 0x80 up lose their low nibble, so 0x93 is handled as 0x90, while smaller types must
  // match exactly to keep 0x62 and 0x63 apart.
  switch (type & (type >= 0x80 ? 0xF0 : 0xFF)) {
    case 0x80:
    case 0x90:
    case 0xA0:
    case 0xE0:
      kind = 0, a = type, b = d1, c = d2;
      break;
    case 0xC0:
    case 0xD0:
      // These messages have a single value, taken from the second data byte and moved into b.
      kind = 0, a = type, b = d2, c = 0;
      break;
    case 0xB0:
      kind = 1, a = d1, b = d2, c = 0;
      break;
    case 0x08:
      kind = 4, a = d1, b = d2, c = 0;
      break;
    case 0x0A:
      kind = 5, a = d1, b = d2, c = 0;
      break;
    case 0x62:
    case 0x63:
      kind = 7, a = type, b = d1, c = d2;
      break;
    default:
      return;
  }
  // A note-on with velocity 0 is a MIDI note-off and still passes, so sounding notes can end while
  // the flag is set.
  if ((tgFlags & kFlagNoNoteOn) && (type & 0xF0) == 0x90 && d2 > 0) return;
  const uint8_t part = utg_MsgPart(msg);
  if (part == kAllParts) {
    RcvMsgAllPart(kind, a, b, c);
    return;
  }
  if (PART_C* p = GetTgPart(part)) p->RcvMessage(kind, a, b, c);
}

void UTG_C::RcvSysMsg(MSG_TYPE msg) {
  const uint8_t type = utg_MsgType(msg), d1 = utg_MsgData1(msg), d2 = utg_MsgData2(msg);
  const uint8_t part = utg_MsgPart(msg);
  // Codes 0x04 to 0x08 and 0x10 to 0x12 are finished here, with 0x04 and 0x05 ignored by the
  // default case. Codes 0x09 to 0x0F carry on to the group routing below.
  if (type == 0x78 && d1 >= 0x04 && d1 <= 0x12 && !(d1 >= 0x09 && d1 <= 0x0F)) {
    PART_C* p = GetTgPart(part);
    switch (d1) {
      case 0x06:
        asgn.ResetPeak();
        break;
      case 0x07:
        tgr.ChgIndivEnable(part, d2);
        break;
      case 0x08:
        if (p) p->RcvMessage(8, 0xBC, d2, 0);
        break;
      case 0x10:
        RcvMsgAllPart(1, 0x78, 0, 0);
        break;
      case 0x11:
      case 0x12:
        if (p) p->RcvMessage(7, 0x78, d1, 0);
        break;
      default:
        break;
    }
    return;
  }
  // Types 0x00 and 0x78 with codes 0 to 3 go to both groups even when the word names one part;
  // other words for part 70, say, reach group 1 alone.
  if (part == kAllParts || ((type == 0x00 || type == 0x78) && d1 <= 3 && part < 0x80)) {
    groups[0].RcvEachGrpSysMsg(msg);
    groups[1].RcvEachGrpSysMsg(msg);
    return;
  }
  if (part >= 0x80) return;
  groups[part / kPartGroupSize].RcvEachGrpSysMsg(msg);
}

void UTG_C::RcvEff1Msg(MSG_TYPE msg) {
  if (utg_MsgData1(msg) != 0x01) return;
  const uint8_t d2 = utg_MsgData2(msg), part = utg_MsgPart(msg);
  if (d2 == 0x5B) tgr.ChgPart(0, 4, GetPart(part));
  if (d2 == 0x5A) tgr.ChgVarSysIns(part);
}

// Only insertion blocks below the configured count of insertion parts (none) react.
void UTG_C::RcvEff2Msg(MSG_TYPE) {}

void UTG_C::RcvAdMsg(MSG_TYPE msg) {
  if (utg_MsgPart(msg) != kUtgPartAudioInput) return;
  adPart.RcvMessage(utg_MsgType(msg) == 0x10 ? 2 : 3, utg_MsgData1(msg), utg_MsgData2(msg));
}

void UTG_C::RcvDrumsMsg(MSG_TYPE msg) {
  const uint8_t type = utg_MsgType(msg);
  // Bits 2-3 of the type pick the group and bits 0-1 the set-up, so 0x35 means group 1, set-up 1.
  // Groups 2 and 3 must be refused before the array is indexed.
  const uint8_t group = (type >> 2) & 3, setup = type & 3;
  if (group > 1 || setup >= groups[group].drumCount) return;
  const uint8_t d2 = utg_MsgData2(msg);
  // The part byte holds the new value here, not a part. A code of 0x80 or above skips the
  // conversion table and is sent as 0xFF.
  if (INT_SETUP* key = groups[group].drums[setup]->GetIntSetup(utg_MsgData1(msg)))
    key->RcvMessage(d2 < 0x80 ? DRUMS_C::tCnvtToPrmCode[d2] : 0xFF, utg_MsgPart(msg));
}

void UTG_C::RcvPianelMsg(MSG_TYPE msg) {
  if (utg_MsgData1(msg) != 0x01) return;
  if (PART_C* p = GetTgPart(utg_MsgPart(msg))) p->RcvMessage(8, 0xAD, utg_MsgData2(msg), 0);
}

void UTG_C::RcvTarvoMsg(MSG_TYPE msg) {
  const uint8_t d1 = utg_MsgData1(msg);
  // Keeps the code sent below within 0xB0 to 0xB3.
  if (d1 > 3) return;
  if (PART_C* p = GetTgPart(utg_MsgPart(msg)))
    p->RcvMessage(8, static_cast<uint8_t>(0xB0 + d1), utg_MsgData2(msg), 0);
}

void UTG_C::RcvGmMsg(MSG_TYPE msg) {
  const uint8_t type = utg_MsgType(msg), d1 = utg_MsgData1(msg), d2 = utg_MsgData2(msg);
  const uint8_t part = utg_MsgPart(msg);
  if (type == 0x73) {
    RcvGmKbcMsg(d1, d2, part);
  } else if (type == 0x72) {
    RcvGmCtrlrMsg(d1, d2, part);
  } else if (type == 0x70) {
    // Codes 0 and 1 reach both groups whatever the part byte says.
    if (part == kAllParts || d1 <= 0x01) {
      groups[0].RcvEachGrpGmSysMsg(d1, d2);
      groups[1].RcvEachGrpGmSysMsg(d1, d2);
    } else if (part < 0x80) {
      groups[part / kPartGroupSize].RcvEachGrpGmSysMsg(d1, d2);
    }
  }
}

void UTG_C::RcvGmCtrlrMsg(uint8_t d1, uint8_t d2, uint8_t part) {
  PART_C* p = part <= 0x7E ? GetTgPart(part) : nullptr;
  if (!p) return;
  const uint8_t range = std::min<uint8_t>(d2, 127);  // raw words may carry a larger byte
  uint8_t address;
  uint8_t value = d2;
  if (d1 >= 0x80 && d1 <= 0x8B) {
    // Maps 0x80-0x8B onto 0x41-0x4C; 0x83 becomes 0x44.
    address = static_cast<uint8_t>(0x41 + d1 - 0x80);
  } else if (d1 == 0x10 || d1 == 0x11 || d1 == 0x12) {
    address = static_cast<uint8_t>(0x4D + d1 - 0x10);
  } else if (d1 == 0x13 || d1 == 0x33) {
    address = d1 == 0x13 ? 0x50 : 0x64;
    value = range;
  } else if (d1 == 0x14 || d1 == 0x34) {
    address = d1 == 0x14 ? 0x51 : 0x65;
    // Halving brings any byte into 0 to 127.
    value = static_cast<uint8_t>(d2 / 2);
  } else if (d1 == 0x15 || d1 == 0x35) {
    address = d1 == 0x15 ? 0x52 : 0x66;
    value = static_cast<uint8_t>(tTrnsAmd[range] * 2);
  } else if (d1 == 0x3F) {
    // A number outside both ranges leaves before anything is reset. For an accepted one the resets
    // come first and the new number is sent last.
    if (!((d2 >= 0x01 && d2 <= 0x1F) || (d2 >= 0x40 && d2 <= 0x5F))) return;
    for (int n = 100; n <= 105; ++n) p->InitPartPrm(n, 1);
    p->ctrlr.RcvCtrlrValue(5, 0x7FFF, 0);
    address = 0x60;
  } else if (d1 == 0x30 || d1 == 0x31 || d1 == 0x32) {
    address = static_cast<uint8_t>(0x61 + d1 - 0x30);
  } else {
    return;
  }
  p->RcvMessage(4, address, value, 0);
}

// With d1 at 0x80 the last byte is a channel to remember; otherwise d1 is a key, d2 a controller
// and the last byte its value. The channel stays in force until the next such word.
void UTG_C::RcvGmKbcMsg(uint8_t d1, uint8_t d2, uint8_t value) {
  if (d1 == 0x80) {
    kbcChannel = value;
    return;
  }
  PART_C* p = kbcChannel <= 0x7E ? GetTgPart(kbcChannel) : nullptr;
  if (!p || !p->group) return;
  const uint8_t mode = p->GetPartPrm(part_prm::kPartMode);
  if (mode < 2) return;
  DRUMS_C* kit = p->group->KitOfMode(mode);
  INT_SETUP* key = kit ? kit->GetIntSetup(d1) : nullptr;
  if (!key) return;
  uint8_t code;
  switch (d2) {
    case 0x07: {
      code = 2;
      const EACH_SETUP* data =
          vd.GetDrumSetup(p->GetPartPrm(part_prm::kBankMsb), p->GetPartPrm(part_prm::kBankLsb),
                          p->GetPartPrm(part_prm::kProgram), d1);
      const int level = data ? data->b[2] : -1;
      // The value scales the key's level from the voice data, with 64 as unity: 32 on a level of
      // 100 gives 50. Products above 8191 would divide to 128 or more, so they become 127. Without
      // set-up data 0xFF is sent.
      if (level < 0)
        value = 0xFF;
      else if (value * level > 8191)
        value = 127;
      else
        value = static_cast<uint8_t>(value * level / 64);
      break;
    }
    case 0x0A:
      code = 4;
      if (value == 0) value = 1;
      break;
    case 0x5B:
      code = 5;
      break;
    case 0x5D:
      code = 6;
      break;
    default:
      return;
  }
  key->RcvMessage(code, value);
}

void UTG_C::RcvVceEdit(MSG_TYPE msg) {
  if (utg_MsgType(msg) == 0x7B) vd.RcvEditCommand(reversed(msg));
  if (utg_MsgType(msg) == 0x7A) vd.RcvMergeMap(reversed(msg));
}

void UTG_C::RcvTgCtrl(MSG_TYPE msg) {
  const uint8_t type = utg_MsgType(msg), d1 = utg_MsgData1(msg), d2 = utg_MsgData2(msg);
  auto setFlag = [&](uint8_t bit) {
    tgFlags = static_cast<uint8_t>(d2 ? (tgFlags | bit) : (tgFlags & ~bit));
  };
  if (type == 0x7F && d1 == 0x00) setFlag(kFlagOff);
  if (type == 0x7F && d1 == 0x01) setFlag(kFlagNoNoteOn);
  // Sound is cut on all parts before the channel limit changes. A d2 of 0 or above 128 still cuts
  // the sound but leaves the limit as it was.
  if (type == 0x7F && d1 == 0x02) {
    RcvMsgAllPart(1, 0x78, 0, 0);
    if (d2 >= 1 && d2 <= 128) asgn.ChgMaxCh(0, d2);
  }
  if (type == 0x7C && d1 == 0x0B) setFlag(kFlagKeepVarMode);
}
