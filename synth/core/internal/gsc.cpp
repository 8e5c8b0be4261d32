/*
 * Takes one MIDI message at a time, checks its form and answers with no, one or several messages
 * through the output callback. gsc_ConvGsToTqSetInputData copies the message into the state's
 * buffer, and the handlers read it from there. Exclusive messages are routed by address to the
 * block handlers, while channel messages pass unchanged or, for bank select and program change, go
 * through the per-block settings that part messages and resets leave in the state.
 * gsc_ConvGsToTqConstruct has to run first, as it sets the callback and the defaults.
 */
#include "synth/core/internal/gsc.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr uint8_t kNone = 127;
constexpr unsigned kHeader = 7;   // F0 43 1n 4C and three address bytes
constexpr unsigned kSingle = 11;  // a GS data set with one data byte

// TQ address blocks.
constexpr uint8_t kSysHigh = 0x00, kEffHigh = 0x02, kEffMid = 0x01, kPartHigh = 0x08,
                  kDrumHigh = 0x30, kTextHigh = 0x06, kDotsHigh = 0x07;

// Two straight lines that join between 97 and 98. Row 0 turns 97 into 99 / 5 = 19 and 98 into 20;
// row 1 turns 64 into 592 / 32 = 18, 97 into 27 and 98 into 28.
constexpr std::array<uint8_t, 128> revTimeRow(int row) {
  std::array<uint8_t, 128> t{};
  for (int v = 0; v < 128; ++v)
    t[v] = static_cast<uint8_t>(row == 0 ? (v <= 97 ? (v + 2) / 5 : v - 78)
                                         : (v <= 97 ? (9 * v + 16) / 32 : v - 70));
  return t;
}

template <typename F>
constexpr std::array<uint8_t, 128> byRule(F rule) {
  std::array<uint8_t, 128> t{};
  for (int v = 0; v < 128; ++v) t[v] = static_cast<uint8_t>(rule(v));
  return t;
}

// Out of one TQ parameter message: header, address, data, end of exclusive.
void send(GSC_STATE* s, int kind, uint8_t device, uint8_t high, uint8_t mid, uint8_t low,
          const uint8_t* data, unsigned count) {
  // Room for 48 data bytes, the size of the dot image, between header and F7. A larger count is
  // refused below, before anything is copied.
  unsigned char out[kHeader + 48 + 1];
  if (!s->output || count > 48) return;
  const unsigned char head[kHeader] = {
      0xF0, 0x43, static_cast<unsigned char>(0x10 | (device & 15)), 0x4C, high, mid, low};
  std::memcpy(out, head, kHeader);
  std::memcpy(out + kHeader, data, count);
  out[kHeader + count] = 0xF7;
  s->output(kind, out, kHeader + count + 1, s->outputContext);
}

void send1(GSC_STATE* s, int kind, uint8_t device, uint8_t high, uint8_t mid, uint8_t low,
           uint8_t value) {
  send(s, kind, device, high, mid, low, &value, 1);
}

// Meaningful while an exclusive message is in buf; a program change has no device byte, so
// programChange works from devNo. The mask brings 10H to 1FH down to 0 to 15.
uint8_t sysexDevice(const GSC_STATE* s) {
  return s->buf[2] & 15;
}

// Callers pass a GS block and the TQ part is looked up here, so block 0 reaches part 9 and block 1
// reaches part 0.
void sendPart(GSC_STATE* s, uint8_t device, uint8_t block, uint8_t address, uint8_t value) {
  send1(s, kGscMultiPart, device, kPartHigh, gsc_BlkToPrtTbl[block & 15], address, value);
}

void sendEffect(GSC_STATE* s, uint8_t address, uint8_t value) {
  send1(s, kGscEffect, sysexDevice(s), kEffHigh, kEffMid, address, value);
}

void sendEffect2(GSC_STATE* s, uint8_t address, uint8_t msb, uint8_t lsb) {
  const uint8_t data[2] = {msb, lsb};
  send(s, kGscEffect, sysexDevice(s), kEffHigh, kEffMid, address, data, 2);
}

