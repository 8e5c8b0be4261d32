/*
 * Decides which effect resource serves a part and passes the part's volume, pan and sends on to
 * it. The lookups share one precedence, var before ir before mr, with SearchRsc able to return two
 * resources and PartResource one. Whether var.system is set decides if dry and variation sends
 * follow the part or stay at 127 and 0. ChgVarSysIns and Reset change that mode and rewrite the
 * sends it affects. The last methods translate part and drum settings into connections and
 * individual output numbers.
 */
#include "synth/tg/internal/tgr.h"

#include "synth/tg/internal/drvMixer.h"
#include "synth/tg/internal/intSetup.h"
#include "synth/tg/internal/part.h"
#include "synth/tg/utg.h"

namespace {
constexpr int kPrmIndividual = 188;
constexpr uint8_t kDrumVarSend = 7;
}  // namespace

// Each row holds a code, up to two indexes into indivEnable with -1 for none, and the resulting
// number, 255 meaning no output.
const TGR_M::CnvRow TGR_M::cnvTbl[11] = {{0, -1, -1, 255}, {8, 0, 1, 22},    {9, 2, 3, 23},
                                         {10, 4, 5, 24},   {40, 0, -1, 16},  {41, 1, -1, 17},
                                         {42, 2, -1, 18},  {43, 3, -1, 19},  {44, 4, -1, 20},
                                         {45, 5, -1, 21},  {128, -1, -1, 25}};

void TGR_M::Init(UTG_C* tg) {
  owner = tg;
  // Slots not filled below stay null, which GetTGR hands back as no resource. cr gets no slot
  // here.
  for (TGR_AR*& r : table) r = nullptr;
  for (uint8_t& e : indivEnable) e = 0;
  ir.Init(0, 0, 1, this);
  var.Init(1, 0, 4, this);
  var.system = 0;
  var.requested = nullptr;
  mr.Init(2, 0, 6, this);
  plain.Init(3, 0, 0, this);
  cr.Init(0, 0, 2, this);
  table[0] = &ir;
  table[1] = &var;
  table[2] = &mr;
  table[3] = &plain;
}

TGR_AR* TGR_M::GetTGR(int index, uint8_t kind) {
  if (kind > 7) return nullptr;
  // tFirstIndex gives the first slot of each kind, and index counts from there.
  const int at = index + tFirstIndex[kind];
  return at >= 0 && at < 17 ? table[at] : nullptr;
}

void TGR_M::ChgPart(uint8_t index, uint8_t kind, APART_C* part) {
  // The index is read as signed, so 255 means the slot before the kind's first.
  if (TGR_AR* r = GetTGR(static_cast<int8_t>(index), kind)) r->ChgPart(part);
}

void TGR_M::ChgOfsVol(uint8_t index, uint8_t kind, uint8_t value) {
  if (TGR_AR* r = GetTGR(index, kind)) r->ChgOfsVol(value);
}

TGR_MR* TGR_M::GetEnableMr(APART_C*) {
  TGR_AR* r = table[tFirstIndex[5]];
  return r && r->kind == 6 ? static_cast<TGR_MR*>(r) : nullptr;
}

// Collects the resources that serve the part for a class of 0 to 3 and answers the first one
// found. out may be null when the list isn't needed.
TGR_AR* TGR_M::SearchRsc(APART_C* part, uint8_t cls, GET_RSC* out) {
  GET_RSC local;
  GET_RSC& found = out ? *out : local;
  found = GET_RSC{};
  auto add = [&](TGR_AR* r) { found.list[found.count++] = r; };
  if (!part || cls > 3) return nullptr;
  const bool ownsVar = var.part == part, ownsIr = ir.part == part;
  const bool mrOn = mr.GetEnblPart(part);
  // Class 0 passes over var, and class 3 accepts nothing else, which is what the empty branch is
  // for.
  if (ownsVar && cls != 0) {
    add(&var);
  } else if (cls == 3) {
  } else if (cls == 2 && ownsIr) {
    add(&ir);
    // The part may not be a PART_C; then the cast gives null and mr is not added.
    PART_C* tp = dynamic_cast<PART_C*>(part);
    if (mrOn && tp && tp->curVkey->ChkRscVkey()) add(&mr);
  } else if (ownsIr) {
    add(&ir);
  } else if (mrOn) {
    add(&mr);
  }
  return found.list[0];
}

// Gives the single resource that takes the part's sends. Unlike class 2 of SearchRsc it never adds
// mr beside ir.
TGR_AR* TGR_M::PartResource(APART_C* part) {
  if (!part) return nullptr;
  if (var.part == part) return &var;
  if (ir.part == part) return &ir;
  return mr.GetEnblPart(part) ? &mr : nullptr;
}

// Finds another resource on the same part as r: condition 5 looks for var, condition 4 for ir and
// then mr. Other conditions leave the list empty. out must not be null.
void TGR_M::SearchAdaptedRsc(const TGR_AR* r, int condition, GET_RSC* out) {
  *out = GET_RSC{};
  if (!r || !r->part) return;
  auto add = [&](TGR_AR* x) { out->list[out->count++] = x; };
  if (condition == 5) {
    if (r->kind <= 3 && var.part == r->part && r != &var) add(&var);
    return;
  }
  if (condition == 4 && (r->kind == 2 || r->kind == 3 || r->kind == 4)) {
    if (ir.part == r->part && r != &ir)
      add(&ir);
    else if (mr.GetEnblPart(r->part))
      add(&mr);
  }
}

