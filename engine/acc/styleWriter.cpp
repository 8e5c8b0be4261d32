/*
 * Turns the decoded events of a style being loaded into the load image: header fields, per-channel
 * setup records, drum-setup lists and event sequences. Everything works on the shared styleLoad
 * state and the load header, whose zero offsets mean that a block or list has not been started.
 * Setup messages overwrite fixed bytes of a record, while drum records and sequence bytes are
 * appended at the output cursor, so their call order is their order in the image. In a sequence,
 * delta times and events alternate, and the last written status is remembered for running status.
 * An end-of-track call then pads the section to whole measures, releases held notes and fills in
 * the sequence length.
 */
#include "engine/acc/styleWriter.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/acc/accEffect.h"
#include "engine/acc/internal/styleChunk.h"
#include "engine/acc/internal/styleWork.h"

namespace fw {

namespace {

constexpr u8 kEffectOneByte = 1;
constexpr u8 kEffectTwoBytes = 2;
constexpr u32 kDrumSysExBytes = 10;
constexpr u32 kDrumNrpnBytes = 9;
constexpr u32 kNoteOffBytes = 4;

struct ByteRange {
  u8 first;
  u8 last;
};

// Addresses in neither list stay 0, which the writers treat as not accepted. A two-byte range
// marks only its even addresses: {0x40, 0x54} marks 0x40, 0x42 and so on up to 0x54, so the second
// byte of a pair cannot be addressed on its own.
constexpr std::array<u8, 128> makeEffectCheck(std::initializer_list<ByteRange> oneByte,
                                              std::initializer_list<ByteRange> twoByteEven) {
  std::array<u8, 128> table{};
  for (const ByteRange& range : oneByte) {
    for (u32 a = range.first; a <= range.last; ++a) table[a] = kEffectOneByte;
  }
  for (const ByteRange& range : twoByteEven) {
    for (u32 a = range.first; a <= range.last; a += 2) table[a] = kEffectTwoBytes;
  }
  return table;
}

// Accepted TQ effect addresses of the system block and of an insertion block.
constexpr std::array<u8, 128> acc_btTqEffectCheck =
    makeEffectCheck({{0x02, 0x0D},
                     {0x10, 0x15},
                     {0x22, 0x2E},
                     {0x30, 0x35},
                     {0x56, 0x60},
                     {0x70, 0x75},
                     {0x7D, 0x7F}},
                    {{0x00, 0x00}, {0x20, 0x20}, {0x40, 0x54}});
constexpr std::array<u8, 128> acc_btTqEffect2Check =
    makeEffectCheck({{0x02, 0x11}, {0x20, 0x25}}, {{0x00, 0x00}, {0x30, 0x42}});

bool inRevoice() {
  return styleLoad.bKinouNum == kKinouRvce;
}

// Bits accumulate over the whole revoice section. Indexes 0 to 2 stand for a write to address
// 0x00, 0x20 or 0x40 of the system block, 4 and up for address 0x00 of an insertion block, and 3
// for any other accepted effect address.
void setRvceChgBit(u32 bit) {
  hdrSetHalf(acc_sLoadHeader(), hdr::hRvceChgFlg,
             static_cast<u16>(hdrHalf(acc_sLoadHeader(), hdr::hRvceChgFlg) | ht_Bit[bit]));
}

// Offset 0 means the image has no setup block yet, so callers must test for null before storing.
u8* systemEffectBlock() {
  return styleLoad.lISetupAddress == 0 ? nullptr : styleLoad.areaTop + styleLoad.lISetupAddress;
}

// Both ends of a range are included, so {0x02, 0x0B} fills ten bytes.
void fillRanges(u8* block, std::initializer_list<ByteRange> ranges) {
  for (const ByteRange& range : ranges) {
    std::memset(block + range.first, 0xFF, range.last - range.first + 1u);
  }
}

// Channel record byte of each controller that the setup block keeps directly.
u8 controllerRecordByte(u8 controller) {
  switch (controller) {
    case 1:
      return 1;
    case 7:
      return 0;
    case 10:
      return 2;
    case 11:
      return 3;
    case 16:
      return 34;
    case 71:
      return 8;
    case 72:
      return 9;
    case 73:
      return 10;
    case 74:
      return 11;
    case 80:
      return 28;
    case 81:
      return 29;
    case 82:
      return 33;
    case 91:
      return 4;
    case 93:
      return 5;
    case 94:
      return 6;
    default:
      return kNone;
  }
}

// Shares bytes 8 to 11 with controllers 71 to 74: LSB 0x21 and controller 71 both map to byte 8,
// for example, so the later message wins. kNone means the parameter has no byte and must be tested
// before indexing.
u8 nrpnRecordByte(u8 lsb) {
  switch (lsb) {
    case 0x08:
      return 18;
    case 0x09:
      return 19;
    case 0x0A:
      return 20;
    case 0x20:
      return 11;
    case 0x21:
      return 8;
    case 0x63:
      return 10;
    case 0x64:
      return 21;
    case 0x66:
      return 9;
    default:
      return kNone;
  }
}

u8 partParameterRecordByte(u8 parameter) {
  switch (parameter) {
    case 0x11:
      return 7;
    case 0x20:
      return 30;
    case 0x21:
      return 31;
    case 0x22:
      return 32;
    case 0x72:
      return 25;
    case 0x73:
      return 24;
    case 0x76:
      return 27;
    case 0x77:
      return 26;
    default:
      return kNone;
  }
}

bool isDrumNrpnMsb(u8 msb) {
  return (msb >= 0x14 && msb <= 0x1F) || msb == 0x30 || msb == 0x31 || msb == 0x34 || msb == 0x35;
}

bool isDrumParameter(u8 low) {
  return low <= 0x0F || low == 0x20 || low == 0x21 || low == 0x24 || low == 0x25 || low == 0x41 ||
         low == 0x52;
}

// Reads a big-endian 24-bit value, so 07 A1 20 gives 500000. Clamping also turns a tempo of 0 into
// kTempoMin.
u32 tempoOf(const u8* threeBytes) {
  const u32 tempo = static_cast<u32>(threeBytes[0]) << 16 | threeBytes[1] << 8 | threeBytes[2];
  return std::clamp(tempo, kTempoMin, kTempoMax);
}

// Starts the drum-setup list (or the revoice list inside Rvce) at the cursor with its
// first record.
void markDrumListStart() {
  // Only the first record finds the field at 0, so later ones leave the list start alone. This has
  // to run before the record is emitted, while the cursor still stands at its first byte.
  const u32 field = inRevoice() ? hdr::lRvceDSetupOfs : hdr::lDSetupOfs;
  if (hdrWord(acc_sLoadHeader(), field) == 0)
    hdrSetWord(acc_sLoadHeader(), field, acc_LLoadOutOffset());
}

// The note is ended by a note-on with velocity 0, which lets it share running status with
// surrounding note-ons. The fourth byte is not part of the event: it is the zero delta time before
// whatever follows, so several note-offs and the end of track can be chained without further delta
// writes. With running status the status byte is skipped and three bytes go out.
void writeNoteOff(u8 channel, u8 key) {
  StyleLoadState& st = styleLoad;
  const u8 status = static_cast<u8>(0x90 | channel);
  const u8 event[4] = {status, key, 0, 0};
  const bool running = st.bLoadStyleWrStatus == status;
  if (acc_OEmitSeq(running ? event + 1 : event, running ? 3 : 4)) st.bLoadStyleWrStatus = status;
}

// Ends every pending note; `forEachOutChannel(channel, end)` calls `end` with each
// channel that takes a note-off for a note pending on `channel` (with none it is dropped).
template <typename ForEachOutChannel>
void writePendingNoteOffs(ForEachOutChannel forEachOutChannel) {
  StyleLoadState& st = styleLoad;
  for (u32 c = 0; c < 16; ++c) {
    for (u32 k = 0; k < 128; ++k) {
      const auto end = [k](u8 channel) {
        // Asks for the full four bytes even when running status would need three. When room runs
        // out the counts are still drained to 0, so no pending note is carried into the next
        // sequence.
        if (styleLoad.lStyleBufRem < kNoteOffBytes) {
          acc_VRaiseLoadErr(kLoadNoRoom);
          return;
        }
        writeNoteOff(channel, static_cast<u8>(k));
      };
      for (u8& count = st.btNtOnBuf[c][k]; count > 0; --count) {
        forEachOutChannel(static_cast<u8>(c), end);
      }
    }
  }
}

// bChgSeqCnt is a count, so the current record is the one just below it. Null covers both no
// record yet and a count beyond the table.
const ChgSectRecord* currentChgRecord() {
  const StyleLoadState& st = styleLoad;
  if (st.bChgSeqCnt == 0 || st.bChgSeqCnt > kChgSectRecordCount) return nullptr;
  return &st.SChgSectData[st.bChgSeqCnt - 1u];
}

// Pads the open section to whole measures of `measureTicks` source ticks and closes
// its sequence at `seqOfs`. A measure of 0 ticks and more measures than the header
// byte holds are refused as malformed.
void finishSequence(u8 section, u64 measureTicks, bool keepMeasureCount, u32 seqOfsField,
                    bool rtrk) {
  StyleLoadState& st = styleLoad;
  if (measureTicks == 0) {
    acc_VRaiseLoadErr(kLoadMalformed);
    return;
  }
  const u64 ticks = st.lDeltaTimeSum;
  u64 measures;
  u64 finalDelta;
  // An empty section becomes two silent measures. Otherwise the length is rounded up: with
  // 1920-tick measures, 3000 ticks give 2 measures and 840 ticks of fill, and a last delta of 100
  // makes the final delta 940. A section that already ends on a bar line gets no fill, only that
  // last delta.
  if (ticks == 0) {
    measures = 2;
    finalDelta = 2 * measureTicks;
  } else {
    measures = (ticks + measureTicks - 1) / measureTicks;
    finalDelta = measures * measureTicks - ticks + st.lDeltaTime;
  }
  // Must come before the count is narrowed to the header's single byte.
  if (measures > kMaxSectMeasures) {
    acc_VRaiseLoadErr(kLoadMalformed);
    return;
  }
  const u32 measureField = hdr::bSectMeasure + section;
  // With keepMeasureCount, a nonzero count already stored for the section stays, so closing a
  // further track of the same section does not replace it.
  if (!keepMeasureCount || hdrByte(acc_sLoadHeader(), measureField) == 0) {
    hdrSetByte(acc_sLoadHeader(), measureField, static_cast<u8>(measures));
  }
  // The final delta leads to the first note-off, or straight to the end of track when no note is
  // held. Held notes therefore end on the closing bar line and not at the last event.
  acc_VWriteStyleNewDeltaTime(static_cast<u32>(std::min<u64>(finalDelta, 0xFFFFFFFFu)));
  if (rtrk) {
    acc_VWriteAddNoteOffRtrk();
  } else {
    acc_VWriteAddNoteOff();
  }
  static constexpr u8 kEndOfTrack[3] = {0xFF, 0x2F, 0x00};
  // Remembering 0xFF as the last status makes the next channel event carry its own status byte,
  // since no channel status can match it.
  if (acc_OEmitSeq(kEndOfTrack, sizeof kEndOfTrack)) st.bLoadStyleWrStatus = 0xFF;
  // The length can only be filled in now, after the end-of-track event. It goes big-endian into
  // the second four bytes of the sequence's 8-byte head, and is skipped if that head does not lie
  // in the written image.
  if (u8* head = acc_pbWrittenAt(hdrWord(acc_sLoadHeader(), seqOfsField), 8)) {
    putBe32(head + 4, st.lSeqDataCnt);
  }
}

}  // namespace

// Writes seven bits per byte, highest group first, with the top bit set on all but the last: 960
// becomes 87 40. Value 0 still takes one byte, and out must have room for five.
u32 acc_LEncodeVarLen(u32 value, u8* out) {
  u8 groups[5];
  u32 n = 0;
  do {
    groups[n++] = static_cast<u8>(value & 0x7F);
    value >>= 7;
  } while (value != 0);
  for (u32 i = 0; i < n; ++i) {
    out[i] = static_cast<u8>(groups[n - 1 - i] | (i + 1 < n ? 0x80 : 0));
  }
  return n;
}

// --- header writers ---------------------------------------------------------------

void acc_VWriteStyleName() {}

// The first byte is the numerator and the second the denominator as a power of two, so 3, 2 means
// 3/4. A numerator of 0 is taken as 1 and the power is capped at 5. The source division must be
// set before this call, because the measure length is derived from it.
void acc_VWriteStyleBeat(const u8* fourBytes) {
  StyleLoadState& st = styleLoad;
  const u8 numerator = fourBytes[0] == 0 ? 1 : fourBytes[0];
  const u8 power = std::min<u8>(fourBytes[1], 5);
  // Only signatures met in the MTrk part reach the header; the measure length and the position
  // table are updated for the others too.
  if (st.bLoadStylePart == kChunkMTrk) {
    hdrSetByte(acc_sLoadHeader(), hdr::bBeatNum, numerator);
    hdrSetByte(acc_sLoadHeader(), hdr::bBeatDen, power);
    hdrSetByte(acc_sLoadHeader(), hdr::bClocks, fourBytes[2]);
    hdrSetByte(acc_sLoadHeader(), hdr::bNotated32nd, fourBytes[3]);
  }
  // With a division of 1920, 3/4 gives 3 * 1920 * 4 >> 2 = 5760 ticks.
  st.lMeasureTime = static_cast<u32>(numerator) * st.hStyleDivision * 4 >> power;
  const u16 value = static_cast<u16>(numerator << 8 | power);
  const u32 position = st.lDeltaTimeSumForTimeSig;
  // A second signature at the same position replaces the last entry instead of taking another
  // slot.
  if (st.timeSigCount > 0 && st.timeSigInfo[st.timeSigCount - 1].lPos == position) {
    st.timeSigInfo[st.timeSigCount - 1].hTimeSig = value;
    return;
  }
  if (st.timeSigCount >= kTimeSigCapacity) {
    acc_VRaiseLoadErr(kLoadMalformed);
    return;
  }
  st.timeSigInfo[st.timeSigCount++] = {position, value};
}

void acc_VWriteStyleTempo(const u8* threeBytes) {
  hdrSetWord(acc_sLoadHeader(), hdr::lTempo, tempoOf(threeBytes));
}
void acc_VWriteRvcTempo(const u8* threeBytes) {
  hdrSetWord(acc_sLoadHeader(), hdr::lRvceTempo, tempoOf(threeBytes));
}

// Rebuilds the whole mask: value i sets the bit at index 8 + i when nonzero, and anything set
// earlier is lost.
void acc_VWriteStyleSmallSetting(const u8* eightValues) {
  u16 bits = 0;
  for (u32 i = 0; i < 8; ++i) {
    if (eightValues[i] != 0) bits |= ht_Bit[8 + i];
  }
  hdrSetHalf(acc_sLoadHeader(), hdr::hSmallPartOn, bits);
}

void acc_VWriteStyleVolume(u8 value) {
  hdrSetByte(acc_sLoadHeader(), hdr::bStyleVolume, value);
}

// The channel bound keeps the write inside the sixteen per-channel bytes; higher channels are
// ignored.
void acc_VWriteElmVolCtrl(u8 channel, u8 value) {
  if (channel < 16) hdrSetByte(acc_sLoadHeader(), hdr::bElmVolCtrl + channel, value);
}
void acc_VWriteFmVoiceMode(u8 channel, u8 value) {
  if (channel < 16) hdrSetByte(acc_sLoadHeader(), hdr::bFmVoiceMode + channel, value);
}
void acc_VWriteFmVoiceDetune(u8 channel, u8 value) {
  if (channel < 16) hdrSetByte(acc_sLoadHeader(), hdr::bFmVoiceDetune + channel, value);
}
void acc_VWriteFmVoiceSpread(u8 channel, u8 value) {
  if (channel < 16) hdrSetByte(acc_sLoadHeader(), hdr::bFmVoiceSpread + channel, value);
}

void acc_VWriteISetupSysExMultiOpt(u8 channel, u8 parameter, u8 value) {
  if (parameter == 0x60) acc_VWriteElmVolCtrl(channel, value);
}

// Updates the stored mask in place: 1 sets a bit, 0 clears it and any other value leaves it as it
// was. Entries past the eighth are ignored, and an unknown kind changes nothing.
void acc_VWriteISetupStyleSw(u8 kind, u8 count, const u8* values) {
  u32 field;
  if (kind == 1) {
    field = hdr::hStyleSw1;
  } else if (kind == 2) {
    field = hdr::hPitchShiftOn;
  } else {
    return;
  }
  u16 bits = hdrHalf(acc_sLoadHeader(), field);
  for (u32 i = 0; i < std::min<u32>(count, 8); ++i) {
    if (values[i] == 1) bits |= ht_Bit[8 + i];
    if (values[i] == 0) bits &= ht_InvBit[8 + i];
  }
  hdrSetHalf(acc_sLoadHeader(), field, bits);
}

// Here on is 127 and off is 0; values in between keep the part's present state.
void acc_VWriteRvcSysExcPartOnOff(const u8* eightValues) {
  u16 bits = hdrHalf(acc_sLoadHeader(), hdr::hRvcePartOn);
  for (u32 i = 0; i < 8; ++i) {
    if (eightValues[i] == 127) bits |= ht_Bit[8 + i];
    if (eightValues[i] == 0) bits &= ht_InvBit[8 + i];
  }
  hdrSetHalf(acc_sLoadHeader(), hdr::hRvcePartOn, bits);
}

void acc_VWriteStyleTriplet() {
  hdrSetByte(acc_sLoadHeader(), hdr::bTriplet, kOn);
}

void acc_VWriteDefaultSect(u8 section) {
  acc_VApplyDefaultSectRule(section);
}

// Accepts "fn:Name" and "fnN:Name", where N is a rank; text without a colon in either place is
// ignored. Besides storing the name, it may make this section the default of its group.
void acc_VWriteSectFrontName(const u8* text, u32 len) {
  const u8 section = styleLoad.bLoadStyleSection;
  if (section >= kSectionCount || len < 3 || text[0] != 'f' || text[1] != 'n') return;
  u32 nameStart;
  u32 sectField = 0;
  u32 rankField = 0;
  const bool grouped = acc_OGroupDefaultFields(section, sectField, rankField);
  if (text[2] == ':') {
    // An unranked name claims the group only while no ranked one has, so among unranked names the
    // last one wins.
    nameStart = 3;
    if (grouped && hdrByte(acc_sLoadHeader(), rankField) == kNone)
      hdrSetByte(acc_sLoadHeader(), sectField, section);
  } else if (len >= 4 && text[3] == ':') {
    nameStart = 4;
    const u8 rank = text[2] >= '1' && text[2] <= '9' ? static_cast<u8>(text[2] - '0') : 0;
    if (grouped && rank != 0) {
      const u8 current = hdrByte(acc_sLoadHeader(), rankField);
      // The lowest rank wins and a tie goes to the later section: after rank 3, rank 1 takes over,
      // and a following rank 2 changes nothing. A rank character outside 1 to 9 counts as
      // unranked.
      if (current == kNone || current >= rank) {
        hdrSetByte(acc_sLoadHeader(), sectField, section);
        hdrSetByte(acc_sLoadHeader(), rankField, rank);
      }
    } else if (grouped && hdrByte(acc_sLoadHeader(), rankField) == kNone) {
      hdrSetByte(acc_sLoadHeader(), sectField, section);
    }
  } else {
    return;
  }
  u8* name = acc_pbLoadHeader() + hdr::bSectName + hdr::kSectNameSize * section;
  const u32 nameLen = std::min<u32>(len - nameStart, hdr::kSectNameSize);
  // Clearing first removes the tail of a longer earlier name. A name that fills the field is
  // stored without a terminating zero.
  std::memset(name, 0, hdr::kSectNameSize);
  std::memcpy(name, text + nameStart, nameLen);
}

// --- setup-block writers ----------------------------------------------------------

void acc_VWriteEffectParameter(u8 address, u8 data1, u8 data2) {
  address &= 0x7F;
  const u8 kind = acc_btTqEffectCheck[address];
  u8* block = systemEffectBlock();
  if (kind == kEffectOneByte && data1 < 128) {
    if (block != nullptr) block[address] = data1;
    if (inRevoice()) setRvceChgBit(3);
  } else if (kind == kEffectTwoBytes && data1 < 128 && data2 < 128) {
    // The change bit is set even when there is no setup block to store into.
    u32 changeBit = 3;
    if (block != nullptr) {
      // Writing address 0x00, 0x20 or 0x40 resets the parameter bytes that belong to it to 0xFF, a
      // value no accepted data byte can have. Parameters must therefore follow this write, or they
      // are wiped by it.
      if (address == 0x00) fillRanges(block, {{0x02, 0x0B}, {0x10, 0x15}});
      if (address == 0x20) fillRanges(block, {{0x22, 0x2B}, {0x30, 0x35}});
      if (address == 0x40) fillRanges(block, {{0x42, 0x55}, {0x70, 0x75}});
      block[address] = data1;
      block[address + 1] = data2;
    }
    if (address == 0x00) changeBit = 0;
    if (address == 0x20) changeBit = 1;
    if (address == 0x40) changeBit = 2;
    if (inRevoice()) setRvceChgBit(changeBit);
  }
}

void acc_VWriteEffect2Parameter(u8 blockNum, u8 address, u8 data1, u8 data2) {
  if (blockNum >= kInsertionBlockCount) return;
  address &= 0x7F;
  const u8 kind = acc_btTqEffect2Check[address];
  u8* setup = systemEffectBlock();
  u8* block = setup == nullptr ? nullptr : setup + kInsertionBlock + kInsertionBlockSize * blockNum;
  // Data bytes of 128 and above are refused before anything is touched, so a bad pair neither
  // resets the block nor sets a change bit.
  const bool stores = (kind == kEffectOneByte && data1 < 128) ||
                      (kind == kEffectTwoBytes && data1 < 128 && data2 < 128);
  if (!stores) return;
  if (block != nullptr) {
    if (address == 0x00) fillRanges(block, {{0x02, 0x0B}, {0x20, 0x25}, {0x30, 0x43}});
    block[address] = data1;
    if (kind == kEffectTwoBytes) block[address + 1] = data2;
  }
  if (inRevoice()) setRvceChgBit(address == 0x00 ? 4 + blockNum : 3);
}

// Parameters without a record byte and parts without a record are dropped silently.
void acc_VWriteISetupSysEx(u8 part, u8 parameter, u8 value) {
  const u8 byte = partParameterRecordByte(parameter);
  u8* record = acc_pbISetupRecord(part);
  if (byte != kNone && record != nullptr) record[byte] = value;
}

void acc_VWriteRvcSysExc(u8 part, u8 parameter, u8 value) {
  const u8 byte = partParameterRecordByte(parameter);
  u8* record = acc_pbRvceRecord(part);
  if (byte != kNone && record != nullptr) record[byte] = value;
}

// Applies one channel message to a channel record. The record also holds the parameter selection,
// NRPN in bytes 36 and 37 and RPN in 38 and 39, so a data entry depends on the controller messages
// before it. A null record is allowed: bank selects are still remembered and the rest is ignored.
void acc_VWriteTrkData(u8* record, u8 status, u8 data1, u8 data2) {
  StyleLoadState& st = styleLoad;
  const u8 c = status & 0x0F;
  switch (status & 0xF0) {
    case 0xB0: {
      if (data1 == 0) {
        st.bBankMsb[c] = data2;
        return;
      }
      if (data1 == 32) {
        st.bBankLsb[c] = data2;
        return;
      }
      if (record == nullptr) return;
      const u8 byte = controllerRecordByte(data1);
      if (byte != kNone) {
        record[byte] = data2;
      } else if (data1 == 99 || data1 == 98) {
        // Selecting an NRPN sets the RPN pair to 127, and the RPN branch does the reverse, so data
        // entry acts on whichever kind was selected last.
        record[data1 == 99 ? 36 : 37] = data2;
        record[38] = 127;
        record[39] = 127;
      } else if (data1 == 101 || data1 == 100) {
        record[data1 == 101 ? 38 : 39] = data2;
        record[36] = 127;
        record[37] = 127;
      } else if (data1 == 6) {
        const u8 nrpnByte = nrpnRecordByte(record[37]);
        // RPN 0 to 2 land in bytes 15 to 17: controllers 101 = 0, 100 = 2 and 6 = 64 store 64 in
        // byte 17. A drum NRPN has no byte in the record and is appended to the drum list instead.
        if (record[38] == 0 && record[39] <= 2) {
          record[15 + record[39]] = data2;
        } else if (record[36] == 1 && nrpnByte != kNone) {
          record[nrpnByte] = data2;
        } else if (isDrumNrpnMsb(record[36])) {
          acc_VWriteDSetupNrpn(status, record[36], record[37], data2);
        }
      }
      return;
    }
    case 0xC0:
      if (record == nullptr) return;
      // The bank is copied only when a program change arrives, so the selects must come before it.
      record[12] = st.bBankMsb[c];
      record[13] = st.bBankLsb[c];
      record[14] = data1;
      return;
    case 0xE0:
      if (record == nullptr) return;
      record[22] = data2;
      record[23] = data1;
      return;
    default:
      return;
  }
}

void acc_VWriteISetupTrkData(u8 status, u8 data1, u8 data2) {
  acc_VWriteTrkData(acc_pbISetupRecord(status & 0x0F), status, data1, data2);
}

// Records lie in descending channel order: channel 15 is at the start of the block and channel 0
// at fifteen record sizes in. Null means that no revoice block is recorded, the channel is out of
// range or the block is not fully written.
u8* acc_pbRvceRecord(u32 channel) {
  const u32 ofs = hdrWord(acc_sLoadHeader(), hdr::lRvceISetupOfs);
  if (ofs == 0 || channel > 15) return nullptr;
  u8* block = acc_pbWrittenAt(ofs, kRevoiceBlockSize);
  return block == nullptr ? nullptr : block + kSetupChannelRecordSize * (15 - channel);
}

void acc_VWriteRvcTrkData(u8 status, u8 data1, u8 data2) {
  acc_VWriteTrkData(acc_pbRvceRecord(status & 0x0F), status, data1, data2);
}

// Stores the last bank selects again, which keeps those that no program change followed.
void acc_VWriteISetupEnd() {
  StyleLoadState& st = styleLoad;
  for (u32 c = 0; c < 16; ++c) {
    if (u8* record = acc_pbISetupRecord(c)) {
      record[12] = st.bBankMsb[c];
      record[13] = st.bBankLsb[c];
    }
  }
  // Without any drum record the list start is set to the terminator about to be written, so the
  // header points to an empty list and not to 0. It has to happen before the 0xFF is emitted.
  if (hdrWord(acc_sLoadHeader(), hdr::lDSetupOfs) == 0)
    hdrSetWord(acc_sLoadHeader(), hdr::lDSetupOfs, acc_LLoadOutOffset());
  acc_OEmitFill(0xFF, 1);
}

// Unlike the drum-setup list, a revoice list that never started gets no terminator and its offset
// stays 0.
void acc_VWriteRvcEnd() {
  if (hdrWord(acc_sLoadHeader(), hdr::lRvceDSetupOfs) != 0) acc_OEmitFill(0xFF, 1);
}

// --- drum-setup writers -----------------------------------------------------------

void acc_VWriteDSetupSysEx(u8 high, u8 mid, u8 low, u8 data) {
  if (!isDrumParameter(low)) return;
  if (styleLoad.lStyleBufRem < kDrumSysExBytes) {
    acc_VRaiseLoadErr(kLoadNoRoom);
    return;
  }
  if (high != 0x30 && high != 0x31) return;
  markDrumListStart();
  // The 0x08 after F0 counts the bytes that follow it, F7 included.
  const u8 record[kDrumSysExBytes] = {0xF0, 0x08, 0x43, 0x10, 0x4C, high, mid, low, data, 0xF7};
  acc_OEmit(record, sizeof record);
}

void acc_VWriteDSetupNrpn(u8 status, u8 nrpnMsb, u8 nrpnLsb, u8 value) {
  if (styleLoad.lStyleBufRem < kDrumNrpnBytes) {
    acc_VRaiseLoadErr(kLoadNoRoom);
    return;
  }
  markDrumListStart();
  // Three complete controller messages that select the NRPN and enter its value. Each carries its
  // status byte and there are no delta times between them.
  const u8 record[kDrumNrpnBytes] = {status,  0x63,   nrpnMsb, status, 0x62,
                                     nrpnLsb, status, 0x06,    value};
  acc_OEmit(record, sizeof record);
}

// --- sequence writers -------------------------------------------------------------

void acc_VWriteStyleNewDeltaTime(u32 delta) {
  // Rescales a delta to 1920 ticks per quarter note and carries the division remainder forward, so
  // rounding does not add up to drift. With a division of 1024, two deltas of 1 give 1 (remainder
  // 896) and then 2 (remainder 768).
  StyleLoadState& st = styleLoad;
  u32 ticks = delta;
  const u32 division = st.hStyleDivision;
  if (division != 0 && division != 1920) {
    if (delta < kDeltaConvLimit) {
      const u64 scaled = static_cast<u64>(delta) * 1920 + st.lDeltaTimeRem;
      ticks = static_cast<u32>(scaled / division);
      st.lDeltaTimeRem = static_cast<u32>(scaled % division);
    } else {
      // Deltas at or above the limit are written as the limit itself and leave the carried
      // remainder untouched.
      ticks = kDeltaConvLimit;
    }
  }
  u8 encoded[5];
  const u32 n = acc_LEncodeVarLen(ticks, encoded);
  if (st.lStyleBufRem < n) {
    acc_VRaiseLoadErr(kLoadNoRoom);
    return;
  }
  acc_OEmitSeq(encoded, n);
  st.lDeltaTimeOld = 0;
}

// bytes must begin with the status byte, which is left out when it repeats the last one written: a
// second three-byte note-on on the same channel takes two bytes. Statuses from 0xF0 up are written
// in full and, once remembered, force the next channel event to be full as well.
void acc_VWriteSourceEvent(u8 status, const u8* bytes, u32 len) {
  StyleLoadState& st = styleLoad;
  if (len == 0) return;
  if (st.lStyleBufRem < len) {
    acc_VRaiseLoadErr(kLoadNoRoom);
    return;
  }
  if (status < 0xF0 && status == st.bLoadStyleWrStatus) {
    acc_OEmitSeq(bytes + 1, len - 1);
    return;
  }
  if (acc_OEmitSeq(bytes, len)) st.bLoadStyleWrStatus = status;
}

void acc_VWriteAddNoteOff() {
  writePendingNoteOffs([](u8 channel, const auto& end) { end(channel); });
}

// A note pending on a source channel is ended on each target the current change record gives for
// it, so one count may produce several note-offs. Without a record the counts are cleared and
// nothing is written.
void acc_VWriteAddNoteOffRtrk() {
  const ChgSectRecord* record = currentChgRecord();
  writePendingNoteOffs([record](u8 channel, const auto& end) {
    if (record != nullptr) acc_VForEachRtrkTarget(*record, channel, end);
  });
}

// Takes the measure length from the signature in force where the section begins, so a later change
// inside it does not affect the rounding. For 6/8 at division 1920 that is 6 * 1920 * 4 >> 3 =
// 5760 ticks.
void acc_VWriteEndOfTrack() {
  const StyleLoadState& st = styleLoad;
  const u8 section = st.bLoadStyleSection;
  if (section >= kSectionCount) return;
  const u32 begin = st.lSecBeginTime[section];
  const u16 signature =
      st.bImportSEQ != 0 ? acc_GetTimeSignatureAsSMF(begin) : acc_GetTimeSignatureAsQLF(begin);
  // The cap keeps the shift below the width of the operand; a measure that shifts down to 0 is
  // then refused by finishSequence.
  const u32 power = std::min<u32>(signature & 0xFF, 31);
  const u64 measure = (static_cast<u64>(signature >> 8) * st.hStyleDivision * 4) >> power;
  finishSequence(section, measure, false, sectSeqOfsField(section), false);
}

void acc_VWriteRtrkEndOfTrack() {
  const StyleLoadState& st = styleLoad;
  const u8 section = st.bLoadStyleSection;
  const ChgSectRecord* record = currentChgRecord();
  // A record without track entries opened no sequence, so there is nothing to close.
  if (section >= kSectionCount || record == nullptr || record->bCount == 0) return;
  // The first track entry, reduced to its low four bits, selects the header field that locates the
  // sequence to close.
  const u8 track = record->bTrk[0] & 0x0F;
  // Uses the measure length of the most recent time signature, and keeps a measure count the
  // section already has.
  finishSequence(section, st.lMeasureTime, true, trkSeqOfsField(section, track), true);
}

}  // namespace fw