// Bank and program of a block: rhythm blocks play the kit bank.
void sendProgram(GSC_STATE* s, uint8_t device, uint8_t block, uint8_t lsb, uint8_t program) {
  // The stored mode decides the bank, so it must be up to date before the call. A rhythm block
  // sends 118 and 0 and ignores lsb; a normal one sends 119 and lsb. The program follows both bank
  // bytes.
  const bool rhythm = s->rhythm[block] != 0;
  sendPart(s, device, block, 0x01, rhythm ? 118 : 119);
  sendPart(s, device, block, 0x02, rhythm ? 0 : lsb);
  sendPart(s, device, block, 0x03, program);
}

const uint8_t* revTimes(uint8_t macro) {
  return gsc_RevTimTbl[macro == 0 || macro == 5 ? 0 : 1].data();
}

// Sends a macro's row, but takes time, pre-filter and level from the state in place of columns 2,
// 6 and 18. A caller that wants the macro's own values must store them first.
void sendReverb(GSC_STATE* s, uint8_t macro) {
  const uint8_t* m = gsc_RevMacroTbl[macro];
  sendEffect2(s, 0x00, m[0], m[1]);
  sendEffect(s, 0x02, revTimes(macro)[s->revTime & 0x7F]);
  for (int i = 3; i <= 5; ++i) sendEffect(s, static_cast<uint8_t>(i), m[i]);
  sendEffect(s, 0x06, gsc_RevLPFTbl[s->revPreLpf & 7]);
  sendEffect(s, 0x0C, s->revLevel);
  for (int i = 12; i <= 16; ++i) sendEffect(s, static_cast<uint8_t>(0x10 + i - 12), m[i]);
}

// Sets the TQ side to the GS defaults and then brings the converter's own state to the same point.
// The device number comes from the reset message still in buf.
void gsReset(GSC_STATE* s) {
  const uint8_t device = sysexDevice(s);
  send1(s, kGscSystem, device, kSysHigh, 0x00, 0x7E, 0);
  for (uint8_t part = 0; part < 16; ++part) {
    // The sixteen values add up to 24: nine times 2, and 6 for part 9. Here part is a TQ part and
    // not a GS block, so the messages bypass sendPart and its table.
    const uint8_t reserve = part < 9 ? 2 : part == 9 ? 6 : 0;
    send1(s, kGscMultiPart, device, kPartHigh, part, 0x00, reserve);
    send1(s, kGscMultiPart, device, kPartHigh, part, 0x01, part == 9 ? 118 : 119);
    send1(s, kGscMultiPart, device, kPartHigh, part, 0x02, 0);
    send1(s, kGscMultiPart, device, kPartHigh, part, 0x03, 0);
  }
  sendEffect2(s, 0x00, 1, 1);
  // Macro 4 already converted: time 64 is 18 in row 1 and pre-filter 0 is 54. This has to agree
  // with the macro 4 values that gsc_GSReset stores.
  static constexpr uint8_t kReverb[][2] = {{0x02, 18}, {0x03, 10}, {0x04, 8}, {0x05, 18},
                                           {0x06, 54}, {0x0C, 64}, {0x10, 0}, {0x11, 4},
                                           {0x12, 50}, {0x13, 8},  {0x14, 64}};
  for (const auto& p : kReverb) sendEffect(s, p[0], p[1]);
  sendEffect2(s, 0x20, 0x41, 0x00);
  static constexpr uint8_t kChorus[][2] = {{0x22, 8}, {0x23, 25}, {0x24, 68},
                                           {0x25, 5}, {0x2C, 64}, {0x30, 40}};
  for (const auto& p : kChorus) sendEffect(s, p[0], p[1]);
  gsc_GSReset(s);
}

void systemPrm(GSC_STATE* s, unsigned length) {
  const uint8_t a = s->buf[7], v = s->buf[8];
  // The frame takes ten bytes besides the data, so a length of 14 means four data bytes, forwarded
  // together.
  if (a == 0x00 && length == 14) {
    send(s, kGscSystem, sysexDevice(s), kSysHigh, 0x00, 0x00, s->buf + 8, 4);
  } else if (length != kSingle) {
    return;
  } else if (a == 0x04) {
    send1(s, kGscSystem, sysexDevice(s), kSysHigh, 0x00, 0x04, v);
  } else if (a == 0x05) {
    send1(s, kGscSystem, sysexDevice(s), kSysHigh, 0x00, 0x06, v);
  } else if (a == 0x7F && v == 0) {
    gsReset(s);
  }
}

