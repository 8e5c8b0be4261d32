#pragma once

#include <cstdint>

#include "synth/effect/suefIF.h"

class UTG_C;

// The tone generator's entry points into the effect unit. The unit is an opaque
// handle; entries without a body here have nothing to do in this synthesizer.
extern "C" {
void uef_Init(wsyn::sopw::CSuefIF* unit, UTG_C* tg);
// word: type in bits 24-31, data 1 in 16-23, data 2 in 8-15, byte 3 in 0-7.
void uef_RcvMessage(wsyn::sopw::CSuefIF* unit, uint32_t word);
void uef_RcvBulkMessage(wsyn::sopw::CSuefIF* unit);
void uef_Timer(wsyn::sopw::CSuefIF* unit);
void uef_SetInsPan(wsyn::sopw::CSuefIF* unit, wsyn::sopw::UEF_INS_TYPE kind, uint16_t index,
                   uint8_t pan);
void uef_SetInsVolume(wsyn::sopw::CSuefIF* unit, wsyn::sopw::UEF_INS_TYPE kind, uint16_t index,
                      uint8_t attenuation);
void uef_SetInsSend(wsyn::sopw::CSuefIF* unit, wsyn::sopw::UEF_INS_TYPE kind, uint16_t index,
                    uint16_t target, uint8_t attenuation);
void uef_SetInsAssign(wsyn::sopw::CSuefIF* unit, wsyn::sopw::UEF_INS_TYPE kind, uint16_t index,
                      uint8_t assignment);
void uef_EffectCtrlDepth(wsyn::sopw::CSuefIF* unit);
void uef_AttachPartCtrlPrmFunc(wsyn::sopw::CSuefIF* unit, void* userData,
                               wsyn::sopw::UefPartCtrlPrmFunc callback);
void uef_SetExtiPan(wsyn::sopw::CSuefIF* unit, uint8_t pan);
void uef_SetExtiSend(wsyn::sopw::CSuefIF* unit, uint16_t target, uint8_t attenuation);
void uef_SetExtiVolume(wsyn::sopw::CSuefIF* unit, uint8_t attenuation);
void uef_SetExtiAssign(wsyn::sopw::CSuefIF* unit, uint8_t assignment);
void uef_CantiloSendTune2Cantilo(wsyn::sopw::CSuefIF* unit);
void uef_CantiloSendNtSht2Cantilo(wsyn::sopw::CSuefIF* unit);
}
