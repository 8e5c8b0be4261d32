#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/mixer/drumSetupTable.h"
#include "core/mixer/setupEvents.h"
#include "core/model/masterRecords.h"
#include "core/model/result.h"
#include "core/model/tChord.h"
#include "core/model/types.h"
#include "core/project/XmlNodes.h"

// One channel's set-up record: 42 one-byte fields, 255 = unset. The field order is
// the order of `CSetupData::_TrkDataPrmName`; `CSetupData::getTrkData` and
// `setTrkData` address a field by that position.
struct _my_ACC_TRK_DAT {
  u8 Vol;
  u8 Mod;
  u8 Pan;
  u8 Exp;
  u8 Rev;
  u8 Cho;
  u8 DSP;
  u8 Dry;
  u8 HrmContent;
  u8 ReleaseTime;
  u8 AttackTime;
  u8 Brightness;
  u8 BankMSB;
  u8 BankLSB;
  u8 PrgChg;
  u8 PBSense;
  u8 FineTuning;
  u8 CoarseTuning;
  u8 VibratoRate;
  u8 VibratoDepth;
  u8 VibratoDelay;
  u8 EGDecay;
  u8 PitchBend;
  u8 Pb_LSB;
  u8 EQHi;
  u8 EQLo;
  u8 EQHiFreq;
  u8 EQLoFreq;
  u8 ART1;
  u8 ART2;
  u8 ART3;
  u8 CC16;
  u8 PMod;
  u8 FMod;
  u8 AMod;
  u8 Dummy1;
  u8 Dummy2;
  u8 Dummy3;
  u8 NrpnMsb;
  u8 NrpnLsb;
  u8 RpnMsb;
  u8 RpnLsb;
};

// The effect-part block: where the variation and insertion effects are inserted and
// which parts had their dry level or part EQ set by a multi-part message.
struct tEffectPart {
  u8 varPart = 255;  // part the variation effect is inserted into, 255 none
  // Insertion-part assignments in arrival order: insertion number in the low byte,
  // part in the high byte. Only appended to; emptied by a TQ System On.
  std::vector<u16> insPart;
  std::array<bool, 16> multi{};
};

// The last bank select a channel received, waiting for its program change.
struct tPendingBank {
  u8 msb;
  u8 lsb;
};

// Running MIDI set-up of a song, fed one message at a time, that tells apart what
// was sent from what holds in effect. Plain arrays of bytes (255 = unset) keep
// copies cheap and deep: the mixer and the set-up writers pass it by value.
// One owner at a time; no locks.
// Address high bytes of the tone generator's parameter blocks.
namespace tqHigh {
inline constexpr u8 kSystem = 0x00;
inline constexpr u8 kEffect = 0x02;
inline constexpr u8 kInsertion = 0x03;
inline constexpr u8 kCantilo = 0x04;
inline constexpr u8 kMultiPart = 0x08;
inline constexpr u8 kDrumSetup = 0x30;
}  // namespace tqHigh

class CSetupData {
 public:
  // Sizes of the parameter blocks.
  static constexpr int kChannels = 16;
  static constexpr int kTrkFields = 42;
  static constexpr int kRevPrms = 20;
  static constexpr int kChoPrms = 21;
  static constexpr int kDspPrms = 39;
  static constexpr int kInsBlocks = 64;
  static constexpr int kInsPrms = 44;
  static constexpr int kDrumSetups = 4;
  static constexpr int kDrumPrms = 21;
  static constexpr int kNotes = 128;
  static constexpr u8 kUnset = 255;

  using tInsPrm = std::array<u8, kInsPrms>;
  using tDrumSetup = drumSetupTable::tSetup;
  static_assert(drumSetupTable::kSetups == kDrumSetups && drumSetupTable::kPrms == kDrumPrms &&
                drumSetupTable::kNotes == kNotes && drumSetupTable::kUnset == kUnset);

  // One row of the drum-instrument parameter table: the parameter number inside a
  // TQ drum-setup address and the NRPN MSB that carries the same parameter (-1 none).
  struct tDrumPrmNo {
    u8 prmNo;
    int nrpnMsb;
  };

