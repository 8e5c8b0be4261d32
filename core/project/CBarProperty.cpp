/*
 * Runs the named setters, resets and queries of all flags through helpers that take a member
 * pointer, so the bounds rules stand in one place.
 */
#include "core/project/CBarProperty.h"

CBarProperty::tBarRecord* CBarProperty::grownRecord(int bar) {
  if (bar < 0) return nullptr;
  // Bars in between get zeroed records: bar 5 on an empty list makes six. Growth may move the
  // records, so the returned pointer is for immediate use.
  if (static_cast<size_t>(bar) >= bars_.size()) bars_.resize(static_cast<size_t>(bar) + 1);
  return &bars_[static_cast<size_t>(bar)];
}

void CBarProperty::setFlag(Flag flag, int bar, u8 value) {
  if (tBarRecord* record = grownRecord(bar)) record->*flag = value;
}

void CBarProperty::resetAll(Flag flag) {
  for (tBarRecord& record : bars_) record.*flag = 0;
}

bool CBarProperty::isFlag(Flag flag, int bar) const {
  if (bar < 0 || static_cast<size_t>(bar) >= bars_.size()) return false;
  return bars_[static_cast<size_t>(bar)].*flag != 0;
}

void CBarProperty::setMeloAlncLabel(int bar, unsigned long first, unsigned long second) {
  if (tBarRecord* record = grownRecord(bar)) {
    record->meloAlncLabelFirst = first;
    record->meloAlncLabelSecond = second;
  }
}

void CBarProperty::resetMeloAlncLabelAll() {
  for (tBarRecord& record : bars_) {
    record.meloAlncLabelFirst = 0;
    record.meloAlncLabelSecond = 0;
  }
}
