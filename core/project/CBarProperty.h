#pragma once

// Per-bar properties of the analysed song that later analysis stages and the
// section estimation consult. The index of a record is its bar number.

#include <cstddef>
#include <vector>

#include "core/model/types.h"

class CBarProperty {
 public:
  struct tBarRecord {
    u8 countIn = 0;
    u8 dbc = 0;  // a crash or splash cymbal opens the bar
    u8 instrumental = 0;
    u8 intro = 0;
    u8 ending = 0;
    u8 irregularMeter = 0;
    u8 tempoDiff = 0;
    u64 meloAlncLabelFirst = 0;
    u64 meloAlncLabelSecond = 0;
  };

  CBarProperty() = default;
  ~CBarProperty() = default;
  CBarProperty(const CBarProperty&) = default;
  CBarProperty& operator=(const CBarProperty&) = default;
  CBarProperty(CBarProperty&&) noexcept = default;
  CBarProperty& operator=(CBarProperty&&) noexcept = default;

  void clear() { bars_.clear(); }
  std::size_t size() const { return bars_.size(); }

  // Setting or resetting grows the list to bar + 1 records when needed; a
  // negative bar changes nothing. Queries are false for a bar outside the list.
  void setIrregularMeterBar(int bar) { setFlag(&tBarRecord::irregularMeter, bar, 1); }
  void setCountBar(int bar) { setFlag(&tBarRecord::countIn, bar, 1); }
  void setTempoDiffBar(int bar) { setFlag(&tBarRecord::tempoDiff, bar, 1); }
  void setDbcBar(int bar) { setFlag(&tBarRecord::dbc, bar, 1); }
  void setInstBar(int bar) { setFlag(&tBarRecord::instrumental, bar, 1); }
  void setIntroBar(int bar) { setFlag(&tBarRecord::intro, bar, 1); }
  void setEndingBar(int bar) { setFlag(&tBarRecord::ending, bar, 1); }

  void resetIrregularMeterBar(int bar) { setFlag(&tBarRecord::irregularMeter, bar, 0); }
  void resetCountBar(int bar) { setFlag(&tBarRecord::countIn, bar, 0); }
  void resetTempoDiffBar(int bar) { setFlag(&tBarRecord::tempoDiff, bar, 0); }
  void resetDbcBar(int bar) { setFlag(&tBarRecord::dbc, bar, 0); }
  void resetInstBar(int bar) { setFlag(&tBarRecord::instrumental, bar, 0); }
  void resetIntroBar(int bar) { setFlag(&tBarRecord::intro, bar, 0); }
  void resetEndingBar(int bar) { setFlag(&tBarRecord::ending, bar, 0); }

  // Clear the flag in every record; the list keeps its size.
  void resetIrregularMeterBarAll() { resetAll(&tBarRecord::irregularMeter); }
  void resetCountBarAll() { resetAll(&tBarRecord::countIn); }
  void resetTempoDiffBarAll() { resetAll(&tBarRecord::tempoDiff); }
  void resetDbcBarAll() { resetAll(&tBarRecord::dbc); }
  void resetInstBarAll() { resetAll(&tBarRecord::instrumental); }
  void resetIntroBarAll() { resetAll(&tBarRecord::intro); }
  void resetEndingBarAll() { resetAll(&tBarRecord::ending); }

  bool isIrregularMeterBar(int bar) const { return isFlag(&tBarRecord::irregularMeter, bar); }
  bool isCountBar(int bar) const { return isFlag(&tBarRecord::countIn, bar); }
  bool isTempoDiffBar(int bar) const { return isFlag(&tBarRecord::tempoDiff, bar); }
  bool isDbcBar(int bar) const { return isFlag(&tBarRecord::dbc, bar); }
  bool isInstBar(int bar) const { return isFlag(&tBarRecord::instrumental, bar); }
  bool isIntroBar(int bar) const { return isFlag(&tBarRecord::intro, bar); }
  bool isEndingBar(int bar) const { return isFlag(&tBarRecord::ending, bar); }

  // The melody-alliance label: two free words per bar, 0 while unset.
  void setMeloAlncLabel(int bar, unsigned long first, unsigned long second);
  void resetMeloAlncLabelAll();

 private:
  using Flag = u8 tBarRecord::*;
  tBarRecord* grownRecord(int bar);
  void setFlag(Flag flag, int bar, u8 value);
  void resetAll(Flag flag);
  bool isFlag(Flag flag, int bar) const;

  std::vector<tBarRecord> bars_;
};