  // Field names of the channel record, in field order (also the project-XML names).
  static constexpr std::array<std::string_view, kTrkFields> _TrkDataPrmName = {
      "Vol",         "Mod",          "Pan",          "Exp",         "Rev",        "Cho",
      "DSP",         "Dry",          "HrmContent",   "ReleaseTime", "AttackTime", "Brightness",
      "BankMSB",     "BankLSB",      "PrgChg",       "PBSense",     "FineTuning", "CoarseTuning",
      "VibratoRate", "VibratoDepth", "VibratoDelay", "EGDecay",     "PitchBend",  "Pb_LSB",
      "EQHi",        "EQLo",         "EQHiFreq",     "EQLoFreq",    "ART1",       "ART2",
      "ART3",        "CC16",         "PMod",         "FMod",        "AMod",       "Dummy1",
      "Dummy2",      "Dummy3",       "NrpnMsb",      "NrpnLsb",     "RpnMsb",     "RpnLsb"};

  // Names of the reverb block: the first 14 fields, then the last 6.
  static constexpr std::array<std::string_view, 14> _XmlTqRevPrmName1 = {
      "TqRevTypeMsb", "TqRevTypeLsb", "TqRevPrm1",   "TqRevPrm2", "TqRevPrm3",
      "TqRevPrm4",    "TqRevPrm5",    "TqRevPrm6",   "TqRevPrm7", "TqRevPrm8",
      "TqRevPrm9",    "TqRevPrm10",   "TqRevReturn", "TqRevPan"};
  static constexpr std::array<std::string_view, 6> _XmlTqRevPrmName2 = {
      "TqRevPrm11", "TqRevPrm12", "TqRevPrm13", "TqRevPrm14", "TqRevPrm15", "TqRevPrm16"};

  // Names of the chorus block: the first 15 fields, then the last 6.
  static constexpr std::array<std::string_view, 15> _XmlTqChoPrmName1 = {
      "TqChoTypeMsb", "TqChoTypeLsb", "TqChoPrm1",   "TqChoPrm2", "TqChoPrm3",
      "TqChoPrm4",    "TqChoPrm5",    "TqChoPrm6",   "TqChoPrm7", "TqChoPrm8",
      "TqChoPrm9",    "TqChoPrm10",   "TqChoReturn", "TqChoPan",  "TqChoToRev"};
  static constexpr std::array<std::string_view, 6> _XmlTqChoPrmName2 = {
      "TqChoPrm11", "TqChoPrm12", "TqChoPrm13", "TqChoPrm14", "TqChoPrm15", "TqChoPrm16"};

  // Names of the variation block: the first 33 fields, then the last 6.
  static constexpr std::array<std::string_view, 33> _XmlTqDspPrmName1 = {
      "TqVarTypeMsb",  "TqVarTypeLsb",  "TqVarPrm1Msb", "TqVarPrm1Lsb", "TqVarPrm2Msb",
      "TqVarPrm2Lsb",  "TqVarPrm3Msb",  "TqVarPrm3Lsb", "TqVarPrm4Msb", "TqVarPrm4Lsb",
      "TqVarPrm5Msb",  "TqVarPrm5Lsb",  "TqVarPrm6Msb", "TqVarPrm6Lsb", "TqVarPrm7Msb",
      "TqVarPrm7Lsb",  "TqVarPrm8Msb",  "TqVarPrm8Lsb", "TqVarPrm9Msb", "TqVarPrm9Lsb",
      "TqVarPrm10Msb", "TqVarPrm10Lsb", "TqVarReturn",  "TqVarPan",     "TqVarToRev",
      "TqVarToCho",    "TqVarConnect",  "TqVarPartCh",  "TqVarMwDpt",   "TqVarPbDpt",
      "TqVarCatDpt",   "TqVarAc1Dpt",   "TqVarAc2Dpt"};
  static constexpr std::array<std::string_view, 6> _XmlTqDspPrmName2 = {
      "TqVarPrm11", "TqVarPrm12", "TqVarPrm13", "TqVarPrm14", "TqVarPrm15", "TqVarPrm16"};

  // Names of an insertion record: 18 fields, 6 further parameters, then the ten
  // parameters in their two-byte form.
  static constexpr std::array<std::string_view, 18> _XmlTqInsPrmName1 = {
      "TypeMsb", "TypeLsb", "Prm1",  "Prm2", "Prm3",  "Prm4",  "Prm5",   "Prm6",   "Prm7",
      "Prm8",    "Prm9",    "Prm10", "Part", "MwDpt", "PbDpt", "CatDpt", "Ac1Dpt", "Ac2Dpt"};
  static constexpr std::array<std::string_view, 6> _XmlTqInsPrmName2 = {"Prm11", "Prm12", "Prm13",
                                                                        "Prm14", "Prm15", "Prm16"};
  static constexpr std::array<std::string_view, 20> _XmlTqInsPrmName3 = {
      "Prm1M", "Prm1L", "Prm2M", "Prm2L", "Prm3M", "Prm3L", "Prm4M", "Prm4L", "Prm5M",  "Prm5L",
      "Prm6M", "Prm6L", "Prm7M", "Prm7L", "Prm8M", "Prm8L", "Prm9M", "Prm9L", "Prm10M", "Prm10L"};