void patchPrm(GSC_STATE* s, unsigned length) {
  if (length != kSingle) return;
  const uint8_t a = s->buf[7], v = s->buf[8];
  // Values above 7 count as 7, which keeps the lookups in the eight-row tables below in range.
  const uint8_t macro = std::min<uint8_t>(v, 7);
  switch (a) {
    case 0x30: {
      // Stored before the call because sendReverb reads the state. For macro 4 the time 64 goes
      // out as 18 and the pre-filter 0 as 54.
      s->revMacro = macro;
      s->revPreLpf = gsc_RevMacroTbl[macro][6];
      s->revLevel = gsc_RevMacroTbl[macro][18];
      s->revTime = gsc_RevMacroTbl[macro][2];
      sendReverb(s, macro);
      return;
    }
    case 0x31:
      sendReverb(s, macro);  // the character alone: the GS values stay
      return;
    case 0x32:
      s->revPreLpf = macro;
      sendEffect(s, 0x06, gsc_RevLPFTbl[macro]);
      return;
    case 0x33:
      s->revLevel = v;
      sendEffect(s, 0x0C, v);
      return;
    case 0x34:
      s->revTime = v;
      // The row depends on the stored macro: a time of 64 becomes 13 after macro 0 and 18 after
      // macro 4.
      sendEffect(s, 0x02, revTimes(s->revMacro)[v & 0x7F]);
      return;
    case 0x38: {
      // Chorus rows hold finished TQ values, so they skip the conversion tables that 3BH, 3DH and
      // 3EH go through.
      const uint8_t* m = gsc_ChoMacroTbl[macro];
      sendEffect2(s, 0x20, m[0], m[1]);
      for (int i = 2; i <= 5; ++i) sendEffect(s, static_cast<uint8_t>(0x20 + i), m[i]);
      sendEffect(s, 0x2C, m[18]);
      sendEffect(s, 0x30, m[12]);
      return;
    }
    case 0x3A:
      sendEffect(s, 0x2C, v);
      return;
    case 0x3B:
      sendEffect(s, 0x24, gsc_ChoFbkTbl[v & 0x7F]);
      return;
    case 0x3C:
      sendEffect(s, 0x25, v);
      return;
    case 0x3D:
      sendEffect(s, 0x22, gsc_ChoRatTbl[v & 0x7F]);
      return;
    case 0x3E:
      sendEffect(s, 0x23, gsc_ChoDptTbl[v & 0x7F]);
      return;
    case 0x3F:
      sendEffect(s, 0x2E, v);
      return;
    default:
      return;
  }
}

// GS part addresses with a TQ multi-part address of their own, taken as they are.
uint8_t plainPartAddress(uint8_t a) {
  // Sixteen neighbouring addresses move as one run, so 05H becomes 32H.
  if (a >= 0x03 && a <= 0x12) return static_cast<uint8_t>(0x30 + a - 0x03);
  switch (a) {
    case 0x13:
      return 0x05;
    case 0x16:
      return 0x08;
    case 0x19:
      return 0x0B;
    case 0x1A:
      return 0x0C;
    case 0x1B:
      return 0x0D;
    case 0x1C:
      return 0x0E;
    case 0x1D:
      return 0x0F;
    case 0x1E:
      return 0x10;
    case 0x1F:
      return 0x59;
    case 0x20:
      return 0x60;
    case 0x21:
      return 0x12;
    case 0x22:
      return 0x13;
    case 0x23:
      return 0x40;
    case 0x30:
      return 0x15;
    case 0x31:
      return 0x16;
    case 0x32:
      return 0x18;
    case 0x33:
      return 0x19;
    case 0x34:
      return 0x1A;
    case 0x35:
      return 0x1B;
    case 0x36:
      return 0x1C;
    case 0x37:
      return 0x17;
    default:
      // 0 stands for no counterpart; partPrm then drops the message.
      return 0;
  }
}

