/*
 * Decodes setup, revoice and quick-setting (OTS) tracks, one event per call. Each reader takes the
 * status byte from the shared styleLoad work buffer, waits until a long event is complete, and
 * picks a writer by the event's leading bytes and length. Setup and revoice events go to the style
 * writer, while OTS values are stored at fixed byte offsets in the record that bChgSeqCnt selects.
 * A section marker in the setup part closes the setup block and hands the later events to the
 * section reader.
 */
#include "engine/acc/internal/styleSetupLoad.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "engine/acc/internal/styleChunk.h"
#include "engine/acc/internal/styleTrackLoad.h"
#include "engine/acc/internal/styleWork.h"
#include "engine/acc/pubLib.h"
#include "engine/acc/stubModules.h"
#include "engine/acc/styleWriter.h"

namespace fw {

namespace {

// Parts 2 and 3 lie in swapped order, at 240 and 180, so the offset has to come from this table
// and not from 60 * (part + 1).
constexpr u32 kPartBlockOfs[kOtsPartCount] = {60, 120, 240, 180};    // parts 0, 1, 2, 3
// The blocks fill the tail of the record, bytes 600 to 687, right behind the path field (344 + 256
// = 600). Parts 2 and 3 are swapped here too.
constexpr u32 kOrganBlockOfs[kOtsPartCount] = {600, 622, 666, 644};  // parts 0, 1, 2, 3
constexpr u32 kPathOfs = 344;
// The switch is the last byte of the organ block and follows the 17 footage values in bytes 4 to
// 20.
constexpr u32 kOrganSwitchByte = 21;
constexpr u32 kOrganFootageByte = 4;
// bBankMsb and bBankLsb hold three groups indexed by part: bank select at 0 to 3, the RPN number
// at 4 to 7 and the NRPN number at 8 to 11. Part 2 thus uses entries 2, 6 and 10.
constexpr u8 kOtsRpnIndex = 4;
constexpr u8 kOtsNrpnIndex = 8;

// The complete system-exclusive or meta event data in the work buffer.
struct EventData {
  const u8* d;
  u32 len;

