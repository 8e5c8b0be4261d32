/*
 * Indexes only the candidates appended since the last question, so many questions over one growing
 * list hash each candidate once.
 */
#include "core/analysis/internal/registeredAreas.h"

#include <functional>

size_t RegisteredAreas::AreaHash::operator()(const Area& a) const {
  const size_t h = std::hash<u64>{}(a.s) * 31 + std::hash<u64>{}(a.e);
  return h * 31 + a.kind;
}

bool RegisteredAreas::contains(const std::vector<_tSecCandi>& list, u64 s, u64 e, u8 kind) {
  if (&list != list_ || list.size() < taken_) {
    list_ = &list;
    taken_ = 0;
    areas_.clear();
  }
  // With 5 areas held and 7 candidates listed, only indexes 5 and 6 are inserted.
  for (; taken_ < list.size(); ++taken_) {
    const _tSecCandi& c = list[taken_];
    areas_.insert({c.timeS, c.timeE, c.kind});
  }
  return areas_.count({s, e, kind}) != 0;
}