void partPrm(GSC_STATE* s, unsigned length) {
  const uint8_t block = s->buf[6] & 15, a = s->buf[7], v = s->buf[8];
  const uint8_t device = sysexDevice(s);
  if (a == 0x00) {
    // Two data bytes, bank and program. The bank becomes the TQ bank LSB of a normal block and is
    // not kept in blockBankMsb, so later program changes still use the last bank select.
    if (length == 12) sendProgram(s, device, block, s->buf[8], s->buf[9]);
    return;
  }
  if (a == 0x17) {
    if (length == 12)
      send(s, kGscMultiPart, device, kPartHigh, gsc_BlkToPrtTbl[block], 0x09, s->buf + 8, 2);
    return;
  }
  if (a == 0x40) {
    if (length != 22) return;
    // The twelve values go out as twelve messages, at addresses 41H to 4CH.
    for (int i = 0; i < 12; ++i)
      sendPart(s, device, block, static_cast<uint8_t>(0x41 + i), s->buf[8 + i]);
    return;
  }
  if (length != kSingle) return;
  switch (a) {
    case 0x02: {
      // Stored as well as sent, because channel messages find their blocks through rxChannel.
      // Message channels run from 0 to 15, so 127 matches none of them.
      const uint8_t channel = v >= 16 ? kNone : v;
      s->rxChannel[block] = channel;
      sendPart(s, device, block, 0x04, channel);
      return;
    }
    case 0x14:
      sendPart(s, device, block, 0x06, v == 0 ? 0 : 1);
      return;
    case 0x15: {
      const uint8_t mode = v == 0 ? 0 : v == 1 ? 2 : 3;
      // Must be set before sendProgram, which picks the bank from it: mode 0 then sends 119, 0 and
      // program 0.
      s->rhythm[block] = mode;
      sendPart(s, device, block, 0x07, mode);
      if (mode == 0) sendProgram(s, device, block, 0, 0);
      return;
    }
    default:
      break;
  }
  const uint8_t tq = plainPartAddress(a);
  if (tq == 0) return;
  // These three receive switches are kept because controlChange and programChange skip blocks
  // where the one they test is 0.
  if (a == 0x05) s->rxProgram[block] = v;
  if (a == 0x06) s->rxControl[block] = v;
  if (a == 0x23) s->rxBankSel[block] = v;
  sendPart(s, device, block, tq, v);
}

// Per source: pitch, filter and amplitude control and the first LFO's three depths.
void controllerPrm(GSC_STATE* s, unsigned length) {
  // First TQ address of the six settings of each source.
  static constexpr uint8_t kBase[6] = {0x1D, 0x23, 0x4D, 0x53, 0x5A, 0x61};
  if (length != kSingle) return;
  const uint8_t a = s->buf[7], source = a >> 4, item = a & 15;
  if (source >= 6 || item == 3 || item > 6) return;
  // Item 3 is not converted, so items 4 to 6 move down by one. Address 24H is source 2, item 4,
  // offset 3, and goes to 4DH + 3 = 50H.
  const uint8_t offset = item < 3 ? item : static_cast<uint8_t>(item - 1);
  sendPart(s, sysexDevice(s), s->buf[6] & 15, static_cast<uint8_t>(kBase[source] + offset),
           s->buf[8]);
}

void drumSetupPrm(GSC_STATE* s, unsigned length) {
  static constexpr uint8_t kTq[9] = {0xFF, 0x00, 0x02, 0x03, 0x04, 0x05, 0x06, 0x09, 0x0A};
  if (length != kSingle) return;
  // Byte 6 holds the map in its high nibble and the parameter in its low one: 12H goes out under
  // high byte 31H with low address 02H. Byte 7 becomes the middle address unchanged.
  const uint8_t map = s->buf[6] >> 4, parameter = s->buf[6] & 15;
  if (parameter == 0 || parameter > 8) return;
  send1(s, kGscDrumSetup, sysexDevice(s), static_cast<uint8_t>(kDrumHigh | map), s->buf[7],
        kTq[parameter], s->buf[8]);
}

