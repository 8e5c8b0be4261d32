/*
 * Null-tolerant C entry points that turn packed message words into ProcessMessage(code, sub,
 * value) calls on the unit and hand level, pan and send settings straight on to it. uef_RcvMessage
 * splits the word and picks a route by its top byte; only the 02H/01H route goes through
 * mapEffectAddress first. No state is kept here, so whatever a call changes lives in the unit.
 */
#include "synth/effect/uef.h"

namespace {

using wsyn::sopw::CSuefIF;
using namespace wsyn::sopw;

struct CodeSub {
  uint8_t code;
  uint8_t sub;
};
// Marks an address without a message. It shares the code field with real codes, so no real code
// may be FFH or its messages would be dropped.
constexpr uint8_t kIgnored = 0xFF;

// TQ effect-block address (mid 01H) to the unit's internal message.
CodeSub mapEffectAddress(uint8_t low) {
  // The sums below are done in int. The casts narrow them in one place, because brace
  // initialisation rejects a narrowing from int.
  auto at = [](int code, int sub) {
    return CodeSub{static_cast<uint8_t>(code), static_cast<uint8_t>(sub)};
  };
  // Adding the address distance to a base code works only while the codes of such a run stay
  // consecutive in their enum.
  if (low <= 0x01) return at(kCodeRevMsb + low, 0);
  if (low <= 0x0B) return at(kCodeRevParam, low - 0x02);
  if (low <= 0x0D) return at(kCodeRevReturn + low - 0x0C, 0);
  // Parameter numbering continues from the earlier range: 02H-0BH give sub 0-9, and 10H-15H give
  // 10-15. The gap at 0EH and 0FH falls through to kIgnored.
  if (low >= 0x10 && low <= 0x15) return at(kCodeRevParam, 10 + low - 0x10);
  if (low == 0x20 || low == 0x21) return at(kCodeChoMsb + low - 0x20, 0);
  if (low >= 0x22 && low <= 0x2B) return at(kCodeChoParam, low - 0x22);
  if (low >= 0x2C && low <= 0x2E) return at(kCodeChoReturn + low - 0x2C, 0);
  if (low >= 0x30 && low <= 0x35) return at(kCodeChoParam, 10 + low - 0x30);
  if (low == 0x40 || low == 0x41) return at(kCodeVarMsb + low - 0x40, 0);
  if (low >= 0x42 && low <= 0x55) {
    // Even addresses carry the MSB half (sub bit 7), odd ones the LSB half.
    const int n = (low - 0x42) >> 1;
    return at(kCodeVarParam, (low & 1) ? n : (0x80 | n));
  }
  if (low >= 0x56 && low <= 0x5A) return at(kCodeVarReturn + low - 0x56, 0);
  if (low >= 0x5B && low <= 0x60) return at(kCodeCtrlDepth, low - 0x5B);
  // These parameters take a single address each, so bit 7 of sub stays clear.
  if (low >= 0x70 && low <= 0x75) return at(kCodeVarParam, 10 + low - 0x70);
  return at(kIgnored, 0);
}

}  // namespace

extern "C" {

void uef_Init(CSuefIF* unit, UTG_C*) {
  if (unit) unit->Reset();
}

void uef_RcvMessage(CSuefIF* unit, uint32_t word) {
  if (!unit) return;
  // Each cast keeps the low eight bits of the shifted word. For example, 02014505H splits into
  // type 02H, d1 01H, d2 45H and value 05H, which ends as kCodeVarParam with sub 1 and value 5.
  const uint8_t type = static_cast<uint8_t>(word >> 24);
  const uint8_t d1 = static_cast<uint8_t>(word >> 16);
  const uint8_t d2 = static_cast<uint8_t>(word >> 8);
  const uint8_t value = static_cast<uint8_t>(word);
  if (type == 0x00) {
    // The value byte plays no part in a reset, so it is neither checked nor passed on.
    if ((d1 == 0x7E || d1 == 0x7F) && d2 == 0) unit->ProcessMessage(kCodeReset, 0, 0);
  } else if (type == 0x70) {
    if (d1 == 0x91 || d1 == 0x92 || d1 == 0x93) unit->ProcessMessage(kCodeReset, 0, 0);
  } else if (type == 0x71) {
    // The bounds on d2 keep the sum inside the run of codes belonging to that effect; larger
    // numbers are dropped.
    if (d1 == 1 && d2 <= 1)
      unit->ProcessMessage(static_cast<uint8_t>(kCodeGm2RevType + d2), 0, value);
    else if (d1 == 2 && d2 <= 4)
      unit->ProcessMessage(static_cast<uint8_t>(kCodeGm2ChoType + d2), 0, value);
  } else if (type == 0x02 && d1 == 0x01 && d2 < 0x80) {
    const CodeSub m = mapEffectAddress(d2);
    if (m.code != kIgnored) unit->ProcessMessage(m.code, m.sub, value);
  }
}

void uef_RcvBulkMessage(CSuefIF*) {}

void uef_Timer(CSuefIF*) {}

void uef_SetInsPan(CSuefIF* unit, UEF_INS_TYPE kind, uint16_t index, uint8_t pan) {
  if (unit) unit->SetInsPan(kind, index, pan);
}

void uef_SetInsVolume(CSuefIF* unit, UEF_INS_TYPE kind, uint16_t index, uint8_t attenuation) {
  if (unit) unit->SetInsVolume(kind, index, attenuation);
}

void uef_SetInsSend(CSuefIF* unit, UEF_INS_TYPE kind, uint16_t index, uint16_t target,
                    uint8_t attenuation) {
  if (unit) unit->SetInsSend(kind, index, target, attenuation);
}

void uef_SetInsAssign(CSuefIF*, UEF_INS_TYPE, uint16_t, uint8_t) {}

void uef_EffectCtrlDepth(CSuefIF* unit) {
  if (unit) unit->EffectCtrlDepth();
}

void uef_AttachPartCtrlPrmFunc(CSuefIF* unit, void* userData, UefPartCtrlPrmFunc callback) {
  if (unit) unit->AttachPartCtrlPrmFunc(userData, callback);
}

void uef_SetExtiPan(CSuefIF*, uint8_t) {}
void uef_SetExtiSend(CSuefIF*, uint16_t, uint8_t) {}
void uef_SetExtiVolume(CSuefIF*, uint8_t) {}
void uef_SetExtiAssign(CSuefIF*, uint8_t) {}
void uef_CantiloSendTune2Cantilo(CSuefIF*) {}
void uef_CantiloSendNtSht2Cantilo(CSuefIF*) {}
}
