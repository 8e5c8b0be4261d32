/*
 * Writes the front of a saved style: the MIDI file header, the opening events of its track, the
 * initial setup, the drum setups and a caller's own event stream, as well as the revoice events of
 * a section. Each save function first sends pending output, then stages one piece and copies it
 * out. bStepStage, bStyleTrack, lStyleReadPtr and similar fields of saveState move on before the
 * copy, so a call that returned on a full block continues behind the piece already staged. A
 * header needs acc_division set beforehand.
 */
#include "engine/acc/internal/styleSaveHeader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/acc/accEffect.h"
#include "engine/acc/internal/styleSaveWork.h"
#include "engine/acc/internal/styleWork.h"
#include "engine/acc/stubModules.h"
#include "engine/acc/styleWriter.h"
#include "engine/acc/sysServices.h"

namespace fw {

namespace {

constexpr u32 kCopyrightTextSize = 20;
constexpr u32 kNameSize = 32;
constexpr u32 kInsertionPart = 0x0C;

// Copies the staged piece out after moving to `next`, so a full block resumes there.
u8 flush(u8 next) {
  saveState.bStepStage = next;
  return acc_BSaveStageOut();
}

void ev(std::initializer_list<u8> bytes) {
  // Each event gets a zero delta and its full status byte, so the staged events do not depend on
  // running status.
  acc_VWriteStyleWkList({0x00});
  acc_VWriteStyleWkList(bytes);
}

void tq(u8 high, u8 mid, u8 low, u8 first, u8 second = 0xFF) {
  acc_VWriteStyleWkList({0x00});
  acc_VWriteTqStyleWk(high, mid, low, first, second);
}

// A registered parameter is chosen with controllers 101 and 100, then controller 6 gives its
// value. Only the high data byte is sent.
void rpn(u8 status, u8 msb, u8 lsb, u8 v) {
  ev({status, 0x65, msb});
  ev({status, 0x64, lsb});
  ev({status, 0x06, v});
}

// The same sequence for a non-registered parameter, chosen with controllers 99 and 98.
void nrpn(u8 status, u8 msb, u8 lsb, u8 v) {
  ev({status, 0x63, msb});
  ev({status, 0x62, lsb});
  ev({status, 0x06, v});
}

// The eight bits of a part word's high byte as 0/1 bytes, bit 0 first.
void partBits(u16 word) {
  // A word of 0x0500 has bits 8 and 10 set and gives 1, 0, 1, 0, 0, 0, 0, 0.
  for (u32 b = 0; b < 8; ++b) acc_VWriteStyleWkList({static_cast<u8>(word >> (8 + b) & 1)});
}

u32 headerTempo() {
  // A revoice tempo of 0 means none is given, and the style's own tempo applies. The result is
  // clamped in either case.
  const u32 revoice = svL(hdr::lRvceTempo);
  return std::clamp(revoice != 0 ? revoice : svL(hdr::lTempo), kTempoMin, kTempoMax);
}

void stageMThd() {
  const u16 division = saveState.acc_division;
  // The six data bytes are format 0, one track and the division, high byte first.
  acc_VWriteStyleWkList({'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, static_cast<u8>(division >> 8),
                         static_cast<u8>(division)});
}

// "MTrk" with a zero length, the meter and the tempo, each with its delta.
void stageTrackStart() {
  // The count restarts here, so it covers the track chunk and not the header chunk sent before it.
  saveState.lStyleChunkSize = 0;
  acc_VWriteStyleWkList({'M', 'T', 'r', 'k', 0, 0, 0, 0});
  ev({0xFF, 0x58, 0x04, svB(hdr::bBeatNum), svB(hdr::bBeatDen), svB(hdr::bClocks),
      svB(hdr::bNotated32nd)});
  const u32 tempo = headerTempo();
  ev({0xFF, 0x51, 0x03, static_cast<u8>(tempo >> 16), static_cast<u8>(tempo >> 8),
      static_cast<u8>(tempo)});
}

void stageName() {
  std::array<u8, kNameSize> name{};
  const auto& file = saveState.bFileName;
  // The name field has a fixed length: a longer name is cut at 32 bytes and a shorter one is
  // filled with zeros. The delta before the event is left to the caller.
  for (u32 i = 0; i < kNameSize && file[i] != '\0'; ++i) name[i] = static_cast<u8>(file[i]);
  acc_VWriteStyleWkList({0xFF, 0x03, kNameSize});
  acc_VWriteStyleWk(kNameSize, name.data());
}

void stageMarker4(const char* text) {
  // Expects exactly four characters in the text and, like the name, a delta already staged.
  acc_VWriteStyleWkList({0xFF, 0x06, 0x04});
  acc_VWriteStyleWk(4, reinterpret_cast<const u8*>(text));
}

void stageCopyright() {
  std::array<u8, kCopyrightMsgSize> msg{};
  acc_VMakeCopyrightMsg(msg);
  acc_VWriteStyleWk(kCopyrightMsgSize, msg.data());
}

void stageTriplet() {
  // Brings its own delta, so nothing at all is staged when the style is not marked.
  if (svB(hdr::bTriplet) == 0) return;
  acc_VWriteStyleWkList({0x00, 0xFF, 0x06, 0x07, 'T', 'r', 'i', 'p', 'l', 'e', 't'});
}

// --- initial setup --------------------------------------------------------------------

const u8* channelRecord(u32 base, u32 c) {
  // The records lie in reverse order, channel 15 first: channel 9 is found six records after the
  // base.
  return svAt(base + kSetupChannelRecordSize * (15 - c), kSetupChannelRecordSize);
}

void stageChannel(u8 c, const u8* r) {
  // Channel 9 has its own table of defaults. A value equal to the default is left out, which keeps
  // the setup short.
  const auto& def = c == 9 ? acc_btISetupDef10() : acc_btISetupDef();
  const u8 b = static_cast<u8>(0xB0 | c);
  const auto differs = [&](u32 i) { return r[i] != def[i]; };
  constexpr std::pair<u32, u8> kControllers1[] = {
      {0, 0x07}, {1, 0x01}, {2, 0x0A}, {3, 0x0B}, {34, 0x10}};
  for (const auto& [i, cc] : kControllers1) {
    if (differs(i)) ev({b, cc, r[i]});
  }
  constexpr std::pair<u32, u8> kSends[] = {{4, 0x5B}, {5, 0x5D}, {6, 0x5E}};
  for (const auto& [i, cc] : kSends) {
    if (differs(i)) ev({b, cc, r[i]});
  }
  if (differs(7)) tq(0x08, c, 0x11, r[7]);
  constexpr std::pair<u32, u8> kSound[] = {{8, 0x47}, {9, 0x48}, {10, 0x49}, {11, 0x4A}};
  for (const auto& [i, cc] : kSound) {
    if (differs(i)) ev({b, cc, r[i]});
  }
  // Bank and program go out together even if one of them differs, because a bank select takes
  // effect only with the program change that follows.
  if (differs(12) || differs(13) || differs(14)) {
    ev({b, 0x00, r[12]});
    ev({b, 0x20, r[13]});
    ev({static_cast<u8>(0xC0 | c), r[14]});
  }
  for (u8 k = 0; k < 3; ++k) {
    // Registered parameters 0, 1 and 2 are bend range, fine tuning and coarse tuning.
    if (differs(15u + k)) rpn(b, 0, k, r[15 + k]);
  }
  constexpr u8 kVibrato[] = {0x08, 0x09, 0x0A, 0x64};
  for (u32 k = 0; k < 4; ++k) {
    if (differs(18 + k)) nrpn(b, 1, kVibrato[k], r[18 + k]);
  }
  // A pitch bend message carries its low byte first, so the record's byte 23 precedes byte 22.
  if (differs(22) || differs(23)) ev({static_cast<u8>(0xE0 | c), r[23], r[22]});
  constexpr u8 kEq[] = {0x73, 0x72, 0x77, 0x76};
  for (u32 k = 0; k < 4; ++k) {
    if (differs(24 + k)) tq(0x08, c, kEq[k], r[24 + k]);
  }
  constexpr std::pair<u32, u8> kGeneral[] = {{28, 0x50}, {29, 0x51}, {33, 0x52}};
  for (const auto& [i, cc] : kGeneral) {
    if (differs(i)) ev({b, cc, r[i]});
  }
  constexpr u8 kLfo[] = {0x20, 0x21, 0x22};
  for (u32 k = 0; k < 3; ++k) {
    if (differs(30 + k)) tq(0x08, c, kLfo[k], r[30 + k]);
  }
}

// One-byte effect parameters of a block in [first, last] that are set and not default.
template <typename Default, typename Write>
void stageParams(const u8* block, u32 first, u32 last, Default dflt, Write write) {
  for (u32 k = first; k <= last; ++k) {
    // 0xFF means that the value was not set, and only the low seven bits of the default are
    // compared.
    if (block[k] != 0xFF && block[k] != (dflt(k) & 0x7F)) write(static_cast<u8>(k), block[k]);
  }
}

// A two-byte parameter: not set when both bytes are 0xFF; default when msb·256 + lsb
// equals the default's low seven bits.
template <typename Write>
void stagePair(const u8* block, u32 k, u16 dflt, Write write) {
  const u8 msb = block[k];
  const u8 lsb = block[k + 1];
  if (msb == 0xFF && lsb == 0xFF) return;
  // A low byte of 0xFF alone means a one-byte value. Bytes 0 and 0x40 give 64, which is left out
  // when the default is 64; bytes 1 and 0 give 256, which no seven-bit default can equal, so the
  // pair is written.
  const u32 value = lsb == 0xFF ? msb : msb * 256u + lsb;
  if (value == (dflt & 0x7Fu)) return;
  write(static_cast<u8>(k), msb, lsb);
}

void stageSystemEffects(const u8* block) {
  const auto param = [](u8 k, u8 v) { tq(0x02, 0x01, k, v); };
  const auto pair = [](u8 k, u8 msb, u8 lsb) { tq(0x02, 0x01, k, msb, lsb); };
  struct Group {
    u8 type;
    u8 defMsb;
    u8 defLsb;
  };
  // Each row gives where a group's type bytes lie in the block and the type that need not be
  // written.
  constexpr Group kGroups[] = {{0x00, 0x01, 0x00}, {0x20, 0x41, 0x00}, {0x40, 0x05, 0x00}};
  for (const Group& g : kGroups) {
    const u8 msb = block[g.type];
    const u8 lsb = block[g.type + 1];
    const bool unset = msb == 0xFF && lsb == 0xFF;
    if (!unset && !(msb == g.defMsb && lsb == g.defLsb)) pair(g.type, msb, lsb);
  }
  // Defaults depend on the effect type stored in the same block, so the lookup reads the type at
  // the given offset.
  const auto dflt = [block](u8 type) {
    return
        [block, type](u32 k) { return ton_HGetMultiEffDfltPrm(block[type], block[type + 1], k); };
  };
  stageParams(block, 0x02, 0x0D, dflt(0x00), param);
  stageParams(block, 0x10, 0x15, dflt(0x00), param);
  stageParams(block, 0x22, 0x2E, dflt(0x20), param);
  stageParams(block, 0x30, 0x35, dflt(0x20), param);
  for (u32 k = 0x42; k <= 0x54; k += 2) {
    stagePair(block, k, ton_HGetMultiEffDfltPrm(block[0x40], block[0x41], k), pair);
  }
  stageParams(block, 0x56, 0x60, dflt(0x40), param);
  stageParams(block, 0x70, 0x75, dflt(0x40), param);
}

void stageInsertionBlock(u8 d, const u8* block) {
  // A part byte of 0x7F or more, which includes an unset 0xFF, leaves out the whole block.
  if (block[kInsertionPart] >= 0x7F) return;
  const auto param = [d](u8 k, u8 v) { tq(0x03, d, k, v); };
  const auto pair = [d](u8 k, u8 msb, u8 lsb) { tq(0x03, d, k, msb, lsb); };
  // The type goes out ahead of the parameters, whose defaults are looked up under that type.
  if (block[0] != 0xFF || block[1] != 0xFF) pair(0x00, block[0], block[1]);
  const auto dflt = [block](u32 offset) {
    // The offset turns a block position into a parameter index: 0x02 to 0x0B become 0 to 9, and
    // 0x20 to 0x25, with the offset 0x16, become 10 to 15.
    return [block, offset](u32 k) { return ton_hGetInsDfltPrm(block[0], block[1], k - offset); };
  };
  stageParams(block, 0x02, 0x0B, dflt(0x02), param);
  param(kInsertionPart, block[kInsertionPart]);
  for (u32 k = 0x0D; k <= 0x11; ++k) {
    // These bytes have no default to compare with, so each one that is set is written.
    if (block[k] != 0xFF) param(static_cast<u8>(k), block[k]);
  }
  stageParams(block, 0x20, 0x25, dflt(0x20 - 10), param);
  for (u32 k = 0x30; k <= 0x42; k += 2) {
    stagePair(block, k, ton_hGetInsDfltPrm(block[0], block[1], (k - 0x30) / 2), pair);
  }
}

void stagePartMode() {
  // Part 8 gets mode 3 and part 9 gets mode 2. This agrees with stageDrumRecord, where address
  // 0x31 belongs to part 8 and 0x30 to part 9.
  acc_VWriteStyleWkList({0x00, 0xF0, 0x08, 0x43, 0x10, 0x4C, 0x08, 0x08, 0x07, 0x03, 0xF7,
                         0x00, 0xF0, 0x08, 0x43, 0x10, 0x4C, 0x08, 0x09, 0x07, 0x02, 0xF7});
}

// Drum parts 8 and 9 whose program the revoice block sets.
u16 revoicedDrumParts() {
  const u32 rv = svL(hdr::lRvceISetupOfs);
  if (rv == 0) return 0;
  u16 parts = 0;
  for (u8 part : {8, 9}) {
    const u8* r = channelRecord(rv, part);
    // Byte 14 is the program; a part counts as revoiced only when that byte is set.
    if (r != nullptr && r[14] != 0xFF) parts |= ht_Bit[part];
  }
  return parts;
}

bool inDrumNrpnRange(u8 msb) {
  return (msb >= 0x14 && msb <= 0x1F) || msb == 0x30 || msb == 0x31 || msb == 0x34 || msb == 0x35;
}

// Stages the events of the list record at `ofs`; the bytes it took (0 at the list end).
u32 stageDrumRecord(u32 ofs, u8 mode) {
  StyleSaveState& s = saveState;
  const u8* p = svAt(ofs, 1);
  // 0xFF ends the list, and so does an offset that cannot be read.
  if (p == nullptr || *p == 0xFF) return 0;
  if ((*p & 0xF0) == 0xB0) {
    const u8* r = svAt(ofs, 3);
    if (r == nullptr) return 0;
    u8 n = r[0] & 0x0F;
    bool skip = false;
    // In mode 0 the low four bits name a track and are tested against the track mask. In mode 1
    // they name a part, which is tested first and then changed to a track.
    if (mode == 0) {
      skip = (s.hDrumTrkOnOff & ht_Bit[n]) != 0;
    } else if ((s.hDrumPartOnOff & ht_Bit[n]) != 0) {
      skip = true;
    } else {
      n = acc_BChgPartToTrk(n) & 0x0F;
    }
    // Parameter numbers are only remembered per track. Nothing is staged until a value arrives,
    // and then number and value go out together, so a skipped or foreign number leaves no stray
    // events.
    if (!skip && r[1] == 99) s.bNrpnCtrlNumMsb[n] = r[2];
    if (!skip && r[1] == 98) s.bNrpnCtrlNumLsb[n] = r[2];
    if (!skip && r[1] == 6 && inDrumNrpnRange(s.bNrpnCtrlNumMsb[n])) {
      nrpn(static_cast<u8>(0xB0 | n), s.bNrpnCtrlNumMsb[n], s.bNrpnCtrlNumLsb[n], r[2]);
    }
    return 3;
  }
  if (*p == 0xF0) {
    const u8* len = svAt(ofs + 1, 1);
    if (len == nullptr) return 0;
    const u8* m = svAt(ofs, 2u + *len);
    if (m == nullptr) return 0;
    // The length is tested first, so that byte 9 is read only in a message long enough to have it.
    const bool drum = *len == 8 && m[2] == 0x43 && (m[3] & 0xF0) == 0x10 && m[4] == 0x4C &&
                      (m[5] & 0xF0) == 0x30 && m[9] == 0xF7;
    // Other drum addresses get an empty mask and are therefore kept whatever the part mask holds.
    const u16 part = m[5] == 0x30 ? ht_Bit[9] : m[5] == 0x31 ? ht_Bit[8] : 0;
    if (drum && (s.hDrumPartOnOff & part) == 0) {
      // The message is rebuilt with a device byte of 0x10, whatever device number the list had.
      acc_VWriteStyleWkList({0x00, 0xF0, 0x08, 0x43, 0x10, 0x4C, m[5], m[6], m[7], m[8], 0xF7});
    }
    return 2u + *len;
  }
  return 1;  // a byte no record starts with
}

// --- caller setup stream --------------------------------------------------------------

bool startsWith(const u8* p, u32 len, std::initializer_list<u8> prefix) {
  return len >= prefix.size() && std::equal(prefix.begin(), prefix.end(), p);
}

// Bytes of the event (after its delta) at `p`; `complete` false when the input ends
// first. A status no event starts with takes in the rest of the input.
u32 eventLength(const u8* p, u32 avail, u8& running, bool& complete) {
  complete = true;
  if (avail == 0) return 0;
  u8 status = p[0];
  u32 head = 1;
  // A data byte in first place means running status: the last channel status applies and no status
  // byte is counted. After 0x90 the bytes 3C 40 make a whole event of 2 bytes.
  if (status < 0x80) {
    status = running;
    head = 0;
  }
  u32 need = 0;
  if (status >= 0x80 && status < 0xF0) {
    running = status;
    // Statuses 0xC0 to 0xDF carry one data byte, the other channel messages two.
    need = head + ((status & 0xE0) == 0xC0 ? 1u : 2u);
  } else if (status == 0xF0) {
    // The end is found by looking for 0xF7 and not from the length byte. Without one, the need is
    // set one past the input, which marks the event incomplete.
    const u8* f7 = std::find(p + 1, p + avail, 0xF7);
    need = f7 == p + avail ? avail + 1 : static_cast<u32>(f7 - p) + 1;
  } else if (status == 0xFF) {
    u32 length = 0;
    const u32 n = avail > 2 ? acc_VGetDeltaTime(p + 2, avail - 2, length) : 0;
    // The sum is formed in 64 bits and capped, so a huge stored length cannot wrap to a small one.
    // FF 51 03 with three data bytes gives 2 + 1 + 3 = 6.
    need = n == 0 ? avail + 1 : static_cast<u32>(std::min<u64>(2ull + n + length, 0xFFFFFFFF));
  } else {
    need = 0xFFFFFFFF;  // never completes
  }
  if (need > avail) {
    complete = false;
    return avail;
  }
  return need;
}

bool skippedAtHead(const u8* e, u32 len) {
  // These are events that the pattern head stages itself or can stage, so the caller's copies at
  // the very start are dropped.
  return acc_isTempo(e, len) || acc_isTimeSig(e, len) || acc_isQlfVer(e, len) ||
         acc_isQlfInt(e, len) || acc_isGMon(e, len);
}

void stageStyleTrackHead() {
  stageTrackStart();
  acc_VWriteStyleWkList({0x00});
  if (acc_oChkPresetData() == 1) {
    stageCopyright();
    acc_VWriteStyleWkList({0x00});
  }
  stageMarker4(styleLoad.bQLFVer < 2 ? "QLF1" : "QLF2");
  acc_VWriteStyleWkList({0x00});
  stageName();
  acc_VWriteStyleWkList({0x00, 0xF0, 0x0D, 0x43, 0x76, 0x1A, 0x10});
  // Fills eight of the 13 bytes announced by 0x0D: four bytes stand before them and 0xF7 after
  // them.
  partBits(svH(hdr::hSmallPartOn));
  acc_VWriteStyleWkList({0xF7, 0x00, 0xF0, 0x08, 0x43, 0x73, 0x39, 0x11, 0x00, 0x46,
                         svB(hdr::bStyleVolume), 0xF7, 0x00});
  acc_VWriteStyleWkList({0xF0, 0x11, 0x43, 0x73, 0x01, 0x51, 0x05, 0x00, 0x01, 0x08});
  // The length 0x11 is made up of eight bytes ahead, eight switch bytes and the closing 0xF7.
  partBits(svH(hdr::hStyleSw1));
  acc_VWriteStyleWkList({0xF7, 0x00, 0xF0, 0x11, 0x43, 0x73, 0x01, 0x51, 0x05, 0x00, 0x02, 0x08});
  partBits(svH(hdr::hPitchShiftOn));
  acc_VWriteStyleWkList({0xF7});
  stageTriplet();
  acc_VWriteStyleWkList(
      {0x00, 0xFF, 0x06, 0x04, 'S', 'I', 'n', 't', 0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
}

void stagePatternTrackHead() {
  const bool full = saveState.bFullStyle != 0;
  stageTrackStart();
  if (full) {
    acc_VWriteStyleWkList({0x00});
    stageCopyright();
    const u8 version = styleLoad.bQLFVer;
    acc_VWriteStyleWkList({0x00});
    stageMarker4(version < 2 ? "QLF1" : version == 2 ? "QLF2" : "QLF4");
  }
  stageTriplet();
  if (full) {
    acc_VWriteStyleWkList({0x00});
    stageName();
    acc_VWriteStyleWkList({0x00});
    stageMarker4("SInt");
  }
  acc_VWriteStyleWkList({0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
}

// The header chunk, then the track's first events; no image without a division.
u8 saveHeader(void (*stageTrackHead)()) {
  StyleSaveState& s = saveState;
  // A zero division fails at once, before anything is staged.
  if (s.acc_division == 0) return kSaveFailed;
  for (;;) {
    if (const u8 r = acc_BSaveStyleWriteDisk()) return r;
    acc_VSaveStageBegin();
    switch (s.bStepStage) {
      case 0:
        stageMThd();
        // The file header and the track head are separate pieces, so a block that fills up between
        // them resumes with the second.
        if (const u8 r = flush(1)) return r;
        break;
      case 1:
        stageTrackHead();
        if (const u8 r = flush(2)) return r;
        break;
      default:
        acc_VSaveNextStep();
        return kSaveStepDone;
    }
  }
}

}  // namespace

// --- headers --------------------------------------------------------------------------

u8 acc_BSaveStyleHeader() {
  return saveHeader(stageStyleTrackHead);
}

u8 acc_BSavePatternHeader(u8 fullStyle) {
  // Kept in saveState because the staging function is passed without arguments and a resumed call
  // needs the value again.
  saveState.bFullStyle = fullStyle;
  return saveHeader(stagePatternTrackHead);
}

void acc_VMakeCopyrightMsg(std::array<u8, kCopyrightMsgSize>& out) {
  // Spaces fill the text up to its announced 20 characters. With a four-digit year the text takes
  // 18 of them, so two spaces remain at the end.
  out.fill(' ');
  out[0] = 0xFF;
  out[1] = 0x02;
  out[2] = kCopyrightTextSize;
  char text[kCopyrightTextSize + 1] = {};
  std::snprintf(text, sizeof text, "(C)%u User Style", sys_HGetCopyrightFirstYear() % 10000u);
  // strlen leaves the terminating zero out, so the padding behind the text stays.
  std::memcpy(out.data() + 3, text, std::strlen(text));
}

// --- initial setup -----------------------------------------------------------------

u8 acc_BSaveStyleISetup() {
  StyleSaveState& s = saveState;
  const u32 setup = svL(hdr::lISetupOfs);
  for (;;) {
    if (const u8 r = acc_BSaveStyleWriteDisk()) return r;
    acc_VSaveStageBegin();
    switch (s.bStepStage) {
      case 0:  // channels 15 down to 0, one piece each
        // Zero means that no channel has been done yet. The counter holds the channel plus one,
        // and when it reaches zero again the stage has already moved on, so the loop does not
        // restart.
        if (s.bStyleTrack == 0) s.bStyleTrack = 16;
        if (const u8* r = channelRecord(setup + kSetupChannelRecordOfs, s.bStyleTrack - 1u)) {
          stageChannel(static_cast<u8>(s.bStyleTrack - 1), r);
        }
        --s.bStyleTrack;
        if (const u8 r = flush(s.bStyleTrack == 0 ? 1 : 0)) return r;
        break;
      case 1:
        if (const u8* block = svAt(setup, kInsertionBlock)) stageSystemEffects(block);
        s.bStyleTrack = 0;
        if (const u8 r = flush(2)) return r;
        break;
      case 2: {  // insertion blocks 0..7
        // The counter has been reset by the stage before and here runs up through the insertion
        // blocks. It moves on before the copy, so no block is staged twice.
        const u8 d = s.bStyleTrack++;
        const u8* block =
            svAt(setup + kInsertionBlock + kInsertionBlockSize * d, kInsertionBlockSize);
        if (block != nullptr) stageInsertionBlock(d, block);
        if (const u8 r = flush(s.bStyleTrack == 8 ? 3 : 2)) return r;
        break;
      }
      case 3: {  // drum setups: the style's list leaves out revoiced drum parts
        const u32 list = svL(hdr::lDSetupOfs);
        const u32 rvList = svL(hdr::lRvceDSetupOfs);
        // A read pointer of zero means that the list walk has not begun, so the masks are built
        // once and kept while the walk is resumed.
        if (s.lStyleReadPtr == 0) {
          const u16 revoiced = revoicedDrumParts();
          s.hDrumPartOnOff = revoiced;
          s.hDrumTrkOnOff = 0;
          for (u8 part : {8, 9}) {
            // Records of the style's list name tracks and not parts, so each revoiced part is
            // turned into the tracks that play it in any section.
            if (revoiced & ht_Bit[part]) s.hDrumTrkOnOff |= acc_HChgRvcePartToTrkAllSect(part);
          }
        }
        // Without either list only the modes of parts 8 and 9 are sent.
        if (list == 0 && rvList == 0) {
          stagePartMode();
          if (const u8 r = flush(5)) return r;
          break;
        }
        if (list == 0) {
          s.bStepStage = 4;
          break;
        }
        const u8 r = acc_BWriteDrumSetupDisk(list, 0);
        // The stage changes only once the whole list is out; until then a new call comes back to
        // the same walk.
        if (r == kSaveStepDone) s.bStepStage = 4;
        if (r != kSaveStepDone) return r;
        break;
      }
      case 4: {
        const u32 rvList = svL(hdr::lRvceDSetupOfs);
        if (rvList == 0) {
          s.bStepStage = 5;
          break;
        }
        if (s.lStyleReadPtr == 0) {
          // The opposite mask: the revoice list is used only for parts whose program the revoice
          // block sets. If that is part 9 alone, the records of part 8 are held back.
          s.hDrumPartOnOff = static_cast<u16>((ht_Bit[8] | ht_Bit[9]) & ~revoicedDrumParts());
          s.hDrumTrkOnOff = 0;
        }
        const u8 r = acc_BWriteDrumSetupDisk(rvList, 1);
        if (r == kSaveStepDone) s.bStepStage = 5;
        if (r != kSaveStepDone) return r;
        break;
      }
      case 5:
        // A variable-length delta for the next event: 0x3C x 128 + 0 = 7680 ticks.
        acc_VWriteStyleWkList({0xBC, 0x00});
        if (const u8 r = flush(6)) return r;
        break;
      default:
        acc_VSaveNextStep();
        s.bStyleTrack = 0;
        return kSaveStepDone;
    }
  }
}

u8 acc_BWriteDrumSetupDisk(u32 listOfs, u8 mode) {
  StyleSaveState& s = saveState;
  for (;;) {
    if (const u8 r = acc_BSaveStyleWriteDisk()) return r;
    acc_VSaveStageBegin();
    // A zero pointer starts a list: the part modes go out first and the remembered parameter
    // numbers are reset, so none carry over from the list before.
    if (s.lStyleReadPtr == 0) {
      stagePartMode();
      s.bNrpnCtrlNumMsb.fill(kOn);
      s.bNrpnCtrlNumLsb.fill(kOn);
      s.lStyleReadPtr = listOfs;
    } else {
      const u32 took = stageDrumRecord(s.lStyleReadPtr, mode);
      if (took == 0) {
        // Back to zero, so that the next list starts afresh.
        s.lStyleReadPtr = 0;
        return kSaveStepDone;
      }
      // Moved past the record before the copy, so a resumed call goes on with the next one.
      s.lStyleReadPtr += took;
    }
    if (const u8 r = acc_BSaveStageOut()) return r;
  }
}

u8 acc_BWriteDrumSetupInitRvceDisk() {
  StyleSaveState& s = saveState;
  // bCntFlg records that the style's list is finished. A call resumed during the second list then
  // does not write the first one again.
  if (s.bCntFlg == 0) {
    if (const u32 list = svL(hdr::lDSetupOfs)) {
      if (const u8 r = acc_BWriteDrumSetupDisk(list, 0)) return r;
    }
    s.bCntFlg = 1;
  }
  if (const u32 list = svL(hdr::lRvceDSetupOfs)) {
    if (const u8 r = acc_BWriteDrumSetupDisk(list, 1)) return r;
  }
  s.bCntFlg = 0;
  return kSaveStepDone;
}

// --- caller setup stream ------------------------------------------------------------

u8 acc_BSaveSetupData(const u8* events, u32 size) {
  StyleSaveState& s = saveState;
  if (s.bStepStage == 0) {
    s.lSetupReadPos = 0;
    s.setupRunStatus = 0;
    s.setupAtHead = true;
    s.bStepStage = 1;
  }
  while (s.lSetupReadPos < size) {
    if (const u8 r = acc_BSaveStyleWriteDisk()) return r;
    const u8* p = events + s.lSetupReadPos;
    const u32 avail = size - s.lSetupReadPos;
    u32 delta = 0;
    u32 deltaBytes = acc_VGetDeltaTime(p, avail, delta);
    bool complete = deltaBytes != 0;
    // An unreadable delta is copied as up to four plain bytes, and no event is looked for behind
    // it.
    if (deltaBytes == 0) deltaBytes = std::min<u32>(avail, 4);
    // The head ends at the first delta that is not a single zero byte. A tempo or meter change
    // after that point belongs to the stream and is kept.
    if (!(deltaBytes == 1 && p[0] == 0)) s.setupAtHead = false;
    u32 eventBytes = 0;
    if (complete) {
      eventBytes = eventLength(p + deltaBytes, avail - deltaBytes, s.setupRunStatus, complete);
    }
    const u32 total = deltaBytes + eventBytes;
    if (total > kSetupEventLimit) return kSaveBlockFull;  // fails the pattern save
    s.lSetupReadPos += total;
    const u8* e = p + deltaBytes;
    // End-of-track events are dropped wherever they stand, since more track data follows. An
    // incomplete event is not compared with anything and is copied as it is.
    const bool skip =
        complete && (acc_isEOT(e, eventBytes) || (s.setupAtHead && skippedAtHead(e, eventBytes)));
    if (skip) continue;
    acc_VSaveStageBegin();
    acc_VWriteStyleWk(total, p);
    if (const u8 r = acc_BSaveStageOut()) return r;
  }
  // The caller's events end with their own event, so a zero delta leads to the first
  // section marker.
  if (s.bStepStage == 1) {
    acc_VSaveStageBegin();
    acc_VWriteStyleWkList({0x00});
    // Moving to stage 2 keeps a resumed call from adding a second zero delta.
    if (const u8 r = flush(2)) return r;
  }
  if (const u8 r = acc_BSaveStyleWriteDisk()) return r;
  acc_VSaveNextStep();
  return kSaveStepDone;
}

// Byte 3, the device number, is not compared, so the message is recognised for any device.
bool acc_isGMon(const u8* p, u32 len) {
  return len == 7 && p[0] == 0xF0 && p[1] == 0x05 && p[2] == 0x7E && p[4] == 0x09 && p[5] == 0x01 &&
         p[6] == 0xF7;
}
bool acc_isTempo(const u8* p, u32 len) {
  return len == 6 && startsWith(p, len, {0xFF, 0x51, 0x03});
}
bool acc_isTimeSig(const u8* p, u32 len) {
  return len == 7 && startsWith(p, len, {0xFF, 0x58, 0x04});
}
// The character after "QLF" is left open, so a marker of any version matches.
bool acc_isQlfVer(const u8* p, u32 len) {
  return len == 7 && startsWith(p, len, {0xFF, 0x06, 0x04, 'Q', 'L', 'F'});
}
bool acc_isQlfInt(const u8* p, u32 len) {
  return len == 7 && startsWith(p, len, {0xFF, 0x06, 0x04, 'S', 'I', 'n', 't'});
}
bool acc_isEOT(const u8* p, u32 len) {
  return len == 3 && startsWith(p, len, {0xFF, 0x2F, 0x00});
}

// --- parts and tracks ----------------------------------------------------------------

u8 acc_BChgPartToTrk(u8 part) {
  // Looks in section 0 only and from the highest track down. Byte 17 of a record is the part and
  // byte 8 the track; of a track's own table only the first record is read.
  for (u32 t = kStyleTrackCount; t-- > 0;) {
    const u32 rec = acc_LCtabRecordAt(svTrkCtab(0, t));
    const u8* r = rec != 0 ? svAt(rec, 18) : nullptr;
    if (r != nullptr && acc_OIsCtb2(rec) && r[17] == part) return static_cast<u8>(t);
  }
  u8 found = kNone;
  for (u32 rec = acc_LCtabRecordAt(svSectCtab(0)); rec != 0; rec = acc_LNextCtabRecord(rec)) {
    const u8* r = svAt(rec, 18);
    if (r == nullptr || !acc_OIsCtb2(rec) || r[17] != part || r[8] >= kStyleTrackCount) continue;
    // A track with its own table ignores the section list. Among the others the highest matching
    // track is taken.
    if (svTrkCtab(0, r[8]) == 0) found = found == kNone ? r[8] : std::max(found, r[8]);
  }
  // A part that no table names falls back to track 9.
  return found != kNone ? found : 9;
}

// Gives all tracks that play a part in the section held in bStyleSection, as a bit mask, where
// acc_BChgPartToTrk picks a single track.
u16 acc_HChgRvcePartToTrk(u8 part) {
  const u8 s = saveState.bStyleSection;
  if (s >= kSectionCount) return 0;
  u16 tracks = 0;
  for (u32 t = 0; t < kStyleTrackCount; ++t) {
    const u32 rec = acc_LCtabRecordAt(svTrkCtab(s, t));
    const u8* r = rec != 0 ? svAt(rec, 18) : nullptr;
    if (r != nullptr && acc_OIsCtb2(rec) && r[17] == part) tracks |= ht_Bit[t];
  }
  const u32 list = svSectCtab(s);
  for (u32 rec = acc_LCtabRecordAt(list); rec != 0; rec = acc_LNextCtabRecord(rec)) {
    const u8* r = svAt(rec, 18);
    if (r == nullptr || !acc_OIsCtb2(rec) || r[17] != part || r[8] >= kStyleTrackCount) continue;
    if (svTrkCtab(s, r[8]) == 0) tracks |= ht_Bit[r[8]];
  }
  // Without a section list, a track that has no table of its own plays the part of the same
  // number.
  if (list == 0 && part < kStyleTrackCount && svTrkCtab(s, part) == 0) tracks |= ht_Bit[part];
  return tracks;
}

u16 acc_HChgRvcePartToTrkAllSect(u8 part) {
  StyleSaveState& s = saveState;
  const u8 keep = s.bStyleSection;
  u16 tracks = 0;
  for (u8 section = 0; section < kSectionCount; ++section) {
    // The section is lent to the lookup through saveState and must be put back afterwards, because
    // the running save still uses it.
    s.bStyleSection = section;
    tracks |= acc_HChgRvcePartToTrk(part);
  }
  s.bStyleSection = keep;
  return tracks;
}

// --- revoice data of a section ---------------------------------------------------------

u8 acc_BSaveRvceData() {
  StyleSaveState& s = saveState;
  const u32 rv = svL(hdr::lRvceISetupOfs);
  if (rv == 0) return kSaveStepDone;
  for (;;) {
    if (const u8 r = acc_BSaveStyleWriteDisk()) return r;
    // The caller sets the counter above the first part wanted; parts are then taken downwards and
    // part 8 is the last.
    if (s.bRvceTrkNum <= 8) return kSaveStepDone;
    const u8 part = --s.bRvceTrkNum;
    const u8* rec = channelRecord(rv, part);
    if (rec == nullptr) continue;
    const u16 tracks = acc_HChgRvcePartToTrk(part);
    if ((svH(hdr::hRvcePartOn) & ht_Bit[part]) == 0) {
      // A part that is switched off sends no events; its tracks are only added to hPartOnOff.
      s.hPartOnOff |= tracks;
      continue;
    }
    acc_VSaveStageBegin();
    const auto set = [rec](u32 i) { return rec[i] != 0xFF; };
    // Both tables are indexed by position in the channel record. An entry here is a controller,
    // the high byte of a parameter number or an address, depending on the loop that uses it.
    constexpr u8 kCc[] = {0x07, 0x01, 0x0A, 0x0B, 0x5B, 0x5D, 0x5E, 0x11, 0x47, 0x48, 0x49, 0x4A,
                          0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00,
                          0x73, 0x72, 0x77, 0x76, 0x50, 0x51, 0x52, 0x10, 0x00, 0x20, 0x21, 0x22};
    constexpr u8 kLsb[] = {0, 0, 0,  0,    0, 0, 0, 0, 0,    0,    0, 0, 0, 0, 0, 0,    1, 2,
                           8, 9, 10, 0x64, 0, 0, 0, 0, 0x36, 0x0C, 0, 0, 0, 0, 0, 0x0A, 0, 0};
    // Several tracks may play one part, so the channel events are repeated for each of them. The
    // flags note per track which values were written.
    for (u32 n = kStyleTrackCount; n-- > 0;) {
      if ((tracks & ht_Bit[n]) == 0) continue;
      const u8 b = static_cast<u8>(0xB0 | n);
      u32& flags = s.lRvceDataFlg[n];
      for (u32 i : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 8u, 9u, 10u, 11u, 28u, 29u, 30u, 34u}) {
        if (!set(i)) continue;
        ev({b, kCc[i], rec[i]});
        // The flag word has 32 bits, so position 34 is sent but leaves no flag.
        if (i < 32) flags |= lt_Bit[i];
      }
      // The bank is sent only when both bank bytes and the program are set.
      if (set(12) && set(13) && set(14)) {
        ev({b, 0x00, rec[12]});
        ev({b, 0x20, rec[13]});
        ev({static_cast<u8>(0xC0 | n), rec[14]});
        flags |= lt_Bit[12] | lt_Bit[13] | lt_Bit[14];
      } else if (!set(12) && set(14)) {
        // No bank given: the program alone, never a bank select carrying the program.
        ev({static_cast<u8>(0xC0 | n), rec[14]});
        flags |= lt_Bit[14];
      }
      for (u32 i = 15; i <= 21; ++i) {
        if (!set(i)) continue;
        (i <= 17 ? rpn : nrpn)(b, kCc[i], kLsb[i], rec[i]);
        flags |= lt_Bit[i];
      }
      // Half a bend value is not sent; both bytes must be set.
      if (set(22) && set(23)) {
        ev({static_cast<u8>(0xE0 | n), rec[23], rec[22]});
        flags |= lt_Bit[22] | lt_Bit[23];
      }
    }
    constexpr std::pair<u32, u8> kPartParams[] = {{7, 0x11},  {31, 0x10}, {32, 0x00}, {33, 0x20},
                                                  {24, 0x73}, {25, 0x72}, {26, 0x77}, {27, 0x76}};
    for (const auto& [i, address] : kPartParams) {
      if (!set(i)) continue;
      // These parameters are addressed by part, so they go out once and not for each track.
      tq(0x08, part, address, rec[i]);
      // Positions 32 and 33 lie beyond the flag word. The flag is kept under the part number here,
      // not under the tracks.
      if (i != 32 && i != 33) s.lRvceDataFlg[part] |= lt_Bit[i];
    }
    if (const u8 r = acc_BSaveStageOut()) return r;
  }
}

}  // namespace fw
