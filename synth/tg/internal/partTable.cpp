// The part's parameter table and the message tables that address it.

#include <algorithm>

#include "synth/tg/internal/part.h"

// Kept in a namespace of their own: the short names of the table rules would meet
// those of the other parameter tables.
namespace partTable {
namespace {
using P = PART_C;
using R = TAG_PART_PRM;
using Init = void (P::*)(const R&, uint8_t);
using Rcv = int (P::*)(const R&, uint8_t);
using Aft = void (P::*)(const R&);
using Get = uint8_t (P::*)(const R&);
// Marks an absent entry. make() stores it when a rule has no receive switch, and the message maps
// hold it wherever an index leads to no parameter.
constexpr uint8_t kNone = PART_C::kNoParameter;

// Where a parameter is stored: part number and reset kind first, then parameters
// 10-127, expression, hold, soft pedal, fine tune, coarse tune, modulation depth
// range, general purpose controllers 1-4 and 5-8, and parameters 173-188.
constexpr uint8_t mem(int p) {
  // Parameters 8 and 9 get the slots of 0 and 1, so either number reads and writes the same byte.
  if (p == 0 || p == 8) return 0;
  if (p == 1 || p == 9) return 1;
  // The main block is contiguous: parameter 10 takes slot 2, 21 takes slot 13 and 127 takes slot
  // 119.
  if (p >= 10 && p <= 127) return static_cast<uint8_t>(2 + p - 10);
  // From here the slots follow on without a gap although the parameter numbers do not: 131, 136
  // and 138 take slots 120, 121 and 122.
  if (p == 131) return 2 + 118;
  if (p == 136) return 2 + 119;
  if (p == 138) return 2 + 120;
  // Slots 123-127. The tests run in slot order, not in parameter order, which is why 168-172 come
  // before 132-135.
  if (p >= 168 && p <= 172) return static_cast<uint8_t>(2 + 121 + p - 168);
  // Slots 128-131.
  if (p >= 132 && p <= 135) return static_cast<uint8_t>(2 + 126 + p - 132);
  // Slots 132-135.
  if (p >= 147 && p <= 150) return static_cast<uint8_t>(2 + 130 + p - 147);
  // Slots 136-151. Nothing checks p here, so a parameter without a slot of its own also ends on
  // this line: 129 would give 2 + 134 + 129 - 173 = 92, which is the slot of parameter 100. Rows
  // for such parameters must name the parameter whose value they use as their store.
  return static_cast<uint8_t>(2 + 134 + p - 173);  // 173-188
}

// Defaults after a TQ, a General MIDI and a General MIDI 2 reset.
struct Defaults {
  // A reset left out of a designated initializer keeps 0, so a row only has to name the resets
  // that differ from that.
  uint8_t tq = 0, gm = 0, gm2 = 0;
};
// For the usual case of a value that does not depend on the kind of reset.
constexpr Defaults all(uint8_t d) {
  return {.tq = d, .gm = d, .gm2 = d};
}

// Both limits are inclusive. Naming just one keeps the other at its full value: {.min = 1} means
// 1-127 and {.max = 1} means 0-1.
struct Range {
  uint8_t min = 0, max = 127;
};

// The readable form of a rule. It speaks in parameter numbers, and make() turns these into storage
// slots, so the rows stay valid when the layout in mem() changes.
struct Row {
  int store;  // the parameter whose stored value this one uses
  Init init;
  Defaults defaults{};
  Range range{};
  Rcv rcv;
  Aft after;
  // The number of the parameter that switches reception on or off, or -1 for none. It is an int
  // because 0 is a valid parameter number and cannot stand for "no switch".
  int rxSwitch = -1;
  Get get = &P::GetValueBasic;
};

// Turns a row into the record the part works with. Row 129, for example, has store 21 and rxSwitch
// 60, which become member 13 and rxSwitch 52, with ChkRcv as its check. Without a switch the check
// is EprDummy and rxSwitch is kNone.
constexpr R make(const Row& r) {
  const bool switched = r.rxSwitch >= 0;
  const Defaults& d = r.defaults;
  // The record has room for four defaults while a row gives three; the fourth repeats the TQ
  // value. The designators must follow the order in which TAG_PART_PRM declares its members.
  return {.init = r.init,
          .get = r.get,
          .check = switched ? &P::ChkRcv : &P::EprDummy,
          .receive = r.rcv,
          .after = r.after,
          .member = mem(r.store),
          .rxSwitch = switched ? mem(r.rxSwitch) : kNone,
          .defaults = {d.tq, d.gm, d.gm2, d.tq},
          .max = r.range.max,
          .min = r.range.min};
}

// A value that keeps its own default: basic init, rule C.
constexpr Row c(int p, uint8_t d, Aft after, Range range = {}) {
  // The parameter is its own store, so p must be a number that mem() gives a slot. The receiver is
  // fixed to RcvWithChk; rows that need another one are written out in full.
  return {.store = p,
          .init = &P::InitBasic,
          .defaults = all(d),
          .range = range,
          .rcv = &P::RcvWithChk,
          .after = after};
}
// A parameter that shares another's stored value and survives resets.
constexpr Row shared(int store, Rcv rcv, Aft after, Range range = {}) {
  // The defaults stay 0 because the init step is EprDummyR, not InitBasic. The reset value belongs
  // to the row that owns the slot: parameter 7 uses store 30, and row 30 carries the default for
  // both.
  return {.store = store, .init = &P::EprDummyR, .range = range, .rcv = rcv, .after = after};
}
// Differs from c() in its init step, InitPwrOn, and in letting the row choose its receiver.
constexpr Row powerOn(int p, uint8_t d, Rcv rcv, Aft after, Range range = {}) {
  return {.store = p,
          .init = &P::InitPwrOn,
          .defaults = all(d),
          .range = range,
          .rcv = rcv,
          .after = after};
}

// Starts from zeroed records, whose member function pointers are null, so each parameter number
// needs a set() call. The calls below cover 0-188 without a gap; a new parameter needs a row here,
// a slot in mem() and, if a message addresses it, a map entry.
constexpr std::array<R, PART_C::kParameterCount> build() {
  std::array<R, PART_C::kParameterCount> t{};
  // Replaces the whole record. When a number is set twice the later call wins, and nothing of the
  // earlier row is merged into it.
  auto set = [&](int n, Row r) { t[n] = make(r); };
  set(0, shared(0, &P::RcvBasic, &P::AftNone));
  set(1, shared(1, &P::RcvBasic, &P::AftNone));
  set(2, shared(21, &P::RcvWithChk, &P::CalcNewVol));
  set(3, shared(24, &P::RcvWithChk, &P::CallNewPan, {.min = 1}));
  set(4, shared(27, &P::RcvWithChk, &P::CallNewDry));
  set(5, shared(29, &P::RcvWithChk, &P::CallNewRev));
  set(6, shared(28, &P::RcvWithChk, &P::CallNewCho));
  set(7, shared(30, &P::RcvWithChk, &P::CallNewVar));
  set(8, shared(0, &P::RcvBasic, &P::AftNone));
  set(9, shared(1, &P::RcvBasic, &P::AftNone));
  set(10, {.store = 10,
           .init = &P::InitBasic,
           .defaults = all(2),
           .rcv = &P::RcvEle,
           .after = &P::AftNone});
  set(11, {.store = 11,
           .init = &P::InitBasic,
           .defaults = {.tq = 0, .gm = 0, .gm2 = 121},
           .rcv = &P::RcvBasic,
           .after = &P::AftRcvBankMSB});
  set(12, {.store = 12,
           .init = &P::InitBasic,
           .defaults = all(0),
           .rcv = &P::RcvBasic,
           .after = &P::AftRcvBankLSB});
  set(13, {.store = 13,
           .init = &P::InitBasic,
           .defaults = all(0),
           .rcv = &P::RcvBasic,
           .after = &P::AftRcvPrgChg});
  set(14, {.store = 14,
           .init = &P::InitBasic,
           .defaults = all(0),
           .rcv = &P::RcvBasic,
           .after = &P::AftRcvRxCh});
  set(15, {.store = 15,
           .init = &P::InitBasic,
           .defaults = all(1),
           .range = {.max = 1},
           .rcv = &P::RcvBasic,
           .after = &P::DampAftRcv});
  set(16, {.store = 16,
           .init = &P::InitBasic,
           .defaults = all(1),
           .range = {.max = 2},
           .rcv = &P::RcvAssMode,
           .after = &P::AftNone});
  set(17, {.store = 17,
           .init = &P::InitBasic,
           .defaults = all(0),
           .range = {.max = 9},
           .rcv = &P::RcvPartMode,
           .after = &P::AftRcvPartMode});
  set(18, c(18, 64, &P::AftNone, {.min = 40, .max = 88}));
  set(19, c(19, 8, &P::CallNewPit, {.max = 15}));
  set(20, c(20, 0, &P::CallNewPit, {.max = 15}));
  set(21, c(21, 100, &P::CalcNewVol));
  set(22, c(22, 64, &P::AftNone));
  set(23, c(23, 64, &P::AftNone));
  set(24, c(24, 64, &P::CallNewPan));
  set(25, c(25, 0, &P::AftNone));
  set(26, c(26, 127, &P::AftNone));
  set(27, c(27, 127, &P::CallNewDry));
  set(28, c(28, 0, &P::CallNewCho));
  set(29, c(29, 40, &P::CallNewRev));
  set(30, c(30, 0, &P::CallNewVar));
  set(31, c(31, 64, &P::CallDrvLfoFrq));
  set(32, c(32, 64, &P::AftNone));
  set(33, c(33, 64, &P::CallDrvLfoDly));
  set(34, c(34, 64, &P::CallNewCutoff));
  set(35, c(35, 64, &P::CallDrvReso));
  set(36, c(36, 64, &P::CallDrvAegAtk));
  set(37, c(37, 64, &P::CallDrvAegDcy));
  set(38, c(38, 64, &P::CallDrvAegRls));
  set(39, c(39, 64, &P::UpdateMWEff, {.min = 40, .max = 88}));
  set(40, c(40, 64, &P::UpdateMWEff));
  set(41, c(41, 64, &P::UpdateMWEff));
  set(42, c(42, 10, &P::UpdateMWEff));
  set(43, c(43, 0, &P::UpdateMWEff));
  set(44, c(44, 0, &P::UpdateMWEff));
  set(45, c(45, 66, &P::UpdateBendEff, {.min = 40, .max = 88}));
  set(46, c(46, 64, &P::UpdateBendEff));
  set(47, c(47, 64, &P::UpdateBendEff));
  // The last three of the bend settings that began at 45; they rest at 0 where 46 and 47 rest at
  // 64.
  for (int n = 48; n <= 50; ++n) set(n, c(n, 0, &P::UpdateBendEff));
  // On/off switches, on by default. The rows for 56, 58 and 67 below replace three of these, so
  // they must stay after the loop: 56 needs its own receiver, and 58 and 67 start at 0 after a
  // General MIDI reset.
  for (int n = 51; n <= 67; ++n) set(n, c(n, 1, &P::AftNone, {.max = 1}));
  set(56, {.store = 56,
           .init = &P::InitBasic,
           .defaults = all(1),
           .range = {.max = 1},
           .rcv = &P::RcvRxNote,
           .after = &P::AftNone});
  set(58, {.store = 58,
           .init = &P::InitBasic,
           .defaults = {.tq = 1, .gm = 0, .gm2 = 1},
           .range = {.max = 1},
           .rcv = &P::RcvWithChk,
           .after = &P::AftNone});
  set(67, {.store = 67,
           .init = &P::InitBasic,
           .defaults = {.tq = 1, .gm = 0, .gm2 = 1},
           .range = {.max = 1},
           .rcv = &P::RcvWithChk,
           .after = &P::AftNone});
  // Twelve values centred on 64 with no follow-up step, so a change is stored without
  // recalculating anything at that moment.
  for (int n = 68; n <= 79; ++n) set(n, c(n, 64, &P::AftNone));
  set(80, c(80, 64, &P::UpdateCatEff, {.min = 40, .max = 88}));
  set(81, c(81, 64, &P::UpdateCatEff));
  set(82, c(82, 64, &P::UpdateCatEff));
  // Completes a pattern that repeats for each controller: one value limited to 40-88, two centred
  // on 64 and three starting at 0, all with the same update step. Parameter 124 further down is
  // the seventh value of this group.
  for (int n = 83; n <= 85; ++n) set(n, c(n, 0, &P::UpdateCatEff));
  set(86, c(86, 64, &P::UpdatePatEff, {.min = 40, .max = 88}));
  set(87, c(87, 64, &P::UpdatePatEff));
  set(88, c(88, 64, &P::UpdatePatEff));
  // The same pattern for 86-91, with UpdatePatEff as the update step and 125 as the seventh value.
  for (int n = 89; n <= 91; ++n) set(n, c(n, 0, &P::UpdatePatEff));
  set(92, c(92, 16, &P::AftNone, {.max = 95}));
  set(93, c(93, 64, &P::UpdateAc1Eff, {.min = 40, .max = 88}));
  set(94, c(94, 64, &P::UpdateAc1Eff));
  set(95, c(95, 64, &P::UpdateAc1Eff));
  // The same pattern for 93-98. Parameter 92 just before it is limited to 95 and has no update
  // step; the seventh value is 126.
  for (int n = 96; n <= 98; ++n) set(n, c(n, 0, &P::UpdateAc1Eff));
  set(99, c(99, 17, &P::AftNone, {.max = 95}));
  set(100, c(100, 64, &P::UpdateAc2Eff, {.min = 40, .max = 88}));
  set(101, c(101, 64, &P::UpdateAc2Eff));
  set(102, c(102, 64, &P::UpdateAc2Eff));
  // The same pattern for 100-105, with 99 in the place of 92 and 127 as the seventh value.
  for (int n = 103; n <= 105; ++n) set(n, c(n, 0, &P::UpdateAc2Eff));
  set(106, c(106, 0, &P::AftNone, {.max = 1}));
  set(107, c(107, 0, &P::CallDrvPrtmTime));
  set(108, c(108, 64, &P::AftNone));
  set(109, c(109, 64, &P::CallDrvPegAtk));
  set(110, c(110, 64, &P::AftNone));
  set(111, c(111, 64, &P::CallDrvPegRls));
  set(112, c(112, 1, &P::AftNone, {.min = 1}));
  set(113, c(113, 127, &P::AftNone, {.min = 1}));
  set(114, c(114, 64, &P::CallDrvChEq));
  set(115, c(115, 64, &P::CallDrvChEq));
  set(116, c(116, 12, &P::CallDrvChEq, {.min = 4, .max = 40}));
  set(117, c(117, 54, &P::CallDrvChEq, {.min = 28, .max = 58}));
  set(118, c(118, 0, &P::AftRcvPrtmMd, {.max = 1}));
  set(119, c(119, 0, &P::AftRcvMnPrty, {.max = 1}));
  set(120, powerOn(120, 0, &P::RcvWithChk, &P::CallNewIndiv));
  set(121, c(121, 64, &P::CallDrvHpfFrq));
  set(122, c(122, 64, &P::UpdateMWEff));
  set(123, c(123, 64, &P::UpdateBendEff));
  set(124, c(124, 64, &P::UpdateCatEff));
  set(125, c(125, 64, &P::UpdatePatEff));
  set(126, c(126, 64, &P::UpdateAc1Eff));
  set(127, c(127, 64, &P::UpdateAc2Eff));
  // Control changes.
  set(128, shared(107, &P::RcvWithChk, &P::CallDrvPrtmTime));
  set(129, {.store = 21,
            .init = &P::EprDummyR,
            .rcv = &P::RcvWithChk,
            .after = &P::CalcNewVol,
            .rxSwitch = 60});
  set(130, {.store = 24,
            .init = &P::EprDummyR,
            .range = {.min = 1},
            .rcv = &P::RcvWithChk,
            .after = &P::CallNewPan,
            .rxSwitch = 61});
  set(131, {.store = 131,
            .init = &P::InitBasic,
            .defaults = all(127),
            .rcv = &P::RcvWithChk,
            .after = &P::CalcNewVol,
            .rxSwitch = 62});
  // Reached from controllers 16-19. They own slots 128-131 and have no follow-up step of their
  // own.
  for (int n = 132; n <= 135; ++n) set(n, c(n, 0, &P::AftNone));
  set(136, {.store = 136,
            .init = &P::InitBasic,
            .defaults = all(0),
            .rcv = &P::RcvSus,
            .after = &P::AftRcvSus,
            .rxSwitch = 63,
            .get = &P::GetSus});
  set(137, {.store = 106,
            .init = &P::EprDummyR,
            .range = {.max = 1},
            .rcv = &P::RcvPrtmSw,
            .after = &P::AftNone,
            .rxSwitch = 64});
  set(138, {.store = 138,
            .init = &P::InitBasic,
            .defaults = all(0),
            .rcv = &P::RcvWithChk,
            .after = &P::AftNone,
            .rxSwitch = 66});
  set(139, shared(35, &P::RcvWithChk, &P::CallDrvReso));
  set(140, shared(38, &P::RcvWithChk, &P::CallDrvAegRls));
  set(141, shared(36, &P::RcvWithChk, &P::CallDrvAegAtk));
  set(142, shared(34, &P::RcvWithChk, &P::CallNewCutoff));
  set(143, shared(37, &P::RcvWithChk, &P::CallDrvAegDcy));
  set(144, shared(31, &P::RcvWithChk, &P::CallDrvLfoFrq));
  set(145, shared(32, &P::RcvWithChk, &P::AftNone));
  set(146, shared(33, &P::RcvWithChk, &P::CallDrvLfoDly));
  // Reached from controllers 80-83. These own slots 132-135, separate from those of 132-135 above.
  for (int n = 147; n <= 150; ++n) set(n, c(n, 0, &P::AftNone));
  set(151, shared(29, &P::RcvWithChk, &P::CallNewRev));
  set(152, shared(28, &P::RcvWithChk, &P::CallNewCho));
  set(153, shared(30, &P::RcvCcVarSend, &P::CallNewVar));
  // Part NRPN.
  set(154, shared(31, &P::RcvBasic, &P::CallDrvLfoFrq));
  set(155, shared(32, &P::RcvBasic, &P::AftNone));
  set(156, shared(33, &P::RcvBasic, &P::CallDrvLfoDly));
  set(157, shared(34, &P::RcvBasic, &P::CallNewCutoff));
  set(158, shared(35, &P::RcvBasic, &P::CallDrvReso));
  set(159, shared(121, &P::RcvBasic, &P::CallDrvHpfFrq));
  set(160, shared(114, &P::RcvBasic, &P::CallDrvChEq));
  set(161, shared(115, &P::RcvBasic, &P::CallDrvChEq));
  set(162, shared(116, &P::RcvWithChk, &P::CallDrvChEq, {.min = 4, .max = 40}));
  set(163, shared(117, &P::RcvWithChk, &P::CallDrvChEq, {.min = 28, .max = 58}));
  set(164, shared(36, &P::RcvWithChk, &P::CallDrvAegAtk));
  set(165, shared(37, &P::RcvWithChk, &P::CallDrvAegDcy));
  set(166, shared(38, &P::RcvWithChk, &P::CallDrvAegRls));
  // RPN and direct.
  set(167, {.store = 45,
            .init = &P::InitBasic,
            .defaults = all(66),
            .range = {.min = 40, .max = 88},
            .rcv = &P::RcvBendSens,
            .after = &P::AftNone,
            .get = &P::GetBendSens});
  set(168, {.store = 168,
            .init = &P::InitBasic,
            .defaults = all(64),
            .rcv = &P::RcvBasic,
            .after = &P::CallNewPit});
  set(169, {.store = 169,
            .init = &P::InitBasic,
            .defaults = all(0),
            .rcv = &P::RcvBasic,
            .after = &P::CallNewPit});
  set(170, {.store = 170,
            .init = &P::InitBasic,
            .defaults = all(64),
            .range = {.min = 40, .max = 88},
            .rcv = &P::RcvBasic,
            .after = &P::CallNewPit});
  set(171, {.store = 171,
            .init = &P::InitBasic,
            .defaults = all(0),
            .rcv = &P::RcvBasic,
            .after = &P::CalcMWSens});
  set(172, {.store = 172,
            .init = &P::InitBasic,
            .defaults = all(64),
            .rcv = &P::RcvBasic,
            .after = &P::CalcMWSens});
  set(173, powerOn(173, 64, &P::RcvBasic, &P::AftNone));
  set(174, powerOn(174, 0, &P::RcvBasic, &P::AftNone, {.max = 255}));
  set(175, powerOn(175, 0, &P::RcvBasic, &P::AftNone, {.max = 255}));
  set(176, powerOn(176, 0, &P::RcvBasic, &P::CallGlideEv));
  set(177, powerOn(177, 63, &P::RcvWithChk, &P::AftNone, {.min = 52, .max = 76}));
  set(178, powerOn(178, 0, &P::RcvWithChk, &P::AftNone));
  set(179, powerOn(179, 20, &P::RcvWithChk, &P::AftNone));
  set(180, powerOn(180, 0, &P::RcvWithChk, &P::CallDrvPmd));
  set(181, powerOn(181, 0, &P::RcvWithChk, &P::CallDrvLfoFrq));
  set(182, powerOn(182, 0, &P::RcvWithChk, &P::CallDrvLfoDly));
  set(183, powerOn(183, 0, &P::RcvWithChk, &P::CallDrvAegRls));
  set(184, powerOn(184, 0, &P::RcvWithChk, &P::CallDrvPrtmTime));
  set(185, powerOn(185, 127, &P::RcvWithChk, &P::CallDrvPmd));
  set(186, powerOn(186, 127, &P::RcvWithChk, &P::CallDrvCat));
  set(187, powerOn(187, 64, &P::RcvWithChk, &P::CallDrvCat));
  set(188, powerOn(188, 0, &P::RcvWithChk, &P::CallNewIndiv, {.max = 1}));
  // Rows sharing a store also share their follow-up step in most cases, so a value has the same
  // effect by whichever message it arrives. Keep them in step when changing one: 34, 142 and 157
  // all end in CallNewCutoff.
  return t;
}

using Map = std::array<uint8_t, 128>;
// Filled with kNone and not left at zero, because 0 is a real parameter number and an unmapped
// message would then address it.
constexpr Map emptyMap() {
  Map m{};
  std::fill(m.begin(), m.end(), kNone);
  return m;
}
// Indexed by controller number. Controller 7 gives parameter 129, whose row stores into the slot
// of parameter 21 if switch 60 allows it, then recalculates the volume. Controllers not listed
// stay at kNone.
constexpr Map ccMap() {
  Map m = emptyMap();
  m[5] = 128;
  m[7] = 129;
  m[10] = 130;
  m[11] = 131;
  // Controllers 16-19 become 132-135.
  for (int i = 0; i < 4; ++i) m[16 + i] = static_cast<uint8_t>(132 + i);
  m[64] = 136;
  m[65] = 137;
  m[67] = 138;
  // Controllers 71-78 become 139-146 in order. Controller 74, for example, gives 142, which shares
  // the value of parameter 34.
  for (int i = 0; i < 8; ++i) m[71 + i] = static_cast<uint8_t>(139 + i);
  // Controllers 80-83 become 147-150.
  for (int i = 0; i < 4; ++i) m[80 + i] = static_cast<uint8_t>(147 + i);
  // The three send levels. Their rows store into 29, 28 and 30, the same values that parameters 5,
  // 6 and 7 use.
  m[91] = 151;
  m[93] = 152;
  m[94] = 153;
  return m;
}
// Leads to 154-166, whose rows own no storage: 0x20 gives 157, which stores into parameter 34, the
// value controller 74 also changes.
constexpr Map nrpnMap() {
  Map m = emptyMap();
  // 0x08-0x0A become 154-156.
  for (int i = 0; i < 3; ++i) m[0x08 + i] = static_cast<uint8_t>(154 + i);
  m[0x20] = 157;
  m[0x21] = 158;
  m[0x24] = 159;
  m[0x30] = 160;
  m[0x31] = 161;
  m[0x34] = 162;
  m[0x35] = 163;
  // 0x65 between these entries is unmapped and stays at kNone.
  m[0x63] = 164;
  m[0x64] = 165;
  m[0x66] = 166;
  return m;
}
// Registered parameters 0, 1, 2 and 5: bend sensitivity, fine tune, coarse tune and modulation
// depth range. Parameters 169 and 172 lie in the same storage block but appear in none of the
// maps.
constexpr Map rpnMap() {
  Map m = emptyMap();
  m[0] = 167;
  m[1] = 168;
  m[2] = 170;
  m[5] = 171;
  return m;
}
// Maps an address to a part parameter in runs with different offsets. The addresses between the
// runs, such as 0x29-0x2F, stay at kNone.
constexpr Map multiMap() {
  Map m = emptyMap();
  // 0x00-0x28 become 10-50; 0x0B, for example, gives 10 + 11 = 21.
  for (int a = 0x00; a <= 0x28; ++a) m[a] = static_cast<uint8_t>(10 + a);
  // 0x30-0x40 become 51-67, the receive switches. The seven skipped addresses change the distance
  // between address and parameter from 10 to 3.
  for (int a = 0x30; a <= 0x40; ++a) m[a] = static_cast<uint8_t>(51 + a - 0x30);
  // 0x41-0x6E become 68-113, still at a distance of 3, so this run continues the one above without
  // a break.
  for (int a = 0x41; a <= 0x6E; ++a) m[a] = static_cast<uint8_t>(68 + a - 0x41);
  // 0x74 and 0x75 stay unmapped, which splits these four parameters into two pairs.
  m[0x72] = 114;
  m[0x73] = 115;
  m[0x76] = 116;
  m[0x77] = 117;
  return m;
}
// Holds parameters 118-127, which multiMap() leaves out.
constexpr Map multiExMap() {
  Map m = emptyMap();
  m[0x00] = 118;
  m[0x01] = 119;
  m[0x10] = 120;
  m[0x20] = 121;
  // 0x40-0x45 become 122-127, one value for each of the six controller groups: 0x40 goes with
  // UpdateMWEff and 0x45 with UpdateAc2Eff.
  for (int i = 0; i < 6; ++i) m[0x40 + i] = static_cast<uint8_t>(122 + i);
  return m;
}
}  // namespace
}  // namespace partTable

