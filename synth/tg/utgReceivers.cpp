#include "synth/tg/utg.h"

// Receivers that hand decoded words to the parts, part groups, drum set-ups and
// effect resources. Until those owners exist, each receiver drops its word.

void UTG_C::RcvSysMsg(MSG_TYPE) {}
void UTG_C::RcvEff1Msg(MSG_TYPE) {}
void UTG_C::RcvEff2Msg(MSG_TYPE) {}
void UTG_C::RcvEachPartMsg(MSG_TYPE) {}
void UTG_C::RcvAdMsg(MSG_TYPE) {}
void UTG_C::RcvDrumsMsg(MSG_TYPE) {}
void UTG_C::RcvPianelMsg(MSG_TYPE) {}
void UTG_C::RcvTarvoMsg(MSG_TYPE) {}
void UTG_C::RcvGmMsg(MSG_TYPE) {}
void UTG_C::RcvVceEdit(MSG_TYPE) {}
void UTG_C::RcvTgCtrl(MSG_TYPE) {}
void UTG_C::RcvPartMsg(MSG_TYPE) {}
