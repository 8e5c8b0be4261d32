/*
 * Turns the engine's live state into answers for callers: it reads the clock and section fields of
 * acc_sPlayObject, the flags and work areas in accState, and fields of the playing style's header,
 * and translates section numbers into the codes callers use. Most style queries take a fresh
 * StyleRef, test valid() and then read the header by offset. A few functions also change state:
 * the work areas are allocated and grown here, the pattern save fills saveState, and a section's
 * ctab link is written back into the playing style. Pointers handed out lead into engine memory,
 * so they last only as long as the area or style behind them.
 */
#include "engine/acc/accQuery.h"

#include <cstring>
#include <string_view>

#include "engine/acc/accControl.h"
#include "engine/acc/accEffect.h"
#include "engine/acc/accPlayObject.h"
#include "engine/acc/apm.h"
#include "engine/acc/internal/styleSaveWork.h"
#include "engine/acc/internal/styleWork.h"
#include "engine/acc/noteTranspose.h"
#include "engine/acc/styleLoad.h"

namespace fw {

namespace {

// Four quarters of kTicksPerQuarter. Shifted right by a meter's denominator power it gives the
// beat length: power 2 gives 1920, power 3 gives 960.
constexpr u32 kTicksPerWhole = 7680;
constexpr u8 kCrvsMainA = 8;
constexpr u8 kCrvsEndingA = 32;
constexpr u32 kMicrosPerMinute = 60000000;
constexpr u16 kNoStyleTempo = 120;
constexpr u32 kChorusOffset = 32;
constexpr u32 kVariationOffset = 64;
constexpr u32 kPatternSaveKind = 80;

StyleRef playing() {
  return acc_playingStyle();
}

const PlayObject& play() {
  return acc_sPlayObject;
}

// The playing style's word at field + 4 * index, with index checked.
u32 sectionWord(u32 field, u32 section) {
  const StyleRef style = playing();
  return style.valid() && section < kSectionCount ? hdrWord(style, field + 4 * section) : 0;
}

// The end is exclusive: a pointer to top + size is outside, and an area without memory contains
// nothing.
bool inArea(const StyleArea& area, const u8* p) {
  return area.top != nullptr && p >= area.top && p < area.top + area.size;
}

// The bound check matters because bSectNum and its siblings can hold numbers that are not
// sections; those answer kNone instead of indexing past the table.
u8 crvsOrNone(u8 section) {
  return section < kSectionCount ? acc_btChgToCrvsSect[section] : kNone;
}

}  // namespace

StyleArea acc_LGetTempTopAdr(u32 kind) {
  if (kind == 0)
    return {accState.playAreaHead.data(), static_cast<u32>(accState.playAreaHead.size())};
  // Kinds 1..3 live at indexes 0..2, and a larger kind is clamped first: kind 7 becomes 3 and uses
  // playAreas[2].
  std::vector<u8>& area =
      accState.playAreas[(kind < kPlayAreaCount ? kind : kPlayAreaCount - 1) - 1];
  // Only an empty area is filled, so one that was grown earlier keeps its size and contents.
  if (area.empty()) area.assign(kStyleDataTop, 0);
  return {area.data(), static_cast<u32>(area.size())};
}

// Only the exact start address matches; a pointer further inside an area, such as a header behind
// its OTS bytes, gives 0.
u32 acc_LTempAreaKind(const u8* top) {
  for (u32 kind = 1; kind < kPlayAreaCount; ++kind) {
    const std::vector<u8>& area = accState.playAreas[kind - 1];
    if (top != nullptr && !area.empty() && top == area.data()) return kind;
  }
  return 0;
}

// Never shrinks an area. Growing keeps the old bytes and zeroes the new ones, but may move the
// storage, so earlier pointers into the area must be fetched again from the returned StyleArea.
// Kind 0 and kinds past the last come back without growing.
StyleArea acc_LGrowTempArea(u32 kind, u32 bytes) {
  if (kind == 0 || kind >= kPlayAreaCount) return acc_LGetTempTopAdr(kind);
  std::vector<u8>& area = accState.playAreas[kind - 1];
  if (area.size() < bytes) area.resize(bytes, 0);
  return acc_LGetTempTopAdr(kind);
}

StyleArea acc_LGetPlayTempAdr() {
  const StyleRef& style = accState.acc_psHeader;
  if (style.header == nullptr) return {};
  // Relies on the OTS area lying directly before the header: the start moves back by kOtsAreaSize
  // and the size grows by the same amount, so the end stays put.
  return {style.header - kOtsAreaSize, style.size + kOtsAreaSize};
}

// Looks for the header anywhere within areas 1..3, not just at their start. If one of them holds
// it, area 0 is the free one; otherwise area 1 is, which also lets successive styles alternate
// between the two.
StyleArea acc_LGetNewPlayTempAdr() {
  const u8* header = accState.acc_psHeader.header;
  for (u32 kind = 1; kind < kPlayAreaCount; ++kind) {
    const std::vector<u8>& area = accState.playAreas[kind - 1];
    if (!area.empty() && header >= area.data() && header < area.data() + area.size()) {
      return acc_LGetTempTopAdr(0);
    }
  }
  return acc_LGetTempTopAdr(1);
}

u8* acc_LGetOTSTempAdr() {
  return accState.acc_lOTSHeaderPtr;
}

u32 acc_LGetTotalTime() {
  const PlayObject& p = play();
  u32 delta = apm_LGetDeltaTime(4);
  // All ones is treated as no pending delta; subtracting it unchanged would add one tick through
  // unsigned wraparound.
  if (delta == 0xFFFFFFFF) delta = 0;
  u32 total = p.lPlayTime + p.lGrooveTime - p.lMeasTime - delta;
  // The groove position has already entered the next measure while the measure counter has not, so
  // one measure is added back. With lPlayTime 7600, lGrooveTime 100, lMeasTime 7600, lMeasLen 7680
  // and delta 0, the unsigned sum gives 100 and the result is 7780.
  if (p.lGrooveTime < p.lMeasTime) total += p.lMeasLen;
  return total;
}

u32 acc_LGetStopTotalTime() {
  return accState.acc_lStopTotalTime;
}

u32 acc_LGetSectDataFlg() {
  const StyleRef style = playing();
  return style.valid() ? hdrWord(style, hdr::lSectFlg) : 0;
}

u8 acc_BGetSectNumInCrvs() {
  return crvsOrNone(play().bSectNum);
}

u8 acc_BGetMainSectInCrvs() {
  return crvsOrNone(play().bMainSect);
}

// A pending end request takes precedence over the section still playing and reports kCrvsEndingA.
u8 acc_BGetSectNumForRgst() {
  return play().bEndReq != 0 ? kCrvsEndingA : crvsOrNone(play().bSectNum);
}

u8 acc_BGetNextSectInCrvs() {
  return crvsOrNone(play().bNextSect);
}

// Values 16..20 are relative or default choices resolved against the current main section or the
// style; any other value is taken as a section number itself. Whatever does not end up as a valid
// section answers kCrvsMainA.
u8 acc_BGetNextSectFromPnlSw(u32 sw) {
  const PlayObject& p = play();
  const StyleRef style = playing();
  u32 section = sw;
  switch (sw) {
    case 16:
      // The mask wraps within four sections and the OR moves the result to 4..7: main 1 gives 6,
      // and main 3 wraps round to 4.
      section = ((p.bMainSect + 1u) & 3) | 4;
      break;
    case 17:
      section = p.bMainSect + 4u;
      break;
    case 18:
      // Main 0 wraps downwards: 0 - 1 masked with 3 is 3, which gives section 7.
      section = ((p.bMainSect - 1u) & 3) | 4;
      break;
    case 19:
      section = style.valid() ? hdrByte(style, hdr::bDefIntroSect) : kNone;
      break;
    case 20:
      section = style.valid() ? hdrByte(style, hdr::bDefEndingSect) : kNone;
      break;
    default:
      break;
  }
  return section < kSectionCount ? acc_btChgToCrvsSect[section] : kCrvsMainA;
}

// Keeps the current section if the style has it. Otherwise a replacement main is looked up, with
// kCrvsMainA as the last resort.
u8 acc_BGetNextSectOnExit() {
  const PlayObject& p = play();
  const StyleRef style = playing();
  if (acc_OSectPresent(style, p.bSectNum)) return acc_btChgToCrvsSect[p.bSectNum];
  const u32 flags = style.valid() ? hdrWord(style, hdr::lSectFlg) : 0;
  // Each main section owns a row of 16 entries, picked by the low four section flags: main 2 with
  // flag bits 0101 reads entry 2 * 16 + 5 = 37. The test on bMainSect keeps the index inside those
  // four rows.
  const u8 main =
      p.bMainSect < 4 ? acc_btSectSetReplaceMain[p.bMainSect * 16 + (flags & 0xF)] : kNone;
  return main != kNone ? acc_btChgToCrvsSect[main] : kCrvsMainA;
}

u8 acc_BGetSectSet() {
  return accState.acc_bSectSet;
}

u8 acc_BGetDefaultIntro() {
  const StyleRef style = playing();
  return style.valid() ? crvsOrNone(hdrByte(style, hdr::bDefIntroSect)) : kNone;
}

u8 acc_BGetDefaultEnding() {
  const StyleRef style = playing();
  return style.valid() ? crvsOrNone(hdrByte(style, hdr::bDefEndingSect)) : kNone;
}

const u8* acc_PBGetIntroName() {
  const StyleRef style = playing();
  // Names are fixed-size records in the header, so this points at record 8 inside the style
  // itself, not at a copy.
  return style.valid() ? style.header + hdr::bSectName + hdr::kSectNameSize * 8 : nullptr;
}

const u8* acc_PBGetEndingName() {
  const StyleRef style = playing();
  return style.valid() ? style.header + hdr::bSectName + hdr::kSectNameSize * 12 : nullptr;
}

// The code is first mapped to a panel section, whose measure count is then read from the header; a
// code past the mapping table gives 0.
u8 acc_BGetStyleSectMeasNum(u32 /*unused*/, u8 code) {
  const StyleRef style = playing();
  if (!style.valid() || code >= acc_btChgToPnlSect.size()) return 0;
  return hdrByte(style, hdr::bSectMeasure + acc_btChgToPnlSect[code]);
}

u8 acc_BGetSectMeasureNum() {
  return play().bSectMeasNum;
}

// Only intro sections report a countdown; in all others the answer is 0 even though bCountdownMeas
// may hold a value.
u8 acc_BGetCountdownMeasure() {
  const u8 s = play().bSectNum;
  return s < 32 && acc_btIsIntroSect[s] != 0 ? play().bCountdownMeas : 0;
}

// Measures already passed, found as length less remaining: 4 measures with 3 left gives 1.
u8 acc_BGetMeasureCnt() {
  return static_cast<u8>(play().bSectMeasNum - play().bCountdownMeas);
}

u8 acc_BGetTriplet() {
  const StyleRef style = playing();
  return style.valid() ? hdrByte(style, hdr::bTriplet) : 0;
}

u8 acc_BGetOTSLinkOnOff() {
  return accState.acc_bOTSLinkOnOff;
}
u8 acc_BGetOTSLinkTiming() {
  return accState.acc_bOTSLinkTiming;
}
u8 acc_BGetAcmpTouchOnOff() {
  return accState.acc_bAcmpTouch;
}
u16 acc_HGetOnPart() {
  return accState.acc_hPnlPlayPartFlg;
}

u16 acc_HGetExistPart() {
  const StyleRef style = playing();
  const u16 revoice = style.valid() ? hdrHalf(style, hdr::hRvcePartOn) : 0;
  // A part counts as existing only when both the style's revoice mask and the engine's own mask
  // have its bit; without a style the result is 0.
  return static_cast<u16>(revoice & accState.acc_hExistPartFlg);
}

u8 acc_BGetPartPrm(u32 part, u32 n) {
  if (n >= kSetupChannelRecordSize) return kNone;
  // The part number wraps modulo kPartObjectCount instead of being rejected, and no
  // kFirstStylePart offset is taken off, unlike in acc_HGetDynamicsTemplate.
  const PartObject& p = objectState.parts[part % kPartObjectCount];
  // Value 0 is passed through the part's volume function, so it can differ from the stored byte;
  // the others are returned as stored.
  return n == 0 ? p.volume(p, p.sent[0]) : p.sent[n];
}

u16 acc_HGetDynamicsTemplate(u32 part) {
  // Parts are numbered from kFirstStylePart here; a number outside the style parts falls back to
  // the first part object.
  const u32 index = part >= kFirstStylePart && part < kFirstStylePart + kPartObjectCount
                        ? part - kFirstStylePart
                        : 0;
  return objectState.parts[index].templateNum;
}

u8 acc_BGetStsAllPartOn() {
  // There is no separate flag: the state is read from which function currently sits in the
  // pfnPlayPartAllOn slot.
  return play().pfnPlayPartAllOn == acc_VPlayPartAllOn ? kOn : 0;
}

u8 acc_BGetStsStyleChgReserved() {
  return play().bStyleChgState == kStyleChgNone ? 0 : kOn;
}

const u8* acc_PBGetReverbPrmPtr() {
  return acc_setupBlock(playing());
}
const u8* acc_PBGetChorusPrmPtr() {
  const u8* block = acc_setupBlock(playing());
  return block != nullptr ? block + kChorusOffset : nullptr;
}
// Reads the engine's effect data rather than the style's setup block, so unlike the reverb and
// chorus pointers it does not depend on a loaded style. The next-style variant does use the setup
// block.
const u8* acc_PBGetVariationPrmPtr() {
  return effectState.acc_sEffectData.data() + kVariationOffset;
}
const u8* acc_PBGetReverbPrmPtrNextStyle() {
  return acc_setupBlock(accState.acc_psNewHeader);
}
const u8* acc_PBGetChorusPrmPtrNextStyle() {
  const u8* block = acc_setupBlock(accState.acc_psNewHeader);
  return block != nullptr ? block + kChorusOffset : nullptr;
}
const u8* acc_PBGetVariationPrmPtrNextStyle() {
  const u8* block = acc_setupBlock(accState.acc_psNewHeader);
  return block != nullptr ? block + kVariationOffset : nullptr;
}

// Maps a * 4 + b to a row of acc_btBeatSwingToGroove. Pairs (0, 2) and (0, 3) share row 0 with (0,
// 0).
const std::array<u8, 16> acc_btBeatToGrooveGroup = {0, 1, 0, 0, 2,  3,  4,  5,
                                                    6, 7, 8, 9, 10, 11, 12, 13};
// Rows of six, one column per c. A combination without a groove of its own holds 0, the straight
// template.
const std::array<u8, 96> acc_btBeatSwingToGroove = {
    0,  1,  2,  3,  4,  5,  52, 0,  0,  0,  0,  0,  49, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
    17, 0,  0,  0,  0,  0,  53, 0,  0,  0,  0,  0,  50, 0, 0, 0, 0, 0,  18, 19, 20, 21, 22, 23,
    24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 51, 0, 0, 0, 0, 0,  36, 37, 38, 39, 40, 41,
    48, 0,  0,  0,  0,  0,  42, 43, 44, 45, 46, 47, 0,  0, 0, 0, 0, 0,  0,  0,  0,  0,  0,  0};

namespace {
constexpr u32 swing(u32 a, u32 b, u32 c) {
  return a << 16 | b << 8 | c;
}

// Builds the reverse of acc_btBeatSwingToGroove and must be kept in step with it. Entries 54 and
// 55 are not assigned and stay 0.
constexpr std::array<u32, 56> makeGrooveToBeatSwing() {
  std::array<u32, 56> table{};
  for (u32 c = 0; c < 6; ++c) {
    table[c] = swing(0, 0, c);
    table[11 + c] = swing(1, 1, c);
    table[18 + c] = swing(2, 1, c);
    table[24 + c] = swing(2, 2, c);
    table[30 + c] = swing(2, 3, c);
    table[36 + c] = swing(3, 1, c);
    table[42 + c] = swing(3, 3, c);
  }
  // Starts at c = 1 because entry 5 already belongs to swing (0, 0, 5); swing (1, 0, 0) is at 49
  // instead.
  for (u32 c = 1; c <= 5; ++c) table[5 + c] = swing(1, 0, c);
  table[17] = swing(1, 2, 0);
  table[48] = swing(3, 2, 0);
  table[49] = swing(1, 0, 0);
  table[50] = swing(2, 0, 0);
  table[51] = swing(3, 0, 0);
  table[52] = swing(0, 1, 0);
  table[53] = swing(1, 3, 0);
  return table;
}
}  // namespace

const std::array<u32, 56> acc_ltGrooveToBeatSwing = makeGrooveToBeatSwing();

u16 acc_HGetBeatGrooveTemplate() {
  return play().hBeatGrooveNum;
}
u16 acc_HGetMeasGrooveTemplate() {
  return play().hMeasGrooveNum;
}

// Swing (2, 1, 3) has pair index 9, which is row 7, so entry 7 * 6 + 3 = 45 gives groove 21;
// acc_LGrooveToBeatSwing(21) returns the same three values packed.
u8 acc_BBeatConvertSwingToGroove(u32 a, u32 b, u32 c) {
  if (a > 3 || b > 3 || c > 5) return 0;
  return acc_btBeatSwingToGroove[acc_btBeatToGrooveGroup[a * 4 + b] * 6 + c];
}

u32 acc_LGrooveToBeatSwing(u32 n) {
  return n < acc_ltGrooveToBeatSwing.size() ? acc_ltGrooveToBeatSwing[n] : 0;
}

// Runs the save in a fixed order: describe the request, check the size, then start, write and end.
// The context is only tested for null.
s32 my_acc_oSavePattern(const void* context, const char* name, u8* block, u32 size, const u8* order,
                        const u8* setup, u32 setupSize, u8 fullStyle, u8 skipEmpty) {
  if (context == nullptr || name == nullptr || block == nullptr) return 0;
  StyleSaveState& save = saveState;
  StyleSaveInfo& info = save.my_acc_sStyleSaveInfo;
  // Cleared first so that nothing of an earlier save's name or state remains; the new name is cut
  // to kSaveNameSize - 2 characters.
  info = StyleSaveInfo{};
  const std::string_view text(name, strnlen(name, kSaveNameSize - 2));
  text.copy(info.name.data(), text.size());
  info.currentPath = info.name.data();
  StyleSaveRequest& request = save.my_acc_sSaveData;
  request = {&info, kPatternSaveKind, block, size, 0};
  // The estimate must be strictly smaller than the block; an exact fit is refused too, before
  // anything is written.
  if (acc_SLStyleBlkSizeToFD(&request) >= static_cast<s64>(size)) return 0;
  acc_SLSaveIniStyleToFD(&request);
  const s32 total =
      my_acc_SLSavePatternToFD(&request, order, setup, setupSize, fullStyle, skipEmpty);
  // Runs whatever the pattern save returned, so a started save is also ended; the result was taken
  // beforehand.
  acc_SLSaveEndStyleToFD(&request);
  return total;
}

void my_acc_oSetQlfVersion(u8 version) {
  styleLoad.bQLFVer = version;
}

u8 my_acc_oGetQlfVersion() {
  return styleLoad.bQLFVer;
}

u16 my_acc_oGetPresetTempo() {
  const StyleRef style = playing();
  const u32 tempo = style.valid() ? hdrWord(style, hdr::lTempo) : 0;
  if (tempo == 0) return kNoStyleTempo;
  // The header holds microseconds per quarter note; adding half the divisor rounds to the nearest
  // bpm. 700000 gives 60350000 / 700000 = 86, where plain division would give 85. The zero test
  // above keeps the division valid.
  return static_cast<u16>((kMicrosPerMinute + tempo / 2) / tempo);
}

u16 my_acc_oGetPresetTimeBase() {
  const StyleRef style = playing();
  return style.valid() ? hdrHalf(style, hdr::hTimeBase) : 1920;
}

u16 my_acc_oGetPresetTimeSignature() {
  const StyleRef style = playing();
  if (!style.valid()) return kDefaultTimeSig;
  return static_cast<u16>(hdrByte(style, hdr::bBeatNum) << 8 | hdrByte(style, hdr::bBeatDen));
}

// Leaves both outputs untouched without a style or when either pointer is null, so callers should
// set them beforehand.
void my_acc_oGetMeter(u8* numerator, u8* denominator) {
  const StyleRef style = playing();
  if (!style.valid() || numerator == nullptr || denominator == nullptr) return;
  *numerator = hdrByte(style, hdr::bBeatNum);
  *denominator = hdrByte(style, hdr::bBeatDen);
}

u32 my_acc_oGetSectionTicks(u32 section) {
  const StyleRef style = playing();
  if (!style.valid() || section >= kSectionCount) return 0;
  const u16 signature = my_acc_oGetSectionTimeSignature(section);
  const u32 power = signature & 0xFF;
  // Bounds the shift below; at the limit of 5 a beat is still a whole 240 ticks.
  if (power > kMaxMeterPower) return 0;
  // Measures times beat length times beats per measure: 4 measures with 3 beats of power 2 give 4
  // * 1920 * 3 = 23040.
  return hdrByte(style, hdr::bSectMeasure + section) * (kTicksPerWhole >> power) * (signature >> 8);
}

const u8* my_acc_oGetSectionSeqPtr(u32 section) {
  const u32 ofs = sectionWord(hdr::lSectSeqOfs, section);
  // Both a zero offset and one with the top bit set mean there is no sequence to point to.
  if (ofs == 0 || (ofs & 0x80000000) != 0) return nullptr;
  return styleAt(playing(), ofs, 8);
}

u8 my_acc_oGetSectionSeqMeasure(u32 section) {
  const StyleRef style = playing();
  return style.valid() && section < kSectionCount ? hdrByte(style, hdr::bSectMeasure + section) : 0;
}

const u8* my_acc_oGetCtabPtr(u32 k) {
  const StyleRef style = playing();
  if (!style.valid() || k >= kCtabRecordCount) return nullptr;
  const u32 ofs = hdrWord(style, hdr::lCtabOfs + 4 * k);
  return ofs != 0 ? styleAt(style, ofs, kCtabRecordSize) : nullptr;
}

// Searches the header of the style being loaded, not the playing one. Sections refer to a ctab by
// offset, so the number is the first record with the same offset; kCtabRecordCount, one past the
// last index, means none.
u32 my_acc_oGetCtabNumber(u32 section) {
  if (section >= kSectionCount || styleLoad.areaTop == nullptr) return kCtabRecordCount;
  const u32 ofs = hdrWord(acc_sLoadHeader(), hdr::lSectCtabOfs + 4 * section);
  if (ofs == 0) return kCtabRecordCount;
  for (u32 k = 0; k < kCtabRecordCount; ++k) {
    if (hdrWord(acc_sLoadHeader(), hdr::lCtabOfs + 4 * k) == ofs) return k;
  }
  return kCtabRecordCount;
}

const u8* my_acc_oGetSectionCtabPtr(u32 section) {
  const u32 ofs = sectionWord(hdr::lSectCtabOfs, section);
  return ofs != 0 ? styleAt(playing(), ofs, 8) : nullptr;
}

// Links a section to a ctab inside the playing style, or unlinks it when ctab is null. The offset
// and the section's flag bit are changed together, so that presence and link agree, and the alias
// bit is cleared in both cases.
void my_acc_oSetSectionCtabPtr(u32 section, const u8* ctab) {
  const StyleRef style = playing();
  if (!style.valid() || section >= kSectionCount) return;
  const StyleArea area{style.header, style.size};
  // The link is stored as an offset from the header, so a pointer outside the style could not be
  // expressed; it is refused with nothing changed.
  if (ctab != nullptr && !inArea(area, ctab)) return;
  const u32 ofs = ctab != nullptr ? static_cast<u32>(ctab - style.header) : 0;
  wr32(style.header + hdr::lSectCtabOfs + 4 * section, ofs);
  u32 flags = hdrWord(style, hdr::lSectFlg);
  flags = ctab != nullptr ? flags | lt_Bit[section] : flags & lt_InvBit[section];
  wr32(style.header + hdr::lSectFlg, flags);
  wr32(style.header + hdr::lAliasFlg, hdrWord(style, hdr::lAliasFlg) & lt_InvBit[section]);
}

// The stored big-endian length leaves out the 8 bytes of tag and length field, so they are added:
// a length of 100 gives 108.
u32 my_acc_LTrkObjGetChunkLength(const u8* lengthField) {
  return lengthField != nullptr ? rdBe32(lengthField) + 8 : 0;
}

const s8* my_acc_oGetNttPtr(u32 k) {
  return k < kAttributeCount ? acc_btNTT[k][0].data() : nullptr;
}

// Points to the start of one root's entry in the table chosen by type; roots run 0..11, and any
// index out of range gives null.
const u8* my_acc_oGetGuitarNttPtr(u32 type, u32 group, u32 root) {
  static const GuitarTable* const kTables[kGuitarTableCount] = {
      &acc_btGuitarNTT_type0, &acc_btGuitarNTT_type1, &acc_btGuitarNTT_type2};
  if (type >= kGuitarTableCount || group >= kGuitarBlockCount || root > 11) return nullptr;
  return (*kTables[type])[group][root][0].data();
}

const u8* my_acc_oGetAstPtr(u32 k) {
  return k < kNttTableCount ? acc_btAttribute[k][0].data() : nullptr;
}

}  // namespace fw