// Indexed directly by parameter number, the value the maps below deliver. kNone is not an index
// and has to be sorted out before the lookup.
const std::array<TAG_PART_PRM, PART_C::kParameterCount> PART_C::partXprTbl = partTable::build();
const TAG_PART_MPRM PART_C::partMxprTbl[1] = {{0, partTable::kNone, 128, {0, 0, 0, 0}, 127, 0}};
const std::array<uint8_t, 128> PART_C::tConvertIf2PtMemCc = partTable::ccMap();
const std::array<uint8_t, 128> PART_C::tConvertIf2PtMemNrpn = partTable::nrpnMap();
const std::array<uint8_t, 128> PART_C::tConvertIf2PtMemRpn = partTable::rpnMap();
const std::array<uint8_t, 128> PART_C::tConvertIf2PtMemMlt = partTable::multiMap();
const std::array<uint8_t, 128> PART_C::tConvertIf2PtMemMltEx = partTable::multiExMap();
// Selects the map by kind of message: 1 control change, 2 NRPN, 3 RPN, 4 and 5 the two multi part
// maps. Kinds 0, 6, 7 and 8 have no map, so the pointer must be tested before it is followed.
const std::array<const std::array<uint8_t, 128>*, 9> PART_C::ptGetPrmNum = {nullptr,
                                                                            &tConvertIf2PtMemCc,
                                                                            &tConvertIf2PtMemNrpn,
                                                                            &tConvertIf2PtMemRpn,
                                                                            &tConvertIf2PtMemMlt,
                                                                            &tConvertIf2PtMemMltEx,
                                                                            nullptr,
                                                                            nullptr,
                                                                            nullptr};
// Sign extension of a four-bit two's complement number: 7 stays 7, 8 becomes -8 and 15 becomes -1.
// The index must already be masked to 0-15.
const int8_t PART_C::tCnv4bitTo8bit[16] = {0, 1, 2, 3, 4, 5, 6, 7, -8, -7, -6, -5, -4, -3, -2, -1};