// Text as it is; the 16 x 16 dot image regrouped from five dots a byte in four
// row groups to the three groups of the TQ image.
void displayPrm(GSC_STATE* s, unsigned length) {
  const uint8_t a = s->buf[6];
  if (s->buf[3] != 0x45 || s->buf[7] != 0x00) return;
  if (a == 0x00 && length == 42) {
    send(s, kGscDisplay, sysexDevice(s), kTextHigh, 0x00, 0x00, s->buf + 8, 32);
  } else if (a == 0x01 && length == 74) {
    const uint8_t* A = s->buf + 8;
    const uint8_t *B = A + 16, *C = A + 32, *D = A + 48;
    uint8_t dots[48];
    // A, B and C hold five dots in bits 4 to 0 and D holds the sixteenth in bit 4. They are
    // repacked as seven, seven and two dots.
    for (int i = 0; i < 16; ++i) {
      // All five dots of A and the top two of B: 1FH and 18H give 7CH | 03H = 7FH.
      dots[i] = static_cast<uint8_t>(((A[i] << 2) & 0x7C) | ((B[i] >> 3) & 0x03));
      // The low three dots of B and the top four of C.
      dots[16 + i] = static_cast<uint8_t>(((B[i] << 4) & 0x70) | ((C[i] >> 1) & 0x0F));
      // The last dot of C goes to bit 6 and the single dot of D to bit 5.
      dots[32 + i] = static_cast<uint8_t>(((C[i] << 6) & 0x40) | ((D[i] << 1) & 0x20));
    }
    send(s, kGscDisplay, sysexDevice(s), kDotsHigh, 0x00, 0x00, dots, 48);
  }
}

void exclusive(GSC_STATE* s, unsigned length) {
  const uint8_t* b = s->buf;
  // Eleven bytes hold one data byte, so past this test the handlers can read up to byte 8; those
  // that read further compare the exact length first.
  if (length < kSingle || b[0] != 0xF0 || b[1] != 0x41 || b[2] >= 0x20 || b[4] != 0x12 ||
      b[length - 2] >= 0x80 || b[length - 1] != 0xF7)
    return;
  // Comes before the model test because displayPrm makes a narrower one of its own, for 45H alone.
  if (b[5] == 0x10) {
    displayPrm(s, length);
    return;
  }
  if (b[3] != 0x42 && b[3] != 0x45) return;
  if (b[5] == 0x41) {
    drumSetupPrm(s, length);
  } else if (b[5] == 0x40) {
    // For the part and controller groups the low nibble is the GS block, which their handlers take
    // from buf again.
    const uint8_t group = b[6] & 0xF0;
    if (b[6] == 0x00)
      systemPrm(s, length);
    else if (b[6] == 0x01)
      patchPrm(s, length);
    else if (group == 0x10)
      partPrm(s, length);
    else if (group == 0x20)
      controllerPrm(s, length);
  }
}

void passThrough(GSC_STATE* s, int kind, unsigned length) {
  if (s->output) s->output(kind, s->buf, length, s->outputContext);
}

void controlChange(GSC_STATE* s, unsigned length) {
  if (length != 3 || s->buf[1] >= 0x80 || s->buf[2] >= 0x80) return;
  const uint8_t channel = s->buf[0] & 15, controller = s->buf[1];
  // Bank select is held back, not forwarded: each listening block with both switches on keeps the
  // value until a program change sends it.
  if (controller == 0) {
    for (uint8_t block = 0; block < 16; ++block)
      if (s->rxChannel[block] == channel && s->rxControl[block] && s->rxBankSel[block])
        s->blockBankMsb[block] = s->buf[2];
    return;
  }
  // Dropped, since sendProgram fills the TQ bank LSB itself.
  if (controller == 32) return;
  passThrough(s, controller > 120 ? kGscChannelMode : kGscChannel, length);
}

