/*
 * Turns 32-bit code words into calls on the application's output hooks. The multi-word senders
 * build a short list on the stack and pass it to mix_LSndPrmMultiCode, which sends it as one
 * parameter block when its addresses run in sequence and otherwise routes the words one by one in
 * list order. The song system-exclusive call bypasses code words. No state is kept between calls,
 * and a rejected word or list returns 0 just like a sent one.
 */
#include "engine/acc/mixFunnel.h"

#include "engine/acc/appHook.h"

namespace fw {

namespace {

constexpr u32 kParameterWordLimit = 0x40000000;  // below: parameter words routed singly
// Matches the largest value of count & 0xFF in mix_LSndPrmMultiCode; change that mask and this
// buffer size together.
constexpr u32 kMaxListWords = 255;

bool acceptedFormat(u32 format, u32 size) {
  return format == kFunnelFormat && size == kFunnelSize;
}

u32 address(u32 word) {
  return word >> 8;
}

void sendChannelWord(u32 word, u8 extra) {
  const u8 status = static_cast<u8>(word >> 24);
  AppHook_SendChannelMessage(status & 0xF0, status & 0x0F, static_cast<u8>(word >> 16),
                             static_cast<u8>(word >> 8), extra);
}

// Play step: the data bytes sit on the stack (a list holds at most 255 words), so sending
// never allocates.
void sendParameterBlock(const u32* words, u32 n) {
  u8 bytes[kMaxListWords];
  for (u32 i = 0; i < n; ++i) bytes[i] = static_cast<u8>(words[i]);
  // Only the first address is sent, so the words must have consecutive addresses, and n must be at
  // least 1.
  const u32 first = words[0];
  AppHook_SendParameterChange(0, static_cast<u8>(first >> 24), static_cast<u8>(first >> 16),
                              static_cast<u8>(first >> 8), bytes, n);
}

// A word routed on its own: channel messages to the hook, low parameter words as a
// one-byte block, everything else is dropped.
void routeSingle(u32 word) {
  const u32 kind = word >> 28;
  // Status 0x8n matches no branch, so a note is released by a note-on with velocity 0, as
  // acc_VSendPrtmData does.
  if (kind >= 0xA && kind <= 0xE) {
    sendChannelWord(word, 0);
  } else if (word < kParameterWordLimit) {
    sendParameterBlock(&word, 1);
  } else if (kind == 0x9) {
    sendChannelWord(word, static_cast<u8>(word));
  }
}

}  // namespace

u32 acc_VSendData(u8 status, u8 data1, u8 data2, u8 tag) {
  return mix_LSndPrmInCode(makeChannelCodeWord(status, data1, data2, tag), kFunnelFormat,
                           kFunnelSize);
}

u32 mix_LSndPrmInCode(u32 word, u32 format, u32 size) {
  if (!acceptedFormat(format, size)) return 0;
  routeSingle(word);
  return 0;
}

u32 mix_LSndPrmMultiCode(const u32* words, u32 count, u32 format, u32 size) {
  if (!acceptedFormat(format, size) || words == nullptr) return 0;
  const u32 n = count & 0xFF;
  if (n == 0) return 0;
  // A channel word in first place or a gap in the addresses sends the list down the word-by-word
  // path. A one-word list with bit 31 clear has no steps to check and goes out as a block.
  if ((words[0] & 0x80000000u) == 0 && mix_checkStepAdrs(words, n) == 0) {
    sendParameterBlock(words, n);
    return 0;
  }
  for (u32 i = 0; i < n; ++i) routeSingle(words[i]);
  return 0;
}

void my_mix_LSndPrmSongSysExCode(u8 parameter, u8 part, u8 value) {
  if (parameter < 96 || parameter > 98) return;
  // part and value are masked because data bytes inside a system-exclusive message must stay below
  // 0x80; part 0x81 goes out as 0x01.
  const u8 body[kSongSysExLength] = {0x43,
                                     0x73,
                                     0x01,
                                     0x52,
                                     0x33,
                                     static_cast<u8>(part & 0x7F),
                                     static_cast<u8>(parameter & 0x7F),
                                     0x00,
                                     static_cast<u8>(value & 0x7F)};
  AppHook_SendSongSysEx(0, body, kSongSysExLength);
}

// Returns the index of the first word whose address is not one above its predecessor's. Comparing
// starts at index 1, so 0 is free to mean no break: addresses 0x080000, 0x080001, 0x080003 give 2.
u32 mix_checkStepAdrs(const u32* words, u32 count) {
  if (words == nullptr || count < 2) return 0;
  for (u32 i = 1; i < count; ++i) {
    if (address(words[i]) != address(words[i - 1]) + 1) return i;
  }
  return 0;
}

void acc_VSendNrpnData(u8 status, u8 msb, u8 lsb, u8 value) {
  const u32 words[3] = {makeChannelCodeWord(status, 0x63, msb),
                        makeChannelCodeWord(status, 0x62, lsb),
                        makeChannelCodeWord(status, 0x06, value)};
  mix_LSndPrmMultiCode(words, 3, kFunnelFormat, kFunnelSize);
}

void acc_VSendRpnData(u8 status, u8 msb, u8 lsb, u8 value) {
  const u32 words[3] = {makeChannelCodeWord(status, 0x65, msb),
                        makeChannelCodeWord(status, 0x64, lsb),
                        makeChannelCodeWord(status, 0x06, value)};
  mix_LSndPrmMultiCode(words, 3, kFunnelFormat, kFunnelSize);
}

void acc_VSendVceData(u8 channel, u8 bankMsb, u8 bankLsb, u8 program) {
  const u8 control = static_cast<u8>(0xB0 | (channel & 0x0F));
  // Bank select takes effect with the next program change, so both bank words go first.
  const u32 words[3] = {makeChannelCodeWord(control, 0x00, bankMsb),
                        makeChannelCodeWord(control, 0x20, bankLsb),
                        makeChannelCodeWord(static_cast<u8>(0xC0 | (channel & 0x0F)), program, 0)};
  mix_LSndPrmMultiCode(words, 3, kFunnelFormat, kFunnelSize);
}

void acc_VSendVceDataWithPartMode(u8 channel, u8 bankMsb, u8 bankLsb, u8 program) {
  if (bankMsb != 62 && bankMsb != 120 && bankMsb != 126 && bankMsb != 127) {
    acc_VSendVceData(channel, bankMsb, bankLsb, program);
    return;
  }
  const u8 ch = channel & 0x0F;
  const u8 control = static_cast<u8>(0xB0 | ch);
  // Channel 3 gives 0x08030701, address 0x080307 with data 0x01. The status word after it is not
  // the next address, so this word leaves alone as a one-byte block ahead of the bank.
  const u32 words[4] = {0x08000701u | static_cast<u32>(ch) << 16,
                        makeChannelCodeWord(control, 0x00, bankMsb),
                        makeChannelCodeWord(control, 0x20, bankLsb),
                        makeChannelCodeWord(static_cast<u8>(0xC0 | ch), program, 0)};
  mix_LSndPrmMultiCode(words, 4, kFunnelFormat, kFunnelSize);
}

void acc_VSendPrtmData(u8 status, u8 fromNote, u8 toNote, u8 velocity) {
  const u8 noteOn = static_cast<u8>(0x90 | (status & 0x0F));
  // 0x54 names the note to glide from and has to precede the new note, which starts before the old
  // one is released.
  const u32 words[3] = {makeChannelCodeWord(status, 0x54, fromNote),
                        makeChannelCodeWord(noteOn, toNote, velocity),
                        makeChannelCodeWord(noteOn, fromNote, 0)};
  mix_LSndPrmMultiCode(words, 3, kFunnelFormat, kFunnelSize);
}

u32 mix_LCancelGrpLock() {
  return 0;
}
u32 mix_LSetEffMixPrm(u8 /*kind*/, u8 /*part*/, u8 /*value*/, u8 /*format*/) {
  return 0;
}
u32 mix_LSetEffMixPackage_Divide() {
  return 0;
}

}  // namespace fw