  // The 21 drum-instrument parameters, in the order of `drumInst`.
  static constexpr std::array<tDrumPrmNo, kDrumPrms> _def_drumSetupNo = {
      {{11, 20}, {12, 21}, {14, 23}, {0, 24},  {1, 25},  {2, 26},  {4, 28},
       {5, 29},  {6, 30},  {7, 31},  {80, 36}, {32, 48}, {33, 49}, {36, 52},
       {37, 53}, {3, -1},  {8, -1},  {9, -1},  {10, -1}, {13, 22}, {15, -1}}};
  static constexpr std::array<std::string_view, kDrumPrms> _XmlTqDrumPrmName = {
      "LpFreq",   "Reso",   "Decay",   "PitchCoarse", "PitchFine", "Level",    "Pan",
      "Rev",      "Cho",    "Var",     "HpFreq",      "EqLoGain",  "EqHiGain", "EqLoFreq",
      "EqHiFreq", "AltGrp", "KeyAsgn", "RcvNoteOff",  "RcvNoteOn", "Attack",   "Decay2"};

  // Builds the state of a new song. With `flag` true (every use in the conversion
  // library) unset values answer their value after TQ System On and a reset writes
  // those values; with false unset values stay unset (the player's sent state).
  explicit CSetupData(bool flag);
  // A copy starts with `tqDefault` false and `tqReset` true whatever the source's
  // flags, then takes what the assignment copies: the exports rely on this.
  CSetupData(const CSetupData& other);
  // Resets this state for a new song, then copies the source's channel records,
  // effect blocks, drum setups, part modes, effect parts, Cantilo and score parts and
  // the song-level values. The pending bank selects, the multi-part flags,
  // `isVarInsertion` and the two flags are not copied.
  CSetupData& operator=(const CSetupData& other);
  virtual ~CSetupData();

  // --- Life cycle (virtual: the playback state overrides them) ---
  virtual void resetForNewSmf();
  virtual void resetByTQon();

  // --- Channel messages ---
  virtual void updateCtrl(tCtrlEvnt evnt);
  void updateDataMsb(u8 ch, u8 value);
  void updateDataLsb(u8 ch, u8 value);
  void updatePro(u8 ch, u8 program);
  void updatePro3(tProNoEvnt evnt);
  void updatePb(tPbEvnt evnt);
  void resetSetupLastAsPbSense(int ch);
  Result resetSetupLastOfDrumInst(u8 ch);

  // --- Song-level values ---
  void updateTS(u8 numerator, u8 denominator);
  void updateChord(u8 root, u8 type, u8 bassRoot, u8 bassType);
  void updateKS(u8 key, u8 mode);
  void updateTempo(u64 microsecondsPerQuarter);

  static void setTrkData(_my_ACC_TRK_DAT& rec, int index, u8 value);
  static u8 getTrkData(const _my_ACC_TRK_DAT& rec, int index);

  // --- Sent and effective values ---
  virtual u8 getSentValueCtrl(u8 ch, u8 ctrl) const;
  virtual u8 getEffectiveValueCtrl(u8 ch, u8 ctrl) const;
  u8 getTQonCcVal(u8 ch, u8 ctrl) const;
  u8 getTQonRpnVal(u8 ch, u8 msb, u8 lsb) const;
  u8 getTQonNrpnVal(u8 ch, u8 msb, u8 lsb) const;
  u8 getSentValueRpn(u8 ch, u8 msb, u8 lsb) const;
  u8 getEffectiveValueRpn(u8 ch, u8 msb, u8 lsb) const;
  u8 getSentValueNrpn(u8 ch, u8 msb, u8 lsb) const;
  u8 getEffectiveValueNrpn(u8 ch, u8 msb, u8 lsb) const;
  void getRpnStatus(u8 ch, u8& msb, u8& lsb) const;
  void getNrpnStatus(u8 ch, u8& msb, u8& lsb) const;
  void getBankStatus(u8 ch, u8& msb, u8& lsb) const;
  bool isEffectiveRpn(u8 ch, u8 msb, u8 lsb) const;
  bool isEffectiveNrpn(u8 ch, u8 msb, u8 lsb) const;
  // Bits 0-7 bank MSB, 8-15 bank LSB, 16-23 program.
  u32 getSentValuePro(u8 ch) const;
  u32 getEffectiveValuePro(u8 ch) const;
  // Bend high 7 bits x 128 + low 7 bits; 0xFFFF when unset.
  u16 getSentValuePb(u8 ch) const;
  u16 getEffectiveValuePb(u8 ch) const;
  bool isDrumKit(u8 ch) const;
  bool isNonZeroVolume(u8 ch) const;
  bool isCantiloPart(u8 ch) const;
  bool isScorePart(u8 ch) const;

