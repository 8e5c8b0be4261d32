#pragma once

#include <QObject>
#include <string>
#include <vector>

#include "core/project/CSecInfo.h"

class TavirelCore;
struct tConfigSys;

namespace DetailEdit {

// A private copy of the twenty sections of the style under construction, edited one channel
// of one section at a time by the parameter popup. It owns the rules of the popup's choice
// lists: which chord tables and conversion rules are offered, which rule replaces one the
// chosen table does not allow, and how a part held by another channel moves. Nothing reaches
// the core before applyToCore. UI thread only.
class DetailParameter : public QObject {
  Q_OBJECT

 public:
  static constexpr int kSectionCount = 20;
  static constexpr int kChannelCount = 16;
  static constexpr int kNoPart = 16;

  // section 0-19 and channel 0-15; out-of-range values select section or channel 0.
  DetailParameter(TavirelCore& core, int section, int channel, const tConfigSys& config,
                  QObject* parent = nullptr);
  ~DetailParameter() override;

  int getSec() const { return sectionNo_; }
  // Values above 11 read as 12, one past the attribute names.
  int getAtri() const;
  int getSplit() const;
  // Values above 16 read as 16 (no part).
  int getPart() const;
  std::vector<std::string> getCtabMainList() const;
  std::string getCtabMain() const;
  std::string getCtabLo() const;
  bool isVasta() const;
  std::vector<std::string> getConvMainList() const;
  std::vector<std::string> getConvLoList() const;
  // A stored rule the zone does not allow is replaced by the zone's default first.
  std::string getConvMain();
  std::string getConvLo();
  int getHiKeyMain() const;
  int getHiKeyLo() const;
  int getLoLimMain() const;
  int getLoLimLo() const;
  int getHiLimMain() const;
  int getHiLimLo() const;
  // The key in force in the current section; 0 for an unknown key mode.
  int getKeySigSec() const;

  // Both zones of the current channel span at least eleven semitones, the low one also
  // without a split.
  bool isLimitIntervalOK() const;
  // With the Vasta voice on, the main zone must stay below C6 (96).
  bool isHiLimOK() const;
  // Writes every working section back and re-extracts each one that changed, the current
  // one always.
  void applyToCore();

  // The current section record, for the tests of the write-back.
  const CSecInfo& currentSection() const { return workingSections_[sectionNo_]; }

 signals:
  void signalStopAudition();

 public slots:
  void currentIndexChangedCmbSec(int idx);
  void currentIndexChangedCmbTrk(int idx);
  void currentIndexChangedCmbSplit(int idx);
  // Asks before it takes the part from another channel; gives the channel's part afterwards.
  int currentIndexChangedCmbPart(int idx);
  void currentIndexChangedCmbCtabMain(const std::string& name);
  // name becomes the name of the rule stored.
  void currentIndexChangedCmbConvMain(std::string& name);
  void currentIndexChangedCmbConvLo(std::string& name);
  void currentIndexChangedCmbKeySigSec(int idx);
  void currentIndexChangedCmbHiKeyMain(int idx);
  void currentIndexChangedCmbHiKeyLo(int idx);
  void currentIndexChangedCmbLoLimMain(int idx);
  void currentIndexChangedCmbLoLimLo(int idx);
  void currentIndexChangedCmbHiLimMain(int idx);
  void currentIndexChangedCmbHiLimLo(int idx);
  void checkedRadioVasta(bool on);
  void onChangedKeySig();

 private:
  CTrkInfo& track();
  const CTrkInfo& track() const;
  bool isQlf1_0() const;
  bool isFreeConvSelection() const;
  bool isMainRuleAllowed(int rule) const;
  bool isLoRuleAllowed(int rule) const;
  u8 defaultRule(const tCTabPrm& zone, bool mainZone) const;
  // The zone's rule after replacing one that is not allowed.
  int allowedRule(tCTabPrm& zone, bool mainZone);
  // The change flags of writing the working section over the core's section at index.
  unsigned long changesAgainst(int index, const CSecInfo& working) const;

  TavirelCore& core_;
  std::vector<CSecInfo> workingSections_;
  int sectionNo_ = 0;
  int trackNo_ = 0;
  const tConfigSys& config_;
};

}  // namespace DetailEdit