void TGR_M::ChgVol(APART_C* part) {
  GET_RSC found;
  // Class 2 matters here: a part on ir can also have mr sounding, and both need the new volume.
  SearchRsc(part, 2, &found);
  for (int i = 0; i < found.count; ++i) found.list[i]->RcvVol(part);
}

void TGR_M::ChgPan(APART_C* part) {
  if (!part) return;
  GET_RSC found;
  SearchRsc(part, 2, &found);
  for (int i = 0; i < found.count; ++i) found.list[i]->RcvPan(part, part->GetPartPrm(3));
}

void TGR_M::ChgDry(APART_C* part) {
  if (TGR_AR* r = PartResource(part)) {
    // Without var.system the part's own dry level is not used and full level is sent.
    r->RcvDry(part, var.system ? part->GetPartPrm(part_prm::kDryMessage) : 127);
  }
}

void TGR_M::ChgRev(APART_C* part) {
  if (TGR_AR* r = PartResource(part)) r->RcvRev(part, part->GetPartPrm(5));
}

void TGR_M::ChgCho(APART_C* part) {
  if (TGR_AR* r = PartResource(part)) r->RcvCho(part, part->GetPartPrm(6));
}

void TGR_M::ChgVar(APART_C* part) {
  if (!var.system) return;
  if (TGR_AR* r = PartResource(part)) {
    r->RcvVar(part, part->GetPartPrm(part_prm::kVariationMessage));
  }
}

void TGR_M::ChgVarSysIns(uint8_t system) {
  // The mode must change first, because the sends below are worked out from var.system.
  var.ChgSysIns(system);
  if (!owner) return;
  auto reach = [&](APART_C* part, uint8_t dry, uint8_t send) {
    TGR_AR* r = PartResource(part);
    if (!r) return;
    // mr takes the part again as a whole through RcvAss instead of receiving two separate sends.
    if (r == &mr) {
      r->RcvAss(part, nullptr);
      return;
    }
    r->RcvDry(part, var.system ? dry : 127);
    r->RcvVar(part, var.system ? send : 0);
  };
  for (TQD_C& group : owner->groups)
    for (uint8_t j = 0; j < group.partCount; ++j)
      reach(group.parts[j], group.parts[j]->GetPartPrm(part_prm::kDryMessage),
            group.parts[j]->GetPartPrm(part_prm::kVariationMessage));
  reach(&owner->adPart, owner->adPart.GetMessage(4, 15), owner->adPart.GetMessage(4, 18));
}

void TGR_M::Reset() {
  // var loses its part even when the flag then keeps the variation mode.
  var.ChgPart(nullptr);
  if (owner && (owner->tgFlags & UTG_C::kFlagKeepVarMode)) return;
  var.ChgSysIns(0);
  if (owner)
    if (TGR_AR* r = PartResource(&owner->adPart)) {
      r->RcvDry(&owner->adPart, 127);
      r->RcvVar(&owner->adPart, 0);
    }
}

// Ownership of var is tested first, so it overrides the part's individual output setting. A part
// with neither gets a connection that depends on var.system alone.
void TGR_M::GetConnection(APART_C* part, UTG_D_CNCTN* connection, INT_SETUP* setup,
                          EACH_SETUP* entry, uint8_t) {
  if (!connection) return;
  if (part && var.part == part) {
    // For a drum note the note's own variation send decides: zero bypasses var, any other value
    // connects to its block.
    if (part->GetPartPrm(part_prm::kPartMode) != 0 && setup && var.kind == 4) {
      *connection = setup->GetMessage(kDrumVarSend, entry) != 0
                        ? UTG_D_CNCTN{2, static_cast<uint8_t>(var.block)}
                        : UTG_D_CNCTN{1, 0};
      return;
    }
    *connection = var.kind == 4
                      ? UTG_D_CNCTN{2, static_cast<uint8_t>(var.block)}
                      : UTG_D_CNCTN{3, static_cast<uint8_t>(var.block - (var.kind == 3 ? 16 : 0))};
    return;
  }
  if (part && part->GetPartPrm(kPrmIndividual) != 0) {
    *connection = {5, 127};
    return;
  }
  *connection = var.system ? UTG_D_CNCTN{0, 0} : UTG_D_CNCTN{1, 0};
}

// A row counts when each enable entry it names is nonzero: code 8 gives 22 with entries 0 and 1
// both set, otherwise 255. After Init the entries are 0, so code 128, which needs none, still
// gives 25.
uint8_t TGR_M::CnvtDrumIndivPrm(APART_C*, uint8_t code) {
  for (const CnvRow& row : cnvTbl)
    if (row.code == code) {
      if ((row.enable1 >= 0 && !indivEnable[row.enable1]) ||
          (row.enable2 >= 0 && !indivEnable[row.enable2]))
        return 255;
      return row.number;
    }
  return 255;
}

uint8_t TGR_M::CnvtIndivPrm(APART_C* part) {
  if (!part || !owner) return 255;
  if (part == &owner->adPart) return CnvtDrumIndivPrm(part, owner->adPart.GetMessage(4, 29));
  uint8_t code = part->GetPartPrm(120);
  // A part with individual output on but no code of its own takes the row for 128 and so gets 25.
  if (code == 0 && part->GetPartPrm(kPrmIndividual) != 0) code = 128;
  return CnvtDrumIndivPrm(part, code);
}