  // --- Change tests: true when sending the value would change the state ---
  bool isChangedCtrl(u8 ch, u8 ctrl, u8 value) const;
  bool isChangedRpn(u8 ch, u8 msb, u8 lsb, u8 value) const;
  bool isChangedNrpn(u8 ch, u8 msb, u8 lsb, u8 value) const;
  bool isChangedPro(u8 ch, u8 program) const;
  bool isChangedPro(u8 ch, u8 msb, u8 lsb, u8 program) const;
  bool isChangedPb(u8 ch, u16 value) const;

  // --- TQ multi-part, effect and drum-setup parameters ---
  void updateTqMulti1(tTqPrm1 prm);
  void updateTqMulti2(tTqPrm2 prm);
  u8 getTqPrm(u8 high, u8 mid, u8 low) const;
  bool isChangedTqPrm(u8 high, u8 mid, u8 low, u8 data1, u8 data2) const;
  bool is1BytePrm(u8 high, u8 mid, u8 low) const;
  bool is2BytePrm(u8 high, u8 mid, u8 low) const;
  void updateDrumInstNRPN(u8 ch, u8 value);
  void resetSetupLastAsRevType();
  void resetSetupLastAsChoType();
  void resetSetupLastAsVarType();
  void resetSetupLastAsInsType(int insNo);
  void resetSetupLastAsVarConnect();
  void updateCantiloPrm(u8 prmNo, u8 value);

  // --- Project XML (element "InitialSetup") ---
  Result convToXml(std::vector<std::string>& lines) const;
  Result convToXmlTrkData(std::vector<std::string>& lines) const;
  Result convToXmlEffect(std::vector<std::string>& lines) const;
  Result convToXmlEffectRevPrm(std::vector<std::string>& lines) const;
  Result convToXmlEffectChoPrm(std::vector<std::string>& lines) const;
  Result convToXmlEffectDspPrm(std::vector<std::string>& lines) const;
  Result convToXmlEffectInsPrm(std::vector<std::string>& lines) const;
  Result convToXmlDrumInst(std::vector<std::string>& lines) const;
  Result convToXmlEffectPart(std::vector<std::string>& lines) const;
  // Reads the children of "InitialSetup" into this state without resetting it first.
  Result parseXml(const std::vector<tXmlElement>& children);
  Result parseXmlTrkData(const tXmlElement& element);
  Result parseXmlEffect(const std::vector<tXmlElement>& children);
  Result parseXmlDrumInst(const std::vector<tXmlElement>& children);
  Result parseXmlEffectPart(const std::vector<tXmlElement>& children);
  // A project text keeps the tempo in whole beats a minute, which the engine's beat counts
  // then truncate, at times to one less. When this state holds what such a text reads for
  // `exactMicroseconds`, the text only repeated that tempo: it is taken back.
  void takeExactTempo(u64 exactMicroseconds);

  // --- State (public: the mixer, the channel conversion and the set-up writers read it) ---
  std::array<_my_ACC_TRK_DAT, kChannels> trkData;
  std::array<u8, kRevPrms> effectRevPrm;
  std::array<u8, kChoPrms> effectChoPrm;
  std::array<u8, kDspPrms> effectDspPrm;
  std::array<tInsPrm, kInsBlocks> effectInsPrm;
  drumSetupTable drumInst;
  std::array<u8, kChannels> partMode;
  tEffectPart effectPart;
  u8 cantiloPart;
  std::array<u8, 3> scorePart;
  std::array<tPendingBank, kChannels> pendingBank;
  bool isVarInsertion;
  tTS ts;
  tChord chord;
  tKS ks;
  tTempo tempo;
  bool tqDefault;
  bool tqReset;

 private:
  void setTrkToTQon(u8 ch);
  void selectDrumSetupForBank(u8 ch, bool drumBank);
  u8* tqPrmField(u8 high, u8 mid, u8 low);
  const u8* tqPrmField(u8 high, u8 mid, u8 low) const;
  void updateVarConnect(u8 data);
  void setRevUnset();
  void setChoUnset();
  void setVarUnset();
};