  bool has(u32 count) const { return len >= count; }
  // True when the data begin with the given bytes.
  bool starts(std::initializer_list<u8> bytes) const {
    // The length test comes first, so a short event fails here and no byte past its end is
    // compared.
    if (len < bytes.size()) return false;
    u32 i = 0;
    for (u8 b : bytes) {
      if (d[i++] != b) return false;
    }
    return true;
  }
  // A read past the end gives 0xFF, which lets callers pass on an optional last byte without a
  // length test.
  u8 at(u32 i) const { return i < len ? d[i] : 0xFF; }
};

// The result points into the work buffer and is not a copy. Take it only after acc_OLongEventReady
// has returned true, and use it before the next event is read.
EventData eventData() {
  return {acc_pbEventData(), acc_LEventDataLength()};
}

// Six bytes are required, so callers may read d[3] to d[5] after a true result but still need
// has(7) before d[6]. The low four bits of the second byte are ignored.
bool isTqParameterChange(const EventData& e) {
  return e.has(6) && e.d[0] == 0x43 && (e.d[1] & 0xF0) == 0x10 && e.d[2] == 0x4C;
}

// Channel messages a setup or revoice block keeps: control and program changes and
// pitch bend.
bool isSetupChannelStatus(u8 status) {
  const u8 kind = status & 0xF0;
  return kind == 0xB0 || kind == 0xC0 || kind == 0xE0;
}

// --- setup part ---------------------------------------------------------------------

void setupSysEx(const EventData& e) {
  if (isTqParameterChange(e)) {
    const u8 high = e.d[3];
    if (high == 0x02 && e.d[4] == 0x01 && e.has(7)) {
      acc_VWriteEffectParameter(e.d[5], e.d[6], e.at(7));
    } else if (high == 0x03 && e.has(7)) {
      acc_VWriteEffect2Parameter(e.d[4], e.d[5], e.d[6], e.at(7));
    } else if (high == 0x08 && e.has(7)) {
      acc_VWriteISetupSysEx(e.d[4], e.d[5], e.d[6]);
    } else if (high == 0x0A && e.d[5] == 0x60 && e.has(7)) {
      acc_VWriteElmVolCtrl(e.d[4], e.d[6]);
    } else if ((high & 0xF0) == 0x30 && e.has(7)) {
      acc_VWriteDSetupSysEx(high, e.d[4], e.d[5], e.d[6]);
    }
    return;
  }
  if (e.starts({0x43, 0x76, 0x1A, 0x10}) && e.has(12)) {
    acc_VWriteStyleSmallSetting(e.d + 4);
  } else if (e.starts({0x43, 0x73, 0x01, 0x51, 0x05, 0x00}) && e.has(8)) {
    // The count comes from the file, so it is capped at 8 and then checked against the real
    // length: a count of 8 needs 16 bytes, and a shorter event writes nothing.
    const u8 count = std::min<u8>(e.d[7], 8);
    if (e.has(8u + count)) acc_VWriteISetupStyleSw(e.d[6], count, e.d + 8);
  } else if (e.starts({0x43, 0x73, 0x01, 0x52, 0x33}) && e.has(9)) {
    const u8 channel = e.d[5];
    switch (e.d[6]) {
      case 0x60:
        acc_VWriteFmVoiceMode(channel, e.d[8]);
        break;
      case 0x61:
        acc_VWriteFmVoiceDetune(channel, e.d[8]);
        break;
      case 0x62:
        acc_VWriteFmVoiceSpread(channel, e.d[8]);
        break;
      default:
        break;
    }
  } else if (e.starts({0x43, 0x73, 0x39, 0x11, 0x00, 0x46}) && e.has(7)) {
    acc_VWriteStyleVolume(e.d[6]);
  }
}

// Once bLoadStylePart is kChunkMTrkSection, runEventReader sends the rest of this track to
// acc_BLoadSourceData. Text that is no known marker, or an error already raised, leaves the setup
// part open.
void setupMarker(const EventData& e) {
  StyleLoadState& st = styleLoad;
  const u8 f = acc_BSectMarkerCheck(e.d, e.len);
  if (f == kMarkerNone || st.bLoadErrFlg != 0) return;
  acc_VWriteISetupEnd();
  acc_VLoadDeltaTimeClear();
  st.bLoadStylePart = kChunkMTrkSection;
  st.lSecBeginTime[f] = st.lDeltaTimeSumForTimeSig;
  // Markers from kSectionCount up have no sequence of their own: their start time is noted, but no
  // section is opened for the events behind them.
  if (f >= kSectionCount) {
    st.bLoadStyleSection = kNone;
    return;
  }
  st.bLoadStyleSection = f;
  acc_VSetSectionSeqAdr(f);
  acc_VWriteDefaultSect(f);
}

// --- OTS data -----------------------------------------------------------------------

u8* otsRecord() {
  // Null means that the OTS number is past the four records or that no load area is set; the store
  // helpers then do nothing. Record 1 starts at 32 + 688 = 720.
  const u8 n = styleLoad.bChgSeqCnt;
  if (n >= kOtsRecordCount || styleLoad.areaTop == nullptr) return nullptr;
  return styleLoad.areaTop + kOtsRecordFirst + kOtsRecordSize * n;
}

// The mark in the OTS area tells the saver the record is there.
void markOtsPresent() {
  // This writes through areaTop without a test of its own, so it may run only after otsRecord()
  // has given a non-null record.
  rst_VLoadSet_OtsSw_FD(styleLoad.bChgSeqCnt);
  styleLoad.areaTop[kOtsMarkFirst + styleLoad.bChgSeqCnt] = kOtsMarkPresent;
}

// Offsets here count from the start of the record, but in the storePart helpers from the start of
// the part's block: byte 5 of part 1 is record byte 125.
void storeRecordByte(u32 byte, u8 value) {
  if (u8* record = otsRecord()) {
    record[byte] = value;
    markOtsPresent();
  }
}

void storeRecordHalf(u32 byte, u16 value) {
  if (u8* record = otsRecord()) {
    wr16(record + byte, value);
    markOtsPresent();
  }
}

// A part above 3 has no block, so its values are dropped here and callers need no range test.
void storePartByte(u8 part, u32 byte, u8 value) {
  if (u8* block = acc_PGetOTSVoiceDataTopAddress(part)) {
    block[byte] = value;
    markOtsPresent();
  }
}

void storePartHalf(u8 part, u32 byte, u16 value) {
  if (u8* block = acc_PGetOTSVoiceDataTopAddress(part)) {
    wr16(block + byte, value);
    markOtsPresent();
  }
}

// kNone means that the record has no place for the parameter and the caller stores nothing.
u8 otsPartParameterByte(u8 parameter) {
  switch (parameter) {
    case 0x0C:
      return 23;
    case 0x0D:
      return 24;
    case 0x1E:
      return 35;
    case 0x20:
      return 37;
    case 0x21:
      return 38;
    case 0x22:
      return 39;
    case 0x4E:
      return 40;
    case 0x50:
      return 42;
    case 0x51:
      return 43;
    case 0x52:
      return 44;
    case 0x72:
      return 29;
    case 0x73:
      return 31;
    case 0x76:
      return 28;
    case 0x77:
      return 30;
    default:
      return kNone;
  }
}

// Bank select, data entry and the RPN and NRPN selectors are not in this table, because
// acc_VWriteOTSTrkData handles them before it looks here.
u8 otsControllerByte(u8 controller) {
  switch (controller) {
    case 5:
      return 21;
    case 7:
      return 17;
    case 10:
      return 26;
    case 65:
      return 20;
    case 71:
      return 18;
    case 72:
      return 8;
    case 73:
      return 10;
    case 74:
      return 19;
    case 91:
      return 33;
    case 93:
      return 34;
    default:
      return kNone;
  }
}

// Covers only the low half of the number; the caller first checks that the high half is 1.
u8 otsNrpnByte(u8 lsb) {
  switch (lsb) {
    case 0x08:
      return 13;
    case 0x09:
      return 12;
    case 0x0A:
      return 14;
    case 0x64:
      return 11;
    case 0x66:
      return 9;
    default:
      return kNone;
  }
}

// Switch kinds shared by the voice-switch and switch writers.
bool storeCommonSwitch(u8 part, u8 kind, u8 value) {
  switch (kind) {
    case 0:
      storePartByte(part, 4, value);
      return true;
    case 3:
      storePartByte(part, 25, value);
      return true;
    case 4:
      storePartByte(part, 16, value);
      return true;
    case 8:
      storePartByte(part, 46, value);
      return true;
    // Kind 2 is stored for part 3 only, yet it counts as handled for the other parts, so callers
    // try nothing further.
    case 2:
      if (part == 3) storePartByte(part, 58, value);
      return true;
    default:
      return false;
  }
}

void otsSysEx(const EventData& e) {
  if (isTqParameterChange(e)) {
    const u8 high = e.d[3];
    // Both data bytes are required here, since acc_VWriteOTSInsert may join them into one 16-bit
    // value.
    if (high == 0x03 && e.has(8)) {
      acc_VWriteOTSInsert(e.d[4], e.d[5], e.d[6], e.d[7]);
    } else if (high == 0x0A && (e.d[5] == 0x42 || e.d[5] == 0x40) && e.has(7)) {
      acc_VWriteOTSSysExcMultiOpt(e.d[4], e.d[5], e.d[6]);
    } else if (high == 0x08 && e.has(7)) {
      acc_VWriteOTSSysExc(e.d[4], e.d[5], e.d[6]);
    }
    return;
  }
  if (!e.starts({0x43, 0x73, 0x01})) return;
  // The pointer starts at the count byte 3, which the writer tests again; eleven bytes give it the
  // four it needs.
  if (e.starts({0x43, 0x73, 0x01, 0x51, 0x00, 0x00, 0x00, 0x03}) && e.has(11)) {
    acc_VWriteOTSSplitPoint(e.d + 7, e.len - 7);
  } else if (e.starts({0x43, 0x73, 0x01, 0x51, 0x00, 0x01, 0x00})) {
    acc_VWriteOTSPdlPrm(e.d + 7, e.len - 7);
  } else if (e.starts({0x43, 0x73, 0x01, 0x51, 0x04, 0x00, 0x00}) && e.has(9)) {
    acc_VWriteOTSHarmEchoType(0, e.d[7], e.d[8]);
  } else if (e.starts({0x43, 0x73, 0x01, 0x51, 0x07, 0x00, 0x00}) && e.has(9)) {
    acc_VWriteOTSMultiPadType(0, e.d[7], e.d[8]);
  } else if (e.starts({0x43, 0x73, 0x01, 0x51, 0x08}) && e.has(10)) {
    acc_VWriteOTSInsertType(e.d[5], e.d[6], e.d[7], e.d[8], e.d[9]);
  } else if (e.starts({0x43, 0x73, 0x01, 0x50, 0x04, 0x00}) && e.has(8)) {
    acc_VWriteOTSHarmEcho(e.d[6], e.d[7]);
  } else if (e.starts({0x43, 0x73, 0x01, 0x50, 0x05, 0x01}) && e.has(8)) {
    acc_VWriteOTSTap(e.d[6], e.d[7]);
  } else if (e.starts({0x43, 0x73, 0x01, 0x50, 0x07, 0x00, 0x00}) && e.has(8)) {
    acc_VWriteOTSMultiPadVol(e.d[7]);
  } else if (e.starts({0x43, 0x73, 0x01, 0x50, 0x08}) && e.has(8)) {
    acc_VWriteOTSSwData(e.d[5], e.d[6], e.d[7]);
  } else if (e.starts({0x43, 0x73, 0x01, 0x06, 0x0B, 0x00, 0x00, 0x01, 0x06}) &&
             e.has(10 + kOrganFootageCount)) {
    // The test for 27 bytes covers the ten leading bytes and the 17 values, which the writer
    // copies without knowing a length.
    acc_VWriteOTSOgnFootAge1(e.d[9], e.d + 10);
  } else if (e.starts({0x43, 0x73, 0x01, 0x11, 0x00, 0x40}) && e.has(7)) {
    acc_VWriteOTSFingerType(e.d[6]);
  }
}

void otsMeta(const EventData& e) {
  const u8 type = styleLoad.bLoadStyleWk[1];
  if (type == 0x2F) {
    if (acc_OEndOfTrackLengthValid()) acc_VEndTrackChunk();
    return;
  }
  // The fourth data byte tells the two path forms apart: 0x01 for a path taken as given, 0x03 for
  // a relative one. The rest of the event is the path, so its length comes from the event length.
  if (type != 0x7F || !e.has(4)) return;
  if (e.starts({0x43, 0x73, 0x0C, 0x01})) {
    acc_VSetOTSMpdFullPath(e.d + 4, e.len - 4);
  } else if (e.starts({0x43, 0x73, 0x0C, 0x03})) {
    acc_VSetOTSMpdFullPath_Relative(e.d + 4, e.len - 4);
  }
}

}  // namespace

u8 acc_BLoadISetupData() {
  StyleLoadState& st = styleLoad;
  const u8 status = st.bLoadStyleWk[0];
  if (acc_OIsLongEventStatus(status)) {
    // A long event may get here several times. While it is incomplete the reader returns
    // kEventMore, and dispatchEvent then keeps the buffer for the bytes to come.
    if (u8 result; !acc_OLongEventReady(false, result)) return result;
    const EventData e = eventData();
    if (status != 0xFF) {
      setupSysEx(e);
      return kEventDone;
    }
    switch (st.bLoadStyleWk[1]) {
      case 0x06:
        setupMarker(e);
        break;
      case 0x2F:
        if (acc_OEndOfTrackLengthValid()) {
          // This serves a track that ends without a section marker; after a marker the section
          // reader handles the end of track.
          acc_VWriteISetupEnd();
          acc_VEndTrackChunk();
        }
        break;
      case 0x51:
        if (e.has(3)) acc_VWriteStyleTempo(e.d);
        break;
      case 0x58:
        if (e.has(4)) acc_VWriteStyleBeat(e.d);
        break;
      default:
        break;
    }
    return kEventDone;
  }
  if (isSetupChannelStatus(status)) {
    acc_VWriteISetupTrkData(status, st.bLoadStyleWk[1], st.bLoadStyleWk[2]);
  }
  return kEventDone;
}

// Works like the setup reader but acts on only two meta events, end of track and tempo, so markers
// in revoice data have no effect.
u8 acc_BLoadRvceData() {
  StyleLoadState& st = styleLoad;
  const u8 status = st.bLoadStyleWk[0];
  if (acc_OIsLongEventStatus(status)) {
    if (u8 result; !acc_OLongEventReady(false, result)) return result;
    const EventData e = eventData();
    if (status == 0xFF) {
      if (st.bLoadStyleWk[1] == 0x2F && acc_OEndOfTrackLengthValid()) {
        acc_VWriteRvcEnd();
        acc_VEndTrackChunk();
      } else if (st.bLoadStyleWk[1] == 0x51 && e.has(3)) {
        acc_VWriteRvcTempo(e.d);
      }
      return kEventDone;
    }
    if (isTqParameterChange(e) && e.has(7)) {
      const u8 high = e.d[3];
      if (high == 0x02 && e.d[4] == 0x01) {
        acc_VWriteEffectParameter(e.d[5], e.d[6], e.at(7));
      } else if (high == 0x03) {
        acc_VWriteEffect2Parameter(e.d[4], e.d[5], e.d[6], e.at(7));
      } else if (high == 0x08) {
        acc_VWriteRvcSysExc(e.d[4], e.d[5], e.d[6]);
      } else if ((high & 0xF0) == 0x30) {
        acc_VWriteDSetupSysEx(high, e.d[4], e.d[5], e.d[6]);
      }
    } else if (e.starts({0x43, 0x73, 0x01, 0x51, 0x05, 0x00, 0x00, 0x08}) && e.has(16)) {
      // The sixteen bytes are the eight-byte prefix, which ends in the count 8, and the eight
      // values behind it.
      acc_VWriteRvcSysExcPartOnOff(e.d + 8);
    }
    return kEventDone;
  }
  if (isSetupChannelStatus(status)) {
    acc_VWriteRvcTrkData(status, st.bLoadStyleWk[1], st.bLoadStyleWk[2]);
  }
  return kEventDone;
}

u8 acc_BLoadOTSData() {
  StyleLoadState& st = styleLoad;
  const u8 status = st.bLoadStyleWk[0];
  if (acc_OIsLongEventStatus(status)) {
    if (u8 result; !acc_OLongEventReady(status == 0xFF, result)) return result;
    const EventData e = eventData();
    if (status == 0xFF) {
      // Meta events pass even when the OTS number is past the last record: a fifth track stores
      // nothing, but its end of track must still close the chunk.
      otsMeta(e);
    } else if (st.bChgSeqCnt < kOtsRecordCount) {
      otsSysEx(e);
    }
    return kEventDone;
  }
  const u8 kind = status & 0xF0;
  if ((kind == 0xB0 || kind == 0xC0) && st.bChgSeqCnt < kOtsRecordCount) {
    acc_VWriteOTSTrkData(status, st.bLoadStyleWk[1], st.bLoadStyleWk[2]);
  }
  return kEventDone;
}

// Runs at the start of an OTS track. Bank select starts at 0, while the RPN and NRPN numbers start
// at 127, which matches no data entry case, so a value sent before any selection is ignored.
void acc_VInitOTSBankSelBuf() {
  StyleLoadState& st = styleLoad;
  for (u32 i = 0; i < 16; ++i) {
    const u8 value = i < kOtsPartCount ? 0 : 127;
    st.bBankMsb[i] = value;
    st.bBankLsb[i] = value;
  }
}

u8* acc_PGetOTSVoiceDataTopAddress(u8 part) {
  u8* record = otsRecord();
  if (record == nullptr || part >= kOtsPartCount) return nullptr;
  return record + kPartBlockOfs[part];
}

u8* acc_PGetOTSOrganDataTopAddress(u8 part) {
  u8* record = otsRecord();
  if (record == nullptr || part >= kOtsPartCount) return nullptr;
  return record + kOrganBlockOfs[part];
}

// The channel is the part number, and channels above 3 are dropped. Bank select is only held until
// the program change stores it, so it has to come first. On channel 2, controller 0 = 8,
// controller 32 = 1 and program 5 put 8, 1, 5 into bytes 5 to 7 of the block at 240.
void acc_VWriteOTSTrkData(u8 status, u8 data1, u8 data2) {
  StyleLoadState& st = styleLoad;
  const u8 p = status & 0x0F;
  if (p >= kOtsPartCount) return;
  if ((status & 0xF0) == 0xC0) {
    storePartByte(p, 5, st.bBankMsb[p]);
    storePartByte(p, 6, st.bBankLsb[p]);
    storePartByte(p, 7, data1);
    return;
  }
  if ((status & 0xF0) != 0xB0) return;
  const u8 rpn = kOtsRpnIndex + p;
  const u8 nrpn = kOtsNrpnIndex + p;
  switch (data1) {
    case 0:
      st.bBankMsb[p] = data2;
      return;
    case 32:
      st.bBankLsb[p] = data2;
      return;
    // Choosing an RPN sets the part's NRPN number to 127, and the cases below do the reverse, so
    // data entry goes to the kind selected last.
    case 101:
    case 100:
      (data1 == 101 ? st.bBankMsb : st.bBankLsb)[rpn] = data2;
      st.bBankMsb[nrpn] = 127;
      st.bBankLsb[nrpn] = 127;
      return;
    case 99:
    case 98:
      (data1 == 99 ? st.bBankMsb : st.bBankLsb)[nrpn] = data2;
      st.bBankMsb[rpn] = 127;
      st.bBankLsb[rpn] = 127;
      return;
    case 6:
      // RPN 0/0 leads to byte 32, RPN 0/1 to byte 27, and NRPN 1/x goes through otsNrpnByte. With
      // controllers 99 = 1 and 98 = 8, a data entry of 70 sets byte 13 to 70.
      if (st.bBankMsb[rpn] == 0 && st.bBankLsb[rpn] <= 1) {
        storePartByte(p, st.bBankLsb[rpn] == 0 ? 32 : 27, data2);
      } else if (st.bBankMsb[nrpn] == 1 && otsNrpnByte(st.bBankLsb[nrpn]) != kNone) {
        storePartByte(p, otsNrpnByte(st.bBankLsb[nrpn]), data2);
      }
      return;
    default:
      if (otsControllerByte(data1) != kNone) storePartByte(p, otsControllerByte(data1), data2);
      return;
  }
}

void acc_VWriteOTSSysExc(u8 part, u8 parameter, u8 value) {
  // This parameter is stored with its sense turned round: 1 becomes 0 and 0 becomes 127. Other
  // values leave the byte as it was.
  if (parameter == 0x05) {
    if (value == 1) storePartByte(part, 15, 0);
    if (value == 0) storePartByte(part, 15, 127);
    return;
  }
  const u8 byte = otsPartParameterByte(parameter);
  if (byte != kNone) storePartByte(part, byte, value);
}

void acc_VWriteOTSSysExcMultiOpt(u8 part, u8 option, u8 value) {
  if (option == 0x42) storePartByte(part, 41, value);
  if (option == 0x40) storePartByte(part, 36, value);
}

void acc_VWriteOTSInsert(u8 part, u8 parameter, u8 data1, u8 data2) {
  StyleLoadState& st = styleLoad;
  switch (parameter) {
    case 0x00:
      storePartByte(part, 52, data1);
      storePartByte(part, 53, data2);
      // From here on parameter 0x0B is accepted; startTrackChunk clears the flag for the next OTS
      // track.
      st.bGetChgSect = kOn;
      return;
    case 0x0B:
      // Bytes 54 and 55 hold one value with two sources: 0x0B supplies it when the parameter size
      // is 1, and 0x42 when it is 2.
      if (st.bGetChgSect == kOn && ton_BGetInsPrmSize() == 1) storePartHalf(part, 54, data1);
      return;
    case 0x25:
      storePartByte(part, 56, data1);
      return;
    case 0x42:
      // The two bytes are joined with a shift of 8: 0x01 and 0x23 give 0x0123, or 291.
      if (ton_BGetInsPrmSize() == 2) storePartHalf(part, 54, static_cast<u16>(data1 << 8 | data2));
      return;
    default:
      return;
  }
}

void acc_VWriteOTSInsertType(u8 part, u8 selector, u8 /*unused*/, u8 msb, u8 lsb) {
  // Here the halves have 7 bits each, unlike the shift of 8 in acc_VWriteOTSInsert: msb 1 and lsb
  // 2 give 130.
  const u16 value = static_cast<u16>(msb << 7 | lsb);
  if (selector == 0x11) storePartHalf(part, 48, value);
  if (selector == 0x00) storePartHalf(part, 50, value);
}

void acc_VWriteOTSInsertEffect(u8 part, u8 selector, u8 unused, u8 msb, u8 lsb) {
  acc_VWriteOTSInsertType(part, selector, unused, msb, lsb);
}

void acc_VWriteOTSHarmEcho(u8 kind, u8 value) {
  switch (kind) {
    case 0:
      storeRecordByte(304, value);
      return;
    case 3:
      storeRecordByte(308, value);
      return;
    case 4:
      storeRecordByte(309, value);
      return;
    case 5:
      storeRecordByte(306, value);
      return;
    case 2: {
      const s16 assign = sos_SHConvHrmAssMidiToEng();
      // A negative result has no stored form, so the byte keeps its earlier content.
      if (assign >= 0) storeRecordByte(307, static_cast<u8>(assign));
      return;
    }
    default:
      return;
  }
}

void acc_VWriteOTSHarmEchoType(u8 /*unused*/, u8 /*msb*/, u8 /*lsb*/) {
  const s16 type = sos_SHConvHrmTypMsbLsbToEng();
  if (type >= 0) storeRecordByte(305, static_cast<u8>(type));
}

void acc_VWriteOTSTap(u8 kind, u8 value) {
  if (kind == 1) storeRecordByte(55, value);
  if (kind == 2) storeRecordByte(56, value);
}

void acc_VWriteOTSMultiPadVol(u8 value) {
  storeRecordByte(336, value);
}

void acc_VWriteOTSMultiPadType(u8 /*unused*/, u8 msb, u8 lsb) {
  storeRecordByte(338, msb);
  storeRecordByte(339, lsb);
  u16 sequence = 0;
  // The raw pair above is kept in any case; the sequence number is written only when the lookup
  // returns 0.
  if (rsm_MpGetSeqNumFromMSBLSB(msb, lsb, &sequence) == 0) storeRecordHalf(334, sequence);
}

// The result of storeCommonSwitch is ignored, so kinds 1 and 7 are dropped here, while
// acc_VWriteOTSSwData stores them.
void acc_VWriteOTSVceSwData(u8 part, u8 kind, u8 value) {
  if (part < kOtsPartCount) storeCommonSwitch(part, kind, value);
}

void acc_VWriteOTSSwData(u8 part, u8 kind, u8 value) {
  if (part >= kOtsPartCount || storeCommonSwitch(part, kind, value)) return;
  if (kind == 1) acc_VWriteOTSEffSwData(part, 0, value);
  if (kind == 7) acc_VWriteOTSOrgSwData(part, 0, value);
}

void acc_VWriteOTSEffSwData(u8 part, u8 /*unused*/, u8 value) {
  storePartByte(part, 47, value);
}

void acc_VWriteOTSOrgSwData(u8 part, u8 /*unused*/, u8 value) {
  if (u8* organ = acc_PGetOTSOrganDataTopAddress(part)) {
    organ[kOrganSwitchByte] = value;
    markOtsPresent();
  }
}

void acc_VWriteOTSOgnFootAge1(u8 part, const u8* values) {
  if (u8* organ = acc_PGetOTSOrganDataTopAddress(part)) {
    std::memcpy(organ + kOrganFootageByte, values, kOrganFootageCount);
    markOtsPresent();
  }
}

void acc_VWriteOTSFingerType(u8 value) {
  storeRecordByte(54, value);
}

// The first byte is the count, bytes[1] picks the field and bytes[3] is the value: 3, 16, 0, 60
// set record byte 52 to 60.
void acc_VWriteOTSSplitPoint(const u8* bytes, u32 len) {
  if (len < 4 || bytes[0] != 3) return;
  if (bytes[1] == 16) storeRecordByte(52, bytes[3]);
  if (bytes[1] == 3) storeRecordByte(53, bytes[3]);
}

void acc_VWriteOTSPdlPrm(const u8* bytes, u32 len) {
  if (len < 4) return;
  const u8 count = bytes[0];
  const u8 pedal = bytes[1];
  if (pedal != 16 && pedal != 17) return;
  const u8 type = rsm_fn_BConvPdlSwTypMidiToInt();
  if (type == 255) return;
  // Each pedal has six bytes, its type and up to five parameters: 318 to 323 for pedal 16 and 324
  // to 329 for pedal 17.
  const u32 typeByte = pedal == 17 ? 324 : 318;
  storeRecordByte(typeByte, type);
  // The count includes three bytes ahead of the parameters, and the result is also limited by the
  // five slots and the bytes present. A count of 5 with 12 bytes gives min(2, 5, 8) = 2. The test
  // count > 3 keeps the unsigned subtraction from wrapping.
  const u32 params = std::min<u32>({count > 3 ? count - 3u : 0u, 5u, len - 4});
  for (u32 i = 0; i < params; ++i) storeRecordByte(typeByte + 1 + i, bytes[4 + i]);
}

void acc_VSetOTSMpdFullPath(const u8* path, u32 len) {
  u8* record = otsRecord();
  if (record == nullptr) return;
  // Clearing first makes sure that a shorter path leaves nothing of a longer one behind; a path
  // over 256 bytes is cut at the end of the field.
  std::memset(record + kPathOfs, 0, kOtsPathSize);
  std::memcpy(record + kPathOfs, path, std::min(len, kOtsPathSize));
}

void acc_VSetOTSMpdFullPath_Relative(const u8* path, u32 len) {
  // The extra byte keeps a zero behind a path of full length, and the zero fill lets the call
  // below pass the whole field size.
  std::array<u8, kOtsPathSize + 1> relative{};
  pub_PBStrnCpy(relative.data(), path, std::min(len, kOtsPathSize));
  // The file service makes the path absolute against the current path. Its stand-in converts
  // nothing, so the path stays as given, as the saver's stand-in keeps the path it writes in
  // the relative form: a saved style then loads its phrase-pad path back.
  fil_com_CnvPath_ReltoAbs();
  acc_VSetOTSMpdFullPath(relative.data(), kOtsPathSize);
}

}  // namespace fw
