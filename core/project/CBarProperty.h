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

  // Grows the list to bar + 1 records when needed, then sets the flag. Bar
  // numbers start at 0; a negative bar changes nothing.
  void setInstBar(int bar);
  // False for a negative bar or one past the list.
  bool isInstBar(int bar) const;

  std::size_t size() const { return bars_.size(); }

 private:
  std::vector<tBarRecord> bars_;
};
