#pragma once

// Section and style change: the section tables, the requests by panel switch and by
// section code, when a requested change happens, the change itself and the section that
// follows, fills and endings after fills, the style handshake with the loader and the
// quick-setting triggers.

#include <array>

#include "core/model/types.h"
#include "engine/acc/engineCommon.h"

namespace fw {

struct PlayObject;

inline constexpr u8 kSectEndingA = 12;

extern const std::array<u8, 32> acc_btIsFillInSect;
extern const std::array<u8, 32> acc_btIsIntroSect;
extern const std::array<u8, 32> acc_btIsEndingSect;
extern const std::array<u8, 32> acc_btIsIntroEndingSect;
extern const std::array<u8, 32> acc_btMainSectFromSectNum;
// [main * 16 + present-mains mask]: the main to use instead; 255 without mains.
extern const std::array<u8, 64> acc_btSectSetReplaceMain;
// [present-mains mask * 4 + main]: the next main up or down for the fill switches.
extern const std::array<u8, 64> acc_btMainSectFromFillUp;
extern const std::array<u8, 64> acc_btMainSectFromFillDown;
extern const std::array<u8, 20> acc_btSectChgTmgForSectChg;
// Timing code of a requested change: [target section][current section].
extern const std::array<const std::array<u8, 20>*, 20> acc_ptSectNumChgTmg;
extern const std::array<const std::array<u8, 20>*, 20> acc_ptSectNumChgTmg_Beat;

// Section s (0..19) is in the style; false for anything else.
bool acc_OSectPresent(const StyleRef& style, u32 section);

void acc_VSectChgPanelSw(u32 sw);
void acc_VSectChgSectNum(u32 word, u8 currentSection);
void acc_VSetDefaultSect(u8 code);
void acc_VSetAPoint(u32 caller, u32 time);
void acc_VOTSLinkOnOff(u8 on);
void acc_VOTSLinkTiming(u8 timing);
void acc_VSectChgChkOTSTrg(PlayObject& play);

void acc_VSectChgChkTmg(PlayObject& play);
void acc_VPlayObjChgSect(PlayObject& play);
void acc_VPlayObjChgSectFill(PlayObject& play);
void my_acc_VSectChgChkTmgForChgCtabCurrentSect(PlayObject& play);
void my_acc_VPlayObjChgCtabCurrentSect(PlayObject& play);
void acc_VPlayObjChgSectSetNextSect(PlayObject& play);
void acc_VPlayObjSendSectChg(PlayObject& play);
// Section messages and the following section, as a due change takes them at a line.
void acc_VPlayObjSectStep(PlayObject& play);
u8 acc_BPlayObjGetNextSect(const PlayObject& play);
// Meter of section n from the loaded time signatures.
void acc_VPlayObjSetSectMeter(PlayObject& play, u32 section);

void acc_VStyleChgCancel(u8 kind, u32 word);
void acc_VStyleLoadStart();
void acc_VStyleLoadEnd(u32 word, StyleArea loadArea);
void acc_VStyleExtendEnd(u32 word, StyleArea loadArea);
void acc_VStyleChgChkTmg(PlayObject& play);
void acc_VPlayObjChgStyle(PlayObject& play);

void acc_VSetSectAtStyle_On(u32 sectFlags, u8 sectSet);
void acc_VSetSectAtStyle_Off(u32 sectFlags, u8 sectSet);
u8 acc_BChkSectNumAtStyle_Normal(u8 section);
u8 acc_BChkSectNumAtStyle_Regist(u8 section);

void acc_VPlayObjSetOTSTrgStyChg(PlayObject& play);
void acc_VPlayObjClrOTSTrgStyChg(PlayObject& play);
void acc_VPlayObjSetOTSTrgSectChg(PlayObject& play);
void acc_VPlayObjClrOTSTrgSectChg(PlayObject& play);
void acc_VPlayObjSetCancelPrmLock(PlayObject& play);
void acc_VPlayObjClrCancelPrmLock(PlayObject& play);
void acc_VPlayObjSetSendStyChgNon(PlayObject& play);
void acc_VPlayObjSetSendStyChgCsp(PlayObject& play);
void acc_VPlayObjSetPlayPartAllOn(PlayObject& play);
void acc_VPlayObjClrPlayPartAllOn(PlayObject& play);
void acc_VPlayObjClrMuteInsPart();

void acc_VOTSTriggerDummy();
void acc_VOTSTriggerStyChg();
void acc_VOTSTriggerSectChg();
void acc_VOTSTriggerLinkOn();
void acc_VPlayPartAllOn();
void acc_VPlayPartAllOnDummy();
void acc_VSendStyChgDummy();
void acc_VSendStyChgToCsp();
u32 acc_LCancelPrmLockDummy(u32 group);
u32 acc_LCancelPrmLock(u32 group);

}  // namespace fw