void programChange(GSC_STATE* s, unsigned length) {
  if (length != 2 || s->buf[1] >= 0x80) return;
  const uint8_t channel = s->buf[0] & 15;
  // The message carries no device number, so the configured one is used, or 0 if none is set.
  const uint8_t device = s->devNo < 16 ? s->devNo : 0;
  // One channel can drive several blocks, each with its own bank. After a reset, bank 8 on channel
  // 0 is kept by block 1, and part 0 gets 119, 8 and the program.
  for (uint8_t block = 0; block < 16; ++block)
    if (s->rxChannel[block] == channel && s->rxProgram[block])
      sendProgram(s, device, block, s->blockBankMsb[block], s->buf[1]);
}

}  // namespace

// Block 0 is part 9, blocks 1 to 9 are parts 0 to 8, and the rest keep their number.
const uint8_t gsc_BlkToPrtTbl[16] = {9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15};

// Columns 0 and 1 go to address 00H, 3 to 5 to 03H to 05H and 12 to 16 to 10H to 14H. Columns 2, 6
// and 18 are GS time, pre-filter and level, which pass through the state.
const uint8_t gsc_RevMacroTbl[8][19] = {
    {2, 0, 80, 10, 12, 20, 3, 0, 0, 0, 0, 40, 0, 4, 40, 7, 64, 0, 64},
    {2, 1, 56, 10, 18, 6, 4, 0, 0, 0, 0, 40, 0, 4, 44, 9, 64, 0, 64},
    {2, 2, 64, 10, 20, 15, 0, 0, 0, 0, 0, 40, 0, 4, 48, 8, 64, 0, 64},
    {1, 0, 72, 10, 8, 4, 4, 0, 0, 0, 0, 40, 0, 4, 64, 5, 64, 0, 64},
    {1, 1, 64, 10, 8, 18, 0, 0, 0, 0, 0, 40, 0, 4, 50, 8, 64, 0, 64},
    {4, 0, 88, 10, 6, 20, 0, 0, 0, 0, 0, 40, 0, 4, 52, 10, 64, 0, 64},
    {2, 0, 32, 0, 63, 0, 0, 0, 0, 0, 0, 40, 16, 0, 0, 10, 90, 0, 64},
    {2, 0, 64, 10, 63, 0, 0, 0, 0, 0, 0, 40, 63, 0, 35, 10, 95, 0, 64}};
// Columns 0 and 1 go to address 20H, 2 to 5 to 22H to 25H, 12 to 30H and 18 to 2CH.
const uint8_t gsc_ChoMacroTbl[8][19] = {
    {65, 0, 8, 6, 64, 112, 0, 28, 64, 46, 64, 64, 40, 64, 10, 0, 0, 0, 64},
    {65, 0, 24, 25, 66, 80, 0, 28, 64, 46, 64, 64, 40, 64, 10, 0, 0, 0, 64},
    {65, 0, 8, 25, 68, 80, 0, 28, 64, 46, 64, 64, 40, 64, 10, 0, 0, 0, 64},
    {65, 0, 24, 21, 72, 64, 0, 28, 64, 46, 64, 64, 40, 64, 10, 0, 0, 0, 64},
    {65, 0, 5, 32, 96, 127, 0, 28, 64, 46, 64, 64, 40, 64, 10, 0, 0, 0, 64},
    {65, 0, 2, 6, 120, 127, 0, 28, 64, 46, 64, 64, 40, 64, 10, 0, 0, 0, 64},
    {65, 0, 0, 127, 64, 127, 0, 28, 64, 46, 64, 64, 40, 64, 10, 0, 0, 0, 64},
    {65, 0, 0, 127, 104, 127, 0, 28, 64, 46, 64, 64, 40, 64, 10, 0, 0, 0, 64}};
const uint8_t gsc_RevLPFTbl[8] = {54, 52, 50, 48, 46, 45, 44, 43};
const std::array<std::array<uint8_t, 128>, 2> gsc_RevTimTbl = {revTimeRow(0), revTimeRow(1)};
// Depth 19 gives 76 / 3 = 25; from 96 on the result is held at 127.
const std::array<uint8_t, 128> gsc_ChoDptTbl =
    byRule([](int t) { return std::min(127, 4 * t / 3); });
