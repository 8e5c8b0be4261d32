/*
 * Stores voices by position and finds them by their three numbers, either for one voice or for
 * sixteen channels at once. Both searches compare the program as stored, so callers that count
 * from 1 must subtract 1 first.
 */
#include "app/detail/VoiceList.h"

#include <iostream>

namespace Tavirel {

VoiceList::VoiceList(int /*channelCount*/) : sets_(kChannelCount) {}

// Only the numbers count: a named voice with 0, 0, 0 is empty too.
bool VoiceList::isEmpty(int index) const {
  if (!contains(index)) return true;
  const VoiceSet& set = at(index);
  return set.msb == 0 && set.lsb == 0 && set.program == 0;
}

void VoiceList::replace(int index, const VoiceSet& set) {
  if (contains(index)) sets_[static_cast<size_t>(index)] = set;
}

int VoiceList::searchVoiceIndexByNumber(int msb, int lsb, int program) const {
  for (int index = 0; index < size(); ++index) {
    const VoiceSet& set = at(index);
    if (set.msb == msb && set.lsb == lsb && set.program == program) return index;
  }
  return -1;
}

std::vector<int> VoiceList::searchVoiceIndexByNumbers(const std::vector<int>& msbs,
                                                      const std::vector<int>& lsbs,
                                                      const std::vector<int>& programs) const {
  // Here -1 also means not found yet. As positions start at 0, a filled entry is never
  // overwritten: with equal voices at 3 and 7, the channel keeps 3.
  std::vector<int> found(kChannelCount, -1);
  if (msbs.size() != kChannelCount || lsbs.size() != kChannelCount ||
      programs.size() != kChannelCount) {
    return found;
  }
  // One walk for all channels: a list holds thousands of voices.
  for (int index = 0; index < size(); ++index) {
    const VoiceSet& set = at(index);
    // No early exit, since one voice can match several channels.
    for (size_t ch = 0; ch < kChannelCount; ++ch) {
      if (found[ch] == -1 && msbs[ch] == set.msb && lsbs[ch] == set.lsb &&
          programs[ch] == set.program) {
        found[ch] = index;
      }
    }
  }
  return found;
}

void VoiceList::printAll() const {
  for (const VoiceSet& set : sets_) {
    std::cout << "/*** VoiceSet ***/\n"
              << set.category << '\n'
              << set.subCategory << '\n'
              << set.name << '\n'
              << set.msb << '\n'
              << set.lsb << '\n'
              << set.program << '\n';
  }
}

}  // namespace Tavirel
