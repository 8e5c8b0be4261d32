/*
 * Decides which section of a style plays next and when, and carries out changes of section and of
 * style. Requests from the panel or from messages become bNextSect and a timing code in the play
 * object; a timing check then changes at once or leaves the request pending. A change silences
 * tracks, binds the section's tables, sets the readers and the chord, and finally turns the tracks
 * on and picks the following section. Style changes run from cancel through load to a check that
 * exchanges headers at once or waits. Function slots in the play object and accState let the kind
 * of change choose its side effects.
 */
#include "engine/acc/accSectChange.h"

#include "engine/acc/accControl.h"
#include "engine/acc/accEffect.h"
#include "engine/acc/accPartObject.h"
#include "engine/acc/accPlayObject.h"
#include "engine/acc/accReadObject.h"
#include "engine/acc/accTrackBind.h"
#include "engine/acc/accTrackChord.h"
#include "engine/acc/apm.h"
#include "engine/acc/appHook.h"
#include "engine/acc/mixFunnel.h"
#include "engine/acc/stubModules.h"
#include "engine/acc/styleLoad.h"
#include "engine/acc/styleSaveEntry.h"

namespace fw {

namespace {

constexpr u32 kPanelSwitchCount = 25;
// Load progress runs from announced to loading, then either directly to done or through extending
// to done. The load functions ignore a call that does not fit the current step.
constexpr u8 kStatusAnnounced = 1;
constexpr u8 kStatusLoading = 2;
constexpr u8 kStatusExtending = 3;
constexpr u8 kStatusDone = 0;
constexpr u32 kMsgSectionPlain = 0x140000;
constexpr u32 kMsgSectionIntroEnding = 0x150000;
constexpr u32 kMsgSectionIntroEndingOn = 0x147F00;
constexpr u32 kMsgMainOrIntro = 0x1F0000;
constexpr u32 kMsgMeter = 0x270000;
constexpr u32 kMsgTriplet = 0x370000;
constexpr u32 kMsgTempo = 0x220000;
constexpr u32 kMsgTunewellTempo = 0x1B0000;
constexpr u32 kMsgExtend = 0x1700000D;
constexpr u8 kExtendKind = 13;
// Both flags lie above the low 24 bits, which registCall and acc_VPlayObjChgStyle keep for the
// registration number.
constexpr u32 kRegistPlay = 0x8000000;
constexpr u32 kRegistParts = 0xA000000;
constexpr u32 kLockGroup = 16;
constexpr u32 kStyleChgTempo = 120;
constexpr u32 kNoPost = 0xFFFFFFFF;

// The default second range, 99 to 0, is empty. The 32 entries cover a five-bit index, beyond the
// last section number.
constexpr std::array<u8, 32> sectRange(u32 first, u32 last, u32 first2 = 99, u32 last2 = 0) {
  std::array<u8, 32> table{};
  for (u32 s = 0; s < 32; ++s) {
    table[s] = (s >= first && s <= last) || (s >= first2 && s <= last2) ? 1 : 0;
  }
  return table;
}

constexpr std::array<u8, 32> makeMainFromSect() {
  std::array<u8, 32> table{};
  // A main and its fill share a result, so 2 and 6 both give 2. Intros, endings and the fills 16
  // to 19 give kNone, and entries from 20 up give 0.
  for (u32 s = 0; s < 32; ++s) table[s] = s < 8 ? static_cast<u8>(s % 4) : s < 20 ? kNone : 0;
  return table;
}

// Indexed by main * 16 + mask of existing mains. A present main stays; otherwise the nearest lower
// one wins, then the nearest higher one. For main 2 and mask 1001 (mains 0 and 3), entry 41 is 0.
// An empty mask gives kNone.
constexpr std::array<u8, 64> makeReplaceMain() {
  std::array<u8, 64> table{};
  for (u32 m = 0; m < 4; ++m) {
    for (u32 mask = 0; mask < 16; ++mask) {
      u8 result = kNone;
      if ((mask >> m & 1u) != 0) {
        result = static_cast<u8>(m);
      } else {
        for (u32 below = m; below-- > 0 && result == kNone;) {
          if ((mask >> below & 1u) != 0) result = static_cast<u8>(below);
        }
        for (u32 above = m + 1; above < 4 && result == kNone; ++above) {
          if ((mask >> above & 1u) != 0) result = static_cast<u8>(above);
        }
      }
      table[m * 16 + mask] = result;
    }
  }
  return table;
}

// Here the mask is the outer index: mask * 4 + main. The next higher existing main is taken,
// wrapping round to the lowest. With mask 0011 and main 1, entry 13 is 0. An empty mask keeps the
// main.
constexpr std::array<u8, 64> makeFillUp() {
  std::array<u8, 64> table{};
  for (u32 mask = 0; mask < 16; ++mask) {
    for (u32 m = 0; m < 4; ++m) {
      u8 result = static_cast<u8>(m);
      bool found = false;
      for (u32 up = m + 1; up < 4 && !found; ++up) {
        if ((mask >> up & 1u) != 0) result = static_cast<u8>(up), found = true;
      }
      for (u32 any = 0; any < 4 && !found; ++any) {
        if ((mask >> any & 1u) != 0) result = static_cast<u8>(any), found = true;
      }
      table[mask * 4 + m] = result;
    }
  }
  return table;
}

// Mirror of the upward table: the next lower main, wrapping to the highest. With mask 0101 and
// main 0, nothing lies below, so the search from the top gives 2.
constexpr std::array<u8, 64> makeFillDown() {
  std::array<u8, 64> table{};
  for (u32 mask = 0; mask < 16; ++mask) {
    for (u32 m = 0; m < 4; ++m) {
      u8 result = static_cast<u8>(m);
      bool found = false;
      for (u32 down = m; down-- > 0 && !found;) {
        if ((mask >> down & 1u) != 0) result = static_cast<u8>(down), found = true;
      }
      for (u32 any = 4; any-- > 0 && !found;) {
        if ((mask >> any & 1u) != 0) result = static_cast<u8>(any), found = true;
      }
      table[mask * 4 + m] = result;
    }
  }
  return table;
}

constexpr std::array<u8, 20> makeSectChgTmg() {
  std::array<u8, 20> table{};
  for (u32 s = 0; s < 20; ++s) {
    // Indexed by the section now playing: fills give way at the next measure, other sections run
    // to their end.
    table[s] = (s >= 4 && s <= 7) || s >= 16 ? kTmgMeasure : kTmgSectEnd;
  }
  return table;
}

constexpr std::array<u8, 20> allCodes(u8 code) {
  std::array<u8, 20> table{};
  table.fill(code);
  return table;
}

constexpr std::array<u8, 20> mainBeatCodes(u32 m) {
  std::array<u8, 20> table{};
  for (u32 s = 0; s < 20; ++s) {
    // Row for target main `m`, with the current section as column. For main 1, column 1 waits for
    // the section end, columns 5 and 17 (its own fills) use the roll code, and the rest change on
    // a beat.
    table[s] = s == m ? kTmgSectEnd : s == 4 + m || s == 16 + m ? kTmgRoll : kTmgBeat;
  }
  return table;
}

}  // namespace

const std::array<u8, 32> acc_btIsFillInSect = sectRange(4, 7, 16, 19);
const std::array<u8, 32> acc_btIsIntroSect = sectRange(8, 11);
const std::array<u8, 32> acc_btIsEndingSect = sectRange(12, 15);
const std::array<u8, 32> acc_btIsIntroEndingSect = sectRange(8, 15);
const std::array<u8, 32> acc_btMainSectFromSectNum = makeMainFromSect();
const std::array<u8, 64> acc_btSectSetReplaceMain = makeReplaceMain();
const std::array<u8, 64> acc_btMainSectFromFillUp = makeFillUp();
const std::array<u8, 64> acc_btMainSectFromFillDown = makeFillDown();
const std::array<u8, 20> acc_btSectChgTmgForSectChg = makeSectChgTmg();

namespace {

const std::array<u8, 20> acc_btSectChgTmgForMain = allCodes(kTmgMeasure);
const std::array<u8, 20> acc_btSectChgTmgForFill = allCodes(kTmgMeasure);
const std::array<u8, 20> acc_btSectChgTmgForIntro = allCodes(kTmgMeasure);
const std::array<u8, 20> acc_btSectChgTmgForEnding = allCodes(kTmgMeasure);
const std::array<u8, 20> acc_btSectChgTmgForMainA_Beat = mainBeatCodes(0);
const std::array<u8, 20> acc_btSectChgTmgForMainB_Beat = mainBeatCodes(1);
const std::array<u8, 20> acc_btSectChgTmgForMainC_Beat = mainBeatCodes(2);
const std::array<u8, 20> acc_btSectChgTmgForMainD_Beat = mainBeatCodes(3);
const std::array<u8, 20> acc_btSectChgTmgForFill_Beat = allCodes(kTmgRoll);

// Builds rows by target section; the column inside a row is the current section. The beat variant
// differs only for mains and fills, while intros and endings use the same measure rows in both
// modes.
template <bool kBeat>
std::array<const std::array<u8, 20>*, 20> makeTimingRows() {
  std::array<const std::array<u8, 20>*, 20> rows{};
  const std::array<u8, 20>* mains[4] = {
      &acc_btSectChgTmgForMainA_Beat, &acc_btSectChgTmgForMainB_Beat,
      &acc_btSectChgTmgForMainC_Beat, &acc_btSectChgTmgForMainD_Beat};
  for (u32 s = 0; s < 20; ++s) {
    if (s < 4) {
      rows[s] = kBeat ? mains[s] : &acc_btSectChgTmgForMain;
    } else if (acc_btIsFillInSect[s] != 0) {
      rows[s] = kBeat ? &acc_btSectChgTmgForFill_Beat : &acc_btSectChgTmgForFill;
    } else if (acc_btIsIntroSect[s] != 0) {
      rows[s] = &acc_btSectChgTmgForIntro;
    } else {
      rows[s] = &acc_btSectChgTmgForEnding;
    }
  }
  return rows;
}

}  // namespace

const std::array<const std::array<u8, 20>*, 20> acc_ptSectNumChgTmg = makeTimingRows<false>();
const std::array<const std::array<u8, 20>*, 20> acc_ptSectNumChgTmg_Beat = makeTimingRows<true>();

namespace {

AccState& st() {
  return accState;
}

// Section numbers used throughout: 0 to 3 mains, 4 to 7 and 16 to 19 fills, 8 to 11 intros, 12 to
// 15 endings.
bool isMain(u32 s) {
  return s < 4;
}
bool isMainOrFill(u32 s) {
  return s < 8;
}
// The range test keeps marks such as kNone from indexing past the 32 entries.
bool isFill(u32 s) {
  return s < 32 && acc_btIsFillInSect[s] != 0;
}
bool isIntro(u32 s) {
  return s < 32 && acc_btIsIntroSect[s] != 0;
}
bool isEnding(u32 s) {
  return s < 32 && acc_btIsEndingSect[s] != 0;
}
bool isMainIntroEnding(u32 s) {
  return s < 4 || (s < 32 && acc_btIsIntroEndingSect[s] != 0);
}
bool playing(const PlayObject& play) {
  return play.bPlayFlg != 0;
}

// Differs from acc_psHeader between the end of a load and acc_VPlayObjChgStyle. Requests are
// judged against this header, so a switch pressed during a pending change already fits the new
// style.
const StyleRef& newStyle() {
  return st().acc_psNewHeader;
}

// An invalid style yields no flags, so acc_OSectPresent reports its sections as absent.
u32 sectFlags(const StyleRef& style) {
  return style.valid() ? hdrWord(style, hdr::lSectFlg) : 0;
}

u8 headerByte(const StyleRef& style, u32 field) {
  return style.valid() ? hdrByte(style, field) : kNone;
}

u8 timingOf(u8 target, u8 current) {
  if (target >= kSectionCount) return kTmgSectEnd;
  const auto& rows =
      st().acc_bSectChgTimingMode == kOn ? acc_ptSectNumChgTmg_Beat : acc_ptSectNumChgTmg;
  // Without a valid current section there is nothing to wait for inside it, so the measure code is
  // used. An invalid target has already been given the section-end code.
  return current < kSectionCount ? (*rows[target])[current] : kTmgMeasure;
}

u8 replaceMain(u8 main, u32 flags) {
  return main < 4 ? acc_btSectSetReplaceMain[main * 16 + (flags & 0xF)] : kNone;
}

void resetTempo() {
  acc_VReadObjSendRelTmp(nullptr);
}

// Sends the stored chord again. The change functions call it once new tables and sequences are in
// place.
void applyChord() {
  const auto& c = st().acc_uChord;
  acc_VTrkObjAllTrkSetChord(makeChordWord(c[0], c[1], c[2], c[3]));
}

void sendEffects(PlayObject& play) {
  acc_VPlayObjSendAllDspPrm(acc_setupBlock(acc_playingStyle()), play);
}

// `flags` is filled by the binding call and kept as the record of parts that exist in the section.
void bindSection(u32 section) {
  u16 flags = 0;
  acc_VTrkObjAllTrkSetCtabDataPtr(acc_playingStyle(), section, flags);
  st().acc_hExistPartFlg = flags;
}

void registCall(u32 flag) {
  // A bank number of -1 means that no registration started this style change.
  if (st().acc_lRgstBankNum != -1) {
    rst_HPlayRgstAcmp((static_cast<u32>(st().acc_lRgstBankNum) & 0xFFFFFF) | flag);
  }
}

void callSlot(SetupSlot slot, const u8* block) {
  if (slot != nullptr) slot(block);
}

void callPlain(PlainSlot slot) {
  if (slot != nullptr) slot();
}

// --- panel switch rules: the section a switch asks for, or 255 ---------------------

using NextSectRule = u8 (*)(PlayObject& play, const StyleRef& style, u32 sw);

u8 acc_BGetNextSectFromMainSw(PlayObject& /*play*/, const StyleRef& style, u32 sw) {
  return acc_OSectPresent(style, sw) ? static_cast<u8>(sw) : kNone;
}

u8 acc_BGetNextSectFromFillSw(PlayObject& play, const StyleRef& style, u32 sw) {
  // A fill needs its main in the style. Without the main the switch does nothing, and without the
  // fill it selects the main directly.
  const u8 m = acc_btMainSectFromSectNum[sw];
  if (!acc_OSectPresent(style, m)) return kNone;
  if (!acc_OSectPresent(style, sw)) return m;
  // Pressing the switch of the fill that is already running, no later than the fill limit, asks
  // for the main instead, so the second press leaves the fill.
  if (playing(play) && play.bSectNum == sw && play.lMeasTime <= play.lFillLimit) {
    return play.bMainSect;
  }
  return static_cast<u8>(sw);
}

u8 acc_BGetNextSectFromIntroVarSw(PlayObject& play, const StyleRef& style, u32 sw) {
  if (!acc_OSectPresent(style, sw)) return kNone;
  // While stopped, a second press of the selected intro cancels it and returns to the main.
  return !playing(play) && play.bSectNum == sw ? play.bMainSect : static_cast<u8>(sw);
}

u8 endingRule(PlayObject& play, const StyleRef& style, u32 section) {
  if (!acc_OSectPresent(style, section)) return kNone;
  if (play.bSectNum != section) return static_cast<u8>(section);
  if (!playing(play)) return play.bMainSect;
  // A second press of the running ending keeps it to its end with nothing after it. The function
  // has then done the work itself, and kNone makes the caller return without further steps.
  play.bNextSect = kNoSection;
  play.bSectChgTmg = kTmgSectEnd;
  return kNone;
}

u8 acc_BGetNextSectFromEndingVarSw(PlayObject& play, const StyleRef& style, u32 sw) {
  return endingRule(play, style, sw);
}

// Gives the fill that leads into main `m`, or the main itself when the style has no such fill.
u8 fillOfMain(PlayObject& /*play*/, const StyleRef& style, u8 m) {
  if (!acc_OSectPresent(style, m)) return kNone;
  return acc_OSectPresent(style, 4u + m) ? static_cast<u8>(4 + m) : m;
}

u8 acc_BGetNextSectFromFillUpSw(PlayObject& play, const StyleRef& style, u32 /*sw*/) {
  const u32 flags = sectFlags(style);
  // The low four section flags are the mask of existing mains. With mains 0 and 1 present and main
  // 0 selected, the table gives 1 and the result is fill 5; the caller then derives main 1 from
  // that fill.
  return fillOfMain(play, style,
                    acc_btMainSectFromFillUp[(flags & 0xF) * 4 + (play.bMainSect & 3)]);
}

u8 acc_BGetNextSectFromFillSelfSw(PlayObject& play, const StyleRef& style, u32 /*sw*/) {
  const u8 m = play.bMainSect;
  if (!acc_OSectPresent(style, m)) return kNone;
  const u8 fill = static_cast<u8>(4 + m);
  if (!acc_OSectPresent(style, fill)) return m;
  if (playing(play) && play.bSectNum == fill && play.lMeasTime <= play.lFillLimit) return m;
  return fill;
}

u8 acc_BGetNextSectFromFillDownSw(PlayObject& play, const StyleRef& style, u32 /*sw*/) {
  const u32 flags = sectFlags(style);
  return fillOfMain(play, style,
                    acc_btMainSectFromFillDown[(flags & 0xF) * 4 + (play.bMainSect & 3)]);
}

u8 acc_BGetNextSectFromIntroSw(PlayObject& play, const StyleRef& style, u32 /*sw*/) {
  // The variation is the style's own default, kept in its header, which acc_VSetDefaultSect can
  // change.
  const u8 intro = headerByte(style, hdr::bDefIntroSect);
  if (intro == kNone) return kNone;
  return intro == play.bSectNum && !playing(play) ? play.bMainSect : intro;
}

u8 acc_BGetNextSectFromEndingSw(PlayObject& play, const StyleRef& style, u32 /*sw*/) {
  const u8 ending = headerByte(style, hdr::bDefEndingSect);
  return ending == kNone ? kNone : endingRule(play, style, ending);
}

std::array<NextSectRule, kPanelSwitchCount> makeJumpTable() {
  // Switches 0 to 15 match section numbers; 16 to 20 stand for fill up, fill self, fill down,
  // default intro and default ending. The loops and assignments fill the 25 entries, so the caller
  // needs no null test.
  std::array<NextSectRule, kPanelSwitchCount> table{};
  for (u32 sw = 0; sw < 4; ++sw) table[sw] = acc_BGetNextSectFromMainSw;
  for (u32 sw = 4; sw < 8; ++sw) table[sw] = acc_BGetNextSectFromFillSw;
  for (u32 sw = 8; sw < 12; ++sw) table[sw] = acc_BGetNextSectFromIntroVarSw;
  for (u32 sw = 12; sw < 16; ++sw) table[sw] = acc_BGetNextSectFromEndingVarSw;
  table[16] = acc_BGetNextSectFromFillUpSw;
  table[17] = acc_BGetNextSectFromFillSelfSw;
  table[18] = acc_BGetNextSectFromFillDownSw;
  table[19] = acc_BGetNextSectFromIntroSw;
  table[20] = acc_BGetNextSectFromEndingSw;
  for (u32 sw = 21; sw < kPanelSwitchCount; ++sw) table[sw] = acc_BGetNextSectFromFillSw;
  return table;
}
const std::array<NextSectRule, kPanelSwitchCount> acc_ptBGetNextSectJumpTbl = makeJumpTable();

// The request's common tail: expression on while the change is decided.
void decideWithExpression(PlayObject& play, void (*decide)(PlayObject&)) {
  acc_VPartObjAllPartSetSendExp();
  decide(play);
  acc_VPartObjAllPartClrSendExp();
}

void armOrFireSectionOts(PlayObject& play) {
  // With a nonzero link timing the recall waits in the slot until a section change calls it;
  // otherwise it is sent now.
  if (st().acc_bOTSLinkTiming != 0) {
    play.pfnOtsTrgSectChg = acc_VOTSTriggerSectChg;
  } else {
    acc_VOTSTriggerSectChg();
  }
}

// Following section as a due change takes it: Ending A after a fill, else the usual one.
void followingAfterStep(PlayObject& play) {
  // An ending requested through a fill is cashed in here: the flag is cleared, so the ending is
  // queued once, to begin at the next measure.
  if (play.bEndReq != 0) {
    play.bEndReq = 0;
    play.bNextSect = kSectEndingA;
    play.bSectChgTmg = kTmgMeasure;
  } else {
    play.bNextSect = acc_BPlayObjGetNextSect(play);
    play.bSectChgTmg =
        play.bSectNum < kSectionCount ? acc_btSectChgTmgForSectChg[play.bSectNum] : kTmgSectEnd;
  }
  play.bSectChgReq = 0;
}

// Starts the same section over. Its tables and chord are still bound, so this path rebuilds only
// track data, effects and readers. Mains are not announced again, but intros and endings are.
void restartSection(PlayObject& play, u8 n) {
  acc_VTrkObjAllTrkOffWithoutNgen();
  resetTempo();
  if (isIntro(n) || isEnding(n)) acc_VPlayObjSendSectChg(play);
  acc_VTrkObjAllTrkInitTrkDatKonBuf();
  sendEffects(play);
  acc_VReadObjAllTrkSetSeqDataPtr(acc_playingStyle(), n, play.lPlayTime);
}

// A stopped engine sends the tracks' initial data without turning them on.
void tracksOnOrInitData(const PlayObject& play) {
  if (playing(play)) {
    acc_VTrkObjAllTrkOn();
  } else {
    acc_VTrkObjAllTrkSendInitData();
  }
}

u8 checkSection(u8 section, bool defaults) {
  const StyleRef& style = newStyle();
  PlayObject& play = acc_sPlayObject;
  if (section >= kSectionCount) return play.bMainSect;
  // Mains, intros, endings and fills from 16 up need only their own flag in the new style.
  if (acc_OSectPresent(style, section) && (isMainIntroEnding(section) || section >= 16)) {
    return section;
  }
  // A fill from 4 to 7 also needs its main: section 6 is kept only if section 2 exists too.
  if (section >= 4 && section < 8 && acc_OSectPresent(style, section) &&
      acc_OSectPresent(style, section - 4u)) {
    return section;
  }
  // With `defaults` set, a missing intro or ending is replaced by the style's default one: if 10
  // is missing and the default is 8, the result is 8. Otherwise the main is the fallback.
  if (defaults && isIntro(section)) {
    const u8 intro = headerByte(style, hdr::bDefIntroSect);
    if (intro != kNone) return intro;
  }
  if (defaults && isEnding(section)) {
    const u8 ending = headerByte(style, hdr::bDefEndingSect);
    if (ending != kNone) return ending;
  }
  return play.bMainSect;
}

void clearTunewell() {
  st().acc_bTunewellSectFrom = kNone;
  st().acc_bTunewellSectTo = kNone;
  st().acc_lTunewellTempo = 0;
}

}  // namespace

bool acc_OSectPresent(const StyleRef& style, u32 section) {
  // The range test guards the lt_Bit lookup, so callers may pass marks such as kNone and get
  // false.
  return section < kSectionCount && (sectFlags(style) & lt_Bit[section]) != 0;
}

void acc_VPlayObjSetSectMeter(PlayObject& play, u32 section) {
  if (section >= kSectionCount) return;
  const u16 signature = my_acc_oGetSectionTimeSignature(section);
  // The signature packs two values: 0x0304 is passed on as 3 and 4.
  acc_VPlayObjChgMeter(play, signature >> 8, signature & 0xFF);
}

void acc_VSectChgPanelSw(u32 sw) {
  PlayObject& play = acc_sPlayObject;
  // Numbers past the last switch are accepted and only release the fill hold.
  if (sw >= kPanelSwitchCount) {
    play.bFillHold = 0;
    return;
  }
  const StyleRef& style = newStyle();
  u8 result = acc_ptBGetNextSectJumpTbl[sw](play, style, sw);
  if (result == kNone) return;
  if (playing(play) && result == kSectEndingA) {
    // Ending A is led in by a fill while playing. bEndReq stays set until that fill is followed,
    // when acc_VPlayObjChgSectSetNextSect or followingAfterStep turns it into the ending. Without
    // such a fill the flag is dropped and the ending is requested directly.
    play.bEndReq = kOn;
    play.bFillHold = 0;
    result = static_cast<u8>(4 + (play.bMainSect & 3));
    if (!acc_OSectPresent(style, result)) {
      play.bEndReq = 0;
      result = kSectEndingA;
    }
  } else if (isMainOrFill(result)) {
    // Selecting a fill also moves the remembered main: fill 6 sets main 2, which follows once the
    // fill is over.
    play.bMainSect = acc_btMainSectFromSectNum[result];
    play.bEndReq = 0;
    play.bFillHold = acc_btIsFillInSect[result];
  }
  play.bNextSect = result;
  play.bSectChgTmg = timingOf(play.bNextSect, play.bSectNum);
  play.bAutoSect = kOn;
  // This compares bOtsSect with bMainSect, so it has to come after the main was updated above.
  acc_VSectChgChkOTSTrg(play);
  decideWithExpression(play, acc_VSectChgChkTmg);
}

void acc_VSectChgSectNum(u32 word, u8 currentSection) {
  PlayObject& play = acc_sPlayObject;
  // The word packs the source id in bits 16 to 23, the section code in bits 8 to 14 and an on
  // value in the low seven. Thus 0x07087F is id 7, code 8, on.
  const u32 code = word >> 8 & 0x7F;
  if (code >= acc_btChgToPnlSect.size()) return;
  u8 target = acc_btChgToPnlSect[code];
  const u8 id = static_cast<u8>(word >> 16);
  const StyleRef& style = newStyle();
  // Id 7 may name a section the style lacks; a substitute for its main is looked up below. Other
  // sources are refused.
  if (id != 7 && !acc_OSectPresent(style, target)) return;
  // An off value starts no section; for a fill it ends the hold.
  if ((word & 0x7F) == 0) {
    if (isFill(target)) play.bFillHold = 0;
    return;
  }
  if (isMainOrFill(target)) {
    u8 m = acc_btMainSectFromSectNum[target];
    if (!acc_OSectPresent(style, m)) {
      if (id != 7) return;
      // Takes the nearest existing main, or 0 when there is none. A main target is replaced along
      // with it, while a fill target keeps its number.
      m = replaceMain(m, sectFlags(style));
      if (m == kNone) m = 0;
      if (isMain(target)) target = m;
    }
    play.bMainSect = m;
  }
  // The fill that leads into a requested ending is already running. Handling the same section
  // again would clear bEndReq and lose the ending.
  if (play.bEndReq != 0 && target == play.bSectNum) return;
  play.bEndReq = 0;
  play.bFillHold = 0;
  play.bNextSect = target;
  play.bSectChgTmg = timingOf(target, play.bSectNum);
  switch (id) {
    case 6:
      play.bAutoSect = 0;
      play.hSectMsgKind = 0x2005;
      acc_VSectChgChkOTSTrg(play);
      break;
    case 7:
      play.bAutoSect = 0;
      acc_VSectChgChkOTSTrg(play);
      // While stopped, a request for the current section would count as a second press and fall
      // back to the main. Clearing the current number prevents that match in acc_VSectChgChkTmg.
      if (!playing(play)) play.bSectNum = kNone;
      break;
    case 8:
      // Code 32 while playing is treated like the ending switch of the panel: a fill first, if the
      // style has it. If not, bNextSect keeps the target already set above.
      if (playing(play) && code == 32) {
        play.bEndReq = kOn;
        const u8 fill = static_cast<u8>(4 + (play.bMainSect & 3));
        if (acc_OSectPresent(style, fill)) {
          play.bNextSect = fill;
          play.bSectChgTmg = timingOf(fill, play.bSectNum);
        } else {
          play.bEndReq = 0;
        }
      }
      play.bAutoSect = kOn;
      acc_VPlayObjClrOTSTrgSectChg(play);
      break;
    default:
      play.bAutoSect = kOn;
      play.hSectMsgKind = 0x3006;
      acc_VSectChgChkOTSTrg(play);
      break;
  }
  // The target was judged against the new header; if the playing style lacks the section, nothing
  // is reserved.
  if (!acc_OSectPresent(acc_playingStyle(), play.bNextSect)) play.bNextSect = kNoSection;
  AppHook_ReserveSection(play.bSectNum, play.bNextSect);
  // A nonzero currentSection binds the tables again at once instead of applying the timing rules.
  decideWithExpression(
      play, currentSection != 0 ? my_acc_VPlayObjChgCtabCurrentSect : acc_VSectChgChkTmg);
}

void acc_VSetDefaultSect(u8 code) {
  const StyleRef style = acc_playingStyle();
  if (!style.valid() || code >= acc_btChgToPnlSect.size()) return;
  // Codes below 8 select intros and those from 32 up endings; the codes between have no default to
  // set.
  const bool intro = code < 8;
  const bool ending = code >= 32;
  if (!intro && !ending) return;
  const u8 section = acc_btChgToPnlSect[code];
  const u32 field = intro ? hdr::bDefIntroSect : hdr::bDefEndingSect;
  PlayObject& play = acc_sPlayObject;
  if (acc_OSectPresent(style, section)) {
    // The choice is written into the style data itself, so it lasts as long as this header is in
    // memory.
    style.header[field] = section;
    const bool otherCurrent = intro ? isIntro(play.bSectNum) : isEnding(play.bSectNum);
    // When a different intro or ending is current, the default switch (19 or 20) is operated,
    // which leads to the section just stored.
    if (otherCurrent && play.bSectNum != section) acc_VSectChgPanelSw(intro ? 19 : 20);
  } else {
    style.header[field] = kNone;
  }
  wr16(style.header + hdr::hPathId, 0xFFFF);
}

void acc_VSetAPoint(u32 /*caller*/, u32 time) {
  PlayObject& play = acc_sPlayObject;
  if (!playing(play)) {
    // Moves a stopped engine to `time`. The tracks are silenced before the position changes, and
    // the readers are set after track data and effects, because their walk to the position already
    // sends events to the tracks.
    acc_VTrkObjAllTrkOff();
    acc_VPlayObjSetTime(play, time);
    acc_VTrkObjAllTrkInitTrkDatKonBuf();
    sendEffects(play);
    acc_VReadObjAllTrkSetSeqDataPtr(acc_playingStyle(), play.bSectNum, play.lPlayTime);
    acc_VTrkObjAllTrkSendInitData();
    applyChord();
  }
  // Position 0 also takes the section waiting in bNextSect, even while playing.
  if (time == 0) acc_VPlayObjChgSect(play);
}

void acc_VOTSLinkOnOff(u8 on) {
  PlayObject& play = acc_sPlayObject;
  st().acc_bOTSLinkOnOff = on;
  if (on == 0) {
    play.pfnOtsTrgStyChg = acc_VOTSTriggerDummy;
    play.pfnOtsTrgSectChg = acc_VOTSTriggerDummy;
    return;
  }
  // A recall is still owed for the selected main and the timing says to wait, so the next section
  // change brings it. In the other cases it is sent at once.
  if (play.bOtsSect != play.bMainSect && st().acc_bOTSLinkTiming != 0) {
    play.pfnOtsTrgSectChg = acc_VOTSTriggerSectChg;
  } else {
    acc_VOTSTriggerLinkOn();
  }
}

void acc_VOTSLinkTiming(u8 timing) {
  st().acc_bOTSLinkTiming = timing;
}

void acc_VSectChgChkOTSTrg(PlayObject& play) {
  // With the link off, or the main's settings already recalled, an armed trigger is withdrawn so
  // that it cannot fire at a later change.
  if (st().acc_bOTSLinkOnOff == 0 || play.bOtsSect == play.bMainSect) {
    acc_VPlayObjClrOTSTrgSectChg(play);
    return;
  }
  armOrFireSectionOts(play);
}

void acc_VSectChgChkTmg(PlayObject& play) {
  if (!playing(play)) {
    // A request for the section already selected while stopped leaves it selected and queues the
    // main after it. A different section is changed to immediately.
    if (play.bNextSect == play.bSectNum) {
      play.bNextSect = play.bMainSect;
      if (play.bSectNum < kSectionCount) {
        play.bSectChgTmg = acc_btSectChgTmgForSectChg[play.bSectNum];
      }
      if (!acc_OSectPresent(acc_playingStyle(), play.bNextSect)) play.bNextSect = kNoSection;
      AppHook_ReserveSection(play.bSectNum, play.bNextSect);
    } else {
      acc_VPlayObjChgSect(play);
    }
    return;
  }
  switch (play.bSectChgTmg) {
    case kTmgMeasure:
      // Past the first beat the request waits, and a manual one (bAutoSect 0) may then go in on a
      // beat. Within the first beat the change happens now, as if it had been on the measure line;
      // Ending A is excepted and stays pending.
      if (play.lMeasTime > play.lBeatLen) {
        if (play.bAutoSect == 0) play.bSectChgTmg = kTmgBeat;
      } else if (play.bNextSect != kSectEndingA) {
        acc_VPlayObjChgSect(play);
      }
      return;
    case kTmgSectEnd:
      // The target is the section now playing, so the usual following section is queued instead of
      // a repeat.
      if (play.bNextSect == play.bSectNum) play.bNextSect = acc_BPlayObjGetNextSect(play);
      return;
    case kTmgRoll:
      // The roll code has two windows. With a half beat of 960, a press at tick 500 changes the
      // whole section; one at 1200 takes the fill path if the limit allows. After the limit the
      // request stays pending.
      if (play.lMeasTime <= play.lHalfBeatLen) {
        acc_VPlayObjChgSect(play);
      } else if (play.lMeasTime <= play.lFillLimit) {
        acc_VPlayObjChgSectFill(play);
      }
      return;
    default:
      return;
  }
}

void acc_VPlayObjChgSect(PlayObject& play) {
  const u8 n = play.bNextSect;
  if (n >= kSectionCount) return;
  // The meter is set before the tables and readers are renewed for the section.
  acc_VPlayObjSetSectMeter(play, n);
  if (n == play.bSectNum && isMainIntroEnding(n)) {
    restartSection(play, n);
  } else {
    acc_VTrkObjAllTrkOff();
    // The section named by a style change of kind 4 is now reached. The recall is armed just
    // before the slot is called below, and the mark is cleared so that this happens once.
    if (st().acc_bTunewellSectTo != kNone) {
      if (st().acc_bOTSLinkOnOff != 0 && st().acc_bOTSLinkOkNg != 0) {
        play.pfnOtsTrgSectChg = acc_VOTSTriggerSectChg;
      }
      st().acc_bTunewellSectTo = kNone;
    }
    callPlain(play.pfnOtsTrgSectChg);
    // Fills keep the current tempo; mains, intros and endings return to the style's tempo.
    if (isMainIntroEnding(n)) resetTempo();
    // Makes `n` the current section. acc_VPlayObjChgSectSetNextSect at the end reads that number
    // to find what follows.
    acc_VPlayObjSendSectChg(play);
    bindSection(n);
    acc_VTrkObjAllTrkInitTrkDatKonBuf();
    sendEffects(play);
    // Comes after binding and track reset, since the readers' walk to the play time dispatches
    // events to the tracks.
    acc_VReadObjAllTrkSetSeqDataPtr(acc_playingStyle(), n, play.lPlayTime);
    applyChord();
  }
  tracksOnOrInitData(play);
  acc_VPlayObjChgSectSetNextSect(play);
}

void acc_VPlayObjChgSectFill(PlayObject& play) {
  const u8 n = play.bNextSect;
  if (n >= kSectionCount) return;
  if (isMainIntroEnding(n)) {
    // The play time restarts from the position in the measure, so the new section joins at that
    // spot of its first measure. At 1920 ticks into a later measure, it starts at tick 1920.
    play.lPlayTime = play.lMeasTime;
    acc_VTrkObjAllTrkOff();
    callPlain(play.pfnOtsTrgSectChg);
    resetTempo();
    acc_VPlayObjSendSectChg(play);
    bindSection(n);
    acc_VTrkObjAllTrkInitTrkDatKonBuf();
    sendEffects(play);
    acc_VReadObjAllTrkSetSeqDataPtr(acc_playingStyle(), n, play.lPlayTime);
    applyChord();
    acc_VTrkObjAllTrkOn();
  } else {
    // A fill replaces the rhythm tracks only. Other tracks continue in the old section, so the
    // play time is left unchanged here.
    acc_VTrkObjRhmTrkOff();
    acc_VPlayObjSendSectChg(play);
    // The current flags go in and come back, since this binding touches only part of the tracks.
    u16 flags = st().acc_hExistPartFlg;
    acc_VTrkObjRhmTrkSetCtabDataPtr(acc_playingStyle(), n, flags);
    st().acc_hExistPartFlg = flags;
    acc_VTrkObjRhmTrkInitTrkDatKonBuf();
    // Play time is the position and measure time the seek: the fill is entered where the measure
    // stands, while its events stay on the running time scale.
    acc_VReadObjRhmTrkSetSeqDataPtr(acc_playingStyle(), n, play.lPlayTime, play.lMeasTime);
    applyChord();
    acc_VTrkObjRhmTrkOn();
  }
  acc_VPlayObjChgSectSetNextSect(play);
}

void my_acc_VSectChgChkTmgForChgCtabCurrentSect(PlayObject& play) {
  my_acc_VPlayObjChgCtabCurrentSect(play);
}

void my_acc_VPlayObjChgCtabCurrentSect(PlayObject& play) {
  play.lPlayTime = play.lMeasTime;
  acc_VTrkObjAllTrkOffWithoutNgen();
  resetTempo();
  // For an intro or ending this makes the next section the current one, so the lines below bind
  // the new section. For other targets the running section is bound again and the request is dealt
  // with afterwards.
  if (isIntro(play.bNextSect) || isEnding(play.bNextSect)) acc_VPlayObjSendSectChg(play);
  if (play.bSectNum < kSectionCount) {
    bindSection(play.bSectNum);
    acc_VTrkObjAllTrkInitTrkDatKonBuf();
    sendEffects(play);
    acc_VReadObjAllTrkSetSeqDataPtr(acc_playingStyle(), play.bSectNum, play.lPlayTime);
  }
  tracksOnOrInitData(play);
  acc_VPlayObjChgSectSetNextSect(play);
}

void acc_VPlayObjChgSectSetNextSect(PlayObject& play) {
  const u8 c = play.bSectNum;
  if (c >= kSectionCount) return;
  play.bRetrigReq = 0;
  play.bSectChgReq = 0;
  const StyleRef style = acc_playingStyle();
  const u8 measures = style.valid() ? hdrByte(style, hdr::bSectMeasure + c) : 0;
  // The countdown starts at the full number of measures of the section just entered.
  play.bSectMeasNum = play.bCountdownMeas = measures;
  // The main follows by default. While playing, a requested ending takes precedence, and an ending
  // has nothing after it.
  u8 next = play.bMainSect;
  if (playing(play)) {
    if (play.bEndReq != 0) {
      next = kSectEndingA;
      play.bEndReq = 0;
    } else if (isEnding(c)) {
      next = kNoSection;
    }
  }
  play.bSectChgTmg = acc_btSectChgTmgForSectChg[c];
  // A fill chosen with bAutoSect off repeats until another section is requested.
  if (play.bAutoSect == 0 && isFill(c)) next = c;
  if (!acc_OSectPresent(style, next)) next = kNoSection;
  play.bNextSect = next;
  AppHook_ReserveSection(c, next);
}

void acc_VPlayObjSendSectChg(PlayObject& play) {
  // The current section is updated even when the section is already shown and no message follows.
  play.bSectNum = play.bNextSect;
  const u8 s = play.bSectNum;
  // Repeated sections are not announced twice, except intros.
  if (s == play.bShownSect && !isIntro(s)) return;
  play.hSectMsgKind = 0x1004;
  play.bShownSect = s;
  if (s >= 8 && s <= 15) {
    key_LSendMsg(kMsgSectionIntroEnding);
    key_LSendMsg(kMsgSectionIntroEndingOn);
  } else {
    key_LSendMsg(kMsgSectionPlain);
  }
  if (isMain(s) || isIntro(s)) apm_VSendMsg(kMsgMainOrIntro, kNoPost);
}

void acc_VPlayObjSectStep(PlayObject& play) {
  // bSectNum has to be set before the following section is derived from it.
  acc_VPlayObjSendSectChg(play);
  followingAfterStep(play);
}

u8 acc_BPlayObjGetNextSect(const PlayObject& play) {
  return isEnding(play.bSectNum) ? kNoSection : play.bMainSect;
}

// Abandons a pending style change and prepares the next. `kind` selects which side effects the
// coming change will have, by filling function slots; `word` is used by kinds 3 and 4.
void acc_VStyleChgCancel(u8 kind, u32 word) {
  PlayObject& play = acc_sPlayObject;
  st().acc_bStyLoadStatus = kStatusAnnounced;
  acc_VStopSpreadStyle();
  // In this state acc_VStyleChgChkTmg had already sent the new style's DSP setup ahead, so the
  // playing style's setup is sent again.
  if (play.bStyleChgState == kStyleChgMeasure) {
    callSlot(play.pfnSendDspSysExAll, acc_setupBlock(acc_playingStyle()));
  }
  play.bStyleChgState = kStyleChgNone;
  if (play.bDspChgState != 0) {
    // State 1 means that the new parameters were already set. The stored effect data is put back
    // in the same set, play and trigger steps, and the muted insertion parts are opened again.
    if (play.bDspChgState == 1) {
      st().acc_psNewHeader = st().acc_psHeader;
      acc_VPlayObjDisableRegistDspData(play);
      const u8* copy = effectState.acc_sEffectData.data();
      callSlot(play.pfnSetDspPrm, copy);
      callSlot(play.pfnPlayDspPrm, copy);
      callSlot(play.pfnSendDspBarTrigger, copy);
      acc_VPlayObjClrMuteInsPart();
      acc_VPartObjAllPartDspSendRestore();
    }
    play.bDspChgState = 0;
  }
  // The pending header is dropped, so requests are judged by the playing style until a load
  // finishes.
  st().acc_psNewHeader = st().acc_psHeader;

  st().acc_lRgstBankNum = -1;
  clearTunewell();
  SetSectFunc setter = acc_VSetSectAtStyle_Off;
  bool common = true;
  auto allOn = [&] {
    acc_VPlayObjSetEffectOut(play);
    acc_VPlayObjSetDspOut(play);
    acc_VPlayObjSetCancelPrmLock(play);
  };
  switch (kind) {
    case 0:
      allOn();
      acc_VPlayObjSetSendStyChgNon(play);
      setter = acc_VSetSectAtStyle_On;
      break;
    case 1:
      acc_VPlayObjClrEffectOut(play);
      acc_VPlayObjClrDspOutForSong(play);
      acc_VPlayObjSetCancelPrmLock(play);
      acc_VPlayObjSetSendStyChgNon(play);
      break;
    case 2:
      allOn();
      acc_VPlayObjSetSendStyChgCsp(play);
      break;
    case 3:
      // The word is the registration number itself. This kind installs its own section check and
      // no section setter, so it skips the common tail.
      st().acc_lRgstBankNum = static_cast<s32>(word);
      acc_VPlayObjClrEffectOut(play);
      acc_VPlayObjSetDspOutWithRegist(play);
      acc_VPlayObjClrCancelPrmLock(play);
      acc_VPlayObjSetSendStyChgNon(play);
      st().acc_bOTSLinkOkNg = 0;
      st().acc_VVirtSetSect = acc_VSetSectAtStyle_Off;
      st().acc_VVirtChkSectNum = acc_BChkSectNumAtStyle_Regist;
      common = false;
      break;
    case 4: {
      // The word packs a first section, a following section and a tempo. 0x08020078 means intro 8,
      // then main 2, at 120. From 0x10000000 up there is no first section, and a main given as the
      // following one moves into its place.
      const bool late = word >= 0x10000000;
      u8 from = late ? kNone : static_cast<u8>(word >> 24);
      u8 to = (word & 0x00F00000) != 0 ? kNone : static_cast<u8>(word >> 16);
      if (late && to <= 3) {
        from = to;
        to = kNone;
      }
      st().acc_bTunewellSectFrom = from;
      st().acc_bTunewellSectTo = to;
      // A tempo of 0 falls back to 120, which keeps the field nonzero; zero is how
      // acc_VPlayObjChgStyle sees that no tempo is wanted.
      st().acc_lTunewellTempo = (word & 0xFFFF) != 0 ? (word & 0xFFFF) : kStyleChgTempo;
      allOn();
      acc_VPlayObjSetSendStyChgNon(play);
      setter = acc_VSetSectAtStyle_On;
      break;
    }
    case 5:
      acc_VPlayObjClrEffectOut(play);
      acc_VPlayObjClrDspOut(play);
      acc_VPlayObjClrCancelPrmLock(play);
      acc_VPlayObjSetSendStyChgNon(play);
      st().acc_bOTSLinkOkNg = 0;
      st().acc_VVirtSetSect = acc_VSetSectAtStyle_Off;
      st().acc_VVirtChkSectNum = acc_BChkSectNumAtStyle_Normal;
      acc_VPlayObjClrDspPrmOut(play);
      common = false;
      break;
    case 6:
      acc_VPlayObjSetEffectOut(play);
      acc_VPlayObjSetDspOut(play);
      acc_VPlayObjClrCancelPrmLock(play);
      acc_VPlayObjSetSendStyChgNon(play);
      st().acc_bOTSLinkOkNg = 0;
      st().acc_VVirtSetSect = acc_VSetSectAtStyle_On;
      st().acc_VVirtChkSectNum = acc_BChkSectNumAtStyle_Regist;
      // No load takes part here, so the status is set to done and the timing check runs
      // immediately. The setter and check slots must be filled first because that check calls
      // them.
      st().acc_bStyLoadStatus = kStatusDone;
      acc_VPlayObjSetDspPrmOut(play);
      acc_VStyleChgChkTmg(play);
      apm_VSendMsg(kMsgTunewellTempo | kStyleChgTempo, kNoPost);
      common = false;
      break;
    case 7:
      allOn();
      acc_VPlayObjSetSendStyChgNon(play);
      break;
    default:
      // An unknown kind leaves the slots as the previous change set them.
      common = false;
      break;
  }
  if (!common) return;
  st().acc_bOTSLinkOkNg = kOn;
  st().acc_VVirtSetSect = setter;
  st().acc_VVirtChkSectNum = acc_BChkSectNumAtStyle_Normal;
}

void acc_VStyleLoadStart() {
  if (st().acc_bStyLoadStatus == kStatusAnnounced) st().acc_bStyLoadStatus = kStatusLoading;
}

void acc_VStyleLoadEnd(u32 /*word*/, StyleArea loadArea) {
  // A cancel during loading puts the status back to announced, so the end of an abandoned load is
  // ignored here.
  if (st().acc_bStyLoadStatus != kStatusLoading) return;
  const StyleRef loaded = headerOfArea(loadArea);
  if (!loaded.valid()) return;
  st().acc_psNewHeader = loaded;
  if (hdrWord(loaded, hdr::lAliasFlg) != 0) {
    st().acc_bStyLoadStatus = kStatusExtending;
    // The shared data would be fetched by a message no module here acts on.
    apm_LSendMsg8(kExtendKind, kMsgExtend, 0);
    return;
  }
  st().acc_bStyLoadStatus = kStatusDone;
  acc_VStyleChgChkTmg(acc_sPlayObject);
}

void acc_VStyleExtendEnd(u32 /*word*/, StyleArea loadArea) {
  // Second half of a load that needed shared data; it finishes in the same way as
  // acc_VStyleLoadEnd without aliases.
  if (st().acc_bStyLoadStatus != kStatusExtending) return;
  const StyleRef loaded = headerOfArea(loadArea);
  if (!loaded.valid()) return;
  st().acc_psNewHeader = loaded;
  st().acc_bStyLoadStatus = kStatusDone;
  acc_VStyleChgChkTmg(acc_sPlayObject);
}

void acc_VStyleChgChkTmg(PlayObject& play) {
  const StyleRef& style = newStyle();
  const u32 s = sectFlags(style);
  // The remembered main is moved to the nearest one that the new style has. This comes first
  // because the section check below falls back to it.
  if (!acc_OSectPresent(style, play.bMainSect)) {
    const u8 main = replaceMain(play.bMainSect, s);
    if (main != kNone) play.bMainSect = main;
  }
  const u8 checked =
      st().acc_VVirtChkSectNum != nullptr ? st().acc_VVirtChkSectNum(play.bSectNum) : play.bSectNum;
  // The current section does not survive in the new style, so its replacement is queued as a due
  // section change.
  if (checked != play.bSectNum) {
    play.bNextSect = checked;
    play.bSectChgReq = kOn;
  }
  // This slot may replace the queued section, for example with the new style's default intro when
  // the engine is stopped.
  if (st().acc_VVirtSetSect != nullptr) st().acc_VVirtSetSect(s, st().acc_bSectSet);
  if (play.bSectChgReq == 0 && !acc_OSectPresent(style, play.bNextSect)) {
    play.bNextSect = play.bMainSect;
  }
  // The recall for the new style is withdrawn, held until the style change, or sent now, depending
  // on link and timing.
  if (st().acc_bOTSLinkOnOff == 0 || st().acc_bOTSLinkOkNg == 0) {
    acc_VPlayObjClrOTSTrgStyChg(play);
  } else if (st().acc_bOTSLinkTiming != 0) {
    acc_VPlayObjSetOTSTrgStyChg(play);
  } else {
    acc_VOTSTriggerStyChg();
  }
  acc_VPlayObjChgTempo(play, kStyleChgTempo);
  const u8* newSetup = acc_setupBlock(style);
  // On the measure line the style can be exchanged in this call; anywhere else it is prepared and
  // left pending.
  const bool measureLine = play.lMeasTime == 0;
  if (measureLine) {
    // The section step comes first, so that acc_VPlayObjChgStyle binds the new section number and
    // not the old one.
    if (play.bSectChgReq != 0) {
      acc_VPlayObjSendSectChg(play);
      play.bNextSect = acc_BPlayObjGetNextSect(play);
      if (play.bSectNum < kSectionCount) {
        play.bSectChgTmg = acc_btSectChgTmgForSectChg[play.bSectNum];
      }
      play.bSectChgReq = 0;
    }
    play.bDspChgState = 0;
    callSlot(play.pfnSetDspPrm, newSetup);
    // State 1 tells acc_VPlayObjChgStyle to fire the bar trigger for the parameters just set.
    play.bDspChgState = 1;
    callSlot(play.pfnSendDspSysExAll, newSetup);
    registCall(kRegistPlay);
    acc_VPlayObjChgStyle(play);
  } else {
    const bool secondHalfOfBeat = play.lBeatTime >= play.lHalfBeatLen;
    const bool beatMode = st().acc_bSectChgTimingMode == kOn;
    // Before the fill limit the change takes the kStyleChgLast state. In beat mode the second half
    // of a beat is excluded and waits for the measure instead.
    if (play.lMeasTime < play.lFillLimit && !(beatMode && secondHalfOfBeat)) {
      play.bStyleChgState = kStyleChgLast;
    } else {
      callSlot(play.pfnSendDspSysExAll, newSetup);
      registCall(kRegistPlay);
      play.bStyleChgState = kStyleChgMeasure;
      // An intro in its last measure, past the limit, would end on the same line as the style
      // change, so the section step is requested with it.
      if (play.lMeasTime >= play.lFillLimit && isIntro(play.bSectNum) && play.bCountdownMeas <= 1) {
        play.bSectChgReq = kOn;
      }
    }
    play.bDspChgState = 3;
    // Past the DSP set time the parameters are set and the insertion parts muted now (state 2);
    // before it, state 3 leaves that pending.
    if (play.lMeasTime > play.lDspSetTime) {
      callSlot(play.pfnSetDspPrm, newSetup);
      callSlot(play.pfnSetMuteInsPart, newSetup);
      play.bDspChgState = 2;
    }
  }
  // The low 24 bits carry the number, of which bits 16 to 23 are passed here. Changes in the
  // kStyleChgLast state skip this call.
  if (st().acc_lRgstBankNum != -1 && play.bStyleChgState != kStyleChgLast) {
    rst_VJobBlkPlay_AcmpSect(static_cast<u8>(static_cast<u32>(st().acc_lRgstBankNum) >> 16), 0);
  }
}

void acc_VPlayObjChgStyle(PlayObject& play) {
  const StyleRef style = newStyle();
  const u32 flags = sectFlags(style);
  const u8 from = st().acc_bTunewellSectFrom;
  if (from != kNone) {
    if (acc_OSectPresent(style, from)) {
      play.bNextSect = from;
      // A first section that is a main is used directly; otherwise the main comes from the
      // following section. Masking with 31 keeps kNone inside the table, where the upper entries
      // give 0.
      const u8 mainFrom =
          from < 4 ? from : acc_btMainSectFromSectNum[st().acc_bTunewellSectTo & 31];
      const u8 main = replaceMain(mainFrom, flags);
      if (main != kNone) play.bMainSect = main;
      if (st().acc_bOTSLinkOnOff != 0 && st().acc_bOTSLinkOkNg != 0) {
        st().acc_lOTSHeaderPtr = style.header - kOtsAreaSize;
        play.bOtsSect = play.bMainSect;
        RsmFacade_sendRsmAsyncMsg(31, 45, play.bMainSect);
      }
      // The recall was handled above, so the slot is reset to the dummy. The call further down
      // then only records the state.
      acc_VPlayObjClrOTSTrgStyChg(play);
      acc_VPlayObjSendSectChg(play);
      play.bNextSect = play.bMainSect;
    }
    st().acc_bTunewellSectFrom = kNone;
  }
  const u8 to = st().acc_bTunewellSectTo;
  // The named section is queued behind the current one and waits for its end, so an intro is heard
  // in full.
  if (to != kNone && acc_OSectPresent(style, to)) {
    play.bNextSect = to;
    const u8 main = replaceMain(acc_btMainSectFromSectNum[to & 31], flags);
    if (main != kNone) play.bMainSect = main;
    play.bSectChgTmg = kTmgSectEnd;
  }
  acc_VTrkObjAllTrkOff();
  resetTempo();
  // Called before the headers are exchanged; the triggers take the new header from newStyle()
  // themselves.
  callPlain(play.pfnOtsTrgStyChg);

  // From here the new style is the playing one. The binding and reader set-up below depend on this
  // having happened.
  st().acc_psHeader = style;
  // The OTS area lies directly before the style header in memory.
  st().acc_lOTSHeaderPtr = style.valid() ? style.header - kOtsAreaSize : nullptr;
  play.bStyleChgState = kStyleChgNone;
  const u8 measures = style.valid() && play.bSectNum < kSectionCount
                          ? hdrByte(style, hdr::bSectMeasure + play.bSectNum)
                          : 0;
  play.bSectMeasNum = play.bCountdownMeas = measures;
  play.bRetrigReq = 0;

  acc_VPlayObjClrMuteInsPart();
  const u8* setup = acc_setupBlock(style);
  if (setup != nullptr) acc_VPlayObjRenewEffectData(setup);
  // Fires only when the parameters were set beforehand, and clears the state so that one trigger
  // is sent per change.
  if (play.bDspChgState == 1) {
    callSlot(play.pfnSendDspBarTrigger, setup);
    play.bDspChgState = 0;
  }
  // Without a registration the slot decides about turning parts on; with one, the parts come from
  // the registration call instead.
  if (st().acc_lRgstBankNum == -1) {
    callPlain(play.pfnPlayPartAllOn);
  } else {
    st().acc_hPnlPlayPartFlg =
        rst_HPlayRgstAcmp((static_cast<u32>(st().acc_lRgstBankNum) & 0xFFFFFF) | kRegistParts);
    acc_VPartObjAllPartSetPanelPartOn(st().acc_hPnlPlayPartFlg);
    play.bDspChgState = 0;
  }
  if (play.pfnCancelPrmLock != nullptr) play.pfnCancelPrmLock(kLockGroup);
  if (style.valid()) {
    acc_VPartObjAllPartSetRvcePartOn(hdrHalf(style, hdr::hRvcePartOn));
    acc_VPartObjAllPartSetSmallPartOn(st().acc_bSmallAbcMd != 0 ? hdrHalf(style, hdr::hSmallPartOn)
                                                                : 0xFF00);
    acc_VPartObjAllPartSetPitchShiftOn(hdrHalf(style, hdr::hPitchShiftOn));
    apm_VSendMsg(kMsgMeter, rdBe32(style.header + hdr::bBeatNum));
    apm_VSendMsg(kMsgTriplet | hdrByte(style, hdr::bTriplet), kNoPost);
  }
  if (play.bNextSect < kSectionCount) acc_VPlayObjSetSectMeter(play, play.bNextSect);
  if (style.valid()) {
    const u32 revoiceTempo = hdrWord(style, hdr::lRvceTempo);
    apm_VSendMsg(kMsgTempo, revoiceTempo != 0 ? revoiceTempo : hdrWord(style, hdr::lTempo));
  }
  // Sent after the style's own tempo and skipped when zero, the mark for no explicit tempo.
  if (st().acc_lTunewellTempo != 0) {
    apm_VSendMsg(kMsgTunewellTempo | (st().acc_lTunewellTempo & 0xFFFF), kNoPost);
  }
  // The setup block holds the channel records at a fixed offset; a style without a block passes
  // null.
  acc_VTrkObjAllTrkSetInitDataPtr(setup != nullptr ? setup + kSetupChannelRecordOfs : nullptr);
  // Binding precedes the reader set-up, as the readers immediately dispatch events up to the play
  // time. The chord and the optional setup data follow, and the tracks are turned on after these.
  if (play.bSectNum < kSectionCount) bindSection(play.bSectNum);
  acc_VReadObjAllTrkSetSeqDataPtr(style, play.bSectNum, play.lPlayTime);
  applyChord();
  acc_VPartObjAllPartSetRvceDataPtr(style);
  my_acc_VPlayObjSendMultiPartOptionalSetupData(style);
  my_acc_VPlayObjSendMultiSongSysExSetupData(style);
  acc_VPlayObjSendDrumSetupData(style);
  tracksOnOrInitData(play);
  // Notification comes last, when headers, tables and readers already belong to the new style.
  callPlain(play.pfnSendStyChg);
}

void acc_VSetSectAtStyle_On(u32 sectFlags, u8 sectSet) {
  PlayObject& play = acc_sPlayObject;
  // A running engine keeps its section; this setter works only while stopped.
  if (playing(play)) return;
  if (sectSet >= 8 && sectSet <= 15) {
    u8 main = acc_btChgToPnlSect[sectSet];
    // A main missing from the new style is replaced by the nearest one. If the style has none, the
    // queued section stays as it was.
    if ((sectFlags & lt_Bit[main]) == 0) main = replaceMain(main, sectFlags);
    if (main == kNone) return;
    play.bNextSect = play.bMainSect = main;
    play.bSectChgReq = kOn;
  } else if (sectSet == 0) {
    // Setting 0 starts from the style's default intro. Values outside 0 and 8 to 15 change
    // nothing.
    const u8 intro = headerByte(newStyle(), hdr::bDefIntroSect);
    if (intro == kNone) return;
    play.bNextSect = intro;
    play.bSectChgReq = kOn;
  }
}

void acc_VSetSectAtStyle_Off(u32 /*sectFlags*/, u8 /*sectSet*/) {}

u8 acc_BChkSectNumAtStyle_Normal(u8 section) {
  return checkSection(section, true);
}

// Differs from the normal check in skipping default intros and endings: a missing one goes
// straight to the main.
u8 acc_BChkSectNumAtStyle_Regist(u8 section) {
  return checkSection(section, false);
}

void acc_VPlayObjSetOTSTrgStyChg(PlayObject& play) {
  play.pfnOtsTrgStyChg = acc_VOTSTriggerStyChg;
}
void acc_VPlayObjClrOTSTrgStyChg(PlayObject& play) {
  // Clearing installs the dummy rather than null, because the dummy still keeps the OTS header and
  // section up to date.
  play.pfnOtsTrgStyChg = acc_VOTSTriggerDummy;
}
void acc_VPlayObjSetOTSTrgSectChg(PlayObject& play) {
  play.pfnOtsTrgSectChg = acc_VOTSTriggerSectChg;
}
void acc_VPlayObjClrOTSTrgSectChg(PlayObject& play) {
  play.pfnOtsTrgSectChg = acc_VOTSTriggerDummy;
}
void acc_VPlayObjSetCancelPrmLock(PlayObject& play) {
  play.pfnCancelPrmLock = acc_LCancelPrmLock;
}
void acc_VPlayObjClrCancelPrmLock(PlayObject& play) {
  play.pfnCancelPrmLock = acc_LCancelPrmLockDummy;
}
void acc_VPlayObjSetSendStyChgNon(PlayObject& play) {
  play.pfnSendStyChg = acc_VSendStyChgDummy;
}
void acc_VPlayObjSetSendStyChgCsp(PlayObject& play) {
  play.pfnSendStyChg = acc_VSendStyChgToCsp;
}
void acc_VPlayObjSetPlayPartAllOn(PlayObject& play) {
  play.pfnPlayPartAllOn = acc_VPlayPartAllOn;
}
void acc_VPlayObjClrPlayPartAllOn(PlayObject& play) {
  play.pfnPlayPartAllOn = acc_VPlayPartAllOnDummy;
}

void acc_VPlayObjClrMuteInsPart() {
  acc_VPartObjAllPartSetInsEffectPartOn(0xFF00);
}

void acc_VOTSTriggerDummy() {
  PlayObject& play = acc_sPlayObject;
  const StyleRef& style = newStyle();
  // Not an empty function: it records which style and main the link now refers to, without sending
  // a recall.
  st().acc_lOTSHeaderPtr = style.header != nullptr ? style.header - kOtsAreaSize : nullptr;
  play.bOtsSect = play.bMainSect;
}

void acc_VOTSTriggerStyChg() {
  acc_VOTSTriggerDummy();
  RsmFacade_sendRsmAsyncMsg(31, 45, acc_sPlayObject.bMainSect);
  // The trigger replaces itself with the dummy, so one arming gives one recall.
  acc_VPlayObjClrOTSTrgStyChg(acc_sPlayObject);
}

void acc_VOTSTriggerSectChg() {
  PlayObject& play = acc_sPlayObject;
  // Storing the main marks its recall as done; later checks compare against it and do not arm
  // again.
  play.bOtsSect = play.bMainSect;
  RsmFacade_sendRsmAsyncMsg(31, 45, play.bMainSect);
  acc_VPlayObjClrOTSTrgSectChg(play);
}

void acc_VOTSTriggerLinkOn() {
  PlayObject& play = acc_sPlayObject;
  // Sends at once and leaves both slots as they are, unlike the armed triggers.
  play.bOtsSect = play.bMainSect;
  RsmFacade_sendRsmAsyncMsg(31, 45, play.bMainSect);
}

void acc_VPlayPartAllOn() {
  st().acc_hPnlPlayPartFlg = 0xFF00;
  acc_VPartObjAllPartSetPanelPartOn(0xFF00);
  RsmFacade_sendRsmAsyncMsg(13, 19, 0);
}

void acc_VPlayPartAllOnDummy() {}

void acc_VSendStyChgDummy() {
  // Although named a dummy, this reports the end of the load as well as the style change. The Csp
  // variant omits the first and posts a message instead.
  rsm_acdm_VSetLoadApmEnd();
  rsm_acdm_VNoticeStyChg();
}

void acc_VSendStyChgToCsp() {
  rsm_acdm_VNoticeStyChg();
  apm_VSendMsg(0x09230000, kNoPost);
}

u32 acc_LCancelPrmLockDummy(u32 /*group*/) {
  return 0;
}

u32 acc_LCancelPrmLock(u32 /*group*/) {
  // The group argument is not passed on, so the caller's kLockGroup has no influence here.
  return mix_LCancelGrpLock();
}

}  // namespace fw