// Rate 3 gives 8; from 48 on the result is held at 127.
const std::array<uint8_t, 128> gsc_ChoRatTbl =
    byRule([](int t) { return std::min(127, 8 * t / 3); });
// 64 is the zero point: 0 gives 64, 8 gives 68 and 127 gives 127.
const std::array<uint8_t, 128> gsc_ChoFbkTbl = byRule([](int t) { return 64 + t / 2; });

// Resets the state alone and sends nothing. The callback, its context, devNo and the message
// buffer stay as they are.
void gsc_GSReset(GSC_STATE* s) {
  std::memset(s->blockBankMsb, 0, sizeof(s->blockBankMsb));
  std::memset(s->rhythm, 0, sizeof(s->rhythm));
  s->rhythm[0] = 2;
  // Block 0 listens to channel 9, blocks 1 to 9 to channels 0 to 8 and the rest to their own
  // number, which matches gsc_BlkToPrtTbl.
  s->rxChannel[0] = 9;
  for (uint8_t block = 1; block < 16; ++block)
    s->rxChannel[block] = block <= 9 ? static_cast<uint8_t>(block - 1) : block;
  std::memset(s->rxProgram, 1, sizeof(s->rxProgram));
  std::memset(s->rxControl, 1, sizeof(s->rxControl));
  std::memset(s->rxBankSel, 1, sizeof(s->rxBankSel));
  s->revMacro = 4;
  s->revPreLpf = gsc_RevMacroTbl[4][6];
  s->revLevel = gsc_RevMacroTbl[4][18];
  s->revTime = gsc_RevMacroTbl[4][2];
}

void gsc_ConvGsToTqConstruct(GSC_STATE* state, GscOutputFunc output, void* outputContext) {
  // Clearing comes first because it would wipe the callback and the defaults set below.
  std::memset(state, 0, sizeof(*state));
  state->output = output;
  state->outputContext = outputContext;
  state->devNo = 255;
  gsc_GSReset(state);
}

void gsc_ConvGsToTqSetDevNo(GSC_STATE* state, uint8_t deviceNumber) {
  state->devNo = deviceNumber < 16 ? deviceNumber : 255;
}

void gsc_ConvGsToTqSetInputData(GSC_STATE* s, const unsigned char* bytes, uint32_t length) {
  // A message that does not fit is ignored whole and leaves the previous one in buf.
  if (!s || !bytes || length == 0 || length > sizeof(s->buf)) return;
  std::memcpy(s->buf, bytes, length);
  s->length = length;
  const uint8_t status = s->buf[0];
  // Running status is not expanded, so a message has to start with its status byte.
  if (status < 0x80) return;
  // System messages other than F0 end here too, as exclusive() drops them.
  if (status >= 0xF0) {
    exclusive(s, length);
    return;
  }
  const bool dataOk = length >= 2 && s->buf[1] < 0x80 && (length < 3 || s->buf[2] < 0x80);
  switch (status & 0xF0) {
    case 0x80:
    case 0x90:
    case 0xA0:
    case 0xE0:
      if (length == 3 && dataOk) passThrough(s, kGscChannel, length);
      return;
    case 0xD0:
      if (length == 2 && dataOk) passThrough(s, kGscChannel, length);
      return;
    case 0xB0:
      controlChange(s, length);
      return;
    case 0xC0:
      programChange(s, length);
      return;
    default:
      return;
  }
}

// out needs room for 17 bytes: up to sixteen blocks and the closing 127. After a reset channel 9
// gives 0, 127.
void gsc_ChToBlock(const GSC_STATE* s, uint8_t* out, uint8_t channel) {
  int n = 0;
  for (uint8_t block = 0; block < 16; ++block)
    if (s->rxChannel[block] == channel) out[n++] = block;
  out[n] = kNone;
}

uint8_t gsc_BlockToPart(uint8_t block) {
  return gsc_BlkToPrtTbl[block & 15];
}

uint8_t gsc_UseForRhythm(const GSC_STATE* s, uint8_t block) {
  return s->rhythm[block & 15];
}

uint8_t gsc_CmBankSelectMSB(const GSC_STATE* s, uint8_t block) {
  return s->blockBankMsb[block & 15];
}
