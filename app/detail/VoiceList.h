#pragma once

#include <vector>

#include "app/detail/VoiceSet.h"

namespace Tavirel {

// The voices of one list in the order of its text; an index is a position in that order.
// Duplicate numbers are kept and every lookup answers with the first match.
class VoiceList {
 public:
  static constexpr int kChannelCount = 16;

  VoiceList() = default;
  // Sixteen default sets, one per song channel, whatever the argument says.
  explicit VoiceList(int channelCount);

  void add(const VoiceSet& set) { sets_.push_back(set); }
  // True outside the list, and for a set whose three numbers are all 0.
  bool isEmpty(int index) const;
  // Outside the list nothing changes.
  void replace(int index, const VoiceSet& set);
  int searchVoiceIndexByNumber(int msb, int lsb, int program) const;
  // One index per channel, -1 where no voice matches; all -1 unless each sequence has 16.
  std::vector<int> searchVoiceIndexByNumbers(const std::vector<int>& msbs,
                                             const std::vector<int>& lsbs,
                                             const std::vector<int>& programs) const;
  void printAll() const;

  int size() const { return static_cast<int>(sets_.size()); }
  // The caller checks the index against size().
  const VoiceSet& at(int index) const { return sets_[static_cast<size_t>(index)]; }

 private:
  bool contains(int index) const { return index >= 0 && index < size(); }

  std::vector<VoiceSet> sets_;
};

}  // namespace Tavirel
