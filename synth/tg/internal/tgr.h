#pragma once

#include <cstdint>

#include "synth/tg/internal/tgrRsc.h"

class UTG_C;
class APART_C;
class INT_SETUP;
struct EACH_SETUP;
struct UTG_D_CNCTN;

using TGR_RSC = TGR_AR;

// Resources found for a part: a count and a null-terminated list.
struct GET_RSC {
  int32_t count = 0;
  TGR_AR* list[5] = {};
};

// The effect resources: whether the variation is a send effect for every part or
// an insertion on one, which part owns it, and the connection of each channel.
class TGR_M {
 public:
  void Init(UTG_C* tg);
  void Reset();
  TGR_AR* GetTGR(int index, uint8_t kind);
  void ChgPart(uint8_t index, uint8_t kind, APART_C* part);
  void ChgOfsVol(uint8_t index, uint8_t kind, uint8_t value);
  void ChgStMn(uint8_t, uint8_t, uint8_t) {}
  void Mute(APART_C*, uint8_t) {}
  void ChgIndiv(APART_C*) {}
  void ChgIndivEnable(uint8_t, uint8_t) {}
  void ChgVol(APART_C* part);
  void ChgPan(APART_C* part);
  void ChgDry(APART_C* part);
  void ChgRev(APART_C* part);
  void ChgCho(APART_C* part);
  void ChgVar(APART_C* part);
  void ChgVarSysIns(uint8_t system);
  uint8_t GetVarSysIns() const { return var.system; }
  // The resource class 0..3 of a part's settings; the first found, or null.
  TGR_AR* SearchRsc(APART_C* part, uint8_t cls, GET_RSC* out = nullptr);
  void GetConnection(APART_C* part, UTG_D_CNCTN* connection, INT_SETUP* setup, EACH_SETUP* entry,
                     uint8_t key);
  TGR_MR* GetEnableMr(APART_C* part);
  // Upstream (condition 4) and downstream (condition 5) of a resource.
  void SearchAdaptedRsc(const TGR_AR* resource, int condition, GET_RSC* out);
  // The one resource a part's dry level and sends go to.
  TGR_AR* PartResource(APART_C* part);
  uint8_t CnvtIndivPrm(APART_C* part);
  uint8_t CnvtDrumIndivPrm(APART_C* part, uint8_t code);

  struct CnvRow {
    uint8_t code;
    int8_t enable1, enable2;
    uint8_t number;
  };
  static const CnvRow cnvTbl[11];
  static constexpr uint8_t tFirstIndex[8] = {0, 0, 1, 1, 1, 3, 2, 3};

  TGR_AR* table[17] = {};
  uint8_t indivEnable[6] = {};
  UTG_C* owner = nullptr;
  TGR_IR ir;
  TGR_CR cr;
  TGR_VAR var;
  TGR_MR mr;
  TGR_AR plain;
};
